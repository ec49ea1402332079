// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/cli_process.h"

namespace veldane {
namespace {

// The two texts of the corpus tests: a.txt's tokens are 東京タワー 高い 東京タワー 近く ABC123
// 店がある, b.txt's 東京の店 ABC123 店がある 東京タワー; merged, 東京タワー 3, ABC123 2,
// 店がある 2, 東京の店 1, 近く 1, 高い 1 (N = 10), in that order of the counting.
constexpr std::u16string_view kTextA =
    u"東京タワーは高い。東京タワーの近くに、ABC123という店がある。";
constexpr std::string_view kTextB = "東京の店。ABC123は店がある。東京タワー";

class CTermsCliTest : public CCliTest {
protected:
    void SetUp() override
    {
        m_a = WriteUtf16("a.txt", kTextA);
        m_b = Write("b.txt", kTextB);
    }

    // The rows of a TSV output, each split at its tabs.
    static std::vector<std::vector<std::string>> Rows(const std::string& out)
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

    std::string m_a;
    std::string m_b;
};

void ExpectNumber(const std::string& cell, double expected)
{
    EXPECT_NEAR(std::stod(cell), expected, std::abs(expected) * 1e-12 + 1e-15) << cell;
}

TEST_F(CTermsCliTest, TermScoresOfTheMergedTable)
{
    const CRun run = Run({"terms", "--header", m_a, m_b});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto rows = Rows(run.out);
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"text", "kind", "length", "frequency", "units",
                                                 "lr", "flr"}));
    // Units: 東京|タワー, ABC|123, 店 (がある is hiragana), 東京 店 (の parts them), 近, 高.
    // Token counts: FR(東京) = FL(タワー) = 3, FR(ABC) = FL(123) = 2, every other 0.
    // lr(東京タワー) = (1 * 4 * 4 * 1)^(1/4) = 2, flr 6; lr(ABC123) = (1 * 3 * 3 * 1)^(1/4) =
    // sqrt(3), flr 2 sqrt(3); lr(東京の店) = (1 * 4 * 1 * 1)^(1/4) = sqrt(2); the rest 1.
    // By flr descending; 近く and 高い tie and keep the counting's order.
    const struct {
        const char* text;
        const char* units;
        double lr;
        double flr;
    } expected[] = {
        {"東京タワー", "東京 タワー", 2, 6},
        {"ABC123", "ABC 123", 1.7320508075688772, 3.4641016151377544},
        {"店がある", "店", 1, 2},
        {"東京の店", "東京 店", 1.4142135623730951, 1.4142135623730951},
        {"近く", "近", 1, 1},
        {"高い", "高", 1, 1},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].text);
        const auto& row = rows[i + 1];
        ASSERT_EQ(row.size(), 7u);
        EXPECT_EQ(row[0], expected[i].text);
        EXPECT_EQ(row[4], expected[i].units);
        ExpectNumber(row[5], expected[i].lr);
        ExpectNumber(row[6], expected[i].flr);
    }
    // Type counts: each of FR(東京), FL(タワー), FR(ABC), FL(123) is 1, so lr(東京タワー) =
    // (1 * 2 * 2 * 1)^(1/4) = sqrt(2); --sort lr orders by it, --top cuts.
    const CRun types = Run({"terms", "--lr-count", "type", "--sort", "lr", "--top", "1", m_a, m_b});
    ASSERT_EQ(types.status, 0) << types.err;
    const auto top = Rows(types.out);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0][0], "東京タワー");
    ExpectNumber(top[0][5], 1.4142135623730951);
    // The filters choose rows and leave the scores: ABC123 keeps 2 sqrt(3).
    const CRun latin = Run({"terms", "--kind", "latin", "--format", "jsonl", m_a, m_b});
    EXPECT_EQ(latin.out,
              "{\"text\": \"ABC123\", \"kind\": 5, \"length\": 6, \"frequency\": 2, \"units\": "
              "\"ABC 123\", \"lr\": 1.7320508075688772, \"flr\": 3.4641016151377544}\n");
}

