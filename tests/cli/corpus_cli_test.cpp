// SPDX-License-Identifier: GPL-3.0-or-later
// veldane-cli over several inputs: merging, folders, the new formats, filters, kwic and the
// failures of a corpus run, through the built program.
#include <gtest/gtest.h>

#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <string>
#include <vector>

#include "cli/process_io.h"
#include "tests/cli/cli_process.h"

namespace veldane {

namespace {

// Two texts whose keywords follow from the README's example: a.txt (UTF-16LE) holds 東京タワー
// twice, ABC123, 店がある, 近く and 高い; b.txt (UTF-8) holds 東京の店, ABC123, 店がある and
// 東京タワー once each.
constexpr std::u16string_view kTextA =
    u"東京タワーは高い。東京タワーの近くに、ABC123という店がある。";
// Offsets in the expected JSON follow from the two texts, counted in characters from 0: here 東京の店
// is at 0, ABC123 at 5, 店がある at 12 and 東京タワー at 17. In kTextA 東京タワー is at 0 and 9, 高い at 6, 近く at
// 15, ABC123 at 19 and 店がある at 28. Changing a character moves these numbers and the columns that
// kwic prints.
constexpr std::string_view kTextB = "東京の店。ABC123は店がある。東京タワー";

// Gives each test its own copy of the two inputs, since gtest builds a new fixture object per
// test. Expected outputs below are computed from exactly these two files, so a test that needs
// other text writes further files and leaves these alone.
class CCorpusCliTest : public CCliTest {
protected:
    // Writes one text as UTF-16LE and the other as UTF-8, so each merged run also has to bring two
    // encodings to the same keywords: ABC123 from both files must end up as one entry with
    // frequency 2.
    void SetUp() override
    {
        m_a = WriteUtf16("a.txt", kTextA);
        m_b = Write("b.txt", kTextB);
    }

