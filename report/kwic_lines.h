// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace veldane {

// One occurrence of a keyword in context, as veldane-cli's kwic prints it: the text before it,
// the keyword as it stands in the source, and the text after it.
struct CKwicLine {
    std::u16string left;
    std::u16string match;
    std::u16string right;
};

// The line of a keyword of `length` code units at `position` in `source`: `match` is the source
// text from the position for the keyword's length (what the window highlights), `left` the up to
// `width` units before it and `right` the up to `width` units after it, none of them padded. Each
// CR, LF and TAB in the three becomes one space. A context does not begin or end in the middle
// of a surrogate pair: the half pair at its far edge is left out. Parts that would lie outside
// the text are cut at its ends.
CKwicLine MakeKwicLine(std::u16string_view source, std::int64_t position, std::uint32_t length,
                       std::size_t width);

// Appends the line in UTF-8 (a lone surrogate as U+FFFD): `prefix` as it is, then left, a tab,
// the match, a tab, right and "\n". With `color` the match stands between the terminal codes
// for bold red (ESC [1;31m) and for the normal style (ESC [0m).
void AppendKwicLine(std::string& out, const CKwicLine& line, std::string_view prefix, bool color);

// Appends the line as AppendKwicLine does after its location: `inputName` as it is, ":", the
// line number, ":", the column number (both in decimal) and a tab.
void AppendKwicLineWithLocation(std::string& out, const CKwicLine& line, std::string_view inputName,
                                std::size_t lineNumber, std::size_t column, bool color);

}  // namespace veldane
