// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/query/keyword_query.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>

#include "app/corpus/stop_words.h"
#include "tests/app/random_keywords.h"

namespace veldane {
namespace {

using namespace std::string_literals;

// Checks SelectKeywords, which filters a list by a CKeywordQuery, sorts what is left, cuts it to a
// top and returns indices into the list. Small cases compare with index lists written by hand,
// while the large, random and tricky lists compare with a deliberately simple model, PlainCompare
// under std::stable_sort. Both kinds of row, CKeyword and the wider CKeywordRow, go through the
// same selection. The rule that runs through the sort tests is that equal keywords keep the order
// they were given in, whichever the direction.
int Sign(long long value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// The ascending order of a key by a plain comparison: texts unit by unit as unsigned 16-bit
// numbers with a prefix first, kinds and frequencies as signed numbers, lengths as unsigned
// ones. Returns -1, 0 or 1.
int PlainCompare(const CKeyword& a, const CKeyword& b, KeywordSortKey key)
{
    switch (key) {
        case KeywordSortKey::Text: {
            const std::u16string_view x = a.GetText();
            const std::u16string_view y = b.GetText();
            for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
                // The first differing unit decides, so the lengths matter just when one text is a
                // prefix of the other.
                if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
            }
            // The sizes are made signed before the subtraction, as an unsigned difference would
            // wrap instead of going negative. For ab against abc this is Sign(2 - 3), which is -1.
            return Sign(static_cast<long long>(x.size()) - static_cast<long long>(y.size()));
        }
        case KeywordSortKey::Kind:
            return Sign(static_cast<long long>(KindNumber(a.GetKind())) - KindNumber(b.GetKind()));
        case KeywordSortKey::Length:
            return Sign(static_cast<long long>(a.GetLength()) - b.GetLength());
        default:
            // Widening first keeps the difference exact: INT32_MIN - 1 does not fit in 32 bits,
            // and a wrapped result would have the wrong sign.
            return Sign(static_cast<long long>(a.GetFrequency()) - b.GetFrequency());
    }
}

// The indices of `keywords` in the plain stable sort by `key`.
std::vector<std::uint32_t> PlainSorted(const std::vector<CKeyword>& keywords, KeywordSortKey key,
                                       bool ascending)
{
    std::vector<std::uint32_t> rows(keywords.size());
    // Starting from 0, 1, 2 and so on is what turns the stability of the sort below into the
    // list's order for ties.
    for (std::uint32_t i = 0; i < rows.size(); ++i) rows[i] = i;
    std::stable_sort(rows.begin(), rows.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int order = PlainCompare(keywords[a], keywords[b], key);
        // Descending flips the comparison instead of reversing the sorted result. A reversal would
        // also turn round each run of equal keywords, and the tie rule would be lost.
        return ascending ? order < 0 : order > 0;
    });
    return rows;
}

// Sets nothing but the key and direction, so no condition filters and the result is a permutation
// of the whole list.
CKeywordQuery SortQuery(KeywordSortKey key, bool ascending)
{
    CKeywordQuery query;
    query.sort = key;
    query.ascending = ascending;
    return query;
}

// The keys that PlainCompare can model on a CKeyword. Documents is left out because it would fall
// into the default branch there and be compared by frequency.
constexpr KeywordSortKey kKeywordKeys[] = {KeywordSortKey::Text, KeywordSortKey::Kind,
                                           KeywordSortKey::Length, KeywordSortKey::Frequency};

// One pair under one key and direction. The expected value already includes the direction, so the
// same katakana and kanji texts appear with -1 ascending and with 1 descending.
struct PairCase {
    const char* name;
    KeywordSortKey key;
    bool ascending;
    CKeyword a;
    CKeyword b;
    int expected;  // -1: a first, 1: b first, 0: equal (the list's order)
};

TEST(KeywordQuerySort, OrdersTwoKeywordsByTheKeyAndDirection)
{
    // The surrogate row separates unit order from code point order: U+20BB7 is the larger code
    // point, but its first unit D842 is below FF21, so it sorts first. The INT32_MIN row fails if
    // frequencies are compared as unsigned numbers or by a 32-bit subtraction.
    const PairCase cases[] = {
        {"text: katakana before kanji",
         KeywordSortKey::Text,
         true,
         {u"カタカナ", CharClass::Katakana, 1},
         {u"漢字", CharClass::Kanji, 1},
         -1},
        {"text descending: kanji first",
         KeywordSortKey::Text,
         false,
         {u"カタカナ", CharClass::Katakana, 1},
         {u"漢字", CharClass::Kanji, 1},
         1},
        {"text: prefix first",
         KeywordSortKey::Text,
         true,
         {u"ab", CharClass::HalfWidthLetter, 1},
         {u"abc", CharClass::HalfWidthLetter, 1},
         -1},
        {"text: half-width before full-width",
         KeywordSortKey::Text,
         true,
         {u"z", CharClass::HalfWidthLetter, 1},
         {u"ａ", CharClass::FullWidthLetter, 1},
         -1},
        {"text: equal",
         KeywordSortKey::Text,
         true,
         {u"峠", CharClass::Kanji, 1},
         {u"峠", CharClass::Kanji, 9},
         0},
        {"text: surrogates compare as units",
         KeywordSortKey::Text,
         true,
         {u"\xD842\xDFB7", CharClass::Other, 1},
         {u"\xFF21", CharClass::FullWidthLetter, 1},
         -1},
        {"kind",
         KeywordSortKey::Kind,
         true,
         {u"x", CharClass::Compound, 1},
         {u"y", CharClass::Kanji, 1},
         1},
        {"kind descending",
         KeywordSortKey::Kind,
         false,
         {u"x", CharClass::Compound, 1},
         {u"y", CharClass::Kanji, 1},
         -1},
        {"kind equal",
         KeywordSortKey::Kind,
         true,
         {u"x", CharClass::Kanji, 1},
         {u"y", CharClass::Kanji, 2},
         0},
        {"length",
         KeywordSortKey::Length,
         true,
         {u"abc", CharClass::Other, 1},
         {u"ab", CharClass::Other, 1},
         1},
        {"length descending",
         KeywordSortKey::Length,
         false,
         {u"abc", CharClass::Other, 1},
         {u"ab", CharClass::Other, 1},
         -1},
        {"frequency",
         KeywordSortKey::Frequency,
         true,
         {u"a", CharClass::Other, 2},
         {u"b", CharClass::Other, 10},
         -1},
        {"frequency descending",
         KeywordSortKey::Frequency,
         false,
         {u"a", CharClass::Other, 2},
         {u"b", CharClass::Other, 10},
         1},
        {"frequency equal",
         KeywordSortKey::Frequency,
         false,
         {u"a", CharClass::Other, 2},
         {u"b", CharClass::Other, 2},
         0},
        {"frequency: negative numbers first",
         KeywordSortKey::Frequency,
         true,
         {u"a", CharClass::Other, INT32_MIN},
         {u"b", CharClass::Other, 1},
         -1},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CKeywordQuery query = SortQuery(c.key, c.ascending);
        // Each pair is sorted in both list orders. With expected -1 the results are {0, 1} for ab
        // and {1, 0} for ba; with 0 both must be {0, 1}, which a sort that swaps ties cannot
        // satisfy.
        const std::vector<CKeyword> ab = {c.a, c.b};
        const std::vector<CKeyword> ba = {c.b, c.a};
        // Equal keywords keep the list's order, whichever it is.
        EXPECT_EQ(SelectKeywords(std::span(ab), query),
                  (c.expected <= 0 ? std::vector<std::uint32_t>{0, 1}
                                   : std::vector<std::uint32_t>{1, 0}));
        EXPECT_EQ(SelectKeywords(std::span(ba), query),
                  (c.expected >= 0 ? std::vector<std::uint32_t>{0, 1}
                                   : std::vector<std::uint32_t>{1, 0}));
    }
}

// Each sort orders as a plain comparison of its key and direction, and keywords that compare
// equal keep the list's order in both directions; a top is the start of the full sort.
TEST(KeywordQuerySort, SortsAsAPlainStableSort)
{
    const std::vector<CKeyword> keywords = RandomKeywords(2, 3000);
    for (const KeywordSortKey key : kKeywordKeys) {
        for (const bool ascending : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << "key " << static_cast<int>(key) << ", ascending " << ascending);
            CKeywordQuery query = SortQuery(key, ascending);
            // Taken before a top is set, so this is the full order that each shorter selection
            // below is measured against.
            const std::vector<std::uint32_t> sorted = SelectKeywords(std::span(keywords), query);
            ASSERT_EQ(sorted, PlainSorted(keywords, key, ascending));
            // The values cover an empty result, short tops, one near the size passed to
            // RandomKeywords and one above it, where the top must not add rows.
            for (const std::size_t top : {0u, 1u, 7u, 100u, 2999u, 5000u}) {
                query.top = top;
                const std::vector<std::uint32_t> first = SelectKeywords(std::span(keywords), query);
                // Has to stop the test on failure: the comparison after it reads as many elements
                // of the full order as the selection has, and would run past the end if the
                // selection were longer.
                ASSERT_EQ(first.size(), std::min(top, sorted.size()));
                EXPECT_TRUE(std::equal(first.begin(), first.end(), sorted.begin())) << top;
            }
        }
    }
}

