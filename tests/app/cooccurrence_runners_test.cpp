// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/statistics/collocates_runner.h"
#include "app/statistics/kwic_runner.h"
#include "app/statistics/network_runner.h"
#include "tests/support/temp_dir.h"

namespace veldane {

namespace {

// The files of `texts` (UTF-8), written into `dir` as 0.txt, 1.txt, ... in order.
CCorpusSource FilesOf(const CTempDir& dir, const std::vector<std::string>& texts)
{
    CCorpusSource source;
    // `files` is optional: it must hold a list before the loop can push into it through ->.
    source.files.emplace();
    for (std::size_t i = 0; i < texts.size(); ++i)
        source.files->push_back({dir.Write(std::to_string(i) + ".txt", texts[i])});
    return source;
}

// Names the encoding outright, so the result does not hang on the reader's default. Two jobs let
// two files be read at once, which makes the order of the results something the tests really
// check.
CReadingOptions Utf8Reading(Normalization normalization = Normalization::None)
{
    CReadingOptions reading;
    reading.encoding = Encoding::Utf8;
    reading.normalization = normalization;
    reading.jobs = 2;
    return reading;
}

// The value of column `name` in row `row` of the table.
double Cell(const CMeasureTable& table, std::uint32_t row, std::string_view name)
{
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        if (table.columns[c].name == name) return table.Value(row, c);
    }
    // ADD_FAILURE records the failure and goes on, since the ASSERT macros return without a value
    // and cannot be used in a function that returns a double. The 0 below is only there to return
    // something.
    ADD_FAILURE() << "no column " << name;
    return 0;
}

}  // namespace

