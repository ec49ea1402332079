// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/window/window_query.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/random_keywords.h"

namespace veldane {

namespace {

using namespace std::string_literals;

// The filter controls with the partial mode's item and nothing else set.
CFilterControls Partial()
{
    // The mode text is needed: with an empty one nothing passes, and each length or frequency case
    // would fail for that reason instead of its own.
    CFilterControls filter;
    filter.matchModeText = u"部分一致検索";
    return filter;
}

// The keywords that the query of `window` selects from `keywords` for a list that shows
// nothing yet, as texts in their order.
std::vector<std::u16string> Selected(const std::vector<CKeyword>& keywords,
                                     const CWindowQuery& window)
{
    // This suits a window with no column click since its last SetFilter. After a click the query
    // is confined to the rows handed to it, which here are none.
    std::vector<std::u16string> texts;
    for (const std::uint32_t index : SelectKeywords(std::span(keywords), window.Query({})))
        texts.emplace_back(keywords[index].GetText());
    return texts;
}

// The subject is a keyword's length in one test and its frequency in the other. The condition is
// the index of the selected item: -1 for no selection, 0 for the empty item, 1 for a minimum and 2
// for a maximum. The value is the raw text of the edit, so the cases cover its conversion to a
// number as well.
struct ConditionCase {
    const char* name;
    std::int32_t subject;
    int condition;
    std::u16string value;
    bool expected;
};

TEST(WindowQuery, LengthConditionsCompareAsUnsignedNumbers)
{
    // An empty value reads as 0, so as a minimum it lets the length 2 pass and as a maximum it
    // does not. "2147483648" stays 2^31 when unsigned, so 5 is below it; the same text gives the
    // opposite result for frequencies.
    const ConditionCase cases[] = {
        {"nothing selected", 5, -1, u"100", true},
        {"empty item", 5, 0, u"100", true},
        {"minimum met", 3, 1, u"3", true},
        {"minimum missed", 2, 1, u"3", false},
        {"maximum met", 3, 2, u"3", true},
        {"maximum missed", 5, 2, u"3", false},
        {"minimum -1 is 2^32 - 1", 5, 1, u"-1", false},
        {"maximum -1 is 2^32 - 1", 5, 2, u"-1", true},
        {"maximum wrapped to -1", 5, 2, u"4294967295", true},
        {"maximum wrapped to the smallest int is 2^31", 5, 2, u"2147483648", true},
        {"minimum 0 (empty value)", 2, 1, u"", true},
        {"maximum 0 (empty value)", 2, 2, u"", false},
        {"maximum of full-width digits", 2, 2, u"２", true},
        {"unknown condition", 5, 3, u"0", false},
    };
    for (const ConditionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The text repeats one character, so its length is the subject. The frequency condition
        // stays unset, which leaves the length alone to decide.
        const std::vector<CKeyword> keywords = {
            {std::u16string(static_cast<std::size_t>(c.subject), u'語'), CharClass::Kanji, 1}};
        CFilterControls filter = Partial();
        filter.lengthCondition = c.condition;
        filter.lengthValue = c.value;
        CWindowQuery window;
        window.SetFilter(filter);
        // With a single keyword in the list, the number selected is simply pass or fail.
        EXPECT_EQ(Selected(keywords, window).size(), c.expected ? 1u : 0u);
    }
}

TEST(WindowQuery, FrequencyConditionsCompareAsSignedNumbers)
{
    // The value wraps to 32 bits and is then read as signed: "4294967295" is -1, which a frequency
    // of 1 reaches as a minimum, and "2147483648" is -2147483648, which 1 exceeds as a maximum.
    const ConditionCase cases[] = {
        {"nothing selected", 1, -1, u"100", true},
        {"empty item", 1, 0, u"100", true},
        {"minimum met", 3, 1, u"3", true},
        {"minimum missed", 2, 1, u"3", false},
        {"maximum met", 2, 2, u"2", true},
        {"maximum missed", 3, 2, u"2", false},
        {"minimum -1", 1, 1, u"-1", true},
        {"maximum -1", 1, 2, u"-1", false},
        {"minimum wrapped to -1", 1, 1, u"4294967295", true},
        {"maximum wrapped to the smallest int", 1, 2, u"2147483648", false},
        {"negative frequency under a maximum of 0", -4, 2, u"", true},
        {"unknown condition", 1, 7, u"0", false},
    };
    for (const ConditionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Here the subject is the frequency, and the text is one fixed character because no length
        // condition is set.
        const std::vector<CKeyword> keywords = {{u"峠", CharClass::Kanji, c.subject}};
        CFilterControls filter = Partial();
        filter.frequencyCondition = c.condition;
        filter.frequencyValue = c.value;
        CWindowQuery window;
        window.SetFilter(filter);
        EXPECT_EQ(Selected(keywords, window).size(), c.expected ? 1u : 0u);
    }
}

// The lengths are 3, 1, 3, 2, 4 and 3 and the frequencies 3, 5, 2, 1, 4 and 1, in list order. The
// expected results below are worked out from these numbers, so a changed row means working them
// out again.
class WindowQueryFilter : public ::testing::Test {
protected:
    // Deliberately not in text order, to show that the filter keeps the list's order.
    std::vector<CKeyword> m_keywords = {
        {u"宿場町", CharClass::Kanji, 3},         {u"峠", CharClass::Kanji, 5},
        {u"旅行記", CharClass::Kanji, 2},         {u"ab", CharClass::HalfWidthLetter, 1},
        {u"abab", CharClass::HalfWidthLetter, 4}, {u"xab", CharClass::HalfWidthLetter, 1},
    };
};

TEST_F(WindowQueryFilter, InitialSettingsShowLengthThreeAndMoreInListOrder)
{
    // At start-up the length condition is the minimum with the value 3, while its edit is
    // still disabled: the condition holds all the same.
    CFilterControls filter = Partial();
    filter.lengthCondition = 1;
    filter.lengthValue = u"3";
    CWindowQuery window;
    window.SetFilter(filter);
    // Bounds without a condition have to arrive as absent, not as 0: a maximum of 0 would shut out
    // keywords.
    const CKeywordQuery query = window.Query({});
    EXPECT_EQ(query.minLength, 3);
    EXPECT_EQ(query.maxLength, std::nullopt);
    EXPECT_EQ(query.minFrequency, std::nullopt);
    EXPECT_EQ(query.maxFrequency, std::nullopt);
    EXPECT_EQ(query.sort, KeywordSortKey::None);
    EXPECT_FALSE(query.passesNone);
    // 峠 with length 1 and ab with length 2 fall below the minimum of 3.
    EXPECT_EQ(Selected(m_keywords, window),
              (std::vector<std::u16string>{u"宿場町", u"旅行記", u"abab", u"xab"}));
}

TEST_F(WindowQueryFilter, AppliesStringLengthAndFrequencyTestsTogether)
{
    CFilterControls filter;
    filter.search = u"ab";
    filter.matchModeText = u"後方一致検索";
    // A maximum of 3 shuts out abab, whose frequency is 4, while ab and xab have 1 each. The other
    // keywords do not contain the search string.
    filter.frequencyCondition = 2;
    filter.frequencyValue = u"3";
    CWindowQuery window;
    window.SetFilter(filter);
    EXPECT_EQ(window.Query({}).match, MatchMode::Suffix);
    EXPECT_EQ(window.Query({}).maxFrequency, 3);
    EXPECT_EQ(Selected(m_keywords, window), (std::vector<std::u16string>{u"ab", u"xab"}));
    // The search string ends at its first U+0000.
    filter.search = u"ab\0zz"s;
    // The s suffix on the literal keeps all five units. Without it the string would already end at
    // the zero, and the cut would not be tested.
    window.SetFilter(filter);
    EXPECT_EQ(Selected(m_keywords, window), (std::vector<std::u16string>{u"ab", u"xab"}));
}

TEST_F(WindowQueryFilter, UnknownModeShowsNothing)
{
    // The first text is the ending that the four mode names share, without the word in front that
    // tells them apart.
    for (const char16_t* text : {u"一致検索", u""}) {
        // The number of units, 4 or 0, is enough to tell the two cases apart without printing
        // UTF-16 text.
        SCOPED_TRACE(testing::Message() << std::u16string_view(text).size() << " units");
        CFilterControls filter;
        filter.matchModeText = text;
        CWindowQuery window;
        window.SetFilter(filter);
        // The flag is checked apart from the result, since an empty result could also come from a
        // filter that merely matches nothing.
        EXPECT_TRUE(window.Query({}).passesNone);
        EXPECT_TRUE(Selected(m_keywords, window).empty());
    }
}

TEST_F(WindowQueryFilter, EmptySearchShowsAllInPartialAndPrefixAndNoneOtherwise)
{
    // An empty string is found at position 0 of a text, which satisfies partial and prefix. It is
    // not equal to a keyword that has characters, and its end at 0 is not the end of that keyword
    // either.
    for (const char16_t* mode :
         {u"部分一致検索", u"前方一致検索", u"完全一致検索", u"後方一致検索"}) {
        CFilterControls filter;
        filter.matchModeText = mode;
        CWindowQuery window;
        window.SetFilter(filter);
        // Both dereferences need a mode to be found, which holds because each text in the loop
        // names one.
        const bool showsAll = *MatchModeFromText(mode) == MatchMode::Partial ||
                              *MatchModeFromText(mode) == MatchMode::Prefix;
        EXPECT_EQ(Selected(m_keywords, window).size(), showsAll ? m_keywords.size() : 0u);
    }
}

// The window's filter in plain words: the match mode named first among "完全", "部分", "前方"
// and "後方" (none: nothing passes), the string test on the texts up to their first U+0000,
// condition 1 a minimum and 2 a maximum of the value text's number (read here by the
// conversion's own rules in the simple case of an optional "-" and ASCII digits), lengths
// compared unsigned, frequencies signed, other positive conditions letting nothing pass.
bool PlainPasses(const CKeyword& keyword, const CFilterControls& filter)
{
    // Without a zero, find gives npos and substr keeps the whole text. The result is a view of the
    // argument's characters, so the keyword and the filter must outlive it.
    const auto upToZero = [](std::u16string_view text) { return text.substr(0, text.find(u'\0')); };
    const std::u16string_view modeText = filter.matchModeText;
    // The numbers are local to this function, and -1 stays when no mode word is found. The order
    // of the tests matters, not the place in the text: "後方と完全" is exact although 後方 stands first.
    int mode = -1;
    if (modeText.find(u"完全") != std::u16string_view::npos) {
        mode = 1;
    } else if (modeText.find(u"部分") != std::u16string_view::npos) {
        mode = 0;
    } else if (modeText.find(u"前方") != std::u16string_view::npos) {
        mode = 2;
    } else if (modeText.find(u"後方") != std::u16string_view::npos) {
        mode = 3;
    }
    const std::u16string_view text = upToZero(keyword.GetText());
    const std::u16string_view search = upToZero(filter.search);
    const std::size_t first = text.find(search);
    bool matches = false;
    switch (mode) {
        case 0:
            matches = first != std::u16string_view::npos;
            break;
        case 1:
            matches = text == search;
            break;
        case 2:
            matches = first == 0;
            break;
        case 3:
            // The first occurrence decides: "ab" in "abab" is found at 0 and ends at 2, not at 4,
            // so that keyword does not pass although it also ends in "ab".
            matches = first != std::u16string_view::npos && first + search.size() == text.size();
            break;
        default:
            // Without a mode nothing passes, whatever the length and frequency conditions say.
            return false;
    }
    // Unsigned arithmetic makes both overflow and the minus sign wrap modulo 2^32: "-1" gives 0 -
    // 1 = 4294967295. An empty text gives 0. Other characters, such as full-width digits, would
    // give wrong numbers, so the callers must keep to the simple form.
    const auto number = [](std::u16string_view value) {
        std::uint32_t n = 0;
        const bool negative = !value.empty() && value[0] == u'-';
        for (std::size_t i = negative ? 1 : 0; i < value.size(); ++i)
            n = n * 10 + static_cast<std::uint32_t>(value[i] - u'0');
        return negative ? 0u - n : n;
    };
    const std::uint32_t length = keyword.GetLength();
    const std::uint32_t lengthLimit = number(filter.lengthValue);
    // Conditions of 0 and below start as passed. A condition of 3 starts as failed and neither
    // line below changes that, so it lets nothing pass.
    bool lengthPasses = filter.lengthCondition <= 0;
    if (filter.lengthCondition == 1) lengthPasses = length >= lengthLimit;
    if (filter.lengthCondition == 2) lengthPasses = length <= lengthLimit;
    const std::int32_t frequency = keyword.GetFrequency();
    // The cast turns 4294967295 into -1, so one conversion serves both limits and only the type of
    // the comparison differs.
    const auto frequencyLimit = static_cast<std::int32_t>(number(filter.frequencyValue));
    bool frequencyPasses = filter.frequencyCondition <= 0;
    if (filter.frequencyCondition == 1) frequencyPasses = frequency >= frequencyLimit;
    if (filter.frequencyCondition == 2) frequencyPasses = frequency <= frequencyLimit;
    return matches && lengthPasses && frequencyPasses;
}

TEST(WindowQuery, FiltersAsThePlainReadingOfTheControls)
{
    const std::vector<CKeyword> keywords = RandomKeywords(1, 400);
    // "後方と完全" holds two mode words and tests which one wins; "一致検索" holds none.
    for (const std::u16string mode : {u"部分一致検索", u"完全一致検索", u"前方一致検索",
                                      u"後方一致検索", u"後方と完全", u"一致検索"}) {
        for (const std::u16string search : {u"", u"a", u"ab", u"語a"}) {
            // This runs from no selection (-1) through the empty item, the minimum and the maximum
            // to the unknown condition 3.
            for (int condition = -1; condition < 4; ++condition) {
                for (const std::u16string value : {u"", u"2", u"3", u"5", u"-1"}) {
                    // One condition is set at a time and the other keeps its default, so a
                    // mismatch points to one of them. The loops make 6 * 4 * 5 * 5 * 2 = 1200
                    // filters.
                    for (const bool onLength : {true, false}) {
                        CFilterControls filter;
                        filter.search = search;
                        filter.matchModeText = mode;
                        (onLength ? filter.lengthCondition : filter.frequencyCondition) = condition;
                        (onLength ? filter.lengthValue : filter.frequencyValue) = value;
                        CWindowQuery window;
                        window.SetFilter(filter);
                        std::vector<std::u16string> expected;
                        // Walking the list in order makes the comparison check the order of the
                        // selected rows as well as the choice.
                        for (const CKeyword& keyword : keywords) {
                            if (PlainPasses(keyword, filter))
                                expected.emplace_back(keyword.GetText());
                        }
                        // A wrong rule would fail for many filters, so the test stops at the first
                        // one.
                        ASSERT_EQ(Selected(keywords, window), expected)
                            << "condition " << condition << (onLength ? " on length" : "");
                    }
                }
            }
        }
    }
}

TEST(WindowQuery, ColumnClicksFlipOnlyTheirOwnFlagStartingFromAscending)
{
    // A click flips the column's flag and returns the new value, 1 for ascending. As the flags
    // start at 1, the first click on a column sorts descending.
    CWindowQuery window;
    EXPECT_EQ(window.SortAscending(), kInitialSortDirections);
    EXPECT_EQ(window.ClickColumn(3), 0);  // first click: descending
    EXPECT_EQ(window.ClickColumn(3), 1);
    EXPECT_EQ(window.ClickColumn(3), 0);
    EXPECT_EQ(window.ClickColumn(0), 0);
    // Column 3 was clicked three times and column 0 once, both odd numbers, so both flags are 0
    // and the two between are untouched.
    EXPECT_EQ(window.SortAscending(), (SortDirections{0, 1, 1, 0}));
    // A column outside 0 to 3 returns 0 and changes no flag. That is also the value for
    // descending, so a caller has to check the column itself before using the result.
    EXPECT_EQ(window.ClickColumn(4), 0);
    EXPECT_EQ(window.ClickColumn(-1), 0);
    EXPECT_EQ(window.SortAscending(), (SortDirections{0, 1, 1, 0}));
    // A filter change keeps the flags.
    window.SetFilter(Partial());
    EXPECT_EQ(window.SortAscending(), (SortDirections{0, 1, 1, 0}));
}

TEST(WindowQuery, EachColumnSortsTheShownRowsByItsKeyInItsFlagsDirection)
{
    // The index is the column number, so this array has to follow the order of the window's
    // columns.
    const KeywordSortKey keys[] = {KeywordSortKey::Text, KeywordSortKey::Kind,
                                   KeywordSortKey::Length, KeywordSortKey::Frequency};
    // The rows are out of order on purpose, as an earlier sort might have left them.
    const std::vector<std::uint32_t> shown = {4, 0, 2};
    for (int column = 0; column < 4; ++column) {
        SCOPED_TRACE(testing::Message() << "column " << column);
        CFilterControls filter = Partial();
        filter.search = u"x";
        // A new window for each column makes the click below the first one, hence descending.
        CWindowQuery window;
        window.SetFilter(filter);
        window.ClickColumn(column);
        CKeywordQuery query = window.Query(shown);
        EXPECT_EQ(query.sort, keys[column]);
        EXPECT_FALSE(query.ascending);
        ASSERT_TRUE(query.within.has_value());
        // The same address means that the query views the caller's rows and does not copy them, so
        // those rows must outlive the query.
        EXPECT_EQ(query.within->data(), shown.data());
        EXPECT_EQ(query.within->size(), shown.size());
        // The rows shown passed the filter, which has not changed: it is not tested again.
        EXPECT_EQ(query.search, std::nullopt);
        window.ClickColumn(column);
        query = window.Query(shown);
        EXPECT_EQ(query.sort, keys[column]);
        EXPECT_TRUE(query.ascending);
        // A filter change drops the sort: the filter's query again, over the whole list.
        window.SetFilter(filter);
        query = window.Query(shown);
        EXPECT_EQ(query.sort, KeywordSortKey::None);
        EXPECT_FALSE(query.within.has_value());
        EXPECT_EQ(query.search, u"x");
    }
    // Other columns sort nothing.
    CWindowQuery window;
    window.ClickColumn(4);
    window.ClickColumn(-1);
    // With nothing sorted, the rows passed in are ignored and the query covers the whole list.
    EXPECT_EQ(window.Query(shown).sort, KeywordSortKey::None);
    EXPECT_FALSE(window.Query(shown).within.has_value());
}

// The order of a column by a plain comparison of its key, ascending: <0, 0 or >0.
int PlainCompare(const CKeyword& a, const CKeyword& b, int column)
{
    // Texts compare by UTF-16 code unit. The others subtract two comparisons to give -1, 0 or 1,
    // for lengths 2 and 5 that is 0 - 1 = -1; subtracting the unsigned lengths themselves would
    // wrap. The default is column 3, so callers must pass only 0 to 3.
    switch (column) {
        case 0:
            return std::u16string_view(a.GetText()).compare(b.GetText());
        case 1:
            return static_cast<int>(KindNumber(a.GetKind()) > KindNumber(b.GetKind())) -
                   static_cast<int>(KindNumber(a.GetKind()) < KindNumber(b.GetKind()));
        case 2:
            return static_cast<int>(a.GetLength() > b.GetLength()) -
                   static_cast<int>(a.GetLength() < b.GetLength());
        default:
            return static_cast<int>(a.GetFrequency() > b.GetFrequency()) -
                   static_cast<int>(a.GetFrequency() < b.GetFrequency());
    }
}

TEST(WindowQuery, ClicksInARowGiveTheStableSortOfEachClickInTurn)
{
    // The rows as the window shows them: each click a stable sort of the rows as the clicks
    // before left them, until a filter change shows the filter's rows in the list's order.
    const std::vector<CKeyword> keywords = RandomKeywords(3, 500);
    // The fixed seed repeats the same clicks on each run, so a failure can be reproduced from the
    // sequence and click it prints.
    std::mt19937 random(4);
    // Both ends are included, so -1 and 4 come up too: clicks that must leave the rows as they
    // are.
    std::uniform_int_distribution<int> columns(-1, 4);
    for (int sequence = 0; sequence < 20; ++sequence) {
        CFilterControls filter = Partial();
        // Even sequences show the keywords that contain "a"; odd ones show the whole list, as an
        // empty search passes in partial mode.
        filter.search = sequence % 2 == 0 ? u"a" : u"";
        CWindowQuery window;
        window.SetFilter(filter);
        std::vector<std::uint32_t> shown = SelectKeywords(std::span(keywords), window.Query({}));
        // This copy keeps the rows in list order for the check after the clicks, when shown has
        // been sorted several times.
        const std::vector<std::uint32_t> filtered = shown;
        std::vector<std::uint32_t> expected = shown;
        for (int click = 0; click < 6; ++click) {
            const int column = columns(random);
            // The click comes before the query, which has to carry the flipped flag. It is made
            // for outside columns too, though their result goes unused.
            const bool ascending = window.ClickColumn(column) != 0;
            if (column >= 0 && column < 4) {
                std::stable_sort(
                    expected.begin(), expected.end(), [&](std::uint32_t a, std::uint32_t b) {
                        const int order = PlainCompare(keywords[a], keywords[b], column);
                        // Descending swaps the test instead of reversing the rows, so rows with
                        // equal keys keep the order that earlier clicks gave them in both
                        // directions.
                        return ascending ? order < 0 : order > 0;
                    });
            }
            // The query views the old rows while the new ones are selected; the assignment
            // replaces them only after the call has returned. Passing the last result back in is
            // what lets each sort build on the one before.
            shown = SelectKeywords(std::span(keywords), window.Query(shown));
            ASSERT_EQ(shown, expected) << "sequence " << sequence << ", click " << click;
        }
        // Setting the same filter again is enough to drop the sort, although none of its controls
        // changed.
        window.SetFilter(filter);
        EXPECT_EQ(SelectKeywords(std::span(keywords), window.Query(shown)), filtered);
    }
}

}  // namespace

}  // namespace veldane
