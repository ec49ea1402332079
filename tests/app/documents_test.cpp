// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/corpus/documents.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/statistics/analyze_runner.h"
#include "tests/support/temp_dir.h"

namespace veldane {
namespace {

// Checks how texts and tables are cut into documents, how conditions select among them and what
// errors name. The first tests call CutText and FolderBelowArgument directly; the fixture's tests
// write files to a temporary folder and mostly go through RunAnalyze, comparing the labels of the
// documents counted. The test of a large text calls ReadDocuments instead and takes CutText's
// result on the whole text as its expectation, so it relies on the cutting rules that the first
// test pins down.
std::u16string Utf16(std::string_view ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

// One text and the pieces expected from it; a piece's number is that of its first line in the
// whole text, counted from 1 with skipped lines included.
struct CCutCase {
    const char* name;
    std::u16string text;
    DocumentUnit by;
    std::vector<CTextPiece> pieces;
};

TEST(CutTextTest, LinesAndParagraphsStartWhereTheirFirstLineIs)
{
    const CCutCase cases[] = {
        {"lines skip empty and blank lines, CR LF is one end",
         u"a\r\n\r\n  \nb\rc",
         DocumentUnit::Line,
         {{1, u"a"}, {4, u"b"}, {5, u"c"}}},
        {"the last line without a line end is a line",
         u"a\nb",
         DocumentUnit::Line,
         {{1, u"a"}, {2, u"b"}}},
        {"a run of blank lines parts paragraphs once; their lines are joined with LF",
         u"a\r\nb\r\n\r\n \t\n\u3000\nc\n",
         DocumentUnit::Paragraph,
         {{1, u"a\nb"}, {6, u"c"}}},
        {"leading blank lines and a text of blanks only",
         u"\n\n \nx",
         DocumentUnit::Paragraph,
         {{4, u"x"}}},
        {"no text, no document", u"", DocumentUnit::Line, {}},
    };
    for (const CCutCase& test : cases) {
        SCOPED_TRACE(test.name);
        const std::vector<CTextPiece> pieces = CutText(test.text, test.by);
        // Must end the test on a mismatch, since the loop below indexes both lists by the same
        // number.
        ASSERT_EQ(pieces.size(), test.pieces.size());
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_EQ(pieces[i].line, test.pieces[i].line);
            EXPECT_EQ(pieces[i].text, test.pieces[i].text);
        }
    }
}

TEST(FolderBelowArgumentTest, TheFoldersBetweenThePathArgumentAndTheFile)
{
    // The result is relative to the argument and leaves out the file name; "." stands for no
    // folder in between, and a slash at the argument's end makes no difference.
    const struct {
        const char* name;
        CCorpusFile file;
        const char* argument;
        const char* folder;
    } cases[] = {
        {"a file named", {.path = "a/b.txt"}, "a/b.txt", "."},
        {"right in the folder", {.path = "c/x.txt", .fromFolder = true}, "c", "."},
        {"nested", {.path = "c/2023/spring/x.txt", .fromFolder = true}, "c", "2023/spring"},
        {"argument with a slash", {.path = "c/2024/x.txt", .fromFolder = true}, "c/", "2024"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(FolderBelowArgument(test.file, test.argument), test.folder);
    }
}

// A table and a folder of texts read through the analyze runner, as every front end reads them.
class DocumentRunTest : public testing::Test {
protected:
    CRunOutcome<CAnalyzeResult> Run(std::vector<std::string> paths, CDocumentOptions documents)
    {
        CAnalyzeRequest request;
        request.source.paths = std::move(paths);
        // Needed for the files in subfolders: the tests on folders pass only the root and expect
        // c/2023/a.txt to be found.
        request.source.listing.recursive = true;
        request.reading.documents = std::move(documents);
        request.reading.jobs = 2;
        IRunObserver observer;
        return RunAnalyze(request, observer);
    }

    // The labels of the documents counted.
    static std::vector<std::string> Labels(const CAnalyzeResult& result)
    {
        std::vector<std::string> labels;
        // The entries of `analysed` are indices into `files`, so the labels come in the order of
        // that list. The corpus is read without a check, so callers assert that the run succeeded
        // first.
        for (const std::size_t index : result.corpus->analysed)
            labels.push_back(result.files[index].path);
        return labels;
    }

    CTempDir m_dir;
};

TEST_F(DocumentRunTest, TableRowsWithTextAreDocumentsAndTheOtherColumnsTheirVariables)
{
    // UTF-8 with its mark; row 3's text is empty, row 4's answer spans two lines.
    const std::string csv = m_dir.Write(
        "s.csv",
        "\xEF\xBB\xBFid,gender,answer\r\n1,f,カメラ\r\n2,m,\r\n3,m,\"テレビ\r\nラジオ\"\r\n");
    const CRunOutcome<CAnalyzeResult> all = Run({csv}, {.textColumn = "answer"});
    ASSERT_TRUE(all.Ok()) << all.error.message;
    // The header is row 1, so the first answer is labelled 2. Row 3 has no text and gives no
    // document, but still counts in the numbering, which is why the next label is 4.
    EXPECT_EQ(Labels(*all.result), (std::vector<std::string>{csv + ":2", csv + ":4"}));
    const CDocumentSet& set = *all.result->documents;
    // The text column is left out of the variables, and path and folder are added after the
    // table's own columns.
    EXPECT_EQ(set.variables, (std::vector<std::string>{"id", "gender", "path", "folder"}));
    // Document 1 is row 4, because row 3 gave none. Values stand in the order of the variables, so
    // index 1 is the gender and index 3 the folder, "." for a file named directly.
    EXPECT_EQ(set.documents[1].values[1], u"m");
    EXPECT_EQ(set.documents[1].values[3], u".");

    // The text column can also be given by its position from 1: "3" is the answer column. Rows 3
    // and 4 both have the gender m, but only row 4 has a text.
    const CRunOutcome<CAnalyzeResult> men =
        Run({csv}, {.textColumn = "3", .where = {{.name = "gender", .value = "m"}}});
    ASSERT_TRUE(men.Ok()) << men.error.message;
    EXPECT_EQ(Labels(*men.result), (std::vector<std::string>{csv + ":4"}));

    // Groups the two documents of the first, unfiltered run: document 0 has f and gets group 0,
    // document 1 has m and gets group 1. `set` refers into that run's result, which must stay
    // alive until here.
    const CDocumentGroupsResult groups = DocumentGroups(set, "gender");
    EXPECT_EQ(groups.groups.values, (std::vector<std::u16string>{u"f", u"m"}));
    EXPECT_EQ(groups.groups.groupOfDocument, (std::vector<std::uint32_t>{0, 1}));
    EXPECT_EQ(DocumentGroups(set, "age").error,
              "no variable age (the variables: id, gender, path, folder)");
}

TEST_F(DocumentRunTest, ConditionsOnFoldersLinesAndUnknownVariables)
{
    // The outer folder comes first, since mkdir does not create missing parents.
    ASSERT_EQ(::mkdir(m_dir.Path("c").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(m_dir.Path("c/2023").c_str(), 0700), 0);
    const std::string a = m_dir.Write("c/2023/a.txt", "東京\n\n大阪\n");
    const std::string b = m_dir.Write("c/b.txt", "京都\n");
    const std::string root = m_dir.Path("c");
    const struct {
        const char* name;
        CDocumentOptions documents;
        std::vector<std::string> labels;
    } cases[] = {
        {"folder=2023", {.where = {{.name = "folder", .value = "2023"}}}, {a}},
        {"folder!=2023", {.where = {{.name = "folder", .value = "2023", .equal = false}}}, {b}},
        {"lines", {.by = DocumentUnit::Line}, {a + ":1", a + ":3", b + ":1"}},
        {"lines, two conditions",
         {.by = DocumentUnit::Line,
          .where = {{.name = "folder", .value = "2023"}, {.name = "line", .value = "3"}}},
         {a + ":3"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const CRunOutcome<CAnalyzeResult> outcome = Run({root}, test.documents);
        ASSERT_TRUE(outcome.Ok()) << outcome.error.message;
        EXPECT_EQ(Labels(*outcome.result), test.labels);
    }
    // A condition on a name that is no variable ends the run as a usage error that lists the valid
    // names, rather than quietly selecting nothing.
    const CRunOutcome<CAnalyzeResult> unknown =
        Run({root}, {.by = DocumentUnit::Line, .where = {{.name = "gender", .value = "f"}}});
    EXPECT_EQ(unknown.error.kind, RunErrorKind::Usage);
    EXPECT_EQ(unknown.error.message,
              "no variable gender (the variables: file, line, path, folder)");
}

TEST_F(DocumentRunTest, TheLinesOfALargeTextCutInPartsAreThoseOfOneCut)
{
    // A text of about 3.3 million units is cut in three parts at once (one per million units,
    // up to the jobs). Its lines end in LF, CR LF and CR, some blank or empty, the last without
    // an end; the pad before the first line is chosen so that the first part's even share ends
    // between the CR and the LF of a CR LF, which must stay one line end.
    const std::u16string lines[] = {u"カメラ\r\n", u"\r\n",       u"テレビ ラジオ\n", u"  \n",
                                    u"大阪\r",     u"\u3000\r\n", u"京都\n"};
    std::u16string body;
    // The size is checked before a whole line is appended, so the body never ends inside a line
    // end.
    for (int i = 0; body.size() < 3'300'000; ++i) body += lines[i % 7];
    body += u"最後";
    std::u16string text;
    // One more pad unit moves the first share's end back by one unit or none relative to the body,
    // because the share itself grows by a third of a unit. The search therefore cannot step over a
    // CR LF, and as the lines repeat every seven, it soon meets one.
    for (std::size_t pad = 0;; ++pad) {
        text = std::u16string(pad, u'x') + body;
        const std::size_t share = text.size() / 3;
        if (text[share - 1] == u'\r' && text[share] == u'\n') break;
    }
    const std::string path = m_dir.WriteUtf16("large.txt", text);
    const CCorpusFile file{.path = path};
    const CDocumentReading reading = ReadDocuments(std::span<const CCorpusFile>(&file, 1), {}, {},
                                                   {.by = DocumentUnit::Line}, {.jobs = 4});
    // The same text cut in one go gives the expected lines; a CR LF taken as two ends would shift
    // the numbers of all later lines.
    const std::vector<CTextPiece> expected = CutText(text, DocumentUnit::Line);
    ASSERT_EQ(reading.set.documents.size(), expected.size());
    ASSERT_EQ(reading.documentFiles.size(), expected.size());
    // Looked up by name, so that the checks do not depend on where these variables stand among the
    // values.
    const std::size_t fileIndex = reading.set.VariableIndex("file");
    const std::size_t lineIndex = reading.set.VariableIndex("line");
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const CDocument& document = reading.set.documents[i];
        const CCorpusFile& documentFile = reading.documentFiles[i];
        ASSERT_EQ(document.line, expected[i].line);
        EXPECT_EQ(document.label, path + ':' + std::to_string(expected[i].line));
        EXPECT_EQ(documentFile.path, document.label);
        EXPECT_EQ(document.values[lineIndex], Utf16(std::to_string(expected[i].line)));
        EXPECT_EQ(document.values[fileIndex], Utf16(path));
        ASSERT_NE(documentFile.read, nullptr);
        ASSERT_EQ(documentFile.read->status, ReadStatus::Ok);
        // A document's text is a stretch of the text its file holds, given by offset and length,
        // so a wrong offset at a join between parts shows here.
        ASSERT_EQ(std::u16string_view(documentFile.read->text)
                      .substr(documentFile.readOffset, documentFile.readLength),
                  expected[i].text);
        // The size counts two bytes for each UTF-16 unit of the line without its line end: カメラ has
        // 3 units, so 6 bytes.
        EXPECT_EQ(documentFile.size, static_cast<long long>(expected[i].text.size() * 2));
    }
}

TEST_F(DocumentRunTest, AMissingTextColumnNamesTheColumnsFound)
{
    const std::string csv = m_dir.Write("s.csv", "id,性別\n1,女性\n");
    const CRunOutcome<CAnalyzeResult> outcome = Run({csv}, {.textColumn = "answer"});
    // A missing text column is an error of the input, since it depends on the table's header,
    // whereas an unknown variable in a condition is one of usage.
    EXPECT_EQ(outcome.error.kind, RunErrorKind::Input);
    EXPECT_EQ(outcome.error.message, csv + ": column answer not found (the columns: id, 性別)");
}

}  // namespace
}  // namespace veldane