TEST_F(CTermsCliTest, CollocatesWithTheirMeasures)
{
    // Windows of one token on each side of 東京タワー: in a.txt, 高い right of the first and
    // left of the second, 近く right of the second; in b.txt 店がある left of the last.
    // N = 10, f_n = 3. 高い: O 2, E 0.3, mi log2(2/0.3), mi3 log2(8/0.3), t 1.7/sqrt(2),
    // log_dice 14 + log2(4/4) = 14. 近く: O 1, E 0.3, t 0.7, log_dice 13. 店がある (f 2): O 1,
    // E 0.6, t 0.4, log_dice 14 + log2(2/5).
    const CRun run =
        Run({"collocates", "--left", "1", "--right=1", "--header", "東京タワー", m_a, m_b});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto rows = Rows(run.out);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0],
              (std::vector<std::string>{"text", "kind", "length", "frequency", "cooccurrence",
                                        "left", "right", "mi", "mi3", "t", "log_dice"}));
    const struct {
        const char* text;
        const char* counts[4];  // frequency, cooccurrence, left, right
        double mi, mi3, t, logDice;
    } expected[] = {
        {"高い",
         {"1", "2", "1", "1"},
         2.736965594166206,
         4.7369655941662066,
         1.2020815280171306,
         14},
        {"近く", {"1", "1", "0", "1"}, 1.7369655941662063, 1.7369655941662063, 0.7, 13},
        {"店がある",
         {"2", "1", "1", "0"},
         0.7369655941662062,
         0.7369655941662062,
         0.4,
         12.678071905112638},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].text);
        const auto& row = rows[i + 1];
        ASSERT_EQ(row.size(), 11u);
        EXPECT_EQ(row[0], expected[i].text);
        for (std::size_t c = 0; c < 4; ++c) EXPECT_EQ(row[3 + c], expected[i].counts[c]);
        ExpectNumber(row[7], expected[i].mi);
        ExpectNumber(row[8], expected[i].mi3);
        ExpectNumber(row[9], expected[i].t);
        ExpectNumber(row[10], expected[i].logDice);
    }
    // --min-cooccurrence 2 keeps 高い; --sort t --ascending puts 店がある first.
    EXPECT_EQ(Rows(Run({"collocates", "--left", "1", "--right", "1", "--min-cooccurrence", "2",
                        "東京タワー", m_a, m_b})
                       .out)
                  .size(),
              1u);
    const CRun byT = Run({"collocates", "--left", "1", "--right", "1", "--sort", "t", "--ascending",
                          "--format", "words", "東京タワー", m_a, m_b});
    EXPECT_EQ(byT.out, "店がある\n近く\n高い\n");
    // --min-cooccurrence 0: every keyword, the three that never stand in a window with O = 0
    // and empty measures, after the others by log_dice.
    const CRun every = Run({"collocates", "--left", "1", "--right", "1", "--min-cooccurrence", "0",
                            "東京タワー", m_a, m_b});
    const auto all = Rows(every.out);
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all[3][0], "東京タワー");
    EXPECT_EQ(all[3][4], "0");
    // Four empty measures end the row: getline gives the first three and drops the last.
    EXPECT_EQ(all[3].size(), 10u);
    EXPECT_EQ(all[3][7], "");
}

TEST_F(CTermsCliTest, NetworkOfDocumentsAsAnEdgeList)
{
    // Nodes by frequency: 東京タワー, ABC123, 店がある (in both documents), 東京の店 (b), 近く,
    // 高い (a). Jaccard 1 with 2 units in both: the pairs of the first three; then 近く-高い
    // (1, one unit); then 0.5 with one unit, by node order: 東京タワー-東京の店 first.
    const CRun run =
        Run({"network", "--unit", "document", "--edges", "5", "--format", "csv", m_a, m_b});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "Source,Target,Weight,Cooccurrence\r\n"
              "東京タワー,ABC123,1,2\r\n"
              "東京タワー,店がある,1,2\r\n"
              "ABC123,店がある,1,2\r\n"
              "近く,高い,1,1\r\n"
              "東京タワー,東京の店,0.5,1\r\n");
    // One node: a graph with no edge.
    const CRun one = Run({"network", "--nodes", "1", "--format", "json", m_a, m_b});
    EXPECT_EQ(one.out,
              "{\"directed\": false, \"multigraph\": false, \"graph\": {\"sizes\": {\"corpus\": "
              "{\"tokens\": 10, \"types\": 6, \"documents\": 2}, \"N\": 10}}, \"nodes\": [{\"id\": "
              "\"東京タワー\", \"label\": \"東京タワー\", \"kind\": \"複合語\", \"frequency\": 3, "
              "\"community\": null, \"x\": 0.500000, \"y\": 0.500000, \"degree\": 0, "
              "\"betweenness\": 0, \"eigenvector\": 0.000000}], \"links\": []}\n");
    // It has no communities, and says so.
    EXPECT_EQ(one.err, "veldane-cli: the network has no edge: no communities\n");
    // The filters choose the nodes: without compounds, ABC123 alone.
    const CRun latin = Run({"network", "--kind", "latin", "--format", "csv", m_a, m_b});
    EXPECT_EQ(latin.out, "Source,Target,Weight,Cooccurrence\r\n");
}

