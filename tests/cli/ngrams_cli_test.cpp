// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/cli/cli_process.h"

namespace veldane {
namespace {

// a.txt's keywords are 東京タワー 高い | 東京タワー 近く ABC123 店がある (。 parts them),
// b.txt's 東京の店 | ABC123 店がある | 東京タワー; their words 東京 タワー 高 | 東京 タワー 近
// ABC123 店 and 東京 店 | ABC123 店 | 東京 タワー (hiragana part words, 、 no run).
constexpr std::u16string_view kTextA =
    u"東京タワーは高い。東京タワーの近くに、ABC123という店がある。";
constexpr std::string_view kTextB = "東京の店。ABC123は店がある。東京タワー";

class CNgramsCliTest : public CCliTest {
protected:
    void SetUp() override
    {
        m_a = WriteUtf16("a.txt", kTextA);
        m_b = Write("b.txt", kTextB);
    }

    std::string m_a;
    std::string m_b;
};

TEST_F(CNgramsCliTest, WordBigramsByDefault)
{
    // 東京 タワー twice in a and once in b (3, in 2 documents), ABC123 店 once in each; the
    // others once, in the order of their first occurrences. Lengths with the space.
    const CRun run = Run({"ngrams", "--header", m_a, m_b});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "text\tkind\tlength\tfrequency\tdocuments\tn\n"
              "東京 タワー\t複合語\t6\t3\t2\t2\n"
              "ABC123 店\t複合語\t8\t2\t2\t2\n"
              "タワー 高\t複合語\t5\t1\t1\t2\n"
              "タワー 近\t複合語\t5\t1\t1\t2\n"
              "近 ABC123\t複合語\t8\t1\t1\t2\n"
              "東京 店\t複合語\t4\t1\t1\t2\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(CNgramsCliTest, KeywordBigramsOfTwoFiles)
{
    // ABC123 店がある once in each file (2, in 2 documents) first; the others once, in the order
    // of their first occurrences.
    const CRun run = Run({"ngrams", "--tokens", "keyword", "--header", m_a, m_b});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "text\tkind\tlength\tfrequency\tdocuments\tn\n"
              "ABC123 店がある\t複合語\t11\t2\t2\t2\n"
              "東京タワー 高い\t複合語\t8\t1\t1\t2\n"
              "東京タワー 近く\t複合語\t8\t1\t1\t2\n"
              "近く ABC123\t複合語\t9\t1\t1\t2\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(CNgramsCliTest, RangeSortAndFormats)
{
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {"range by n, top",
         {"ngrams", "--n", "3-4", "--sort", "n", "--top", "2", "--format", "words"},
         "東京タワー 近く ABC123 店がある\n東京タワー 近く ABC123\n"},
        {"unigrams of one kind",
         {"ngrams", "--n=1", "--min-frequency", "2", "--format", "csv"},
         "東京タワー,複合語,5,3,2,1\r\nABC123,半角英字,6,2,2,1\r\n店がある,複合語,4,2,2,1\r\n"},
        {"jsonl",
         {"ngrams", "--search", "ABC", "--match", "prefix", "--format", "jsonl"},
         "{\"text\": \"ABC123 店がある\", \"kind\": 11, \"length\": 11, \"frequency\": 2, "
         "\"documents\": 2, \"n\": 2}\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        args.push_back("--tokens=keyword");
        args.push_back(m_a);
        args.push_back(m_b);
        const CRun run = Run(args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
    }
}

TEST_F(CNgramsCliTest, LengthsOutsideOneToTenAreUsageErrors)
{
    for (const char* n : {"0", "11", "4-2", "2-", "-3", "x", "1-11"}) {
        SCOPED_TRACE(n);
        const CRun run = Run({"ngrams", "--n", n, m_a});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("invalid value"), std::string::npos) << run.err;
    }
    const CRun sort = Run({"ngrams", "--sort", "lr", m_a});
    EXPECT_EQ(sort.status, 2);
    EXPECT_NE(sort.err.find("use text, n, frequency or documents"), std::string::npos) << sort.err;
}

}  // namespace
}  // namespace veldane