TEST(KwicRunnerTest, NfkcKeywordFindsTheFullWidthAndHalfWidthForms)
{
    // Under NFKC, ＡＢＣ and ABC are one keyword ABC and ｶﾅ is カナ: ABC stands once in each
    // file, twice in the first.
    CTempDir dir;
    const struct {
        const char* name;
        Normalization normalization;
        // Given in the form a user might type; the cases check that it is normalised in the same
        // way as the text.
        std::u16string keyword;
        std::size_t lines;
    } cases[] = {
        {"nfkc, full-width keyword", Normalization::Nfkc, u"ＡＢＣ", 3},
        {"nfkc, half-width keyword", Normalization::Nfkc, u"ABC", 3},
        {"nfkc, half-width katakana", Normalization::Nfkc, u"ｶﾅ", 1},
        {"none, full-width keyword", Normalization::None, u"ＡＢＣ", 1},
        {"none, half-width keyword", Normalization::None, u"ABC", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CKwicRequest request;
        // Without normalisation the two forms stay apart: ＡＢＣ stands once, in the first file, and
        // ABC twice, once in each file. Under NFKC these add up to 3.
        request.source = FilesOf(dir, {"ＡＢＣ。本。ABC\n", "ｶﾅ。ABC\n"});
        request.reading = Utf8Reading(c.normalization);
        request.keyword = c.keyword;
        // The interface can be used as it is, for a run whose progress nobody follows.
        IRunObserver observer;
        const CRunOutcome<CKwicResult> outcome = RunKwic(request, observer);
        ASSERT_TRUE(outcome.Ok()) << outcome.error.message;
        EXPECT_EQ(outcome.result->occurrences.size(), c.lines);
        // Counts the files read, not those with a hit: ｶﾅ stands in the second file alone and this
        // is still 2.
        EXPECT_EQ(outcome.result->filesRead, 2u);
    }
}

TEST(KwicRunnerTest, PositionOrderHandsOnEachFileInInputOrder)
{
    CTempDir dir;
    CKwicRequest request;
    request.source = FilesOf(dir, {"ABC。本\n", "本\n", "ABC。ABC\n"});
    request.reading = Utf8Reading();
    request.keyword = u"ABC";
    std::vector<std::pair<std::string, std::size_t>> handed;
    // With this hook set the lines go to it file by file and are not gathered in the result, so
    // `occurrences` is empty below while `lines` still counts them: 1 + 0 + 2 = 3.
    request.onFileLines = [&](const CCorpusFile& file,
                              std::span<const CKwicOccurrence> occurrences) {
        // Copies the path and the count and does not keep the span after the call.
        handed.emplace_back(file.path, occurrences.size());
        return true;
    };
    IRunObserver observer;
    const CRunOutcome<CKwicResult> outcome = RunKwic(request, observer);
    ASSERT_TRUE(outcome.Ok());
    EXPECT_TRUE(outcome.result->occurrences.empty());
    EXPECT_EQ(outcome.result->lines, 3u);
    const std::vector<std::pair<std::string, std::size_t>> expected = {
        {dir.Path("0.txt"), 1}, {dir.Path("1.txt"), 0}, {dir.Path("2.txt"), 2}};
    // Compared as a sequence: the files must come in input order although two are read at once,
    // and 1.txt is handed on with no lines instead of being passed over.
    EXPECT_EQ(handed, expected);
}

TEST(CollocatesRunnerTest, TwoDocumentsByHand)
{
    // Documents "東京 大阪 東京" and "大阪 京都": f(東京) = 2, f(大阪) = 2, f(京都) = 1, N = 5.
    // Windows of one token on each side of 東京: 大阪 right of the first, left of the second,
    // so O(大阪) = 2 (left 1, right 1); 京都 never stands in one (O = 0).
    // E = 2 * 2 / 5 = 0.8; MI = log2(2 / 0.8) = log2 2.5; MI3 = log2(2^3 / 0.8) = log2 10;
    // T = (2 - 0.8) / sqrt 2; logDice = 14 + log2(2 * 2 / (2 + 2)) = 14.
    CTempDir dir;
    CCollocatesRequest request;
    // The split into files matters. The second 東京 ends its document and 大阪 opens the next; a
    // window running on across that border would make right 2 and the cooccurrence 3.
    request.source = FilesOf(dir, {"東京 大阪 東京\n", "大阪 京都\n"});
    request.reading = Utf8Reading();
    request.node = u"東京";
    request.left = 1;
    request.right = 1;
    IRunObserver observer;
    const CRunOutcome<CMeasureResult> outcome = RunCollocates(request, observer);
    ASSERT_TRUE(outcome.Ok()) << outcome.error.message;
    const CMeasureResult& result = *outcome.result;
    // Only 大阪 is shown: 京都 has O = 0, and the node is no collocate of itself, as no second 東京
    // stands within one token of the first.
    ASSERT_EQ(result.order.size(), 1u);
    const std::uint32_t row = result.order.front();
    EXPECT_EQ(result.table.rows[row].text, u"大阪");
    EXPECT_EQ(Cell(result.table, row, "cooccurrence"), 2);
    EXPECT_EQ(Cell(result.table, row, "left"), 1);
    EXPECT_EQ(Cell(result.table, row, "right"), 1);
    // The scores are compared within a few units in the last place, as the runner may take the
    // steps of a formula in another order.
    EXPECT_DOUBLE_EQ(Cell(result.table, row, "mi"), std::log2(2.5));
    EXPECT_DOUBLE_EQ(Cell(result.table, row, "mi3"), std::log2(10.0));
    EXPECT_DOUBLE_EQ(Cell(result.table, row, "t"), 1.2 / std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(Cell(result.table, row, "log_dice"), 14.0);
    // The size is N over both documents, 3 + 2 tokens.
    EXPECT_NE(result.jsonHead.find("\"size\": 5"), std::string::npos) << result.jsonHead;
}

TEST(CollocatesRunnerTest, NodeIsNormalisedAndAMissingOneFails)
{
    CTempDir dir;
    const struct {
        const char* name;
        Normalization normalization;
        std::u16string node;
        RunErrorKind error;
    } cases[] = {
        {"nfkc finds ABC by ＡＢＣ", Normalization::Nfkc, u"ＡＢＣ", RunErrorKind::None},
        {"none lacks ＡＢＣ", Normalization::None, u"ＡＢＣ", RunErrorKind::Failure},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CCollocatesRequest request;
        request.source = FilesOf(dir, {"ABC。本\n"});
        request.reading = Utf8Reading(c.normalization);
        request.node = c.node;
        IRunObserver observer;
        const CRunOutcome<CMeasureResult> outcome = RunCollocates(request, observer);
        EXPECT_EQ(outcome.error.kind, c.error);
        if (c.error == RunErrorKind::Failure) {
            // The message gives the node as it was asked for. Under NFKC the same node becomes ABC
            // and is found, so that case has no error.
            EXPECT_EQ(outcome.error.message, "no keyword ＡＢＣ in the input");
        }
    }
}

TEST(NetworkRunnerTest, ThreeLinesByHandThroughOneFileAndTwo)
{
    // Lines {東京, 大阪}, {大阪, 京都}, {東京, 京都, 大阪}: 大阪 is in 3 lines, 京都 and 東京 in 2.
    // Jaccard = lines with both / lines with either: 大阪-京都 2/3, 大阪-東京 2/3, 京都-東京 1/3.
    CTempDir one;
    // A directory of its own, because both sources are written before the first run and both begin
    // with 0.txt.
    CTempDir two;
    const struct {
        const char* name;
        CCorpusSource source;
    } cases[] = {
        {"one file", FilesOf(one, {"東京 大阪\n大阪 京都\n東京 京都 大阪\n"})},
        {"two files", FilesOf(two, {"東京 大阪\n大阪 京都\n", "東京 京都 大阪\n"})},
    };
    // Splitting the lines over two files must change nothing: the counts of each file are added up
    // before the Jaccard values are made.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CNetworkRequest request;
        request.source = c.source;
        request.reading = Utf8Reading();
        IRunObserver observer;
        const CRunOutcome<CNetworkResult> outcome = RunNetwork(request, observer);
        ASSERT_TRUE(outcome.Ok()) << outcome.error.message;
        const CNetworkResult& result = *outcome.result;
        std::vector<std::u16string> nodes;
        for (const CKeywordRow& node : result.network.nodes) nodes.emplace_back(node.text);
        // 大阪 leads with 3; 京都 and 東京 tie at 2 and stand in this order although 東京 comes first in
        // the text.
        EXPECT_EQ(nodes, (std::vector<std::u16string>{u"大阪", u"京都", u"東京"}));
        ASSERT_EQ(result.edges.size(), 3u);
        // From the counts: 2 / (3 + 2 - 2) = 2/3 for each pair with 大阪, and 1 / (2 + 2 - 1) = 1/3
        // for 京都-東京, which share the third line only.
        const double expected[] = {2.0 / 3, 2.0 / 3, 1.0 / 3};
        for (std::size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_DOUBLE_EQ(result.edges[i].weight, expected[i]);
            // result.edges and network.edges run in parallel, so one index serves both. The first
            // two edges tie in weight and in `both`, so it does not matter here which comes first.
            EXPECT_EQ(result.network.edges[i].both, i < 2 ? 2 : 1);
        }
    }
}

}  // namespace veldane
