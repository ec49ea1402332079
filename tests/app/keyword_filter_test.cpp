// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/query/keyword_filter.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace veldane {

namespace {

// Pins down three functions behind the keyword filter with tables of literal inputs and expected
// results. ConvertValueText turns typed text into a 32-bit number, MatchModeFromText picks a match
// mode out of a label, and MatchesSearch applies that mode to a text and a search string. The
// tables hold named rows that a loop runs under SCOPED_TRACE, so a failure reports its row and the
// remaining rows still run. The tests share no state and can run in any order.
struct ConversionCase {
    const char* name;
    std::u16string text;
    std::int32_t expected;
};

TEST(ConvertValueText, ReadsLeadingDecimalNumberWithoutEverFailing)
{
    // Digits accumulate modulo 2^32 and the sign is applied last. 99999999999 is 23 * 4294967296 +
    // 1215752191, so the remainder comes back, and -4294967297 wraps to 1 before it is negated to
    // -1. Text without a leading number gives 0, the same result as a real zero.
    const ConversionCase cases[] = {
        {"plain", u"3", 3},
        {"full-width digit", u"３", 3},
        {"mixed widths", u"1２3", 123},
        {"trailing letter ends the number", u"3a", 3},
        {"letters only", u"abc", 0},
        {"empty", u"", 0},
        {"leading spaces and tabs", u" \t\n42", 42},
        {"ideographic space", u"\u3000７", 7},
        {"minus", u"-1", -1},
        {"plus", u"+5", 5},
        {"two signs", u"--5", 0},
        {"space after sign", u"- 5", 0},
        {"hexadecimal is not read", u"0x10", 0},
        {"Arabic-Indic digits", u"\u0661\u0662", 12},
        {"Devanagari digit", u"\u0969", 3},
        {"Thai digit", u"\u0E53", 3},
        {"Mongolian digit", u"\u1819", 9},
        {"superscript two is no digit", u"\u00B2", 0},
        {"largest int", u"2147483647", 2147483647},
        {"wraps to the smallest int", u"2147483648", INT32_MIN},
        {"smallest int", u"-2147483648", INT32_MIN},
        {"wraps around 2^32", u"4294967296", 0},
        {"wraps around many times", u"99999999999", 1215752191},
        {"negated after wrapping", u"-4294967297", -1},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ConvertValueText(c.text), c.expected);
    }
}

TEST(MatchModeFromText, TakesTheFirstNamedModeInFixedOrder)
{
    EXPECT_EQ(MatchModeFromText(u"部分一致検索"), MatchMode::Partial);
    EXPECT_EQ(MatchModeFromText(u"完全一致検索"), MatchMode::Exact);
    EXPECT_EQ(MatchModeFromText(u"前方一致検索"), MatchMode::Prefix);
    EXPECT_EQ(MatchModeFromText(u"後方一致検索"), MatchMode::Suffix);
    // 後方 stands first in this text, yet Exact wins: the order in which the modes are tried
    // decides, not the position in the text.
    EXPECT_EQ(MatchModeFromText(u"後方と完全"), MatchMode::Exact);
    EXPECT_EQ(MatchModeFromText(u"部分と前方"), MatchMode::Partial);
    EXPECT_EQ(MatchModeFromText(u""), std::nullopt);
    EXPECT_EQ(MatchModeFromText(u"一致検索"), std::nullopt);
}

struct SearchCase {
    const char* name;
    std::u16string text;
    std::u16string search;
    MatchMode mode;
    bool expected;
};

TEST(MatchesSearch, AppliesTheStringTestOfEachMode)
{
    // Suffix looks up the first occurrence and asks whether it ends the text. In abab the first ab
    // ends at 2, not 4, so the row is false. An empty search is found at 0 and matches just when
    // the text is empty too. Rows with U+0000 pass an explicit length, since a string built from a
    // bare literal would stop at the zero.
    const SearchCase cases[] = {
        {"partial inside", u"キーワード", u"ワー", MatchMode::Partial, true},
        {"partial missing", u"キーワード", u"ワド", MatchMode::Partial, false},
        {"partial empty search", u"漢字", u"", MatchMode::Partial, true},
        {"exact equal", u"漢字", u"漢字", MatchMode::Exact, true},
        {"exact longer text", u"漢字列", u"漢字", MatchMode::Exact, false},
        {"exact empty search", u"漢字", u"", MatchMode::Exact, false},
        {"exact is width-sensitive", u"a", u"ａ", MatchMode::Exact, false},
        {"exact is case-sensitive", u"a", u"A", MatchMode::Exact, false},
        {"prefix", u"abab", u"ab", MatchMode::Prefix, true},
        {"prefix not at start", u"xab", u"ab", MatchMode::Prefix, false},
        {"prefix empty search", u"xab", u"", MatchMode::Prefix, true},
        {"suffix", u"xab", u"ab", MatchMode::Suffix, true},
        {"suffix whole text", u"ab", u"ab", MatchMode::Suffix, true},
        {"suffix compares the first occurrence only", u"abab", u"ab", MatchMode::Suffix, false},
        {"suffix missing", u"xab", u"b a", MatchMode::Suffix, false},
        {"suffix longer search", u"ab", u"xab", MatchMode::Suffix, false},
        {"suffix empty search", u"ab", u"", MatchMode::Suffix, false},
        {"text ends at U+0000", std::u16string(u"ab\0cd", 5), u"cd", MatchMode::Partial, false},
        {"search ends at U+0000", u"ab", std::u16string(u"ab\0x", 4), MatchMode::Exact, true},
        {"exact empty search, text starts with U+0000", std::u16string(u"\0ab", 3), u"",
         MatchMode::Exact, true},
        {"suffix empty search, text starts with U+0000", std::u16string(u"\0ab", 3), u"",
         MatchMode::Suffix, true},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MatchesSearch(c.text, c.search, c.mode), c.expected);
    }
}

}  // namespace

}  // namespace veldane
