// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/statistics/kwic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veldane {
namespace {

// Checks how occurrences of a text are found, placed by line and column, and sorted. One search
// takes an analysis and finds the keywords it counted, while the other takes the bare text and
// finds every match. Both yield the same occurrence type, which the last test builds by hand to
// check the orders.
TEST(FindKeywordInContextTest, TheCountedOccurrencesWithLinesAndColumns)
{
    // 東京タワー at 0 and after CR LF and a surrogate pair; after a lone CR it is part of the
    // phrase 東京タワー前と東京タワー, which holds no occurrence of it.
    const std::u16string text = u"東京タワー\r\n𠮷 東京タワー。\r東京タワー前と東京タワー";
    // The keyword search below gets this analysis and not the text, so the occurrences have to be
    // kept in it.
    const CAnalysis analysis = AnalyzeText(text, {.keepOccurrences = true});
    const std::vector<CKwicOccurrence> found = FindKeywordInContext(analysis, u"東京タワー", 4, 3);
    struct CExpected {
        std::int32_t position;
        std::size_t line, column;
        std::u16string left, right;
    };
    // Positions count UTF-16 units, columns whole characters: 𠮷 fills units 7 and 8 but one
    // column, so unit 10 is column 3. Line breaks show as spaces in the context. In the first row
    // the three units on the right are CR, LF and the first half of 𠮷, which is dropped, leaving
    // two spaces.
    const std::vector<CExpected> expected = {
        {0, 1, 1, u"", u"  "},
        {10, 2, 3, u"𠮷 ", u"。 東"},
    };
    // Stops the test on a mismatch, since the loop indexes expected by the size of found.
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(found[i].document, 4u);
        EXPECT_EQ(found[i].position, expected[i].position);
        EXPECT_EQ(found[i].line, expected[i].line);
        EXPECT_EQ(found[i].column, expected[i].column);
        EXPECT_EQ(found[i].context.left, expected[i].left);
        EXPECT_EQ(found[i].context.match, u"東京タワー");
        EXPECT_EQ(found[i].context.right, expected[i].right);
    }
    EXPECT_EQ(FindKeywordInContext(analysis, u"東京タワー前と東京タワー", 0, 0).at(0).line, 3u);
    // タワー stands in the text only inside longer keywords, so it has no counted occurrence.
    EXPECT_TRUE(FindKeywordInContext(analysis, u"タワー", 0, 3).empty());
    EXPECT_TRUE(FindKeywordInContext(analysis, u"", 0, 3).empty());
}

// Searches the text itself, so keyword boundaries play no part and the matches at 17 and 24 join
// those at 0 and 10.
TEST(FindTextInContextTest, EveryOccurrenceWhereverItStands)
{
    // The same text as above: here the two occurrences inside the phrase are found too.
    const std::u16string text = u"東京タワー\r\n𠮷 東京タワー。\r東京タワー前と東京タワー";
    const std::vector<CKwicOccurrence> found = FindTextInContext(text, u"東京タワー", 2, 2);
    struct CExpected {
        std::int32_t position;
        std::size_t line, column;
        std::u16string left, right;
    };
    const std::vector<CExpected> expected = {
        {0, 1, 1, u"", u"  "},
        {10, 2, 3, u" ", u"。 "},  // the half of the pair at the far edge is left out
        {17, 3, 1, u"。 ", u"前と"},
        {24, 3, 8, u"前と", u""},
    };
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(found[i].document, 2u);
        EXPECT_EQ(found[i].position, expected[i].position);
        EXPECT_EQ(found[i].line, expected[i].line);
        EXPECT_EQ(found[i].column, expected[i].column);
        EXPECT_EQ(found[i].context.left, expected[i].left);
        EXPECT_EQ(found[i].context.match, u"東京タワー");
        EXPECT_EQ(found[i].context.right, expected[i].right);
    }
    EXPECT_EQ(CountTextOccurrences(text, u"東京タワー"), 4u);

    // Matching goes unit by unit: the search moves on by one unit after a match, so ーー is found at
    // 0 and 1 of ーーー, and a lone low surrogate matches the second unit of each 𠮷.
    const struct {
        const char* name;
        std::u16string source, text;
        std::vector<std::int32_t> positions;
    } cases[] = {
        {"overlapping occurrences each count", u"ーーー", u"ーー", {0, 1}},
        {"across punctuation and a line break", u"です。\nまた", u"。\nま", {2}},
        {"empty text finds nothing", u"abc", u"", {}},
        {"longer than the source", u"ab", u"abc", {}},
        {"the whole source", u"abc", u"abc", {0}},
        {"half of a surrogate pair", u"𠮷𠮷", u"\xDFB7", {1, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::int32_t> positions;
        for (const CKwicOccurrence& occurrence : FindTextInContext(c.source, c.text, 0, 1))
            positions.push_back(occurrence.position);
        EXPECT_EQ(positions, c.positions);
        // The count must agree with the search, overlaps and empty text included.
        EXPECT_EQ(CountTextOccurrences(c.source, c.text), c.positions.size());
    }
}

TEST(SortKwicOccurrencesTest, LeftOutwardsRightForwardsStable)
{
    auto occurrence = [](std::size_t document, std::int32_t position, std::u16string left,
                         std::u16string right) {
        return CKwicOccurrence{document, position, 1, 1, {std::move(left), u"k", std::move(right)},
                               {}};
    };
    const std::vector<CKwicOccurrence> lines = {
        occurrence(1, 0, u"xa", u"b"), occurrence(0, 9, u"ab", u"a"), occurrence(0, 2, u"b", u"ab"),
        occurrence(0, 5, u"zb", u"b"), occurrence(1, 3, u"", u""),
    };
    // Document and position together identify each line here, so the pairs show the order.
    auto positions = [](const std::vector<CKwicOccurrence>& sorted) {
        std::vector<std::pair<std::size_t, std::int32_t>> places;
        for (const CKwicOccurrence& o : sorted) places.emplace_back(o.document, o.position);
        return places;
    };
    using Places = std::vector<std::pair<std::size_t, std::int32_t>>;
    std::vector<CKwicOccurrence> sorted = lines;
    SortKwicOccurrences(sorted, KwicSort::Position);
    EXPECT_EQ(positions(sorted), (Places{{0, 2}, {0, 5}, {0, 9}, {1, 0}, {1, 3}}));
    // Starts again from the unsorted lines, so that ties are judged against their order and not
    // that of the sort before.
    sorted = lines;
    // Read from the keyword outwards: "" < "xa" (a) < "b" < "ab" (b, a) < "zb" (b, z); "b" and
    // "ab" and "zb" share their last unit.
    SortKwicOccurrences(sorted, KwicSort::Left);
    EXPECT_EQ(positions(sorted), (Places{{1, 3}, {1, 0}, {0, 2}, {0, 9}, {0, 5}}));
    sorted = lines;
    SortKwicOccurrences(sorted, KwicSort::Right);
    // By right context: "" < "a" < "ab" < "b" = "b". The tie keeps the input order, {1, 0} before
    // {0, 5}, where a fallback to position would swap them.
    EXPECT_EQ(positions(sorted), (Places{{1, 3}, {0, 9}, {0, 2}, {1, 0}, {0, 5}}));
}

}  // namespace
}  // namespace veldane