TEST(KeywordQuerySort, SortLosesNoKeyword)
{
    const std::vector<CKeyword> keywords = {
        {u"旅行記", CharClass::Kanji, 2}, {u"峠", CharClass::Kanji, 5},
        {u"茶屋", CharClass::Kanji, 1},   {u"街道", CharClass::Kanji, 5},
        {u"地図", CharClass::Kanji, 3},
    };
    // The frequencies are 2, 5, 1, 5, 3. The two fives come first as 1 then 3, in list order,
    // although the sort descends.
    EXPECT_EQ(SelectKeywords(std::span(keywords), SortQuery(KeywordSortKey::Frequency, false)),
              (std::vector<std::uint32_t>{1, 3, 4, 0, 2}));
    // 地 U+5730, 峠 U+5CE0, 旅 U+65C5, 茶 U+8336, 街 U+8857.
    EXPECT_EQ(SelectKeywords(std::span(keywords), SortQuery(KeywordSortKey::Text, true)),
              (std::vector<std::uint32_t>{4, 1, 0, 2, 3}));
    EXPECT_EQ(SelectKeywords(std::span(keywords), SortQuery(KeywordSortKey::Length, true)),
              (std::vector<std::uint32_t>{1, 2, 3, 4, 0}));
}

// Texts that agree on long prefixes, end inside and at the edge of four-unit blocks, or carry
// U+0000 units, which a zero-padded block cannot tell from the end of a text; kinds and
// frequencies with repeats, and with the sign bit set.
std::vector<CKeyword> TrickyKeywords()
{
    // The s suffix keeps the embedded zeros, so u"ab\0"s has three units and must sort after ab.
    // The second abcd gives the text key a real tie, and 7FFF and 8000 sit on both sides of the
    // point where a signed 16-bit comparison would go wrong.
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
        // Multiples of 3 give negative kinds from n = 3 on, and the others repeat small ones: n =
        // 3 gives -3, while n = 4 and n = 14 both give 4. These values need not name a CharClass;
        // the sort has to order them purely as numbers.
        const auto kind = static_cast<CharClass>(n % 3 == 0 ? -n : n % 5);
        // Multiples of 4 land just above INT32_MIN, such as INT32_MIN + 4 for n = 4, and the rest
        // are 0, 1 or 2, so huge negative numbers mix with ties.
        const std::int32_t frequency = n % 4 == 0 ? INT32_MIN + n : n % 3;
        keywords.emplace_back(text, kind, frequency);
        ++n;
    }
    return keywords;
}

