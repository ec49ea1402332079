// SPDX-License-Identifier: GPL-3.0-or-later
// veldane-cli --tokens through the built program: words and compounds counted in place of
// keywords by analyze, kwic, collocates and analyze --dispersion.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/cli_process.h"

namespace veldane {
namespace {

// 設 0 定 1 フ 2 ァ 3 イ 4 ル 5 を 6 設 7 定 8 す 9 る 10, line feed 11, 設 12 定 13, line feed 14.
// Words: 設定 at 0, 7 and 12, ファイル at 2. Compounds: 設定ファイル at 0, 設定 at 7 and 12.
// Fewer than five distinct tokens share one bucket of the keyword order, so they go by text:
// ファ (U+30D5) before 設 (U+8A2D), and 設定 before 設定ファイル.
constexpr std::u16string_view kText = u"設定ファイルを設定する\n設定\n";

class CTokensCliTest : public CCliTest {
protected:
    void SetUp() override
    {
        m_a = WriteUtf16("a.txt", kText);
        m_b = WriteUtf16("b.txt", u"設定");
    }

    std::string m_a;
    std::string m_b;
};

TEST_F(CTokensCliTest, AnalyzeCountsWordsOrCompounds)
{
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {"keywords are the default",
         {"analyze", "--tokens", "keyword", m_a},
         Run({"analyze", m_a}).out},
        {"words",
         {"analyze", "--tokens", "word", m_a},
         "ファイル\tカタカナ\t4\t1\n設定\t漢字\t2\t3\n"},
        {"compounds",
         {"analyze", "--tokens=compound", m_a},
         "設定\t漢字\t2\t2\n設定ファイル\t複合語\t6\t1\n"},
        // The segmented text stays the keywords' one; the positions are the words'.
        {"words in JSON",
         {"analyze", "--tokens", "word", "--format", "json", m_a},
         "{\"segmented\": \"設定|ファイル|を|設定|する|\\n|設定|\\n|\", "
         R"("sizes": {"corpus": {"tokens": 4, "types": 2, "documents": 1}, "N": 4}, "keywords": [)"
         "{\"text\": \"ファイル\", \"kind\": 9, \"length\": 4, \"frequency\": 1, "
         "\"positions\": [2]}, "
         "{\"text\": \"設定\", \"kind\": 10, \"length\": 2, \"frequency\": 3, "
         "\"positions\": [0, 7, 12]}]}\n"},
        // 設定: 3 + 1 occurrences in both documents; ファイル once, in a.txt.
        {"merged documents",
         {"analyze", "--tokens", "word", "--documents", m_a, m_b},
         "ファイル\tカタカナ\t4\t1\t1\n設定\t漢字\t2\t4\t2\n"},
        // The filters apply to tokens: length 2 leaves 設定.
        {"filters",
         {"analyze", "--tokens", "word", "--max-length", "2", m_a},
         "設定\t漢字\t2\t3\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CRun run = Run(c.args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
    }
}

TEST_F(CTokensCliTest, KwicFindsTheWords)
{
    // 設定 at 0, 7 and 12 of a.txt with 3 units on each side; the line feeds at 11 and 14 show
    // as spaces. As a keyword there is no 設定 at 7 (it is inside 設定する).
    const CRun run = Run({"kwic", "--tokens", "word", "--width", "3", "設定", m_a});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "\t設定\tファイ\nイルを\t設定\tする \nする \t設定\t \n");
}

// The rows of a TSV output, each split at its tabs.
std::vector<std::vector<std::string>> Rows(const std::string& out)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> cells;
        std::istringstream fields(line);
        for (std::string cell; std::getline(fields, cell, '\t');) cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

void ExpectNumber(const std::string& cell, double expected)
{
    EXPECT_NEAR(std::stod(cell), expected, std::abs(expected) * 1e-12 + 1e-15) << cell;
}

TEST_F(CTokensCliTest, CollocatesOverTheWords)
{
    // The words of a.txt are the stream 設定 ファイル 設定 設定 (N = 4, f_n = 3). One token on
    // each side: ファイル right of the first 設定 and left of the second, O 2; 設定 right of the
    // second and left of the third, O 2. ファイル: E = 3 * 1 / 4 = 0.75, mi log2(2 / 0.75),
    // mi3 log2(8 / 0.75), t (2 - 0.75) / sqrt(2), log_dice 14 + log2(4 / 4). 設定: E = 3 * 3 /
    // 4 = 2.25, mi log2(2 / 2.25), mi3 log2(8 / 2.25), t -0.25 / sqrt(2), log_dice
    // 14 + log2(4 / 6).
    const CRun run =
        Run({"collocates", "--tokens", "word", "--left", "1", "--right", "1", "設定", m_a});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto rows = Rows(run.out);
    ASSERT_EQ(rows.size(), 2u);
    const struct {
        const char* text;
        const char* counts[4];  // frequency, cooccurrence, left, right
        double mi, mi3, t, logDice;
    } expected[] = {
        {"ファイル",
         {"1", "2", "1", "1"},
         std::log2(2 / 0.75),
         std::log2(8 / 0.75),
         1.25 / std::sqrt(2.0),
         14},
        {"設定",
         {"3", "2", "1", "1"},
         std::log2(2 / 2.25),
         std::log2(8 / 2.25),
         -0.25 / std::sqrt(2.0),
         14 + std::log2(4.0 / 6)},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].text);
        const auto& row = rows[i];
        ASSERT_EQ(row.size(), 11u);
        EXPECT_EQ(row[0], expected[i].text);
        for (std::size_t c = 0; c < 4; ++c) EXPECT_EQ(row[3 + c], expected[i].counts[c]);
        ExpectNumber(row[7], expected[i].mi);
        ExpectNumber(row[8], expected[i].mi3);
        ExpectNumber(row[9], expected[i].t);
        ExpectNumber(row[10], expected[i].logDice);
    }
}

