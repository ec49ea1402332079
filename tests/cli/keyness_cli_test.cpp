// SPDX-License-Identifier: GPL-3.0-or-later
// veldane-cli keyness and analyze --dispersion through the built program: the rows and their
// measures against values worked out by hand, the rows chosen and their order under each
// option, and the refusals of bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "tests/cli/cli_process.h"
#include "text/utf8.h"

namespace veldane {

namespace {

// a.txt: 東京タワー 2 (positions 0 and 9), 高い 1 (6), 近く 1 (15), ABC123 1 (19), 店がある 1
// (28), 33 code units, size c = 6; b.txt: 東京の店, ABC123, 店がある, 東京タワー once each,
// size d = 4. The merged order of a.txt alone: 東京タワー, ABC123, 店がある, 近く, 高い.
constexpr std::string_view kTarget = "東京タワーは高い。東京タワーの近くに、ABC123という店がある。";
constexpr std::string_view kReference = "東京の店。ABC123は店がある。東京タワー";

class CKeynessCliTest : public CCliTest {
protected:
    void SetUp() override
    {
        m_target = Write("a.txt", kTarget);
        m_reference = Write("b.txt", kReference);
    }

    // The texts of the rows of a TSV without header, in order.
    static std::vector<std::string> RowTexts(const std::string& tsv)
    {
        std::vector<std::string> texts;
        for (std::size_t start = 0; start < tsv.size();) {
            const std::size_t end = tsv.find('\n', start);
            texts.push_back(tsv.substr(start, tsv.find('\t', start) - start));
            start = end + 1;
        }
        return texts;
    }

    static std::string Utf8(std::u16string_view text)
    {
        std::string bytes;
        AppendUtf8(bytes, text);
        return bytes;
    }