TEST(KeywordQuerySort, OrdersTrickyKeywordsAsAPlainStableSort)
{
    std::vector<CKeyword> keywords = TrickyKeywords();
    // In the list's order and in its reverse: equal keywords keep the order they have.
    for (const bool reversed : {false, true}) {
        if (reversed) std::reverse(keywords.begin(), keywords.end());
        for (const KeywordSortKey key : kKeywordKeys) {
            for (const bool ascending : {false, true}) {
                SCOPED_TRACE(testing::Message() << "key " << static_cast<int>(key) << ", ascending "
                                                << ascending << ", reversed " << reversed);
                // Both sides return indices into the list as it stands now, so after the reversal
                // they agree just when ties follow the new order.
                EXPECT_EQ(SelectKeywords(std::span(keywords), SortQuery(key, ascending)),
                          PlainSorted(keywords, key, ascending));
            }
        }
    }
}

TEST(KeywordQuerySort, KeepsEqualKeywordsInTheListsOrderInBothDirections)
{
    // Many equal frequencies and kinds, more keywords than a small sort handles by insertion.
    std::vector<CKeyword> keywords;
    // Seven texts, two kinds and three frequencies over 200 keywords make long runs of ties for
    // those keys. The texts are two units each, so under the length key the whole list ties and
    // must come back as 0 to 199.
    for (int i = 0; i < 200; ++i) {
        std::u16string text = u"語";
        text += static_cast<char16_t>(u'あ' + i % 7);
        keywords.emplace_back(text, i % 2 ? CharClass::Kanji : CharClass::Compound, i % 3 + 1);
    }
    for (const KeywordSortKey key : kKeywordKeys) {
        for (const bool ascending : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "key " << static_cast<int>(key) << ", ascending " << ascending);
            const std::vector<std::uint32_t> rows =
                SelectKeywords(std::span(keywords), SortQuery(key, ascending));
            ASSERT_EQ(rows.size(), keywords.size());
            for (std::size_t i = 1; i < rows.size(); ++i) {
                // Checking neighbours is enough, because the order by key and then by index is
                // transitive. As each step must strictly advance in that order, no index can
                // appear twice either.
                int order = PlainCompare(keywords[rows[i - 1]], keywords[rows[i]], key);
                // Only the key's order is turned for a descending sort. The index check below
                // stays as it is, since ties run forward in both directions.
                if (!ascending) order = -order;
                EXPECT_LE(order, 0) << "rows " << i - 1 << ", " << i;
                if (order == 0) {
                    EXPECT_LT(rows[i - 1], rows[i]) << "rows " << i - 1 << ", " << i;
                }
            }
        }
    }
}

