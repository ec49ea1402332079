#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/keyword.h"

namespace veldane {

// The filter of the keyword list: a search string with a match mode, and optional minimum or
// maximum conditions on the keyword length and on the frequency. No Qt; the window reads its
// controls into CFilterInputs and calls FilterKeywordRecords.

// How the search string must stand in a keyword's text.
enum class MatchMode {
    Partial,  // anywhere
    Exact,    // the whole text
    Prefix,   // at the start
    Suffix,   // its first occurrence ends the text
};

// A length or frequency condition: the selected index of its drop-down list. -1 (nothing
// selected) and 0 (the empty item) mean no condition; 1 is a minimum, 2 a maximum; any other
// index lets nothing pass.
enum ConditionIndex : int {
    kConditionNone = 0,
    kConditionMinimum = 1,
    kConditionMaximum = 2,
};

// The filter's inputs as the window's controls hold them.
struct CFilterInputs {
    std::u16string search;         // the search string
    std::u16string matchModeText;  // the text of the selected match-mode item
    int lengthCondition = -1;      // selected index of the length condition list
    std::int32_t lengthValue = 0;  // the length value, converted by ConvertValueText
    int frequencyCondition = -1;   // selected index of the frequency condition list
    std::int32_t frequencyValue = 0;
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

// The length test. The value is compared as an unsigned 32-bit number, so -1 is 2^32 - 1.
bool PassesLengthCondition(std::uint32_t length, int condition, std::int32_t value) noexcept;

// The frequency test, compared as signed 32-bit numbers.
bool PassesFrequencyCondition(std::int32_t frequency, int condition, std::int32_t value) noexcept;

// Replaces `shown` with pointers to the keywords that pass the string, length and frequency
// tests, in the order of `keywords`. An unknown match mode lets nothing pass. The pointers stay
// valid only while `keywords` is unchanged.
void FilterKeywordRecords(const std::vector<CKeyword>& keywords, const CFilterInputs& inputs,
                          std::vector<const CKeyword*>& shown);

}  // namespace veldane
