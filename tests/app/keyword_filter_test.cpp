#include "app/keyword_filter.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace veldane {

namespace {

struct ConversionCase {
    const char* name;
    std::u16string text;
    std::int32_t expected;
};

TEST(ConvertValueText, ReadsLeadingDecimalNumberWithoutEverFailing)
{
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

struct ConditionCase {
    const char* name;
    std::int32_t subject;
    int condition;
    std::int32_t value;
    bool expected;
};

TEST(PassesLengthCondition, ComparesAsUnsignedNumbers)
{
    const ConditionCase cases[] = {
        {"nothing selected", 5, -1, 100, true},
        {"empty item", 5, 0, 100, true},
        {"minimum met", 3, 1, 3, true},
        {"minimum missed", 2, 1, 3, false},
        {"maximum met", 3, 2, 3, true},
        {"maximum missed", 5, 2, 3, false},
        {"minimum -1 is 2^32 - 1", 5, 1, -1, false},
        {"maximum -1 is 2^32 - 1", 5, 2, -1, true},
        {"minimum 0 (empty value)", 2, 1, 0, true},
        {"maximum 0 (empty value)", 2, 2, 0, false},
        {"unknown condition", 5, 3, 0, false},
    };
    for (const ConditionCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            PassesLengthCondition(static_cast<std::uint32_t>(c.subject), c.condition, c.value),
            c.expected);
    }
}

TEST(PassesFrequencyCondition, ComparesAsSignedNumbers)
{
    const ConditionCase cases[] = {
        {"nothing selected", 1, -1, 100, true}, {"empty item", 1, 0, 100, true},
        {"minimum met", 3, 1, 3, true},         {"minimum missed", 2, 1, 3, false},
        {"maximum met", 2, 2, 2, true},         {"maximum missed", 3, 2, 2, false},
        {"minimum -1", 1, 1, -1, true},         {"maximum -1", 1, 2, -1, false},
        {"unknown condition", 1, 7, 0, false},
    };
    for (const ConditionCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PassesFrequencyCondition(c.subject, c.condition, c.value), c.expected);
    }
}

std::vector<std::u16string> Texts(const std::vector<const CKeyword*>& shown)
{
    std::vector<std::u16string> texts;
    for (const CKeyword* keyword : shown) texts.emplace_back(keyword->GetText());
    return texts;
}

class FilterKeywordRecordsTest : public ::testing::Test {
protected:
    // Deliberately not in text order, to show that the filter keeps the records' order.
    std::vector<CKeyword> m_keywords = {
        {u"宿場町", CharClass::Kanji, 3},         {u"峠", CharClass::Kanji, 5},
        {u"旅行記", CharClass::Kanji, 2},         {u"ab", CharClass::HalfWidthLetter, 1},
        {u"abab", CharClass::HalfWidthLetter, 4}, {u"xab", CharClass::HalfWidthLetter, 1},
    };
};

TEST_F(FilterKeywordRecordsTest, InitialSettingsShowLengthThreeAndMoreInRecordOrder)
{
    CFilterInputs inputs;
    inputs.matchModeText = u"部分一致検索";
    inputs.lengthCondition = kConditionMinimum;
    inputs.lengthValue = ConvertValueText(u"3");
    std::vector<const CKeyword*> shown = {&m_keywords[1]};
    FilterKeywordRecords(m_keywords, inputs, shown);
    EXPECT_EQ(Texts(shown), (std::vector<std::u16string>{u"宿場町", u"旅行記", u"abab", u"xab"}));
    EXPECT_EQ(shown.front(), &m_keywords[0]);
}

TEST_F(FilterKeywordRecordsTest, AppliesStringLengthAndFrequencyTestsTogether)
{
    CFilterInputs inputs;
    inputs.search = u"ab";
    inputs.matchModeText = u"後方一致検索";
    inputs.frequencyCondition = kConditionMaximum;
    inputs.frequencyValue = 3;
    std::vector<const CKeyword*> shown;
    FilterKeywordRecords(m_keywords, inputs, shown);
    EXPECT_EQ(Texts(shown), (std::vector<std::u16string>{u"ab", u"xab"}));
    // The search string ends at its first U+0000.
    inputs.search = std::u16string(u"ab\0zz", 5);
    FilterKeywordRecords(m_keywords, inputs, shown);
    EXPECT_EQ(Texts(shown), (std::vector<std::u16string>{u"ab", u"xab"}));
}

TEST_F(FilterKeywordRecordsTest, UnknownModeShowsNothing)
{
    CFilterInputs inputs;
    inputs.matchModeText = u"一致検索";
    std::vector<const CKeyword*> shown = {&m_keywords[0]};
    FilterKeywordRecords(m_keywords, inputs, shown);
    EXPECT_TRUE(shown.empty());
}

TEST_F(FilterKeywordRecordsTest, EmptySearchShowsAllInPartialAndPrefixAndNoneOtherwise)
{
    for (const char16_t* mode :
         {u"部分一致検索", u"前方一致検索", u"完全一致検索", u"後方一致検索"}) {
        CFilterInputs inputs;
        inputs.matchModeText = mode;
        std::vector<const CKeyword*> shown;
        FilterKeywordRecords(m_keywords, inputs, shown);
        const bool showsAll = *MatchModeFromText(mode) == MatchMode::Partial ||
                              *MatchModeFromText(mode) == MatchMode::Prefix;
        EXPECT_EQ(shown.size(), showsAll ? m_keywords.size() : 0u);
    }
}

}  // namespace

}  // namespace veldane
