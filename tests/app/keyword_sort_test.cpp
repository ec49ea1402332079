#include "app/keyword_sort.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace veldane {

namespace {

struct ComparatorCase {
    const char* name;
    KeywordComparator comparator;
    CKeyword a;
    CKeyword b;
    int expected;
};

TEST(KeywordComparators, OrderByTheirColumnAndDirection)
{
    const ComparatorCase cases[] = {
        {"text: katakana before kanji",
         CompareTextAscending,
         {u"カタカナ", CharClass::Katakana, 1},
         {u"漢字", CharClass::Kanji, 1},
         -1},
        {"text descending: kanji first",
         CompareTextDescending,
         {u"カタカナ", CharClass::Katakana, 1},
         {u"漢字", CharClass::Kanji, 1},
         1},
        {"text: prefix first",
         CompareTextAscending,
         {u"ab", CharClass::HalfWidthLetter, 1},
         {u"abc", CharClass::HalfWidthLetter, 1},
         -1},
        {"text: half-width before full-width",
         CompareTextAscending,
         {u"z", CharClass::HalfWidthLetter, 1},
         {u"ａ", CharClass::FullWidthLetter, 1},
         -1},
        {"text: equal",
         CompareTextAscending,
         {u"峠", CharClass::Kanji, 1},
         {u"峠", CharClass::Kanji, 9},
         0},
        {"text: surrogates compare as units",
         CompareTextAscending,
         {u"\xD842\xDFB7", CharClass::Other, 1},
         {u"\xFF21", CharClass::FullWidthLetter, 1},
         -1},
        {"kind",
         CompareKindAscending,
         {u"x", CharClass::Compound, 1},
         {u"y", CharClass::Kanji, 1},
         1},
        {"kind descending",
         CompareKindDescending,
         {u"x", CharClass::Compound, 1},
         {u"y", CharClass::Kanji, 1},
         -1},
        {"kind equal",
         CompareKindAscending,
         {u"x", CharClass::Kanji, 1},
         {u"y", CharClass::Kanji, 2},
         0},
        {"length",
         CompareLengthAscending,
         {u"abc", CharClass::Other, 1},
         {u"ab", CharClass::Other, 1},
         1},
        {"length descending",
         CompareLengthDescending,
         {u"abc", CharClass::Other, 1},
         {u"ab", CharClass::Other, 1},
         -1},
        {"frequency",
         CompareFrequencyAscending,
         {u"a", CharClass::Other, 2},
         {u"b", CharClass::Other, 10},
         -1},
        {"frequency descending",
         CompareFrequencyDescending,
         {u"a", CharClass::Other, 2},
         {u"b", CharClass::Other, 10},
         1},
        {"frequency equal",
         CompareFrequencyDescending,
         {u"a", CharClass::Other, 2},
         {u"b", CharClass::Other, 2},
         0},
    };
    for (const ComparatorCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.comparator(c.a, c.b), c.expected);
        EXPECT_EQ(c.comparator(c.b, c.a), -c.expected);
    }
}

TEST(SelectComparator, PicksTheComparatorOfColumnAndFlag)
{
    EXPECT_EQ(SelectComparator(0, 1), &CompareTextAscending);
    EXPECT_EQ(SelectComparator(0, 0), &CompareTextDescending);
    EXPECT_EQ(SelectComparator(1, 1), &CompareKindAscending);
    EXPECT_EQ(SelectComparator(1, 0), &CompareKindDescending);
    EXPECT_EQ(SelectComparator(2, 1), &CompareLengthAscending);
    EXPECT_EQ(SelectComparator(2, 0), &CompareLengthDescending);
    EXPECT_EQ(SelectComparator(3, 1), &CompareFrequencyAscending);
    EXPECT_EQ(SelectComparator(3, 0), &CompareFrequencyDescending);
    EXPECT_EQ(SelectComparator(4, 1), nullptr);
    EXPECT_EQ(SelectComparator(-1, 0), nullptr);
}

TEST(FlipSortDirection, FlipsOnlyTheClickedColumnStartingFromAscending)
{
    SortDirections directions = kInitialSortDirections;
    EXPECT_EQ(FlipSortDirection(directions, 3), 0);  // first click: descending
    EXPECT_EQ(FlipSortDirection(directions, 3), 1);
    EXPECT_EQ(FlipSortDirection(directions, 3), 0);
    EXPECT_EQ(FlipSortDirection(directions, 0), 0);
    EXPECT_EQ(directions, (SortDirections{0, 1, 1, 0}));
    EXPECT_EQ(FlipSortDirection(directions, 4), 0);
    EXPECT_EQ(directions, (SortDirections{0, 1, 1, 0}));
}