    std::string m_target;
    std::string m_reference;
};

using Texts = std::vector<std::string>;

// 東京タワー: a = 2, b = 1, c = 6, d = 4, N = 10; E = 6*3/10 = 1.8, 4*3/10 = 1.2, 6*7/10 = 4.2,
// 4*7/10 = 2.8 for O = 2, 1, 4, 3.
// ll = 2 (2 ln(2/1.8) + ln(1/1.2) + 4 ln(4/4.2) + 3 ln(3/2.8))
//    = 2 (0.2107210313 - 0.1823215568 - 0.1951606567 + 0.2069786145) = 0.0804348646;
// ll2 = 2 (0.2107210313 - 0.1823215568) = 0.0567989490;
// chi2 = 0.04/1.8 + 0.04/1.2 + 0.04/4.2 + 0.04/2.8 = 0.0793650794; Yates: |O-E| = 0.2 < 0.5: 0;
// log_ratio = log2((2/6)/(1/4)) = log2(4/3) = 0.4150374993; NF1 = 333333.33, NF2 = 250000,
// pct_diff = 33.333333333; bic = 0.0804348646 - ln 10 = -2.2221502284;
// p = erfc(sqrt(0.0402174323)) = 0.7767089586; 2*4 > 1*6: sign 1.
// 東京の店: a = 0, b = 1: E = 0.6, 0.4, 5.4, 3.6 for O = 0, 1, 6, 3.
// ll = 2 (0 + ln 2.5 + 6 ln(6/5.4) + 3 ln(3/3.6)) = 2 (0.9162907319 + 0.6321616485
//    - 0.5469646704) = 2.0029783109; log_ratio = log2((0.5/6)/(1/4)) = log2(1/3) = -1.5849625007;
// pct_diff = (0 - 250000) * 100 / 250000 = -100; sign -1.
TEST_F(CKeynessCliTest, MeasuresOfEveryRowAsWorkedOutByHand)
{
    const CRun run = Run(
        {"keyness", m_target, "--reference", m_reference, "--all", "--header", "--search", "東京"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string header =
        "text\tkind\tlength\tfrequency\treference_frequency\tll\tll2\tchi2\tchi2_yates\t"
        "log_ratio\tpct_diff\tbic\tp\tsign\n";
    ASSERT_EQ(run.out.rfind(header, 0), 0u) << run.out;
    std::vector<std::vector<std::string>> rows;
    for (std::size_t start = header.size(); start < run.out.size();) {
        const std::size_t end = run.out.find('\n', start);
        std::vector<std::string> cells;
        for (std::size_t cell = start; cell <= end;) {
            const std::size_t tab = std::min(run.out.find('\t', cell), end);
            cells.push_back(run.out.substr(cell, tab - cell));
            cell = tab + 1;
        }
        rows.push_back(cells);
        start = end + 1;
    }
    ASSERT_EQ(rows.size(), 2u) << run.out;
    const struct {
        std::vector<std::string> cells;  // text, kind, length, a, b
        std::vector<double> measures;    // ll ... p
        std::string sign;
    } expected[] = {
        {{"東京タワー", "複合語", "5", "2", "1"},
         {0.0804348646, 0.0567989490, 0.0793650794, 0, 0.4150374993, 33.333333333, -2.2221502284,
          0.7767089586},
         "1"},
        {{"東京の店", "複合語", "4", "0", "1"},
         {2.0029783109, 1.8325814637, 1.6666666667, 0.0462962963, -1.5849625007, -100,
          2.0029783109 - 2.302585093, 0.1569904721},
         "-1"},
    };
    for (std::size_t r = 0; r < 2; ++r) {
        SCOPED_TRACE(expected[r].cells[0]);
        ASSERT_EQ(rows[r].size(), 14u);
        for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(rows[r][i], expected[r].cells[i]);
        for (std::size_t i = 0; i < 8; ++i)
            EXPECT_NEAR(std::stod(rows[r][5 + i]), expected[r].measures[i], 1e-9) << i;
        EXPECT_EQ(rows[r][13], expected[r].sign);
    }
}

TEST_F(CKeynessCliTest, RowsChosenAndOrderedByTheOptions)
{
    const std::vector<std::string> base = {"keyness", m_target, "--reference", m_reference};
    auto with = [&base](std::vector<std::string> more) {
        std::vector<std::string> args = base;
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    // ll: 近く and 高い 1.0949 (a = 1, b = 0), 東京タワー 0.0804; 東京の店 2.0030 (negative),
    // ABC123 and 店がある 0.1026 (a = b = 1, negative: 1*4 < 1*6). p of 近く is 0.295.
    const struct {
        const char* name;
        std::vector<std::string> args;
        Texts rows;
    } cases[] = {
        {"nothing is significant", with({}), {}},
        {"threshold 0.3", with({"--p", "0.3"}), {"近く", "高い"}},
        {"bonferroni divides by the 6 rows", with({"--p", "0.3", "--bonferroni"}), {}},
        {"negative after positive",
         with({"--p", "0.3", "--negative"}),
         {"近く", "高い", "東京の店"}},
        {"all: positive by ll, then the others by ll",
         with({"--all"}),
         {"近く", "高い", "東京タワー", "東京の店", "ABC123", "店がある"}},
        {"sort by log_ratio: ties in the merged order",
         with({"--all", "--sort", "log_ratio"}),
         {"東京タワー", "近く", "高い", "ABC123", "店がある", "東京の店"}},
        {"ascending",
         with({"--all", "--sort", "ll", "--ascending"}),
         {"東京タワー", "近く", "高い", "ABC123", "店がある", "東京の店"}},
        {"filters before the top",
         with({"--all", "--min-length", "3", "--top", "2"}),
         {"東京タワー", "東京の店"}},
        {"min-frequency on a", with({"--all", "--min-frequency", "2"}), {"東京タワー"}},
        {"kind", with({"--all", "--kind", "latin"}), {"ABC123"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CRun run = Run(c.args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(RowTexts(run.out), c.rows) << run.out;
    }
}

// By documents: 東京タワー in 1 of 1 target document and 1 of 2 reference documents.
// The filters never change c and d: with --search the measures are those of the whole table.
TEST_F(CKeynessCliTest, DocumentsAndFormats)
{
    const std::string second = Write("c.txt", "高い山");
    const CRun documents =
        Run({"keyness", m_target, "--reference", m_reference, "--reference", second, "--by",
             "documents", "--all", "--header", "--search", "タワー"});
    ASSERT_EQ(documents.status, 0) << documents.err;
    // a = 1, b = 1, c = 1, d = 2: E = 2/3, 4/3, 1/3, 2/3 for O = 1, 1, 0, 1;
    // ll = 2 (ln 1.5 + ln 0.75 + 0 + ln 1.5) = 2 ln(1.6875) = 1.0464962875.
    EXPECT_EQ(documents.out.rfind("text\tkind\tlength\tdocuments\treference_documents\tll\t", 0),
              0u)
        << documents.out;
    EXPECT_NE(documents.out.find("\n東京タワー\t複合語\t5\t1\t1\t1.04649628"), std::string::npos)
        << documents.out;

    const CRun json = Run({"keyness", m_target, "--reference", m_reference, "--format", "json",
                           "--all", "--top", "1"});
    ASSERT_EQ(json.status, 0) << json.err;
    // The sizes beside: a.txt 6 tokens in 5 types, b.txt 4 in 4 (each keyword once), N = 10.
    EXPECT_EQ(json.out.rfind("{\"target\": {\"size\": 6, \"documents\": 1}, \"reference\": "
                             "{\"size\": 4, \"documents\": 1}, \"sizes\": {\"target\": "
                             "{\"tokens\": 6, \"types\": 5, \"documents\": 1}, \"reference\": "
                             "{\"tokens\": 4, \"types\": 4, \"documents\": 1}, \"N\": 10}, "
                             "\"keywords\": [{\"text\": \"近く\", "
                             "\"kind\": 11, \"length\": 2, \"frequency\": 1, "
                             "\"reference_frequency\": 0, \"ll\": ",
                             0),
              0u)
        << json.out;
    const CRun jsonl = Run({"keyness", m_target, "--reference", m_reference, "--format", "jsonl",
                            "--all", "--search", "ABC"});
    EXPECT_NE(jsonl.out.find("\"sign\": -1}\n"), std::string::npos) << jsonl.out;
    const CRun csv = Run({"keyness", m_target, "--reference", m_reference, "--format", "csv",
                          "--bom", "--header", "--all", "--top", "0"});
    EXPECT_EQ(csv.out,
              "\xEF\xBB\xBFtext,kind,length,frequency,reference_frequency,ll,ll2,chi2,chi2_yates,"
              "log_ratio,pct_diff,bic,p,sign\r\n");
}

// A frequency list made by analyze --header stands for the reference texts, with the same rows.
TEST_F(CKeynessCliTest, FrequencyListGivesTheSameRowsAsTheTexts)
{
    const CRun list = Run({"analyze", "--header", "--documents", m_reference});
    ASSERT_EQ(list.status, 0);
    const std::string counts = Write("ref.tsv", list.out);
    const CRun texts = Run({"keyness", m_target, "--reference", m_reference, "--all"});
    const CRun fromList = Run({"keyness", m_target, "--reference-counts", counts, "--all"});
    ASSERT_EQ(fromList.status, 0) << fromList.err;
    EXPECT_EQ(fromList.out, texts.out);
    const CRun byDocuments = Run({"keyness", m_target, "--reference-counts", counts, "--by",
                                  "documents", "--reference-documents", "1", "--all"});
    const CRun byDocumentsTexts =
        Run({"keyness", m_target, "--reference", m_reference, "--by", "documents", "--all"});
    EXPECT_EQ(byDocuments.out, byDocumentsTexts.out);
    // Without a header: the columns of analyze; without kinds a row of the list alone has none.
    const std::string plain = Write("plain.tsv",
                                    "東京の店\t\t4\t1\nABC123\t半角英字\t6\t1\n"
                                    "店がある\t複合語\t4\t1\n東京タワー\t複合語\t5\t1\n");
    const CRun fromPlain = Run({"keyness", m_target, "--reference-counts", plain, "--all",
                                "--search", "東京の", "--format", "jsonl"});
    EXPECT_NE(fromPlain.out.find("{\"text\": \"東京の店\", \"kind\": null,"), std::string::npos)
        << fromPlain.out;
}

TEST_F(CKeynessCliTest, BadInputIsRefusedWithNothingWritten)
{
    const std::string good = Write("good.tsv", "text\tfrequency\n東京\t3\n");
    const std::string empty = Write("empty.txt", "");
    const struct {
        const char* name;
        std::string file;  // a counts file's content, or empty for none
        std::vector<std::string> args;
        int status;
        std::string message;  // the beginning of standard error after "veldane-cli: "
    } cases[] = {
        {"no reference", "", {"keyness", m_target}, 2, "keyness needs one of --reference"},
        {"both references",
         "",
         {"keyness", m_target, "--reference", m_reference, "--reference-counts", good},
         2,
         "keyness needs one of --reference"},
        {"no target", "", {"keyness", "--reference", m_reference}, 2, "keyness needs a TARGET"},
        {"p of 0",
         "",
         {"keyness", m_target, "--reference", m_reference, "--p", "0"},
         2,
         "invalid value '0' for --p"},
        {"p above 1",
         "",
         {"keyness", m_target, "--reference", m_reference, "--p", "1.5"},
         2,
         "invalid value '1.5' for --p"},
        {"p not a number",
         "",
         {"keyness", m_target, "--reference", m_reference, "--p", "nan"},
         2,
         "invalid value 'nan' for --p"},
        {"unknown measure",
         "",
         {"keyness", m_target, "--reference", m_reference, "--sort", "dp"},
         2,
         "unknown sort measure 'dp'"},
        {"documents without their number",
         "",
         {"keyness", m_target, "--reference-counts", good, "--by", "documents"},
         2,
         "--by documents with --reference-counts needs --reference-documents"},
        {"documents without the column",
         "",
         {"keyness", m_target, "--reference-counts", good, "--by", "documents",
          "--reference-documents", "4"},
         2,
         "--by documents needs the documents column, which " + good},
        {"empty reference",
         "",
         {"keyness", m_target, "--reference", empty},
         1,
         "the reference corpus holds no keywords"},
        {"empty target",
         "",
         {"keyness", empty, "--reference", m_reference},
         1,
         "the target corpus holds no keywords"},
        {"not a number", "東京\t\t2\tx\n", {}, 1, ":1: frequency \"x\" is not a number"},
        {"negative", "東京\t\t2\t3\n大阪\t\t2\t-3\n", {}, 1, ":2: negative frequency \"-3\""},
        {"too large",
         "text\tfrequency\n東京\t9007199254740992\n",
         {},
         1,
         ":2: frequency \"9007199254740992\" is too large (at most 9007199254740991)"},
        {"sum too large",
         "text\tfrequency\n東京\t9007199254740991\n大阪\t1\n",
         {},
         1,
         ":3: the frequencies add up to more than 9007199254740991"},
        {"missing column", "東京\t\t2\t3\n大阪\t\t2\n", {}, 1, ":2: missing column"},
        {"no frequency column",
         "text\tcount\n東京\t3\n",
         {},
         1,
         ":1: the header names no frequency column"},
        {"invalid UTF-8", "東京\t\t2\t3\n\xFF\t\t2\t3\n", {}, 1, ":2: invalid UTF-8"},
        {"listed twice",
         "東京\t\t2\t3\n大阪\t\t2\t1\n東京\t\t2\t1\n",
         {},
         1,
         ":3: \"東京\" is listed twice (first on line 1)"},
        {"empty text", "\t\t2\t3\n", {}, 1, ":1: empty text"},
        {"documents beyond their number",
         "text\tfrequency\tdocuments\n東京\t3\t5\n",
         {"--by", "documents", "--reference-documents", "4"},
         1,
         ":2: documents 5 is more than --reference-documents 4"},
        {"parts 0",
         "",
         {"analyze", "--dispersion", "--parts", "0", m_target},
         2,
         "invalid value '0' for --parts"},
        {"parts above the most",
         "",
         {"analyze", "--dispersion", "--parts", "100001", m_target},
         2,
         "invalid value '100001' for --parts"},
        {"parts negative",
         "",
         {"analyze", "--dispersion", "--parts", "-1", m_target},
         2,
         "invalid value '-1' for --parts"},
        {"parts without dispersion",
         "",
         {"analyze", "--parts", "4", m_target},
         2,
         "--parts needs --dispersion"},
        {"dispersion sort without dispersion",
         "",
         {"analyze", "--sort", "dp", m_target},
         2,
         "--sort dp needs --dispersion"},
        {"unknown dispersion sort",
         "",
         {"analyze", "--dispersion", "--sort", "ll", m_target},
         2,
         "unknown sort key 'll'"},
        {"crosstab without groups",
         "",
         {"crosstab", m_target},
         2,
         "crosstab needs --group-by NAME"},
        {"crosstab as jsonl",
         "",
         {"crosstab", "--group-by", "path", "--format", "jsonl", m_target},
         2,
         "crosstab writes --format tsv, csv, json or xlsx only"},
        {"groups and a reference",
         "",
         {"keyness", "--group-by", "path", "--reference", m_target, m_target},
         2,
         "--group-by cannot be used with a reference"},
        {"groups without dispersion",
         "",
         {"analyze", "--group-by", "path", m_target},
         2,
         "--group-by needs --dispersion"},
        {"one group only",
         "",
         {"crosstab", "--group-by", "folder", m_target},
         1,
         "folder: only one group (.); nothing to compare"},
        {"keyness of one group only",
         "",
         {"keyness", "--group-by", "folder", m_target},
         1,
         "folder: only one group (.); nothing to compare"},
        {"unknown variable",
         "",
         {"crosstab", "--group-by", "colour", m_target},
         2,
         "no variable colour (the variables: path, folder)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        std::string expected = c.message;
        if (!c.file.empty()) {
            const std::string list = Write("list.tsv", c.file);
            args.insert(args.begin(), {"keyness", m_target, "--reference-counts", list});
            expected = list + expected;
        }
        const CRun run = Run(args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("veldane-cli: " + expected, 0), 0u) << run.err;
    }
}

// Parts are the files: a.txt (size 6) and b.txt (size 4), N = 10, s = 0.6, 0.4.
// 東京タワー 2 and 1 (f = 3): dp = (|2/3 - 0.6| + |1/3 - 0.4|) / 2 = 1/15; dp_norm =
// (1/15) / (1 - 0.4) = 1/9; rates 2/6 and 1/4, mean 7/24, sigma 1/24: D = 1 - (1/7) / 1 = 6/7.
// ABC123 1 and 1: dp = (0.1 + 0.1) / 2 = 0.1; dp_norm = 1/6; rates 1/6, 1/4: mean 5/24, sigma
// 1/24, D = 1 - 1/5 = 0.8. 近く only in a: dp = (0.4 + 0.4) / 2 = 0.4, dp_norm 2/3, D 0.
// 東京の店 only in b: dp = (0.6 + 0.6) / 2 = 0.6, dp_norm 1, D 0.
// With --parts 2 on a.txt (33 units: part 0 is 0 to 15, part 1 is 16 to 32): sizes 4 and 2;
// 東京タワー 2 and 0: dp = (|1 - 2/3| + 1/3) / 2 = 1/3, dp_norm = (1/3) / (2/3) = 0.5, D 0;
// ABC123 0 and 1: dp = (2/3 + 2/3) / 2 = 2/3, dp_norm 1. One part: dp 0, the rest empty.
TEST_F(CKeynessCliTest, DispersionAsWorkedOutByHand)
{
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::vector<double>> rows;  // range, dp, dp_norm, juilland_d per text below
        Texts texts;
    } cases[] = {
        {"files",
         {"analyze", "--dispersion", m_target, m_reference, "--sort", "dp"},
         {{1, 0.6, 1, 0},
          {1, 0.4, 2.0 / 3, 0},
          {1, 0.4, 2.0 / 3, 0},
          {2, 0.1, 1.0 / 6, 0.8},
          {2, 0.1, 1.0 / 6, 0.8},
          {2, 1.0 / 15, 1.0 / 9, 6.0 / 7}},
         {"東京の店", "近く", "高い", "ABC123", "店がある", "東京タワー"}},
        {"two parts",
         {"analyze", "--dispersion", "--parts", "2", m_target, "--sort", "dp", "--ascending",
          "--top", "2"},
         {{1, 1.0 / 3, 0.5, 0}, {1, 1.0 / 3, 0.5, 0}},
         {"東京タワー", "近く"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CRun run = Run(c.args);
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_EQ(RowTexts(run.out), c.texts) << run.out;
        std::size_t start = 0;
        for (const std::vector<double>& measures : c.rows) {
            const std::size_t end = run.out.find('\n', start);
            std::vector<double> cells;
            std::size_t cell = start;
            for (int skip = 0; skip < 4; ++skip) cell = run.out.find('\t', cell) + 1;
            while (cell <= end) {
                const std::size_t tab = std::min(run.out.find('\t', cell), end);
                cells.push_back(std::stod(run.out.substr(cell, tab - cell)));
                cell = tab + 1;
            }
            ASSERT_EQ(cells.size(), 4u);
            for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(cells[i], measures[i], 1e-12) << i;
            start = end + 1;
        }
    }
    const CRun one = Run({"analyze", "--dispersion", m_target, "--format", "jsonl", "--top", "1"});
    EXPECT_EQ(
        one.out,
        "{\"text\": \"東京タワー\", \"kind\": 11, \"length\": 5, \"frequency\": 2, "
        "\"documents\": 1, \"range\": 1, \"dp\": 0, \"dp_norm\": null, \"juilland_d\": null}\n");
    const CRun header =
        Run({"analyze", "--dispersion", m_target, "--header", "--documents", "--top", "0"});
    EXPECT_EQ(header.out,
              "text\tkind\tlength\tfrequency\tdocuments\trange\tdp\tdp_norm\tjuilland_d\n");
}

// One long file of M distinct four-letter katakana keywords, each once and followed by 。, so
// that keyword i stands at 5i of L = 5M units. In K parts, keyword i is in the part p with
// floor(pL/K) <= 5i < floor((p+1)L/K), s_p = (keywords in p) / M; a keyword of one part has
// range 1, dp = (|1 - s_p| + (1 - s_p)) / 2 = 1 - s_p, dp_norm = dp / (1 - min s) and, its
// rate being above 0 in one of the K parts, juilland_d = 1 - sqrt(K - 1) / sqrt(K - 1) = 0.
// M is large enough that the parts of the keywords are taken in several ranges at once.
TEST_F(CKeynessCliTest, DispersionOverThePartsOfOneLongFile)
{
    constexpr std::size_t kKeywords = 140000;
    constexpr std::size_t kParts = 7;
    const auto keywordText = [](std::size_t i) {
        std::u16string text;
        for (int digit = 0; digit < 4; ++digit, i /= 80)
            text += static_cast<char16_t>(u'ア' + i % 80);
        return text;
    };
    std::u16string text;
    for (std::size_t i = 0; i < kKeywords; ++i) text += keywordText(i) + u"。";
    const std::size_t length = text.size();
    std::unordered_map<std::string, std::size_t> partOf;  // of each keyword's text
    std::vector<double> sizes(kParts, 0);
    for (std::size_t i = 0; i < kKeywords; ++i) {
        std::size_t p = 0;
        while (!((p * length) / kParts <= 5 * i && 5 * i < ((p + 1) * length) / kParts)) ++p;
        partOf[Utf8(keywordText(i))] = p;
        ++sizes[p];
    }
    const double least = *std::min_element(sizes.begin(), sizes.end()) / kKeywords;
    const CRun run = Run({"analyze", "--dispersion", "--parts", std::to_string(kParts),
                          Write("long.txt", Utf8(text))});
    ASSERT_EQ(run.status, 0) << run.err;
    std::size_t start = 0;
    for (std::size_t row = 0; row < kKeywords; ++row) {
        SCOPED_TRACE(row);
        const std::size_t end = run.out.find('\n', start);
        ASSERT_NE(end, std::string::npos);
        std::vector<std::string> cells;
        for (std::size_t cell = start; cell <= end;) {
            const std::size_t tab = std::min(run.out.find('\t', cell), end);
            cells.push_back(run.out.substr(cell, tab - cell));
            cell = tab + 1;
        }
        start = end + 1;
        ASSERT_EQ(cells.size(), 8u);
        const auto part = partOf.find(cells[0]);
        ASSERT_NE(part, partOf.end()) << cells[0];
        const double dp = 1 - sizes[part->second] / kKeywords;
        partOf.erase(part);
        EXPECT_EQ(cells[4], "1");
        EXPECT_NEAR(std::stod(cells[5]), dp, 1e-12);
        EXPECT_NEAR(std::stod(cells[6]), dp / (1 - least), 1e-12);
        EXPECT_EQ(cells[7], "0");
    }
    EXPECT_EQ(start, run.out.size());
    EXPECT_TRUE(partOf.empty());
}

}  // namespace
}  // namespace veldane