TEST(KeywordQuerySort, WithinTestsTheGivenKeywordsAndKeepsTheirOrderForTies)
{
    const std::vector<CKeyword> keywords = RandomKeywords(5, 2000);
    std::mt19937 random(6);
    std::vector<std::uint32_t> within;
    for (std::uint32_t i = 0; i < keywords.size(); i += 2) within.push_back(i);
    // Shuffling makes the order of the given indices differ from the order of the list. A
    // selection that broke ties by index would pass with sorted input and fails here.
    std::shuffle(within.begin(), within.end(), random);
    within.push_back(static_cast<std::uint32_t>(keywords.size()));  // no such keyword: skipped
    for (const KeywordSortKey key : kKeywordKeys) {
        for (const bool ascending : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "key " << static_cast<int>(key) << ", ascending " << ascending);
            CKeywordQuery query = SortQuery(key, ascending);
            query.minFrequency = 3;
            query.within = within;
            std::vector<std::uint32_t> expected;
            // The model filters in the given order and then sorts stably, so ties stay as the
            // shuffled indices have them. The range check comes first because the last index lies
            // one past the end of the list.
            for (const std::uint32_t index : within) {
                if (index < keywords.size() && keywords[index].GetFrequency() >= 3)
                    expected.push_back(index);
            }
            std::stable_sort(expected.begin(), expected.end(),
                             [&](std::uint32_t a, std::uint32_t b) {
                                 const int order = PlainCompare(keywords[a], keywords[b], key);
                                 return ascending ? order < 0 : order > 0;
                             });
            ASSERT_EQ(SelectKeywords(std::span(keywords), query), expected);
            // A short top is sorted apart from the rest, in the same order.
            query.top = 25;
            // Relies on at least 25 of the given keywords having a frequency of 3 or more; with
            // fewer, the end of the expected range would lie past its vector.
            EXPECT_EQ(SelectKeywords(std::span(keywords), query),
                      std::vector<std::uint32_t>(expected.begin(), expected.begin() + 25));
        }
    }
    // Without a sort the given order stays; an empty one selects nothing.
    CKeywordQuery query;
    query.within = within;
    // Drops the last index, the one that names no keyword, which the selection has to skip by
    // itself.
    std::vector<std::uint32_t> given(within.begin(), within.end() - 1);
    EXPECT_EQ(SelectKeywords(std::span(keywords), query), given);
    EXPECT_FALSE(query.SelectsAll());
    // An empty span that was set differs from a query without one: this selects nothing, whereas a
    // default query selects the whole list.
    query.within = std::span<const std::uint32_t>();
    EXPECT_TRUE(SelectKeywords(std::span(keywords), query).empty());
}