std::vector<const CKeyword*> Pointers(const std::vector<CKeyword>& keywords)
{
    std::vector<const CKeyword*> rows;
    for (const CKeyword& keyword : keywords) rows.push_back(&keyword);
    return rows;
}

TEST(SortKeywordRows, SortsTheFirstRowsInPlaceAndLosesNone)
{
    const std::vector<CKeyword> keywords = {
        {u"旅行記", CharClass::Kanji, 2}, {u"峠", CharClass::Kanji, 5},
        {u"茶屋", CharClass::Kanji, 1},   {u"街道", CharClass::Kanji, 5},
        {u"地図", CharClass::Kanji, 3},
    };
    std::vector<const CKeyword*> rows = Pointers(keywords);
    SortKeywordRows(rows, rows.size(), CompareFrequencyDescending);
    EXPECT_EQ(rows[0]->GetFrequency(), 5);
    EXPECT_EQ(rows[1]->GetFrequency(), 5);
    EXPECT_EQ(rows[4]->GetText(), u"茶屋");
    std::vector<const CKeyword*> sorted = rows;
    std::vector<const CKeyword*> original = Pointers(keywords);
    std::sort(sorted.begin(), sorted.end());
    std::sort(original.begin(), original.end());
    EXPECT_EQ(sorted, original);

    rows = Pointers(keywords);
    SortKeywordRows(rows, 3, CompareTextAscending);
    EXPECT_EQ(rows[0]->GetText(), u"峠");
    EXPECT_EQ(rows[1]->GetText(), u"旅行記");
    EXPECT_EQ(rows[2]->GetText(), u"茶屋");
    EXPECT_EQ(rows[3], &keywords[3]);
    EXPECT_EQ(rows[4], &keywords[4]);

    SortKeywordRows(rows, 99, CompareLengthAscending);
    EXPECT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[4]->GetText(), u"旅行記");
}

// Texts that agree on long prefixes, end inside and at the edge of four-unit blocks, or carry
// U+0000 units, which a zero-padded block cannot tell from the end of a text.
std::vector<CKeyword> TrickyKeywords()
{
    using namespace std::string_literals;
    const std::u16string texts[] = {
        u""s,
        u"a"s,
        u"ab"s,
        u"ab\0"s,
        u"ab\0\0\0\0"s,
        u"ab\0c"s,
        u"abcd"s,
        u"abcd"s,
        u"abcde"s,
        u"abcd\0"s,
        u"abcdefgh"s,
        u"abcdefghi"s,
        u"abcdefgz"s,
        u"旅行記の旅行記の旅行記の旅行記の一"s,
        u"旅行記の旅行記の旅行記の旅行記の二"s,
        u"旅行記の旅行記の旅行記の旅行記の"s,
        u"旅行記"s,
        u"\xD842\xDFB7"s,
        u"\xFFFF\xFFFF\xFFFF\xFFFF\xFFFF"s,
        u"\xFFFF\xFFFF\xFFFF\xFFFF"s,
        u"\x8000"s,
        u"\x7FFF"s,
    };
    std::vector<CKeyword> keywords;
    int n = 0;
    for (const std::u16string& text : texts) {
        // Kinds and frequencies with repeats, and with the sign bit set.
        const auto kind = static_cast<CharClass>(n % 3 == 0 ? -n : n % 5);
        const std::int32_t frequency = n % 4 == 0 ? INT32_MIN + n : n % 3;
        keywords.emplace_back(text, kind, frequency);
        ++n;
    }
    return keywords;
}

TEST(SortKeywordRows, OrdersEveryColumnExactlyAsItsComparator)
{
    const std::vector<CKeyword> keywords = TrickyKeywords();
    for (int column = 0; column < 4; ++column) {
        for (std::int32_t ascending : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "column " << column << ", ascending " << ascending);
            const KeywordComparator comparator = SelectComparator(column, ascending);
            // From the records' order and from its reverse.
            for (bool reversed : {false, true}) {
                std::vector<const CKeyword*> rows = Pointers(keywords);
                if (reversed) std::reverse(rows.begin(), rows.end());
                SortKeywordRows(rows, rows.size(), comparator);
                for (std::size_t i = 1; i < rows.size(); ++i) {
                    EXPECT_LE(comparator(*rows[i - 1], *rows[i]), 0)
                        << "rows " << i - 1 << ", " << i;
                }
                std::vector<const CKeyword*> original = Pointers(keywords);
                std::sort(rows.begin(), rows.end());
                std::sort(original.begin(), original.end());
                EXPECT_EQ(rows, original);
            }
        }
    }
}

}  // namespace

}  // namespace veldane