TEST_F(CTermsCliTest, SizesInJsonAndSummary)
{
    // The merged corpus: 3 + 2 + 2 + 1 + 1 + 1 = 10 tokens in 6 types, 2 documents. a.txt alone
    // has 6 tokens in 5 types (東京タワー twice), b.txt 4 in 4: keyness a against b has N = 10.
    const std::string corpus =
        R"("sizes": {"corpus": {"tokens": 10, "types": 6, "documents": 2}, "N": 10})";
    const std::string line = "corpus: 10 tokens, 6 types, 2 documents\n";
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string json;  // a member that the output holds, or empty
        std::string err;   // the whole of standard error
    } cases[] = {
        {"analyze json", {"analyze", "--format", "json", "--top", "1", m_a, m_b}, corpus, ""},
        {"analyze summary, quiet",
         {"analyze", "--summary", "-q", "--top", "1", m_a, m_b},
         "",
         line},
        {"dispersion",
         {"analyze", "--dispersion", "--format", "json", "--summary", m_a, m_b},
         "\"files\": [\"" + m_a + "\", \"" + m_b + "\"], " + corpus + ", \"keywords\"",
         line},
        {"terms", {"terms", "--format", "json", "--summary", m_a, m_b}, corpus, line},
        {"collocates: N beside its size",
         {"collocates", "--format", "json", "--summary", "ABC123", m_a, m_b},
         "\"size\": 10, \"files\": [\"" + m_a + "\", \"" + m_b + "\"], " + corpus,
         line},
        {"network json: among the graph's attributes (no modularity without communities)",
         {"network", "--format", "json", "--communities", "none", "--summary", m_a, m_b},
         "\"graph\": {" + corpus + "}, \"nodes\"",
         line},
        {"keyness: both corpora",
         {"keyness", "--format", "json", "--summary", m_a, "--reference", m_b},
         R"("target": {"size": 6, "documents": 1}, "reference": {"size": 4, "documents": 1}, )"
         R"("sizes": {"target": {"tokens": 6, "types": 5, "documents": 1}, )"
         R"("reference": {"tokens": 4, "types": 4, "documents": 1}, "N": 10}, "keywords")",
         "target: 6 tokens, 5 types, 1 document; reference: 4 tokens, 4 types, 1 document\n"},
        {"kwic merges no list",
         {"kwic", "--summary", "ABC123", m_a, m_b},
         "",
         "corpus: 10 tokens, unknown types, 2 documents\n"},
        {"per file",
         {"analyze", "--per-file", "--summary", "--top", "1", m_a, m_b},
         "",
         "corpus: 10 tokens, unknown types, 2 documents\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CRun run = Run(c.args);
        EXPECT_EQ(run.status, 0);
        if (!c.json.empty()) {
            EXPECT_NE(run.out.find(c.json), std::string::npos) << run.out;
        }
        EXPECT_EQ(run.err, c.err);
    }
    // Without --summary nothing more is said, and tsv stays as it was.
    const CRun tsv = Run({"terms", "--top", "1", m_a, m_b});
    EXPECT_EQ(tsv.err, "");
    EXPECT_EQ(tsv.out.find("tokens"), std::string::npos);
}

TEST_F(CTermsCliTest, BadInputs)
{
    // A keyword that the corpus lacks: a failure, not an empty table.
    const CRun absent = Run({"collocates", "東京", m_a, m_b});
    EXPECT_EQ(absent.status, 1);
    EXPECT_EQ(absent.out, "");
    EXPECT_EQ(absent.err, "veldane-cli: no keyword 東京 in the input\n");

    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {"negative left", {"collocates", "--left", "-1", "x"}, "invalid value '-1' for --left"},
        {"right not a number",
         {"collocates", "--right", "x", "y"},
         "invalid value 'x' for --right"},
        {"negative nodes", {"network", "--nodes", "-3"}, "invalid value '-3' for --nodes"},
        {"edges not a number", {"network", "--edges=many"}, "invalid value 'many' for --edges"},
        {"negative minimum",
         {"collocates", "--min-cooccurrence", "-1", "x"},
         "invalid value '-1' for --min-cooccurrence"},
        {"unknown unit", {"network", "--unit", "page"}, "invalid value 'page' for --unit"},
        {"unknown lr count", {"terms", "--lr-count", "lemma"}, "invalid value 'lemma' for"},
        {"unknown graph format", {"network", "--format", "svg"}, "unknown format 'svg'"},
        {"graph format for terms", {"terms", "--format", "graphml"}, "unknown format 'graphml'"},
        {"unknown measure", {"terms", "--sort", "mi"}, "unknown sort key 'mi'"},
        {"collocates without KEYWORD", {"collocates"}, "collocates needs a KEYWORD"},
        {"window of terms", {"terms", "--left", "2"}, "unknown option '--left' for terms"},
        {"top of network", {"network", "--top", "2"}, "unknown option '--top' for network"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CRun run = Run(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("veldane-cli: " + c.message, 0), 0u) << run.err;
    }
}

}  // namespace
}  // namespace veldane