    // Paths as handed to the program; they appear unchanged in its output and messages, which is
    // why expected strings are built from them.
    std::string m_a;
    std::string m_b;
};

// The merged list: frequencies summed, documents counted, in the counting order of the six
// distinct texts.
const std::string kMergedTsv =
    "東京タワー\t複合語\t5\t3\n"
    "ABC123\t半角英字\t6\t2\n"
    "店がある\t複合語\t4\t2\n"
    "東京の店\t複合語\t4\t1\n"
    "近く\t複合語\t2\t1\n"
    "高い\t複合語\t2\t1\n";

// Merged output is one list for all inputs, while --per-file repeats the path before each keyword.
// A position in merged JSON is a pair of document index and offset: [1, 17] is 東京タワー in the second
// input. With a single input the pair shrinks to the bare offset, and "segmented" appears in place
// of "files".
TEST_F(CCorpusCliTest, SeveralInputsAreMergedInEveryFormat)
{
    const std::string a = m_a;
    const std::string b = m_b;
    // The raw bytes of a.txt, still UTF-16LE, to be piped in for the "-" case. The result must
    // equal the run that opens the file, so standard input goes through the same recognition of
    // the encoding.
    const std::string utf16a = ReadAll(a);
    // Equal frequencies are listed in text order, which explains the rows: in the second file all
    // four keywords occur once, yet ABC123 comes before 東京タワー. The csv case expects CR LF line
    // ends, the others LF.
    const struct {
        const char* name;
        std::vector<std::string> args;
        // Bytes for the program's standard input; empty except in the case that names "-" as an
        // input.
        std::string input;
        std::string out;
    } cases[] = {
        {"tsv", {"analyze", a, b}, "", kMergedTsv},
        {"standard input among the inputs", {"analyze", "-", b}, utf16a, kMergedTsv},
        {"documents and header",
         {"analyze", "--documents", "--header", a, b},
         "",
         "text\tkind\tlength\tfrequency\tdocuments\n"
         "東京タワー\t複合語\t5\t3\t2\n"
         "ABC123\t半角英字\t6\t2\t2\n"
         "店がある\t複合語\t4\t2\t2\n"
         "東京の店\t複合語\t4\t1\t1\n"
         "近く\t複合語\t2\t1\t1\n"
         "高い\t複合語\t2\t1\t1\n"},
        {"csv with mark",
         {"analyze", "--format", "csv", "--bom", "--top", "2", a, b},
         "",
         "\xEF\xBB\xBF東京タワー,複合語,5,3\r\nABC123,半角英字,6,2\r\n"},
        {"json",
         {"analyze", "--format", "json", "--min-documents", "2", a, b},
         "",
         "{\"files\": [\"" + a + "\", \"" + b +
             "\"], "
             // The sizes of the whole list before --min-documents: 10 tokens in 6 types.
             R"("sizes": {"corpus": {"tokens": 10, "types": 6, "documents": 2}, "N": 10}, )"
             "\"keywords\": ["
             R"({"text": "東京タワー", "kind": 11, "length": 5, "frequency": 3, "documents": 2, )"
             R"("positions": [[0, 0], [0, 9], [1, 17]]}, )"
             R"({"text": "ABC123", "kind": 5, "length": 6, "frequency": 2, "documents": 2, )"
             R"("positions": [[0, 19], [1, 5]]}, )"
             R"({"text": "店がある", "kind": 11, "length": 4, "frequency": 2, "documents": 2, )"
             R"("positions": [[0, 28], [1, 12]]}]})"
             "\n"},
        {"jsonl",
         {"analyze", "--format", "jsonl", "--positions", "--max-frequency", "1", a, b},
         "",
         R"({"text": "東京の店", "kind": 11, "length": 4, "frequency": 1, "documents": 1, )"
         R"("positions": [[1, 0]]})"
         "\n"
         R"({"text": "近く", "kind": 11, "length": 2, "frequency": 1, "documents": 1, )"
         R"("positions": [[0, 15]]})"
         "\n"
         R"({"text": "高い", "kind": 11, "length": 2, "frequency": 1, "documents": 1, )"
         R"("positions": [[0, 6]]})"
         "\n"},
        {"words",
         {"analyze", "--format", "words", "--sort", "text", a, b},
         "",
         "ABC123\n店がある\n東京の店\n東京タワー\n近く\n高い\n"},
        {"per file",
         {"analyze", "--per-file", "--header", "--min-length", "5", a, b},
         "",
         "path\ttext\tkind\tlength\tfrequency\n" + a + "\t東京タワー\t複合語\t5\t2\n" + a +
             "\tABC123\t半角英字\t6\t1\n" + b + "\tABC123\t半角英字\t6\t1\n" + b +
             "\t東京タワー\t複合語\t5\t1\n"},
        {"per file jsonl",
         {"analyze", "--per-file", "--format", "jsonl", "--search", "タワー", a, b},
         "",
         "{\"file\": \"" + a +
             R"(", "text": "東京タワー", "kind": 11, "length": 5, "frequency": 2})"
             "\n{\"file\": \"" +
             b +
             R"(", "text": "東京タワー", "kind": 11, "length": 5, "frequency": 1})"
             "\n"},
        {"one input keeps its JSON, filtered",
         {"analyze", "--format", "json", "--kind", "latin", a},
         "",
         R"({"segmented": "東京|タワー|は|高|い|。|東京|タワー|の|近|くに|、|ABC|123|という|店|がある|。|", )"
         R"("sizes": {"corpus": {"tokens": 6, "types": 5, "documents": 1}, "N": 6}, )"
         R"("keywords": [{"text": "ABC123", "kind": 5, "length": 6, "frequency": 1, )"
         R"("positions": [19]}]})"
         "\n"},
    };
    for (const auto& c : cases) {
        // Puts the case name into every failure message of this round, since all cases share the
        // same lines of checks.
        SCOPED_TRACE(c.name);
        const CRun run = Run(c.args, c.input);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
        // Standard error must stay empty as well: a successful run without --verbose prints no
        // notes, even when an encoding had to be recognised.
        EXPECT_EQ(run.err, "");
    }
}

