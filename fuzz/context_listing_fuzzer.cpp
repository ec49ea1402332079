// SPDX-License-Identifier: GPL-3.0-or-later
// The keyword-in-context listing, against a plain construction column by column. Either the
// input's text is analysed and one of its keywords is listed at its own occurrences, or a
// keyword length and occurrence positions (inside the text and beyond its end) are drawn from
// the input. Every line must be what a plain construction over a copy of the source with each
// "\r" and "\n" replaced by a space gives, at most the keyword's length plus both contexts
// long, each highlight start must be column 30 of its line, and where the keyword stands unbroken
// in the source the highlighted range must hold exactly the keyword's text.
//
// Input: a choice byte, a keyword length byte, a count byte and that many 16-bit positions,
// then the source text to the end, two bytes a unit, low byte first.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/keyword_analyzer.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "report/context_listing.h"

namespace veldane {

namespace {

constexpr std::int64_t kWidth = 30;

std::u16string PlainWorkingText(std::u16string_view source)
{
    std::u16string text;
    for (char16_t unit : source) text += (unit == u'\r' || unit == u'\n') ? u' ' : unit;
    return text;
}

// Line of an occurrence at `position`: column c shows unit position - 30 + c of the text, a
// space before the text's start, and the line ends with the text or after length + 60 columns.
std::u16string PlainLine(std::u16string_view text, std::int64_t position, std::int64_t length)
{
    std::u16string line;
    for (std::int64_t column = 0; column < length + 2 * kWidth; ++column) {
        const std::int64_t at = position - kWidth + column;
        if (at >= static_cast<std::int64_t>(text.size())) break;
        line += at < 0 ? u' ' : text[static_cast<std::size_t>(at)];
    }
    return line;
}

void CheckListing(std::u16string_view source, std::span<const COccurrence> occurrences,
                  std::uint32_t length, std::u16string_view keyword)
{
    // The oracle works on a whole copy of the source with its line breaks replaced; the
    // listing reads the source as it is.
    const std::u16string working = PlainWorkingText(source);
    const CContextListing listing = BuildContextListing(source, occurrences, length);
    FUZZ_CHECK(listing.highlightStarts.size() == occurrences.size());
    FUZZ_CHECK(listing.highlightLength == length);
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < occurrences.size(); ++i) {
        const std::int64_t position = occurrences[i].position;
        const std::u16string line = PlainLine(working, position, length);
        FUZZ_CHECK(line.size() <= length + 2 * kContextWidth);
        FUZZ_CHECK(listing.text.compare(lineStart, line.size(), line) == 0);
        FUZZ_CHECK(lineStart + line.size() < listing.text.size());
        FUZZ_CHECK(listing.text[lineStart + line.size()] == u'\n');
        const std::size_t highlight = listing.highlightStarts[i];
        FUZZ_CHECK(highlight == lineStart + kContextWidth);
        if (position < static_cast<std::int64_t>(source.size())) {
            // The highlight starts inside its own line, on the occurrence's first unit.
            FUZZ_CHECK(highlight < lineStart + line.size());
            FUZZ_CHECK(listing.text[highlight] == working[static_cast<std::size_t>(position)]);
            if (!keyword.empty() &&
                source.substr(static_cast<std::size_t>(position), keyword.size()) == keyword) {
                FUZZ_CHECK(listing.text.compare(highlight, length, keyword) == 0);
            }
        }
        lineStart += line.size() + 1;
    }
    FUZZ_CHECK(lineStart == listing.text.size());
}

}  // namespace

}  // namespace veldane

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace veldane;
    CFuzzInput input(data, size);
    const std::uint8_t choice = input.Byte();
    const std::uint32_t length = input.Byte();
    std::vector<COccurrence> occurrences(input.Byte());
    for (COccurrence& occurrence : occurrences) occurrence.position = input.Unit();
    const std::u16string source = input.RestAsText();

    if (choice % 2 == 0) {
        CheckListing(source, occurrences, length, {});
        return 0;
    }
    CKeywordAnalyzer analyzer;
    analyzer.SetText(source);
    analyzer.Analyze();
    const std::vector<CKeyword>& keywords = analyzer.GetKeywords();
    if (keywords.empty()) {
        CheckListing(source, {}, 0, {});
        return 0;
    }
    const CKeyword& keyword = keywords[length % keywords.size()];
    CheckListing(analyzer.GetSourceText(), keyword.GetOccurrences(), keyword.GetLength(),
                 keyword.GetText());
    return 0;
}
