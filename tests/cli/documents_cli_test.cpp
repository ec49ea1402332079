// SPDX-License-Identifier: GPL-3.0-or-later
// veldane-cli over documents with variables, through the built program: the rows of CSV and TSV
// tables in the encodings spreadsheet programs save, the lines and paragraphs of texts, their
// labels in the outputs that list documents, --where, and the tables that cannot be read.
// Workbooks (XLSX) are made with openpyxl in tests/python/test_table_inputs.py.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/cli/cli_process.h"

namespace veldane {

namespace {

// Four answers with an id and a gender: the third is empty (no document), the second holds a
// line break inside its quotes, so the rows begin on lines 2, 3, 5 and 6.
constexpr std::string_view kSurvey =
    "id,gender,answer\n"
    "1,女性,カメラが好きです\n"
    "2,男性,\"テレビと\n"
    "ラジオ\"\n"
    "3,女性,\n"
    "4,男性,カメラとテレビ\n";

// The per-file rows of kSurvey's three documents after `path`:, each answer analysed as a text.
std::string SurveyRows(const std::string& path)
{
    return path + ":2\tカメラ\tカタカナ\t3\t1\n" + path + ":2\t好きです\t複合語\t4\t1\n" + path +
           ":3\tテレビ\t複合語\t3\t1\n" + path + ":3\tラジオ\tカタカナ\t3\t1\n" + path +
           ":6\tカメラとテレビ\t複合語\t7\t1\n";
}

class CDocumentsCliTest : public CCliTest {
protected:
    // `utf8` converted to CP932 by nkf, as Excel in Japan saves a CSV file.
    std::string WriteCp932(std::string_view name, std::string_view utf8)
    {
        const std::string from = Write(std::string(name) + ".utf8", utf8);
        const std::string to = Path(name);
        const std::string command = "nkf -W -s --oc=CP932 '" + from + "' > '" + to + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return to;
    }
};

TEST_F(CDocumentsCliTest, TableRowsAreDocumentsInEveryEncoding)
{
    const std::string utf8 = Write("plain.csv", kSurvey);
    const std::string marked = Write("marked.csv", "\xEF\xBB\xBF" + std::string(kSurvey));
    const std::string crlf =
        Write("crlf.csv",
              "id,gender,answer\r\n1,女性,カメラが好きです\r\n2,男性,"
              "\"テレビと\r\nラジオ\"\r\n3,女性,\r\n4,男性,カメラとテレビ\r\n");
    const std::string cp932 = WriteCp932("cp932.csv", kSurvey);
    // TSV has no quotes: the second answer stays on its line, so the rows are lines 2, 3, 5.
    const std::string tsv = Write("survey.tsv",
                                  "id\tgender\tanswer\n1\t女性\tカメラが好きです\n2\t男性\t"
                                  "テレビとラジオ\n3\t女性\t\n4\t男性\tカメラとテレビ\n");
    const std::string tsvRows =
        tsv + ":2\tカメラ\tカタカナ\t3\t1\n" + tsv + ":2\t好きです\t複合語\t4\t1\n" + tsv +
        ":3\tテレビとラジオ\t複合語\t7\t1\n" + tsv + ":5\tカメラとテレビ\t複合語\t7\t1\n";
    const struct {
        const char* name;
        std::string path;
        std::string column;
        std::string out;
    } cases[] = {
        {"UTF-8 without its mark", utf8, "answer", SurveyRows(utf8)},
        {"UTF-8 with its mark", marked, "answer", SurveyRows(marked)},
        {"CR LF line ends", crlf, "answer", SurveyRows(crlf)},
        {"CP932", cp932, "answer", SurveyRows(cp932)},
        {"the column by its number", utf8, "3", SurveyRows(utf8)},
        {"TSV", tsv, "answer", tsvRows},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CRun run = Run({"analyze", "--per-file", "--text-column", c.column, c.path});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
    }
    // The merged list counts rows as documents: カメラ, 好きです, テレビ, ラジオ once each and
    // カメラとテレビ once, in three documents (the empty answer is none).
    const CRun merged =
        Run({"analyze", "--documents", "--summary", "--text-column", "answer", utf8});
    EXPECT_EQ(merged.status, 0) << merged.err;
    EXPECT_NE(merged.err.find("3 documents"), std::string::npos) << merged.err;
}

TEST_F(CDocumentsCliTest, LinesAndParagraphsAreLabelledByTheirFirstLine)
{
    // Line 2 is empty and line 4 white space only: three lines, two paragraphs.
    const std::string text = Write("p.txt", "東京の店\n\n東京タワーは高い\n  \n東京です\n");
    const std::string survey = Write("survey.csv", kSurvey);
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {"per file by line",
         {"analyze", "--per-file", "--documents-by", "line", text},
         text + ":1\t東京の店\t複合語\t4\t1\n" + text + ":3\t東京タワー\t複合語\t5\t1\n" + text +
             ":3\t高い\t複合語\t2\t1\n" + text + ":5\t東京です\t複合語\t4\t1\n"},
        {"per file by paragraph: the blank line ends a paragraph, white space too",
         {"analyze", "--per-file", "--documents-by", "paragraph", text},
         text + ":1\t東京の店\t複合語\t4\t1\n" + text + ":3\t東京タワー\t複合語\t5\t1\n" + text +
             ":3\t高い\t複合語\t2\t1\n" + text + ":5\t東京です\t複合語\t4\t1\n"},
        {"kwic locations: the label, then the line and column inside the document",
         {"kwic", "--locations", "--substring", "東京", "--documents-by", "line", text},
         text + ":1:1:1\t\t東京\tの店\n" + text + ":3:1:1\t\t東京\tタワーは高い\n" + text +
             ":5:1:1\t\t東京\tです\n"},
        {"kwic locations of a table row's second line",
         {"kwic", "--locations", "ラジオ", "--text-column", "answer", survey},
         survey + ":3:2:1\tテレビと \tラジオ\t\n"},
        {"dispersion: the parts are the documents",
         {"analyze", "--dispersion", "--format", "json", "--top", "0", "--documents-by", "line",
          text},
         "{\"files\": [\"" + text + ":1\", \"" + text + ":3\", \"" + text + ":5\"], "},
        {"the line variable",
         {"analyze", "--per-file", "--documents-by", "line", "--where", "line=5", text},
         text + ":5\t東京です\t複合語\t4\t1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CRun run = Run(c.args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out.substr(0, c.out.size()), c.out) << run.out;
    }
}

TEST_F(CDocumentsCliTest, WhereKeepsTheDocumentsThatMatch)
{
    const std::string survey = Write("survey.csv", kSurvey);
    const std::string folder = Path("corpus");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((folder + "/2024").c_str(), 0755), 0);
    const std::string top = Write("corpus/c.txt", "カメラ\n");
    const std::string below = Write("corpus/2024/b.txt", "ラジオ\n");
    const std::string all = SurveyRows(survey);
    const std::string row2 = all.substr(0, all.find(survey + ":3"));
    const std::string rows36 = all.substr(row2.size());
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {"equal", {"--where", "gender=男性", survey}, rows36},
        {"not equal", {"--where", "gender!=男性", survey}, row2},
        {"several: all must hold",
         {"--where", "gender=男性", "--where", "id!=4", survey},
         rows36.substr(0, rows36.find(survey + ":6"))},
        {"no document holds", {"--where", "gender=男性", "--where", "id=1", survey}, ""},
        {"the path variable", {"--where", "path=" + survey, survey, top}, all},
        {"the folder below the PATH",
         {"-r", "--where", "folder=2024", folder},
         below + "\tラジオ\tカタカナ\t3\t1\n"},
        {"a file in the PATH's own folder",
         {"-r", "--where", "folder=.", folder},
         top + "\tカメラ\tカタカナ\t3\t1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"analyze", "--per-file", "--text-column", "answer"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CRun run = Run(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
        // Only a run that keeps no document says so.
        EXPECT_EQ(run.err, c.out.empty() ? "veldane-cli: no documents: no file in the folders "
                                           "matches the --glob patterns, or no document holds "
                                           "every --where condition\n"
                                         : "");
    }
    // An unknown variable is a usage error, whichever command runs.
    for (const std::string command : {"analyze", "kwic"}) {
        SCOPED_TRACE(command);
        std::vector<std::string> args = {command};
        if (command == "kwic") args.push_back("カメラ");
        args.insert(args.end(), {"--text-column", "answer", "--where", "age=20", survey});
        const CRun run = Run(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err,
                  "veldane-cli: no variable age (the variables: id, gender, path, folder)\n");
    }
}

TEST_F(CDocumentsCliTest, BadTablesAreNamedByFileLineAndColumn)
{
    const std::string good = Write("good.csv", kSurvey);
    const struct {
        const char* name;
        const char* file;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"no text column: the columns found", "nocolumn.csv", "id,gender\n1,女性\n",
         "column answer not found (the columns: id, gender)"},
        {"a repeated name", "repeated.csv", "id,id,answer\n1,2,x\n",
         "line 1: columns 1 and 2 of the header are both named \"id\""},
        {"an empty name", "empty.csv", "id,,answer\n1,2,x\n",
         "line 1: column 2 of the header is empty"},
        {"a row with more fields", "more.csv", "id,answer\n1,テレビ\n2,テレビ,ラジオ\n",
         "line 3: 3 fields where the header has 2"},
        {"a row with fewer fields, after a quoted line break", "fewer.csv",
         "id,answer\n1,\"テレビ\nラジオ\"\n2\n", "line 4: 1 field where the header has 2"},
        {"a TSV row with more fields", "more.tsv", "id\tanswer\n1\tテレビ\tラジオ\n",
         "line 2: 3 fields where the header has 2"},
        {"a quote never closed: the line where it opens", "unclosed.csv",
         "id,answer\n1,テレビ\n2,\"テレビ\nラジオ\n3,カメラ\n",
         "line 3: column 2: a quote that opens here is never closed"},
        {"no header", "blank.csv", "\n\n", "no header: the table is empty"},
        {"not a zip", "text.xlsx", "id,answer\n1,テレビ\n",
         "not an XLSX workbook (Not a zip archive)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bad = Write(c.file, c.bytes);
        const std::string said = "veldane-cli: " + bad + ": " + c.message + "\n";
        const CRun alone = Run({"analyze", "--per-file", "--text-column", "answer", good, bad});
        EXPECT_EQ(alone.status, 1);
        // What came before the bad file is written, as for a text that cannot be read.
        EXPECT_EQ(alone.out, SurveyRows(good));
        EXPECT_EQ(alone.err, said);
        // --keep-going reads the file after the bad one and says what was left out.
        const CRun going =
            Run({"analyze", "--per-file", "--keep-going", "--text-column", "answer", bad, good});
        EXPECT_EQ(going.status, 1);
        EXPECT_EQ(going.out, SurveyRows(good));
        EXPECT_EQ(going.err, said + "veldane-cli: 1 input(s) could not be read and are left out\n");
    }
}

}  // namespace

}  // namespace veldane