// Filters pick from the merged list, the sort orders what is left, and --top cuts last. So "--sort
// frequency --ascending --top 3" gives the three rarest keywords rather than the three most
// frequent turned round.
TEST_F(CCorpusCliTest, FiltersAndSortsWithTheWindowsMeaning)
{
    // Covers a byte order mark, CR LF, an empty line and LF in one file. If the mark or the CR
    // stayed attached to 近く, the word would not match and would show up in the "stop words" case.
    // There --max-frequency 1 leaves 東京の店, 近く and 高い, and the stop words remove the last two.
    const std::string stopWords = Write("stop.txt", "\xEF\xBB\xBF近く\r\n\r\n高い\n");
    // In the suffix case 店がある contains 店 too, but at its start, so 東京の店 alone remains. Ties keep
    // the text order when the direction is ascending: 東京の店, 近く, 高い. A kind may be given by name or
    // number, 11 being the 複合語 of the expected rows, and kind 5 sorts before 11. A --top of 0
    // means an empty list, not an unlimited one.
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {"suffix: the first occurrence must end the keyword",
         {"--search", "店", "--match", "suffix"},
         "東京の店\t複合語\t4\t1\n"},
        {"prefix",
         {"--search=東京", "--match=prefix"},
         "東京タワー\t複合語\t5\t3\n東京の店\t複合語\t4\t1\n"},
        {"exact", {"--search", "近く", "--match", "exact"}, "近く\t複合語\t2\t1\n"},
        {"length bounds inclusive",
         {"--min-length", "4", "--max-length", "4"},
         "店がある\t複合語\t4\t2\n東京の店\t複合語\t4\t1\n"},
        {"kinds by any name",
         {"--kind", "半角英字,11", "--min-frequency", "2"},
         "東京タワー\t複合語\t5\t3\nABC123\t半角英字\t6\t2\n店がある\t複合語\t4\t2\n"},
        {"stop words",
         {"--stop-words", stopWords, "--max-frequency", "1"},
         "東京の店\t複合語\t4\t1\n"},
        {"frequency descending by default, ties in the analyzer's order",
         {"--sort", "frequency"},
         kMergedTsv},
        {"frequency ascending",
         {"--sort", "frequency", "--ascending", "--top", "3"},
         "東京の店\t複合語\t4\t1\n近く\t複合語\t2\t1\n高い\t複合語\t2\t1\n"},
        {"length, then top", {"--sort", "length", "--top", "1"}, "ABC123\t半角英字\t6\t2\n"},
        {"text descending",
         {"--sort", "text", "--descending", "--top", "2"},
         "高い\t複合語\t2\t1\n近く\t複合語\t2\t1\n"},
        {"kind ascending", {"--sort", "kind", "--top", "1"}, "ABC123\t半角英字\t6\t2\n"},
        {"documents",
         {"--sort", "documents", "--documents", "--top", "4"},
         "東京タワー\t複合語\t5\t3\t2\nABC123\t半角英字\t6\t2\t2\n店がある\t複合語\t4\t2\t2\n"
         "東京の店\t複合語\t4\t1\t1\n"},
        {"top 0", {"--top", "0"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Options are appended after the two paths, so these cases also require that options are
        // accepted behind the operands.
        std::vector<std::string> args = {"analyze", m_a, m_b};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CRun run = Run(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
    }
}

// Builds a small tree in which the order of the files, the default choice of names and both sorts
// of symbolic link can be told from the output alone.
TEST_F(CCorpusCliTest, FoldersAreReadWithRecursiveInPathOrder)
{
    const std::string dir = Path("corpus");
    ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((dir + "/sub").c_str(), 0755), 0);
    // A folder named b beside a file b.txt fixes the sort rule. Comparing whole paths byte by byte
    // puts "b.txt" before "b/a.txt", because '.' is 0x2E and '/' is 0x2F; visiting the folder by
    // name first would give the reverse.
    ASSERT_EQ(::mkdir((dir + "/b").c_str(), 0755), 0);
    Write("corpus/sub/z.txt", kTextB);
    Write("corpus/b.txt", "カタカナ");
    Write("corpus/b/a.txt", "ひらがなとテキスト");
    // Absent from the first case, which has no --glob, and present once "*.md" asks for it.
    Write("corpus/notes.md", "マークダウン");
    // A link back to the folder itself is not followed; a link to a file is read.
    ASSERT_EQ(::symlink(dir.c_str(), (dir + "/loop").c_str()), 0);
    // The linked file is reported under the path of the link, not of its target, and takes its
    // place in the order by that name.
    ASSERT_EQ(::symlink(m_a.c_str(), (dir + "/link.txt").c_str()), 0);
    // Patterns are matched against the file name, since "z*" finds sub/z.txt. In the last case
    // five files are read: 東京タワー occurs twice in link.txt and once each in sub/z.txt and b.txt
    // from the fixture, hence frequency 4 in 3 documents, which just passes --min-documents 3.
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {"byte order of the whole path: '.' before '/'",
         {"analyze", "-r", "--per-file", "--format", "words", "--top", "1", dir},
         dir + "/b.txt\tカタカナ\n" + dir + "/b/a.txt\tテキスト\n" + dir +
             "/link.txt\t東京タワー\n" + dir + "/sub/z.txt\tABC123\n"},
        {"trailing slash kept, glob repeatable",
         {"analyze", "--recursive", "--per-file", "--format", "words", "--glob", "*.md", "--glob",
          "z*", dir + "/"},
         dir + "/notes.md\tマークダウン\n" + dir + "/sub/z.txt\tABC123\n" + dir +
             "/sub/z.txt\t店がある\n" + dir + "/sub/z.txt\t東京の店\n" + dir +
             "/sub/z.txt\t東京タワー\n"},
        {"documents over a folder and a file",
         {"analyze", "-r", "--documents", "--min-documents", "3", dir, m_b},
         "東京タワー\t複合語\t5\t4\t3\nABC123\t半角英字\t6\t3\t3\n店がある\t複合語\t4\t3\t3\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CRun run = Run(c.args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
        // The link that leads back to the folder is passed over silently; a warning about it would
        // fail here.
        EXPECT_EQ(run.err, "");
    }
}

// Status 1 marks input that could not be read, against 2 for bad usage. --keep-going changes what
// is written, not the status: the run still ends with 1, so a script can tell that the list is
// incomplete.
TEST_F(CCorpusCliTest, UnreadableInputsEndTheRunUnlessKeepGoing)
{
    const std::string missing = Path("missing.txt");
    const std::string folder = Path("folder");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    // Three 0xFF bytes exist and can be opened, but are not recognised as text, so this failure
    // arises after opening, unlike the missing file.
    const std::string notText = Write("junk.txt", "\xFF\xFF\xFF");
    const std::string open = "ファイルが開けませんでした。";
    // A merged list depends on all inputs, so a failure leaves standard output empty. Per-file and
    // kwic results are written as the inputs are finished: what precedes the bad file stays, and
    // m_b after it is not reached. The keep-going list numbers only the files it read, so m_b is
    // document 1 in the positions although it was the third argument.
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string out;
        std::string err;
    } cases[] = {
        {"a missing file: no output",
         {"analyze", m_a, missing, m_b},
         "",
         "veldane-cli: " + missing + ": " + open + " (No such file or directory)\n"},
        {"a folder without -r",
         {"analyze", m_a, folder},
         "",
         "veldane-cli: " + folder + ": " + open +
             " (Is a directory; use -r to read the files in a folder)\n"},
        {"keep going: the rest, and the failure said again",
         {"analyze", "--keep-going", "--format", "json", "--top", "1", m_a, missing, m_b},
         "{\"files\": [\"" + m_a + "\", \"" + m_b +
             R"("], "sizes": {"corpus": {"tokens": 10, "types": 6, "documents": 2}, "N": 10}, )"
             R"("keywords": [{"text": "東京タワー", "kind": 11, "length": 5, )"
             R"("frequency": 3, "documents": 2, "positions": [[0, 0], [0, 9], [1, 17]]}]})"
             "\n",
         "veldane-cli: " + missing + ": " + open +
             " (No such file or directory)\n"
             "veldane-cli: 1 input(s) could not be read and are left out\n"},
        {"per file: what came before is written, then the failure",
         {"analyze", "--per-file", "--format", "words", "--top", "1", m_a, notText, m_b},
         m_a + "\t東京タワー\n",
         "veldane-cli: " + notText +
             ": encoding not recognised: likeliest UTF-8, invalid at byte offset 0"},
        {"kwic",
         {"kwic", "ABC123", m_b, missing},
         "東京の店。\tABC123\tは店がある。東京タワー\n",
         "veldane-cli: " + missing + ": " + open + " (No such file or directory)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CRun run = Run(c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, c.out);
        // Compares just the beginning of standard error, because the message on an unrecognised
        // encoding goes on after the part given in the table. The full text is printed when the
        // check fails.
        EXPECT_EQ(run.err.substr(0, c.err.size()), c.err) << run.err;
    }
}

