/*
 * Checks the sort of the keyword list from its smallest part upwards. The comparators for one
 * column and direction are held to exact results of -1, 0 or 1, then CompareKeywords is held to
 * those comparators, and the row sort is held to std::stable_sort with CompareKeywords. A failure
 * low in this chain therefore also makes the later tests fail. Rows are pointers into a vector of
 * keywords, so that vector has to outlive them and must not grow while they are in use. The
 * direction flags of the columns are tested apart from the sorting.
 */
#include "app/keyword_sort.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace veldane {

namespace {

using KeywordComparator = int (*)(const CKeyword& a, const CKeyword& b);

// One pair of keywords and the result for the order (a, b). The loop below also swaps the pair, so
// a case needs no mirrored twin.
struct ComparatorCase {
    const char* name;
    KeywordComparator comparator;
    CKeyword a;
    CKeyword b;
    int expected;
};

TEST(KeywordComparators, OrderByTheirColumnAndDirection)
{
    // Texts compare by UTF-16 unit: katakana at U+30AB comes before kanji at U+6F22, and "z" at
    // U+007A before the full-width letter at U+FF41. A surrogate pair starts with 0xD842 and so
    // sorts before U+FF21, although its code point is higher. The equal texts have frequencies 1
    // and 9, which shows that no other field breaks a tie. Frequencies 2 and 10 would come out the
    // other way round if they were compared as text.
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
        // The value itself is compared, not just its sign, so a comparator that returned a plain
        // difference such as 2 - 10 = -8 would fail.
        EXPECT_EQ(c.comparator(c.a, c.b), c.expected);
        // Swapping the arguments has to negate the result, with 0 staying 0. A sort needs this
        // symmetry to get a consistent order.
        EXPECT_EQ(c.comparator(c.b, c.a), -c.expected);
    }
}

TEST(SortKeyOfColumn, NamesTheKeyOfEachColumn)
{
    EXPECT_EQ(SortKeyOfColumn(0), SortKey::Text);
    EXPECT_EQ(SortKeyOfColumn(1), SortKey::Kind);
    EXPECT_EQ(SortKeyOfColumn(2), SortKey::Length);
    EXPECT_EQ(SortKeyOfColumn(3), SortKey::Frequency);
    // 4 is the first number past the last column. Numbers outside 0 to 3 give no key, so a caller
    // has to check the result before dereferencing it.
    EXPECT_EQ(SortKeyOfColumn(4), std::nullopt);
    EXPECT_EQ(SortKeyOfColumn(-1), std::nullopt);
}

TEST(CompareKeywords, IsTheComparatorOfKeyAndDirection)
{
    struct CNamed {
        SortKey key;
        bool ascending;
        KeywordComparator comparator;
    };
    const CNamed named[] = {
        {SortKey::Text, true, CompareTextAscending},
        {SortKey::Text, false, CompareTextDescending},
        {SortKey::Kind, true, CompareKindAscending},
        {SortKey::Kind, false, CompareKindDescending},
        {SortKey::Length, true, CompareLengthAscending},
        {SortKey::Length, false, CompareLengthDescending},
        {SortKey::Frequency, true, CompareFrequencyAscending},
        {SortKey::Frequency, false, CompareFrequencyDescending},
    };
    // The last two keywords are equal in every field but are separate objects, so the pairs
    // include a tie on each key. The first two share frequency 3, and the first and third share
    // length 4, which adds ties on one key alone. Every keyword also meets itself: 25 pairs for
    // each of the eight comparators.
    const std::vector<CKeyword> keywords = {
        {u"カタカナ", CharClass::Katakana, 3},  {u"漢字", CharClass::Kanji, 3},
        {u"漢字です", CharClass::Compound, 1},  {u"ab", CharClass::HalfWidthLetter, 7},
        {u"ab", CharClass::HalfWidthLetter, 7},
    };
    for (const CNamed& n : named) {
        SCOPED_TRACE(testing::Message()
                     << "key " << static_cast<int>(n.key) << ", ascending " << n.ascending);
        for (const CKeyword& a : keywords) {
            for (const CKeyword& b : keywords) {
                EXPECT_EQ(CompareKeywords(a, b, n.key, n.ascending), n.comparator(a, b));
            }
        }
    }
}

TEST(FlipSortDirection, FlipsOnlyTheClickedColumnStartingFromAscending)
{
    // The flags start as 1, ascending, in all four columns.
    SortDirections directions = kInitialSortDirections;
    EXPECT_EQ(FlipSortDirection(directions, 3), 0);  // first click: descending
    EXPECT_EQ(FlipSortDirection(directions, 3), 1);
    EXPECT_EQ(FlipSortDirection(directions, 3), 0);
    EXPECT_EQ(FlipSortDirection(directions, 0), 0);
    // Three flips take column 3 through 1, 0, 1, 0 and one flip takes column 0 from 1 to 0. The
    // two columns between them keep their 1.
    EXPECT_EQ(directions, (SortDirections{0, 1, 1, 0}));
    // A column without a flag gives 0 and changes nothing. The return value alone does not tell
    // this apart from a flip to descending.
    EXPECT_EQ(FlipSortDirection(directions, 4), 0);
    EXPECT_EQ(directions, (SortDirections{0, 1, 1, 0}));
}

