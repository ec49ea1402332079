// SPDX-License-Identifier: GPL-3.0-or-later
// kwic --substring on arbitrary UTF-16 text: a search text of at most 255 code units (a length
// byte, then the units), then the rest of the input as the text, both with lone surrogates,
// U+0000 and line breaks of every kind. Every occurrence must be the search text at its
// position, in text order, none missed (each start position is one, overlaps included), with
// the line and column counted afresh and the contexts cut from the text around it; the count
// without contexts must agree.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/statistics/kwic.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"

namespace veldane {

namespace {

bool IsHigh(char16_t unit) noexcept
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLow(char16_t unit) noexcept
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The line and column of `position`, counted from the start: a line ends at LF, CR LF or a lone
// CR; a column is a character (a surrogate pair is one; the CR of CR LF is none).
void LineAndColumn(std::u16string_view text, std::size_t position, std::size_t& line,
                   std::size_t& column)
{
    line = 1;
    column = 1;
    for (std::size_t i = 0; i < position; ++i) {
        const char16_t unit = text[i];
        if (unit == u'\n') {
            ++line;
            column = 1;
        } else if (unit == u'\r') {
            if (i + 1 >= text.size() || text[i + 1] != u'\n') {
                ++line;
                column = 1;
            }
        } else if (!(IsLow(unit) && i > 0 && IsHigh(text[i - 1]))) {
            ++column;
        }
    }
}

// A context as kwic shows it: line breaks and tabs as spaces.
std::u16string Shown(std::u16string_view text)
{
    std::u16string shown(text);
    for (char16_t& unit : shown) {
        if (unit == u'\n' || unit == u'\r' || unit == u'\t') unit = u' ';
    }
    return shown;
}

}  // namespace

}  // namespace veldane

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace veldane;
    CFuzzInput input(data, size);
    const std::u16string needle = input.ShortText();
    const std::size_t width = input.Byte() % 40;
    const std::u16string text = input.RestAsText();

    const std::vector<CKwicOccurrence> found = FindTextInContext(text, needle, 3, width);
    FUZZ_CHECK(CountTextOccurrences(text, needle) == found.size());
    std::vector<std::size_t> expected;
    if (!needle.empty()) {
        for (std::size_t i = 0; i + needle.size() <= text.size(); ++i) {
            if (std::u16string_view(text).substr(i, needle.size()) == needle) expected.push_back(i);
        }
    }
    FUZZ_CHECK(found.size() == expected.size());
    for (std::size_t k = 0; k < found.size(); ++k) {
        const CKwicOccurrence& occurrence = found[k];
        const auto position = static_cast<std::size_t>(occurrence.position);
        FUZZ_CHECK(position == expected[k]);
        FUZZ_CHECK(occurrence.document == 3);
        std::size_t line = 0;
        std::size_t column = 0;
        LineAndColumn(text, position, line, column);
        FUZZ_CHECK(occurrence.line == line && occurrence.column == column);
        FUZZ_CHECK(occurrence.context.match == Shown(needle));
        // The left context ends at the occurrence, the right one begins after it; each is at most
        // `width` units and one less where a surrogate pair would be cut.
        const std::u16string& left = occurrence.context.left;
        const std::u16string& right = occurrence.context.right;
        FUZZ_CHECK(left.size() <= width && left.size() <= position);
        FUZZ_CHECK(left.size() + 1 >= std::min(width, position));
        FUZZ_CHECK(Shown(std::u16string_view(text).substr(position - left.size(), left.size())) ==
                   left);
        const std::size_t after = position + needle.size();
        FUZZ_CHECK(right.size() <= width && after + right.size() <= text.size());
        FUZZ_CHECK(right.size() + 1 >= std::min(width, text.size() - after));
        FUZZ_CHECK(Shown(std::u16string_view(text).substr(after, right.size())) == right);
    }
    return 0;
}