// Wrong options must be caught before any work: status 2, nothing on standard output, and a
// message that names the offending option or value.
TEST_F(CCorpusCliTest, BadUsageExitsWithTwo)
{
    // The value 2147483648 is one more than the largest signed 32-bit integer. In "latin,greek"
    // the first name is valid, so the message has to single out the second. Sort keys belong to a
    // command: "text" is accepted by analyze and refused by kwic.
    const struct {
        const char* name;
        std::vector<std::string> args;
        // The start of the message after the program name; some entries stop in mid-sentence,
        // which leaves the remaining wording free to change.
        std::string message;
    } cases[] = {
        {"top not a number", {"analyze", "--top", "x"}, "invalid value 'x' for --top"},
        {"negative length",
         {"analyze", "--min-length", "-1"},
         "invalid value '-1' for --min-length"},
        {"frequency beyond 32 bits",
         {"analyze", "--max-frequency=2147483648"},
         "invalid value '2147483648' for --max-frequency"},
        {"missing value", {"analyze", "--min-documents"}, "option '--min-documents' needs a value"},
        {"unknown kind", {"analyze", "--kind", "latin,greek"}, "unknown kind 'greek'"},
        {"unknown sort key", {"analyze", "--sort", "position"}, "unknown sort key 'position'"},
        {"unknown kwic sort key", {"kwic", "--sort", "text", "x"}, "unknown sort key 'text'"},
        {"unknown match", {"analyze", "--match", "fuzzy"}, "invalid value 'fuzzy' for --match"},
        {"kwic without KEYWORD", {"kwic"}, "kwic needs a KEYWORD or --substring TEXT"},
        {"empty substring", {"kwic", "--substring", ""}, "invalid value '' for --substring"},
        {"substring for analyze",
         {"analyze", "--substring", "a"},
         "unknown option '--substring' for analyze"},
        {"jobs 0", {"analyze", "--jobs", "0"}, "invalid value '0' for --jobs"},
        {"per-file json", {"analyze", "--per-file", "--format", "json"}, "--per-file cannot"},
        {"header for jsonl", {"analyze", "--header", "--format", "jsonl"}, "--header applies"},
        {"flag with a value", {"analyze", "--documents=yes"}, "option '--documents' takes no"},
        {"kwic option for analyze", {"analyze", "--width", "3"}, "unknown option '--width' for"},
        {"recursive for segment", {"segment", "-r"}, "unknown option '-r' for segment"},
        {"search not UTF-8", {"analyze", "--search", "\xFF"}, "invalid value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CRun run = Run(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        // A search by rfind from position 0 can match at the very start only, so this is a prefix
        // test that does not scan the rest of the message.
        EXPECT_EQ(run.err.rfind("veldane-cli: " + c.message, 0), 0u) << run.err;
    }
}

// Trouble with the stop word file counts as unreadable input, status 1, although the file is named
// by an option.
TEST_F(CCorpusCliTest, StopWordsMustBeReadableUtf8)
{
    // In UTF-8 the byte 0xE9 opens a three-byte sequence, and the newline behind it cannot
    // continue one. The bad sequence therefore starts after "caf", at byte offset 3.
    const std::string latin1 = Write("stop-latin1.txt", "caf\xE9\n");
    const std::string missing = Path("no-stop.txt");
    const CRun notUtf8 = Run({"analyze", "--stop-words", latin1, m_a});
    EXPECT_EQ(notUtf8.status, 1);
    EXPECT_EQ(notUtf8.out, "");
    EXPECT_EQ(notUtf8.err.rfind("veldane-cli: " + latin1 + ": invalid UTF-8 at byte offset 3", 0),
              0u)
        << notUtf8.err;
    const CRun absent = Run({"analyze", "--stop-words", missing, m_a});
    EXPECT_EQ(absent.status, 1);
    // The reason given by the system has to reach the user, not just the fact that opening failed.
    EXPECT_NE(absent.err.find("(No such file or directory)"), std::string::npos) << absent.err;
}

// Each line is left context, keyword and right context, separated by tabs. A plain KEYWORD lists
// occurrences counted as that keyword; --substring looks at the text itself and also finds parts
// of keywords or stretches across punctuation. Finding nothing is no error: the status is 0 and a
// note goes to standard error unless -q is given.
TEST_F(CCorpusCliTest, KwicListsTheCountedOccurrences)
{
    const std::string lines = WriteUtf16("lines.txt", u"前\r\n東京タワー\tは\n東京\rタワー");
    const struct {
        // Columns count from 1, so offset 17 of the second text is shown as 1:18. Sorted by the
        // right context, an empty one comes first, then "の近くに" before "は高い。", which puts column 10
        // ahead of column 1. Contexts may cut into the surrounding keyword: タワー has 東京 on its
        // left. An operand is the KEYWORD unless --substring supplies the text, in which case all
        // operands are paths, even one placed before the option.
        const char* name;
        std::vector<std::string> args;
        std::string out;
        // The default lets cases that expect no note leave this field out.
        std::string err = "";
    } cases[] = {
        {"input order",
         {"kwic", "店がある", m_a, m_b},
         "東京タワーは高い。東京タワーの近くに、ABC123という\t店がある\t。\n"
         "東京の店。ABC123は\t店がある\t。東京タワー\n"},
        {"width, sorted by the left context read outwards",
         {"kwic", "--width", "3", "--sort", "left", "店がある", m_a, m_b},
         "という\t店がある\t。\n23は\t店がある\t。東京\n"},
        {"sorted by the right context, with locations",
         {"kwic", "--sort", "right", "--locations", "--width=4", "東京タワー", m_a, m_b},
         m_b + ":1:18\tがある。\t東京タワー\t\n" + m_a + ":1:10\tは高い。\t東京タワー\tの近くに\n" +
             m_a + ":1:1\t\t東京タワー\tは高い。\n"},
        {"line breaks and tabs as spaces; lines and columns after CR LF and CR",
         {"kwic", "--locations", "東京タワー", lines},
         lines + ":2:1\t前  \t東京タワー\t は 東京 タワー\n"},
        {"colour",
         {"kwic", "--color", "always", "--width", "2", "ABC123", m_b},
         "店。\t\x1B[1;31mABC123\x1B[0m\tは店\n"},
        {"no colour into a file by default",
         {"kwic", "--width", "0", "ABC123", m_b},
         "\tABC123\t\n"},
        {"a keyword that is not counted: a substring of a longer keyword, told where it is",
         {"kwic", "タワー", m_a},
         "",
         "veldane-cli: no keyword 'タワー', but it occurs 2 time(s) inside other keywords: "
         "kwic --substring 'タワー' lists them\n"},
        {"no such keyword",
         {"kwic", "富士山", m_a, m_b},
         "",
         "veldane-cli: no keyword '富士山' and no occurrence of it in the text\n"},
        {"no note when quiet", {"kwic", "-q", "富士山", m_a}, ""},
        {"substring inside compounds, with locations",
         {"kwic", "--substring", "タワー", "--locations", "--width", "2", m_a, m_b},
         m_a + ":1:3\t東京\tタワー\tは高\n" + m_a + ":1:12\t東京\tタワー\tの近\n" + m_b +
             ":1:20\t東京\tタワー\t\n"},
        {"substring sorted by the right context",
         {"kwic", "--sort=right", "--locations", "--width", "2", "--substring=タワー", m_a, m_b},
         m_b + ":1:20\t東京\tタワー\t\n" + m_a + ":1:12\t東京\tタワー\tの近\n" + m_a +
             ":1:3\t東京\tタワー\tは高\n"},
        {"substring across keywords and punctuation",
         {"kwic", "--width", "1", "--substring", "い。東", m_a},
         "高\tい。東\t京\n"},
        {"the operand before --substring is a path",
         {"kwic", m_a, "--substring", "タワー", "--width", "0"},
         "\tタワー\t\n\tタワー\t\n"},
        {"no occurrence of a substring",
         {"kwic", "--substring", "富士山", m_a},
         "",
         "veldane-cli: no occurrence of '富士山'\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CRun run = Run(c.args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
}

// Many small files with few file descriptors allowed: each file is open only while it is read.
TEST_F(CCorpusCliTest, ManyFilesNeedFewDescriptors)
{
    const std::string dir = Path("many");
    ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
    // Far more files than the 24 descriptors allowed below, so keeping each file open until the
    // merge would run out of them.
    constexpr int kFiles = 600;
    for (int i = 0; i < kFiles; ++i) Write("many/" + std::to_string(i) + ".txt", kTextB);
    // Four jobs read at the same time and still have to fit in the limit. All four keywords of the
    // text occur 600 times; the tie is broken by text order, so --top 1 must give ABC123 whichever
    // job finishes first.
    const CRun run = Run({"analyze", "-r", "--jobs", "4", "--documents", "--top", "1", dir}, {},
                         Stdout::File, RLIM_INFINITY, 24);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "ABC123\t半角英字\t6\t600\t600\n");
}

// Time left is worked out from bytes when the total is known, otherwise from files. With 10 of 100
// MB done in 1 s, 90 MB remain, so 0:09, where the file count would give 0:03. With the total at
// -1, 5 of 10 files in 2 s leave 0:02. Minutes are not turned into hours: 199 times 90 s is 17910
// s, shown as 298:30. With nothing done there is no estimate.
TEST(ProgressTextTest, FilesRateAndTimeLeft)
{
    EXPECT_EQ(ProgressText(0, 10, 0, -1, 0.05), "0/10 files, 0.0 MB/s");
    EXPECT_EQ(ProgressText(5, 10, 50'000'000, -1, 2.0), "5/10 files, 25.0 MB/s, 0:02 left");
    EXPECT_EQ(ProgressText(1, 4, 10'000'000, 100'000'000, 1.0), "1/4 files, 10.0 MB/s, 0:09 left");
    EXPECT_EQ(ProgressText(3, 3, 7, 7, 100.0), "3/3 files, 0.0 MB/s, 0:00 left");
    EXPECT_EQ(ProgressText(1, 200, 1, 200, 90.0), "1/200 files, 0.0 MB/s, 298:30 left");
}

TEST(ProgressTextTest, BytesReadOfALargeFile)
{
    // A sixth argument brings in the bytes read of files not yet finished. After 25 MB in 0.5 s
    // the rate is 50 MB/s and the other 75 MB need 1.5 s, shown as 0:02. At 0.9 of 100 MB, less
    // than a hundredth, no time is given. Once everything is read the line says "analysing"
    // instead of a time, and without a known size both the total and the time are missing.
    const struct {
        const char* name;
        long long bytesDone, bytesTotal, bytesRead;
        double seconds;
        const char* line;
    } cases[] = {
        {"nothing read yet", 0, 100'000'000, 0, 0.1, "0/1 files, 0.0/100.0 MB read, 0.0 MB/s"},
        {"a quarter read", 0, 100'000'000, 25'000'000, 0.5,
         "0/1 files, 25.0/100.0 MB read, 50.0 MB/s, 0:02 left"},
        {"all read, analysing", 0, 100'000'000, 100'000'000, 2.0,
         "0/1 files, 100.0/100.0 MB read, 50.0 MB/s, analysing"},
        {"a first hundredth tells no time", 0, 100'000'000, 900'000, 0.1,
         "0/1 files, 0.9/100.0 MB read, 9.0 MB/s"},
        {"size unknown", 0, -1, 3'000'000, 1.0, "0/1 files, 3.0 MB read, 3.0 MB/s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProgressText(0, 1, c.bytesDone, c.bytesTotal, c.seconds, c.bytesRead), c.line);
    }
    // The last argument is the share analysed in percent; when given, it takes the place of the
    // bare "analysing".
    EXPECT_EQ(ProgressText(0, 1, 0, 100'000'000, 2.0, 100'000'000, 45),
              "0/1 files, 100.0/100.0 MB read, 50.0 MB/s, 45% analysed");
    // Files done count as read even before their bytes were counted.
    EXPECT_EQ(ProgressText(2, 4, 50'000'000, 100'000'000, 1.0, 10'000'000),
              "2/4 files, 50.0/100.0 MB read, 50.0 MB/s, 0:01 left");
}

// The progress line goes to standard error when it is a terminal, and is cleared before the
// program ends; --quiet leaves it out, with the notes of --verbose.
TEST_F(CCorpusCliTest, ProgressLineOnATerminalOnly)
{
    const std::string dir = Path("many");
    ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
    for (int i = 0; i < 300; ++i) WriteUtf16("many/" + std::to_string(i) + ".txt", kTextA);
    const std::string outPath = Path("out.txt");
    // Runs the program with a pseudo-terminal as its standard error and returns all that was
    // written there. Standard output goes to outPath, truncated on each run, so results and
    // progress line can be checked apart.
    auto runOnTerminal = [&](std::vector<std::string> args) {
        int terminal = -1;
        // The child gets the terminal as its standard input, output and error; the parent reads
        // the other end through the descriptor stored in terminal.
        const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
        if (pid == 0) {
            ::dup2(::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
            // execv wants writable, null-terminated strings and a null pointer at the end. The
            // pointers refer to program and to the lambda's own copy of args, neither of which may
            // change between here and the call.
            std::vector<char*> argv;
            std::string program = VELDANE_CLI_PATH;
            argv.push_back(program.data());
            for (std::string& arg : args) argv.push_back(arg.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        std::string err;
        char buffer[4096];
        // Reads to the end before waiting for the child: with nobody reading, a full terminal
        // buffer would block the child and waitpid would never return. On Linux the end shows as
        // an error (EIO) once the child has closed its side, so every error but EINTR ends the
        // loop like an end of file.
        for (;;) {
            const ssize_t n = ::read(terminal, buffer, sizeof buffer);
            if (n > 0) {
                err.append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                break;
            }
        }
        int status = 0;
        EXPECT_EQ(::waitpid(pid, &status, 0), pid);
        // Also catches a failed execv, for which the child exits with 127.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        ::close(terminal);
        return err;
    };
    const std::string shown =
        runOnTerminal({"analyze", "-r", "--jobs", "1", "--documents", "--top", "1", dir});
    // Each of the 300 files holds 東京タワー twice, hence 600 occurrences in 300 documents.
    EXPECT_EQ(ReadAll(outPath), "東京タワー\t複合語\t5\t600\t300\n");
    // Whether a line appears depends on the speed of the machine, so both outcomes are accepted,
    // but each is checked in full.
    if (shown.find(" files, ") != std::string::npos) {
        // The clearing sequence is four bytes: carriage return, ESC, '[' and 'K', which erases to
        // the end of the line. Its last occurrence must begin four bytes before the end, so
        // nothing may be written to the terminal after it.
        EXPECT_EQ(shown.rfind("\r\x1B[K"), shown.size() - 4) << "the line is cleared at the end";
    } else {
        // A run faster than the first tenth of a second shows nothing.
        EXPECT_EQ(shown, "");
    }
    // With both options given --quiet wins: neither progress nor the notes of --verbose may
    // appear.
    const std::string quiet =
        runOnTerminal({"analyze", "-r", "--quiet", "--verbose", "--jobs", "1", dir});
    EXPECT_EQ(quiet, "");

    // One file of more than 50 MB: the line tells its bytes, not "0/1 files" alone.
    std::u16string large;
    int lines = 0;
    // Each line is 15 UTF-16 units, or 30 bytes, so the loop stops after 1,733,334 lines with
    // 52,000,020 bytes. ABC123 occurs once a line, which makes the line count the expected
    // frequency; 店がある has the same count but follows it in text order.
    for (; large.size() * 2 < 52'000'000; ++lines) large += u"ABC123という店がある。\n";
    const std::string big = WriteUtf16("big.txt", large);
    const std::string one = runOnTerminal({"analyze", "--top", "1", big});
    EXPECT_EQ(ReadAll(outPath), "ABC123\t半角英字\t6\t" + std::to_string(lines) + "\n");
    if (one.find(" files, ") != std::string::npos) {
        EXPECT_NE(one.find("0/1 files, "), std::string::npos) << one;
        EXPECT_NE(one.find(" MB read, "), std::string::npos) << one;
        EXPECT_EQ(one.rfind("\r\x1B[K"), one.size() - 4) << "the line is cleared at the end";
    }
}

// The first console example of the corpus page (docs/corpus.md), run from the top of the source
// tree: each "$ veldane-cli ..." line (arguments without quotes) must print exactly the lines below
// it, with status 0.
TEST_F(CCliTest, CorpusPageExampleIsTrue)
{
    const std::string page = ReadAll(VELDANE_SOURCE_DIR "/docs/corpus.md");
    // The opening fence with its newline is 11 characters long, which is the 11 added to begin
    // below to reach the first line of the example.
    const std::size_t begin = page.find("```console\n");
    ASSERT_NE(begin, std::string::npos);
    const std::size_t end = page.find("```\n", begin + 11);
    ASSERT_NE(end, std::string::npos);
    const std::string example = page.substr(begin + 11, end - begin - 11);
    // Set before the first Run, so that relative paths in the documented commands are found from
    // the top of the source tree.
    m_workingDirectory = VELDANE_SOURCE_DIR;
    std::size_t commands = 0;
    std::size_t at = 0;
    // At the head of each round at stands on the start of a command line; the inner loop has
    // consumed all output lines of the command before.
    while (at < example.size()) {
        const std::size_t lineEnd = example.find('\n', at);
        const std::string command = example.substr(at, lineEnd - at);
        at = lineEnd + 1;
        // Fails on text ahead of the first command and on commands for other programs. It is an
        // ASSERT because the splitting below relies on this prefix.
        ASSERT_EQ(command.rfind("$ veldane-cli ", 0), 0u) << command;
        std::string expected;
        // Everything up to the next line starting with "$ " is expected output, newlines included.
        // A documented output line that itself begins with "$ " would be taken for a command.
        while (at < example.size() && example.compare(at, 2, "$ ") != 0) {
            const std::size_t next = example.find('\n', at) + 1;
            expected += example.substr(at, next - at);
            at = next;
        }
        std::vector<std::string> args;
        std::size_t word = std::string("$ veldane-cli ").size();
        while (word < command.size()) {
            // For the last word find returns npos, and the minimum turns that into the end of the
            // command; word then moves past the end and the loop stops. Words are split at single
            // spaces, so two in a row would yield an empty argument.
            const std::size_t space = std::min(command.find(' ', word), command.size());
            args.push_back(command.substr(word, space - word));
            word = space + 1;
        }
        SCOPED_TRACE(command);
        const CRun run = Run(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, expected);
        ++commands;
    }
    // Without a lower bound an emptied example would pass, as the loop would run no command at
    // all. Shortening the page's example below four commands needs a change here too.
    EXPECT_GE(commands, 4u);
}

}  // namespace

}  // namespace veldane
