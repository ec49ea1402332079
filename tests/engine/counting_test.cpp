// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include "engine/keyword_analyzer.h"
#include "engine/keyword_order.h"
#include "tests/engine/test_util.h"

namespace veldane {

namespace {

using test_util::Keywords;

// Checks which records become keywords, how equal texts are folded together, and the order of the
// result. That order comes from KeywordHash and KeywordBucket: keywords are sorted by bucket, then
// by text within a bucket, and the bucket depends on how many keywords there are. The helper tests
// fix both functions with plain numbers, and the last test guards the running time on long joined
// texts.
TEST(Counting, SelectionFoldingAndOrder)
{
    struct CCase {
        const char* name;
        std::u16string_view text;
        const char* keywords;
    };
    // In the worked example five keywords share two buckets, so the lowest bit of the hash
    // decides. ab and ba both add 195 to an odd start value, which is even and gives bucket 0;
    // abc, ac and zz add 294, 196 and 244, which gives bucket 1. Up to four keywords have one
    // bucket and are simply sorted by text.
    const CCase cases[] = {
        {"nothing", u"", ""},
        {"one-unit segments only", u"a。漢", ""},
        {"digits, hiragana and other only", u"123 ですね １２ 〆〆", ""},
        {"worked example of the bucket order", u"zz、ac、abc、ba、ab",
         "ab(5)@13 ba(5)@10 abc(5)@6 ac(5)@3 zz(5)@0"},
        {"at most four in text order", u"テスト、漢字、ab", "ab(5)@7 テスト(9)@0 漢字(10)@4"},
        {"frequency and positions in text order", u"テスト、テスト、テスト", "テスト(9)@0@4@8"},
        {"first record keeps its kind", u"漢字。漢字を", "漢字(10)@0@3"},
        {"first record keeps its kind, compound first", u"漢字を。漢字", "漢字(11)@0@4"},
        {"punctuation runs are keywords", u"a、、b...", "...(1)@4 、、(1)@1"},
        {"break runs never are", u"a\r\n\r\nb", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Keywords(c.text), c.keywords);
    }
}

TEST(KeywordOrder, HashSamplesAtMostFifteenUnits)
{
    EXPECT_EQ(KeywordHash(u""), 0xDEADBEEFu);
    // 195 is 97 + 98, the units of "ab" added to the start value.
    EXPECT_EQ(KeywordHash(u"ab"), 0xDEADBEEFu + 195u);
    // 16 and 17 units add units 0, 2, ..., 14 only.
    EXPECT_EQ(KeywordHash(u"aXaXaXaXaXaXaXaX"), KeywordHash(u"aYaYaYaYaYaYaYaY"));
    EXPECT_EQ(KeywordHash(u"aXaXaXaXaXaXaXaXZ"), 0xDEADBEEFu + 8u * u'a');
    EXPECT_NE(KeywordHash(u"aaaaaaaaaaaaaaX"), KeywordHash(u"aaaaaaaaaaaaaaY"));  // 15 units
    // Wraps in 32 bits.
    EXPECT_EQ(KeywordHash(u"\xFFFF\xFFFF\xFFFF\xFFFF\xFFFF\xFFFF\xFFFF\xFFFF\xFFFF\xFFFF\xFFFF"
                          u"\xFFFF\xFFFF\xFFFF\xFFFF"),
              0xDEADBEEFu + 15u * 0xFFFFu);
}

TEST(KeywordOrder, BucketsFollowTableSize)
{
    struct CCase {
        std::size_t count;
        std::uint32_t hash;
        std::uint32_t bucket;
    };
    // The rows fit one bucket for every four keywords, rounded up. With 65 keywords there are 17,
    // numbered 0 to 16: hash 16 keeps bucket 16, but 17 would fall past the end, so its top bit is
    // dropped and it lands in 1.
    const CCase cases[] = {
        {0, 0xFFFFFFFF, 0}, {4, 0xFFFFFFFF, 0}, {5, 0xFFFFFFFF, 1}, {8, 6, 0},
        {9, 3, 1},          {12, 2, 2},         {13, 3, 3},         {17, 7, 3},
        {17, 5, 1},         {32, 13, 5},        {33, 15, 7},        {33, 9, 1},
        {36, 9, 1},         {64, 15, 15},       {65, 16, 16},       {65, 17, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " keywords, hash " << c.hash);
        EXPECT_EQ(KeywordBucket(c.hash, c.count), c.bucket);
    }
}

TEST(KeywordOrder, EqualHashesStayTwoEntriesInTextOrder)
{
    // Text order means the order of the characters, not of the places: the X text stands later, at
    // 17, and is still listed first.
    EXPECT_EQ(Keywords(u"aYaYaYaYaYaYaYaY、aXaXaXaXaXaXaXaX"),
              "aXaXaXaXaXaXaXaX(5)@17 aYaYaYaYaYaYaYaY(5)@0");
}

TEST(Counting, LongChainsJoinInLinearTime)
{
    // Without punctuation, the phrase pass joins one record after another into one compound:
    // a merge that copied the growing text each time would take hours here.
    constexpr int kRepeats = 100000;
    std::u16string text;
    for (int i = 0; i < kRepeats; ++i) text += u"カタカナ漢字する本";
    CKeywordAnalyzer analyzer;
    analyzer.SetText(text);
    analyzer.Analyze();
    ASSERT_EQ(analyzer.GetKeywords().size(), 2u);
    std::size_t total = 0;
    // The two lengths must add up to the whole text, so no unit was lost or taken twice by the
    // joins.
    for (const CKeyword& k : analyzer.GetKeywords()) total += k.GetLength();
    EXPECT_EQ(total, text.size());

    // Letters separated by spaces join without them, so the text is copied, not viewed.
    std::u16string letters;
    for (int i = 0; i < kRepeats; ++i) letters += u"ab ";
    analyzer.SetText(letters);
    analyzer.Analyze();
    ASSERT_EQ(analyzer.GetKeywords().size(), 1u);
    EXPECT_EQ(analyzer.GetKeywords()[0].GetLength(), 2u * kRepeats);
    EXPECT_EQ(analyzer.GetKeywords()[0].GetText().substr(0, 6), u"ababab");
}

}  // namespace

}  // namespace veldane