// The rows point at the elements of `keywords`, so the argument must be a named vector that stays
// alive and keeps its size. The addresses rise in list order, which a test below uses to recognise
// the original order.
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
    // The frequencies 2, 5, 1, 5, 3 become 5, 5, 3, 2, 1.
    SortKeywordRows(rows, rows.size(), SortKey::Frequency, false);
    EXPECT_EQ(rows[0]->GetFrequency(), 5);
    EXPECT_EQ(rows[1]->GetFrequency(), 5);
    EXPECT_EQ(rows[4]->GetText(), u"茶屋");
    std::vector<const CKeyword*> sorted = rows;
    std::vector<const CKeyword*> original = Pointers(keywords);
    // Sorting both lists by address removes the order, so the comparison shows that each row is
    // still there exactly once.
    std::sort(sorted.begin(), sorted.end());
    std::sort(original.begin(), original.end());
    EXPECT_EQ(sorted, original);

    rows = Pointers(keywords);
    // Only the first three of the five rows are sorted. By code unit they come out as U+5CE0,
    // U+65C5, U+8336, and the rows past the count keep their places.
    SortKeywordRows(rows, 3, SortKey::Text, true);
    EXPECT_EQ(rows[0]->GetText(), u"峠");
    EXPECT_EQ(rows[1]->GetText(), u"旅行記");
    EXPECT_EQ(rows[2]->GetText(), u"茶屋");
    EXPECT_EQ(rows[3], &keywords[3]);
    EXPECT_EQ(rows[4], &keywords[4]);

    // A count above the number of rows is cut to that number. The only text of three units goes
    // last when length ascends.
    SortKeywordRows(rows, 99, SortKey::Length, true);
    EXPECT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[4]->GetText(), u"旅行記");
}

// Texts that agree on long prefixes, end inside and at the edge of four-unit blocks, or carry
// U+0000 units, which a zero-padded block cannot tell from the end of a text.
std::vector<CKeyword> TrickyKeywords()
{
    using namespace std::string_literals;
    // The s suffix keeps the units after an embedded U+0000, which a bare literal turned into a
    // string would lose. "abcd" is there twice, so that one pair of records ties on its whole
    // text.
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
        // Every fourth frequency is near the bottom of the range: n = 4 gives INT32_MIN + 4, while
        // n = 5 gives 2. A key read as unsigned would put such rows after the positive ones.
        const std::int32_t frequency = n % 4 == 0 ? INT32_MIN + n : n % 3;
        keywords.emplace_back(text, kind, frequency);
        ++n;
    }
    return keywords;
}

TEST(SortKeywordRows, OrdersEveryColumnAsItsComparatorAndKeepsTiesInTheirOrder)
{
    const std::vector<CKeyword> keywords = TrickyKeywords();
    for (int column = 0; column < 4; ++column) {
        for (bool ascending : {false, true}) {
            SCOPED_TRACE(testing::Message() << "column " << column << ", ascending " << ascending);
            // Dereferencing is fine here because columns 0 to 3 all have a key.
            const SortKey key = *SortKeyOfColumn(column);
            // Equal rows give false in both directions, so a descending sort keeps ties in order
            // instead of reversing them.
            const auto less = [&](const CKeyword* a, const CKeyword* b) {
                return CompareKeywords(*a, *b, key, ascending) < 0;
            };
            // From the records' order and from its reverse: equal rows keep the order they
            // had, so the result is the stable sort of the comparator.
            for (bool reversed : {false, true}) {
                std::vector<const CKeyword*> rows = Pointers(keywords);
                if (reversed) std::reverse(rows.begin(), rows.end());
                // The copy has to be taken before either sort, so that both start from the same
                // order of ties.
                std::vector<const CKeyword*> expected = rows;
                std::stable_sort(expected.begin(), expected.end(), less);
                SortKeywordRows(rows, rows.size(), key, ascending);
                // Pointers are compared, not texts, so swapping the two "abcd" records would be
                // noticed.
                EXPECT_EQ(rows, expected);
            }
        }
    }
}

TEST(SortKeywordRows, KeepsEqualRowsInTheirOrderInBothDirections)
{
    // Many equal frequencies and kinds, more rows than a small sort handles by insertion.
    std::vector<CKeyword> keywords;
    // The 200 rows have seven texts, two kinds and three frequencies. All of them are two units
    // long, so the sort by length has to leave the whole list as it was.
    for (int i = 0; i < 200; ++i) {
        std::u16string text = u"語";
        text += static_cast<char16_t>(u'あ' + i % 7);
        keywords.emplace_back(text, i % 2 ? CharClass::Kanji : CharClass::Compound, i % 3 + 1);
    }
    for (SortKey key : {SortKey::Text, SortKey::Kind, SortKey::Length, SortKey::Frequency}) {
        for (bool ascending : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "key " << static_cast<int>(key) << ", ascending " << ascending);
            std::vector<const CKeyword*> rows = Pointers(keywords);
            SortKeywordRows(rows, rows.size(), key, ascending);
            // Checking neighbours is enough, since the order is transitive: if no row comes after
            // its successor, the whole list is sorted.
            for (std::size_t i = 1; i < rows.size(); ++i) {
                const int order = CompareKeywords(*rows[i - 1], *rows[i], key, ascending);
                EXPECT_LE(order, 0) << "rows " << i - 1 << ", " << i;
                if (order == 0) {
                    // Addresses rise in list order at the start, so among equal rows they must
                    // still rise, in a descending sort as well.
                    EXPECT_LT(rows[i - 1], rows[i]) << "rows " << i - 1 << ", " << i;
                }
            }
        }
    }
}

}  // namespace

}  // namespace veldane
