// SPDX-License-Identifier: GPL-3.0-or-later

#include "report/kwic_lines.h"

#include <algorithm>

#include "text/utf8.h"

namespace veldane {

namespace {

// Cuts one occurrence of a keyword out of a UTF-16 text with context on both sides and prints it
// as a line of UTF-8. MakeKwicLine fixes the four boundaries first and copies the parts
// afterwards; AppendKwicLine writes them, and the variant with a location only builds a longer
// prefix for it.
bool IsHighSurrogate(char16_t unit) noexcept
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t unit) noexcept
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// [begin, end) of `source` with CR, LF and TAB as spaces, so that a line stays one line of
// three tab-separated fields.
std::u16string Part(std::u16string_view source, std::size_t begin, std::size_t end)
{
    // The replacement is one for one, so a part keeps its length: CR LF becomes two spaces.
    std::u16string part(source.substr(begin, end - begin));
    std::replace_if(
        part.begin(), part.end(),
        [](char16_t unit) { return unit == u'\r' || unit == u'\n' || unit == u'\t'; }, u' ');
    return part;
}

}  // namespace

CKwicLine MakeKwicLine(std::u16string_view source, std::int64_t position, std::uint32_t length,
                       std::size_t width)
{
    const auto size = static_cast<std::int64_t>(source.size());
    const std::int64_t start = std::clamp<std::int64_t>(position, 0, size);
    // With `start` as the lower bound the match can be empty but never reversed. In a text of 10
    // units, position 8 and length 5 give [8, 10); position -2 and length 5 give [0, 3).
    const std::int64_t end = std::clamp<std::int64_t>(position + length, start, size);
    // Capping the width at the text's size before the signed cast keeps a huge width from turning
    // negative or overflowing `end + w`.
    const auto w = static_cast<std::int64_t>(std::min<std::size_t>(width, source.size()));
    std::int64_t leftBegin = std::max<std::int64_t>(0, start - w);
    std::int64_t rightEnd = std::min<std::int64_t>(size, end + w);
    // A low surrogate whose high half lies outside the context, and a high surrogate whose low
    // half does: the context stops before them.
    if (leftBegin > 0 && leftBegin < start && IsLowSurrogate(source[leftBegin]) &&
        IsHighSurrogate(source[leftBegin - 1])) {
        // For a pair at 0 and 1, a match at 3 and width 2, the context moves from 1 to 2 and holds
        // one unit.
        ++leftBegin;
    }
    if (rightEnd < size && rightEnd > end && IsHighSurrogate(source[rightEnd - 1]) &&
        IsLowSurrogate(source[rightEnd])) {
        --rightEnd;
    }
    // Neighbouring parts share a boundary, so they join without gap or overlap.
    const auto at = [](std::int64_t value) { return static_cast<std::size_t>(value); };
    return {Part(source, at(leftBegin), at(start)), Part(source, at(start), at(end)),
            Part(source, at(end), at(rightEnd))};
}

void AppendKwicLine(std::string& out, const CKwicLine& line, std::string_view prefix, bool color)
{
    out += prefix;
    AppendUtf8(out, line.left);
    out += '\t';
    if (color) out += "\x1B[1;31m";
    AppendUtf8(out, line.match);
    if (color) out += "\x1B[0m";
    out += '\t';
    AppendUtf8(out, line.right);
    out += '\n';
}

void AppendKwicLineWithLocation(std::string& out, const CKwicLine& line, std::string_view inputName,
                                std::size_t lineNumber, std::size_t column, bool color)
{
    std::string prefix(inputName);
    prefix += ':';
    prefix += std::to_string(lineNumber);
    prefix += ':';
    prefix += std::to_string(column);
    prefix += '\t';
    AppendKwicLine(out, line, prefix, color);
}

}  // namespace veldane
