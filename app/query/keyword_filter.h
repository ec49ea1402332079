// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veldane {

// The window's readings of its filter controls: the match mode that a match-mode item names,
// the number that a value text holds, and the string test of each mode, which CKeywordQuery
// applies (app/query/keyword_query.h). No Qt.

// How the search string must stand in a keyword's text.
enum class MatchMode {
    Partial,  // anywhere
    Exact,    // the whole text
    Prefix,   // at the start
    Suffix,   // its first occurrence ends the text
};

// Converts a value text to an integer as a C library's wide-string conversion does: leading
// white space is skipped, then one optional "+" or "-", then decimal digits up to the first
// unit that is not one. ASCII digits, full-width digits (U+FF10..U+FF19) and the decimal digits
// of the other scripts listed in the implementation count with their values. The value is
// accumulated as value * 10 + digit with 32-bit wrap-around, and "-" negates it at the end. No
// digits give 0. Never fails.
std::int32_t ConvertValueText(std::u16string_view text) noexcept;

// The mode named by a match-mode item's text: the first of "完全" (exact), "部分" (partial),
// "前方" (prefix) and "後方" (suffix) that the text contains; nullopt when it holds none.
std::optional<MatchMode> MatchModeFromText(std::u16string_view text) noexcept;

// Whether `text` passes the string test of `mode` for `search`. Both are taken up to their
// first U+0000. Suffix compares only the first occurrence of `search` in `text`: "abab" does
// not end with "ab" in this sense, as its first "ab" is at 0.
bool MatchesSearch(std::u16string_view text, std::u16string_view search, MatchMode mode) noexcept;

}  // namespace veldane