TEST(KeywordQuerySort, NumbersBeyond32BitsSortAsNumbers)
{
    // The low 32 bits of 2^40 are 0, so a sort that cut the numbers down would put row 0 before
    // the sevens instead of after them. Rows 0 and 3 differ by 1 at that size, which a clamp to 32
    // bits would turn into a tie. Rows 1 and 5, and for frequency also 2 and 4, are ties that keep
    // the list's order.
    const std::vector<CKeywordRow> rows = {
        {u"a", CharClass::Kanji, 1LL << 40, 3, {}},
        {u"b", CharClass::Kanji, -5, 1, {}},
        {u"c", CharClass::Kanji, 7, 1LL << 35, {}},
        {u"d", CharClass::Kanji, (1LL << 40) + 1, 2, {}},
        {u"e", CharClass::Kanji, 7, -(1LL << 33), {}},
        {u"f", CharClass::Kanji, -5, 1, {}},
    };
    const struct {
        const char* name;
        KeywordSortKey key;
        bool ascending;
        std::vector<std::uint32_t> expected;
    } cases[] = {
        {"frequency ascending", KeywordSortKey::Frequency, true, {1, 5, 2, 4, 0, 3}},
        {"frequency descending", KeywordSortKey::Frequency, false, {3, 0, 2, 4, 1, 5}},
        {"documents ascending", KeywordSortKey::Documents, true, {4, 1, 5, 3, 0, 2}},
        {"documents descending", KeywordSortKey::Documents, false, {2, 0, 3, 1, 5, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CKeywordQuery query;
        query.sort = c.key;
        query.ascending = c.ascending;
        EXPECT_EQ(SelectKeywords(std::span(rows), query), c.expected);
    }
}

// A query with the conditions that `set` gives it.
template <typename Set>
CKeywordQuery Query(Set set)
{
    // Starts from the defaults, so a case depends on just the fields its lambda assigns.
    CKeywordQuery query;
    set(query);
    return query;
}

TEST(KeywordQueryTest, DocumentsKindsStopWordsAndTop)
{
    const std::vector<CKeywordRow> rows = {
        {u"東京", CharClass::Kanji, 9, 3, {}},         {u"タワー", CharClass::Katakana, 4, 1, {}},
        {u"ab", CharClass::HalfWidthLetter, 4, 2, {}}, {u"本", CharClass::Kanji, 1, 1, {}},
        {u"、、", CharClass::Punctuation, 2, 2, {}},
    };
    // The queries below keep a pointer to this object, so it has to be declared before the table
    // and outlive it. Its two lines remove rows 1 and 2 by their text.
    const CStopWords stop = CStopWords::FromText(u"タワー\nab\n");
    const struct {
        const char* name;
        CKeywordQuery query;
        // Indices into rows in the order they must come out. For documents ascending with a top of
        // 3, the counts 3, 1, 2, 1, 2 order as 1, 3, 2, 4, 0, and the cut falls between the tied
        // rows 2 and 4, keeping the earlier one.
        std::vector<std::uint32_t> expected;
    } cases[] = {
        {"everything", {}, {0, 1, 2, 3, 4}},
        {"min documents", Query([](auto& q) { q.minDocuments = 2; }), {0, 2, 4}},
        {"kinds", Query([](auto& q) { q.kinds = 1u << 10 | 1u << 1; }), {0, 3, 4}},
        {"stop words", Query([&stop](auto& q) { q.stopWords = &stop; }), {0, 3, 4}},
        {"documents descending",
         Query([](auto& q) { q.sort = KeywordSortKey::Documents; }),
         {0, 2, 4, 1, 3}},
        {"documents ascending, top",
         Query([](auto& q) {
             // The sort key leaves the direction alone, so ascending has to be set as well; the
             // case above sets just the key and gets the descending default.
             q.sort = KeywordSortKey::Documents;
             q.ascending = true;
             q.top = 3;
         }),
         {1, 3, 2}},
        {"top without sort", Query([](auto& q) { q.top = 2; }), {0, 1}},
        {"top 0", Query([](auto& q) { q.top = 0; }), {}},
        {"frequency beyond 32 bits tested as the largest",
         Query([](auto& q) { q.minFrequency = 5; }),
         {0}},
        {"passes none", Query([](auto& q) { q.passesNone = true; }), {}},
        {"passes none, sorted",
         Query([](auto& q) {
             // A sort key must not bring rows back: the result stays empty whatever else the query
             // asks for.
             q.passesNone = true;
             q.sort = KeywordSortKey::Text;
         }),
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SelectKeywords(std::span(rows), c.query), c.expected);
    }
    const std::vector<CKeywordRow> huge = {{u"x", CharClass::Kanji, 1LL << 40, 1, {}}};
    CKeywordQuery atMost;
    // One below the largest 32-bit number, so 2^40 fails whether it is compared in full or clamped
    // to 2147483647. Cut to its low 32 bits it would read as 0 and pass.
    atMost.maxFrequency = 2147483646;
    EXPECT_TRUE(SelectKeywords(std::span(huge), atMost).empty());
    EXPECT_TRUE(CKeywordQuery().SelectsAll());
    EXPECT_FALSE(Query([](auto& q) { q.top = 5; }).SelectsAll());
    EXPECT_FALSE(Query([](auto& q) { q.passesNone = true; }).SelectsAll());
    // The natural direction differs by key: texts and kinds run upwards, counts start with the
    // largest.
    EXPECT_TRUE(DefaultAscending(KeywordSortKey::Text));
    EXPECT_TRUE(DefaultAscending(KeywordSortKey::Kind));
    EXPECT_FALSE(DefaultAscending(KeywordSortKey::Frequency));
    EXPECT_FALSE(DefaultAscending(KeywordSortKey::Documents));
}

TEST(KeywordQueryTest, LengthBoundsCompareAsUnsignedNumbers)
{
    const std::vector<CKeyword> keywords = {{u"峠", CharClass::Kanji, 1},
                                            {u"旅行記", CharClass::Kanji, 1}};
    // As an unsigned number -1 is 4294967295, which no text here reaches, so a minimum of -1
    // rejects both keywords. The same value as a maximum lets both through, and INT32_MIN acts as
    // 2147483648 with the same effect.
    EXPECT_TRUE(
        SelectKeywords(std::span(keywords), Query([](auto& q) { q.minLength = -1; })).empty());
    EXPECT_EQ(SelectKeywords(std::span(keywords), Query([](auto& q) { q.maxLength = -1; })),
              (std::vector<std::uint32_t>{0, 1}));
    EXPECT_EQ(SelectKeywords(std::span(keywords), Query([](auto& q) { q.maxLength = INT32_MIN; })),
              (std::vector<std::uint32_t>{0, 1}));
    EXPECT_EQ(SelectKeywords(std::span(keywords), Query([](auto& q) { q.minLength = 2; })),
              (std::vector<std::uint32_t>{1}));
}

}  // namespace
}  // namespace veldane