TEST_F(CTokensCliTest, DispersionOverTheWords)
{
    // Two parts, a.txt of 4 words and b.txt of 1: sizes 0.8 and 0.2. 設定 3 and 1 of 4: range
    // 2, DP 0.5 (|0.75 - 0.8| + |0.25 - 0.2|) = 0.05, DP_norm 0.05 / (1 - 0.2) = 0.0625, and
    // Juilland's D 1 - V / sqrt(1) with the rates 3/4 and 1/1 (mean 0.875, deviation 0.125):
    // 1 - 1/7. ファイル 1 of 1 in a.txt: range 1, DP 0.5 (0.2 + 0.2) = 0.2, DP_norm 0.25, D 0
    // (rates 1/4 and 0: V = 1).
    const CRun run = Run({"analyze", "--tokens", "word", "--dispersion", m_a, m_b});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto rows = Rows(run.out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"ファイル", "カタカナ", "4", "1", "1", "0.2",
                                                 "0.25", "0"}));
    ASSERT_EQ(rows[1].size(), 8u);
    EXPECT_EQ(rows[1][0], "設定");
    EXPECT_EQ(rows[1][3], "4");
    EXPECT_EQ(rows[1][4], "2");
    ExpectNumber(rows[1][5], 0.05);
    ExpectNumber(rows[1][6], 0.0625);
    ExpectNumber(rows[1][7], 1 - 1.0 / 7);
}

TEST_F(CTokensCliTest, UsageErrors)
{
    const CRun unknown = Run({"analyze", "--tokens", "morpheme", m_a});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.err.rfind("veldane-cli: unknown value 'morpheme' for --tokens: use keyword, "
                                "word or compound\n",
                                0),
              0u)
        << unknown.err;
    const CRun segment = Run({"segment", "--tokens", "word", m_a});
    EXPECT_EQ(segment.status, 2);
    EXPECT_EQ(segment.err.rfind("veldane-cli: unknown option '--tokens' for segment", 0), 0u)
        << segment.err;
}

}  // namespace
}  // namespace veldane
