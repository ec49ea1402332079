// SPDX-License-Identifier: GPL-3.0-or-later
// Every runner counts words when the reading options ask for them, whether it reads files or
// is given texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/statistics/analyze_runner.h"
#include "app/statistics/collocates_runner.h"
#include "app/statistics/keyness_runner.h"
#include "app/statistics/kwic_runner.h"
#include "app/statistics/network_runner.h"
#include "app/statistics/terms_runner.h"
#include "tests/support/temp_dir.h"

namespace veldane {

namespace {

// 本 0, と 1, 本 2, line feed 3, 第 4, 3 at 5, 章 6, line feed 7. Its words are the stream 本 本
// 第 3 章: one unit each, and 3 a digit, so no keyword is any of them.
constexpr char kText[] = "本と本\n第3章\n";
constexpr char16_t kText16[] = u"本と本\n第3章\n";

CReadingOptions WordReading()
{
    CReadingOptions reading;
    reading.encoding = Encoding::Utf8;
    reading.tokens = TokenUnit::Word;
    reading.jobs = 2;
    return reading;
}

CCorpusSource FilesOf(const CTempDir& dir, const std::vector<std::string>& texts)
{
    CCorpusSource source;
    source.files.emplace();
    for (std::size_t i = 0; i < texts.size(); ++i)
        source.files->push_back({dir.Write(std::to_string(i) + ".txt", texts[i])});
    return source;
}

CCorpusSource TextsOf(std::vector<std::u16string> texts)
{
    CCorpusSource source;
    source.texts = std::move(texts);
    return source;
}

// The value of column `name` in the row of `text`; -1 when there is no such row.
double Cell(const CMeasureResult& result, std::u16string_view text, std::string_view name)
{
    for (const std::uint32_t row : result.order) {
        if (result.table.rows[row].text != text) continue;
        for (std::size_t c = 0; c < result.table.columns.size(); ++c) {
            if (result.table.columns[c].name == name) return result.table.Value(row, c);
        }
    }
    return -1;
}

// The frequency of the row of `text`; -1 when there is no such row.
std::int64_t Frequency(const CMeasureResult& result, std::u16string_view text)
{
    for (const std::uint32_t row : result.order) {
        if (result.table.rows[row].text == text) return result.table.rows[row].frequency;
    }
    return -1;
}

}  // namespace

TEST(TokensRunnersTest, KwicFindsAWordOfOneCharacter)
{
    CTempDir dir;
    const struct {
        const char* name;
        CCorpusSource source;
    } cases[] = {{"a file", FilesOf(dir, {kText})}, {"a text", TextsOf({kText16})}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CKwicRequest request;
        request.source = c.source;
        request.reading = WordReading();
        request.keyword = u"本";
        IRunObserver observer;
        const CRunOutcome<CKwicResult> outcome = RunKwic(request, observer);
        ASSERT_TRUE(outcome.Ok()) << outcome.error.message;
        ASSERT_EQ(outcome.result->occurrences.size(), 2u);
        EXPECT_EQ(outcome.result->occurrences[0].position, 0);
        EXPECT_EQ(outcome.result->occurrences[1].position, 2);
    }
}

TEST(TokensRunnersTest, StatisticsOfTheWords)
{
    CTempDir dir;
    IRunObserver observer;
    {
        SCOPED_TRACE("collocates");
        // One token on each side of 本: 本 right of the first and left of the second (O 2), 第
        // right of the second (O 1).
        CCollocatesRequest request;
        request.source = FilesOf(dir, {kText});
        request.reading = WordReading();
        request.node = u"本";
        request.left = 1;
        request.right = 1;
        const CRunOutcome<CMeasureResult> outcome = RunCollocates(request, observer);
        ASSERT_TRUE(outcome.Ok()) << outcome.error.message;
        EXPECT_EQ(Cell(*outcome.result, u"本", "cooccurrence"), 2);
        EXPECT_EQ(Cell(*outcome.result, u"第", "cooccurrence"), 1);
    }
    {
        SCOPED_TRACE("dispersion");
        // 本 twice in the first file and once in the second: range 2; 3 only in the first.
        CDispersionRequest request;
        request.source = FilesOf(dir, {kText, "本"});
        request.reading = WordReading();
        const CRunOutcome<CMeasureResult> outcome = RunDispersion(request, observer);
        ASSERT_TRUE(outcome.Ok()) << outcome.error.message;
        EXPECT_EQ(Cell(*outcome.result, u"本", "range"), 2);
        EXPECT_EQ(Cell(*outcome.result, u"3", "range"), 1);
    }
    {
        SCOPED_TRACE("terms");
        CTermsRequest request;
        request.source = FilesOf(dir, {kText});
        request.reading = WordReading();
        const CRunOutcome<CMeasureResult> outcome = RunTerms(request, observer);
        ASSERT_TRUE(outcome.Ok()) << outcome.error.message;
        EXPECT_EQ(outcome.result->order.size(), 4u);  // 本, 第, 3, 章
        EXPECT_EQ(Frequency(*outcome.result, u"本"), 2);
    }
    {
        SCOPED_TRACE("keyness of texts");
        CKeynessRequest request;
        request.target = TextsOf({kText16});
        CCorpusSource reference = TextsOf({u"京\n"});
        request.reference.texts = std::move(reference);
        request.reading = WordReading();
        request.selection.all = true;
        const CRunOutcome<CMeasureResult> outcome = RunKeyness(request, observer);
        ASSERT_TRUE(outcome.Ok()) << outcome.error.message;
        EXPECT_EQ(outcome.result->order.size(), 5u);  // 本, 第, 3, 章 and the reference's 京
        EXPECT_EQ(Frequency(*outcome.result, u"本"), 2);
    }
    {
        SCOPED_TRACE("network of one text");
        // Both lines hold 本 and 京: one edge, Jaccard 2 / 2.
        CNetworkRequest request;
        request.source = TextsOf({u"本 京\n本 京\n"});
        request.reading = WordReading();
        const CRunOutcome<CNetworkResult> outcome = RunNetwork(request, observer);
        ASSERT_TRUE(outcome.Ok()) << outcome.error.message;
        ASSERT_EQ(outcome.result->network.nodes.size(), 2u);
        ASSERT_EQ(outcome.result->edges.size(), 1u);
        EXPECT_DOUBLE_EQ(outcome.result->edges[0].weight, 1.0);
    }
}

}  // namespace veldane
