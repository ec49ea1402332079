// SPDX-License-Identifier: GPL-3.0-or-later
// The tokens around each occurrence of a kwic run, the orders by them, the lengths of the
// documents and the text of a document as the run analysed it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/statistics/kwic_runner.h"
#include "tests/support/temp_dir.h"

namespace veldane {
namespace {

using Tokens = std::vector<std::u16string>;

// Keywords: 東京タワー 0-4, 高い 6-7, 東京タワー 9-13, 近く 15-16, ABC123 19-24, 店がある
// 29-32 (は, 。, の, に, 、, という are no keywords). Words: 東京 0, タワー 2, 高 6, 東京 9,
// タワー 11, 近 15, ABC123 19, 店 29 (hiragana runs are no words).
constexpr char kTower[] = "東京タワーは高い。東京タワーの近くに、ABC123という店がある。";

TEST(KwicContextTokensTest, TheNearestTokensOfTheDocumentsOwnCut)
{
    CTempDir dir;
    const std::string path = dir.Write("tower.txt", kTower);
    const struct {
        const char* name;
        TokenUnit tokens;
        std::u16string keyword;
        bool substring;
        std::size_t count;
        std::vector<std::int32_t> positions;
        std::vector<Tokens> left, right;
    } cases[] = {
        {"keywords, three a side",
         TokenUnit::Keyword,
         u"東京タワー",
         false,
         3,
         {0, 9},
         {{}, {u"高い", u"東京タワー"}},
         {{u"高い", u"東京タワー", u"近く"}, {u"近く", u"ABC123", u"店がある"}}},
        {"words, one a side",
         TokenUnit::Word,
         u"タワー",
         false,
         1,
         {2, 11},
         {{u"東京"}, {u"東京"}},
         {{u"高"}, {u"近"}}},
        // The text found inside 東京タワー: that keyword overlaps it and is on neither side.
        {"a substring inside a keyword",
         TokenUnit::Keyword,
         u"京タ",
         true,
         2,
         {1, 10},
         {{}, {u"高い", u"東京タワー"}},
         {{u"高い", u"東京タワー"}, {u"近く", u"ABC123"}}},
        {"none asked for", TokenUnit::Keyword, u"近く", false, 0, {15}, {{}}, {{}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CKwicRequest request;
        request.source.files.emplace();
        request.source.files->push_back({path});
        request.reading.encoding = Encoding::Utf8;
        request.reading.tokens = c.tokens;
        request.keyword = c.keyword;
        request.substring = c.substring;
        request.contextTokens = c.count;
        IRunObserver observer;
        const CRunOutcome<CKwicResult> outcome = RunKwic(request, observer);
        ASSERT_TRUE(outcome.Ok()) << outcome.error.message;
        const std::vector<CKwicOccurrence>& found = outcome.result->occurrences;
        ASSERT_EQ(found.size(), c.positions.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(found[i].position, c.positions[i]);
            EXPECT_EQ(found[i].tokens.left, c.left[i]);
            EXPECT_EQ(found[i].tokens.right, c.right[i]);
        }
        // 33 characters of the Basic Multilingual Plane.
        EXPECT_EQ(outcome.result->documentLengths, std::vector<std::int64_t>{33});
    }
}

TEST(KwicTokenOrderTest, NearestTokenFirstMissingFirstStable)
{
    auto occurrence = [](Tokens left, Tokens right) {
        CKwicOccurrence made;
        made.tokens = {std::move(left), std::move(right)};
        return made;
    };
    const std::vector<CKwicOccurrence> lines = {
        occurrence({u"b", u"x"}, {u"a"}),        // 0
        occurrence({u"a", u"z"}, {u"a", u"b"}),  // 1
        occurrence({u"b", u"a"}, {}),            // 2
        occurrence({u"a"}, {u"a", u"a"}),        // 3
        occurrence({u"b", u"x"}, {u"ab"}),       // 4
    };
    const struct {
        const char* name;
        KwicSide side;
        std::size_t count;
        std::vector<std::size_t> order;
    } cases[] = {
        // L1: a (1, 3), b (0, 2, 4), stable within each.
        {"one left", KwicSide::Left, 1, {1, 3, 0, 2, 4}},
        // L1 then L2: (a, -) 3 < (a, z) 1; (b, a) 2 < (b, x) 0 = (b, x) 4.
        {"two left", KwicSide::Left, 2, {3, 1, 2, 0, 4}},
        {"three left as two: no third token", KwicSide::Left, 3, {3, 1, 2, 0, 4}},
        // R1: none (2) < a (0, 1, 3) < ab (4).
        {"one right", KwicSide::Right, 1, {2, 0, 1, 3, 4}},
        // R1 R2: (-) 2 < (a, -) 0 < (a, a) 3 < (a, b) 1 < (ab) 4.
        {"two right", KwicSide::Right, 2, {2, 0, 3, 1, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KwicTokenOrder(lines, c.side, c.count), c.order);
    }
}

TEST(ReadKwicDocumentTest, TheTextThePositionsIndex)
{
    CTempDir dir;
    // NFKC makes ㍿ four units (株式会社), so what follows it moves by three.
    const std::string path = dir.Write("unit.txt", "㍿東京");
    CReadingOptions reading;
    reading.encoding = Encoding::Utf8;
    reading.normalization = Normalization::Nfkc;
    const CReadResult read = ReadKwicDocument({path}, reading);
    ASSERT_EQ(read.status, ReadStatus::Ok);
    EXPECT_EQ(read.text, u"株式会社東京");

    CCorpusFile inMemory{"line 1"};
    CReadResult given;
    given.text = u"㍿";
    inMemory.read = std::make_shared<const CReadResult>(given);
    EXPECT_EQ(ReadKwicDocument(inMemory, reading).text, u"株式会社");

    // A line read with its file: the stretch of the file's text, normalised alone.
    CCorpusFile line{"lines.txt:2"};
    CReadResult lines;
    lines.text = u"大阪\n㍿東京\n京都";
    line.read = std::make_shared<const CReadResult>(lines);
    line.readOffset = 3;
    line.readLength = 3;
    EXPECT_EQ(ReadKwicDocument(line, reading).text, u"株式会社東京");

    EXPECT_NE(ReadKwicDocument({dir.Path() + "/missing.txt"}, reading).status, ReadStatus::Ok);
}

}  // namespace
}  // namespace veldane
