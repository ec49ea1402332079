// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/cli_app.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "engine/keyword_analyzer.h"
#include "report/keyword_table.h"
#include "tests/cli/cli_process.h"
#include "tests/support/temp_dir.h"
#include "text/utf8.h"

namespace veldane {

namespace {

using namespace std::string_literals;

// A text whose keywords follow from the counting rules by hand: five half-width letter words kept
// apart by commas (so that no letter pair joins), "ab" twice. Five distinct keywords make two
// buckets; the sums of the units decide: ab and ba (195, 195) fall in bucket 0, abc, ac and zz
// (294, 196, 244) in bucket 1.
constexpr std::u16string_view kLetters = u"ab,ba,abc,ac,zz,ab";

// The columns are keyword, kind, length in code units and frequency, with no header row. Rows come
// bucket by bucket, not by alphabet or length: ba stands before abc, and abc, the longest, before
// ac.
const std::string kLettersTsv =
    "ab\t半角英字\t2\t2\n"
    "ba\t半角英字\t2\t1\n"
    "abc\t半角英字\t3\t1\n"
    "ac\t半角英字\t2\t1\n"
    "zz\t半角英字\t2\t1\n";

// Positions are offsets from 0 in the input text and count the commas: "ab,ba,abc" puts ba at 3
// and abc at 6, and the second ab starts at 16. Kind 5 is the number of the kind that the TSV
// spells out. The final newline is an ordinary literal because a raw one would keep the backslash
// and the n as two characters.
const std::string kLettersJson =
    // 6 tokens (ab twice, ba, abc, ac, zz) in 5 types.
    R"({"segmented": "ab|,|ba|,|abc|,|ac|,|zz|,|ab|", )"
    R"("sizes": {"corpus": {"tokens": 6, "types": 5, "documents": 1}, "N": 6}, "keywords": [)"
    R"({"text": "ab", "kind": 5, "length": 2, "frequency": 2, "positions": [0, 16]}, )"
    R"({"text": "ba", "kind": 5, "length": 2, "frequency": 1, "positions": [3]}, )"
    R"({"text": "abc", "kind": 5, "length": 3, "frequency": 1, "positions": [6]}, )"
    R"({"text": "ac", "kind": 5, "length": 2, "frequency": 1, "positions": [10]}, )"
    R"({"text": "zz", "kind": 5, "length": 2, "frequency": 1, "positions": [13]}]})"
    "\n";

// Gives the UTF-8 bytes without a byte-order mark. A test that wants the mark puts EF BB BF in
// front itself, so both forms come from one text.
std::string Utf8(std::u16string_view text)
{
    std::string out;
    AppendUtf8(out, text);
    return out;
}

// One text enters as UTF-16 and as UTF-8, from a file, through "-" and with FILE left out. Each
// route has to end in one of the same three outputs, so a difference between routes shows up as a
// failure of the named case.
TEST_F(CCliTest, AnalyzePrintsTsvAndJsonInTheAnalyzersOrder)
{
    const std::string file = WriteUtf16("letters.txt", kLetters);
    const std::string utf8File = Write("letters-utf8.txt", Utf8(kLetters));
    const std::string utf8MarkFile = Write("letters-mark.txt", "\xEF\xBB\xBF" + Utf8(kLetters));
    // The file's bytes are read back for the standard input cases, so both routes feed the program
    // identical UTF-16 input, including whatever WriteUtf16 puts at the start.
    const std::string utf16Bytes = ReadAll(file);
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        // Compared whole. The text of segment ends with its last bar and no newline, whereas the
        // TSV and JSON end with one.
        std::string out;
    } cases[] = {
        {"tsv is the default", {"analyze", file}, "", kLettersTsv},
        {"tsv", {"analyze", "--format", "tsv", file}, "", kLettersTsv},
        {"json", {"analyze", "--format", "json", file}, "", kLettersJson},
        {"json, option after FILE", {"analyze", file, "--format=json"}, "", kLettersJson},
        {"standard input", {"analyze"}, utf16Bytes, kLettersTsv},
        {"dash is standard input", {"analyze", "--format", "json", "-"}, utf16Bytes, kLettersJson},
        {"UTF-8", {"analyze", "--utf8", utf8File}, "", kLettersTsv},
        {"UTF-8 with mark",
         {"analyze", "--utf8", "--format", "json", utf8MarkFile},
         "",
         kLettersJson},
        {"UTF-8 standard input", {"analyze", "--utf8"}, Utf8(kLetters), kLettersTsv},
        {"segment", {"segment", file}, "", "ab|,|ba|,|abc|,|ac|,|zz|,|ab|"},
        {"segment UTF-8",
         {"segment", "--utf8", "-"},
         Utf8(kLetters),
         "ab|,|ba|,|abc|,|ac|,|zz|,|ab|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // For cases that name a file the input is empty, so a program that read standard input
        // instead of the file would print no keywords and fail here.
        const CRun run = Run(c.args, c.input);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
    }
}

TEST_F(CCliTest, JapaneseCompound)
{
    // The honorific prefix moves onto 茶, and the joining passes make one compound of the rest.
    const std::string file = WriteUtf16("tea.txt", u"お茶を飲む");

    // The two commands show different stages. The keyword is the joined compound of 5 units, while
    // segment prints the pieces before joining, and there the prefix お stays as a piece of its own
    // although お茶 already contains it: the pieces add up to 6 characters for a text of 5.
    EXPECT_EQ(Run({"analyze", file}).out, "お茶を飲む\t複合語\t5\t1\n");
    EXPECT_EQ(Run({"segment", file}).out, "お|お茶|を|飲|む|");
    // The JSON carries both stages at once: the unjoined pieces in "segmented", and the compound
    // at position 0 in "keywords". The counts follow the compound, so five pieces make 1 token.
    EXPECT_EQ(
        Run({"analyze", "--format", "json", file}).out,
        R"({"segmented": "お|お茶|を|飲|む|", "sizes": {"corpus": {"tokens": 1, "types": 1, "documents": 1}, "N": 1}, "keywords": [)"
        R"({"text": "お茶を飲む", "kind": 11, "length": 5, "frequency": 1, "positions": [0]}]})"
        "\n");
}

TEST_F(CCliTest, SurrogatesAndControlCharacters)
{
    // ab, a lone high surrogate, a tab (dropped like a space), cd, then U+1F600 as a pair.
    const std::u16string text{u'a', u'b', char16_t{0xD800}, u'\t',
                              u'c', u'd', char16_t{0xD83D}, char16_t{0xDE00}};
    const std::string file = WriteUtf16("surrogates.txt", text);
    EXPECT_EQ(
        Run({"analyze", "--format", "json", file}).out,
        "{\"segmented\": \"ab|\\ud800|cd|\xF0\x9F\x98\x80|\", "
        R"("sizes": {"corpus": {"tokens": 2, "types": 2, "documents": 1}, "N": 2}, "keywords": [)"
        R"({"text": "ab", "kind": 5, "length": 2, "frequency": 1, "positions": [0]}, )"
        R"({"text": "cd", "kind": 5, "length": 2, "frequency": 1, "positions": [4]}]})"
        "\n");
    // Plain text has no escape to fall back on, so the lone surrogate becomes U+FFFD (EF BF BD).
    // The pair is written as in the JSON.
    EXPECT_EQ(Run({"segment", file}).out, "ab|\xEF\xBF\xBD|cd|\xF0\x9F\x98\x80|");

    // Quotes and CR LF are breaks, the backslash and U+0001 other characters: no keyword.
    const std::string controls =
        WriteUtf16("controls.txt", std::u16string(u"\"A\\B\"\r\n") + char16_t{1});
    // The raw literal holds the JSON escapes exactly as they are printed: the quote, the
    // backslash, CR LF and U+0001 must all be escaped for the output to be valid JSON. A and B
    // stand alone and make no keyword, so tokens and types are 0, but the text still counts as 1
    // document.
    EXPECT_EQ(
        Run({"analyze", "--format", "json", controls}).out,
        R"({"segmented": "\"|A|\\|B|\"\r\n|\u0001|", )"
        R"("sizes": {"corpus": {"tokens": 0, "types": 0, "documents": 1}, "N": 0}, "keywords": []})"
        "\n");
    // With no keywords the TSV is empty, without even a blank line.
    EXPECT_EQ(Run({"analyze", controls}).out, "");
}

// The same text in every encoding gives the UTF-16LE file's output; --verbose names what was
// read, and the window's reading of FF FE stays as it was.
TEST_F(CCliTest, ReadsEveryEncodingAndTellsWhichOnRequest)
{
    // Each encoding below has to decode to this sentence. の and the punctuation separate the
    // keywords, so 東京タワー is found twice and 近く once.
    const std::string expected = "東京タワー\t複合語\t5\t2\n近く\t複合語\t2\t1\n";
    const std::string utf8 = "東京タワーの近く、東京タワー。";
    // The same text in CP932, EUC-JP, ISO-2022-JP and UTF-16BE, byte for byte.
    const std::string cp932 =
        "\x93\x8C\x8B\x9E\x83\x5E\x83\x8F\x81\x5B\x82\xCC\x8B\xDF\x82\xAD\x81\x41\x93\x8C"
        "\x8B\x9E\x83\x5E\x83\x8F\x81\x5B\x81\x42";
    const std::string eucJp =
        "\xC5\xEC\xB5\xFE\xA5\xBF\xA5\xEF\xA1\xBC\xA4\xCE\xB6\xE1\xA4\xAF\xA1\xA2\xC5\xEC"
        "\xB5\xFE\xA5\xBF\xA5\xEF\xA1\xBC\xA1\xA3";
    // ESC $ B switches to two-byte characters and ESC ( B back to ASCII. Every byte is below 0x80,
    // so the same bytes are also valid UTF-8. The detection case passes only when the escapes are
    // given more weight than that.
    const std::string iso2022jp = "\x1B$BEl5~%?%o!<$N6a$/!\"El5~%?%o!<!#\x1B(B";
    std::string utf16be = "\xFE\xFF";
    for (char16_t unit : u"東京タワーの近く、東京タワー。") {
        // The loop runs over the array of the literal, which includes its terminating zero.
        // Without this break the file would end in an extra U+0000.
        if (unit == 0) break;
        // High byte first, to match the mark FE FF: 東 is U+6771 and becomes 67 71.
        utf16be.push_back(static_cast<char>(unit >> 8));
        utf16be.push_back(static_cast<char>(unit & 0xFF));
    }
    const struct {
        const char* name;
        std::string bytes;
        std::vector<std::string> options;
        std::string note;  // what --verbose tells
    } cases[] = {
        {"UTF-16LE with mark",
         CTempDir::Utf16LeBytes(u"東京タワーの近く、東京タワー。"),
         {},
         "utf-16le (detected)"},
        {"UTF-8", utf8, {}, "utf-8 (detected)"},
        {"UTF-8 with mark", "\xEF\xBB\xBF" + utf8, {}, "utf-8 (detected)"},
        {"UTF-16BE with mark", utf16be, {}, "utf-16be (detected)"},
        {"CP932", cp932, {}, "cp932 (detected)"},
        {"EUC-JP", eucJp, {}, "euc-jp (detected)"},
        {"ISO-2022-JP", iso2022jp, {}, "iso-2022-jp (detected)"},
        {"CP932 named", cp932, {"--encoding", "shift_jis"}, "cp932"},
        {"EUC-JP named", eucJp, {"--encoding=euc-jp"}, "euc-jp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same name is written anew for each case, so the file name gives detection no hint
        // and the bytes alone decide.
        const std::string file = Write("text.txt", c.bytes);
        std::vector<std::string> args = {"analyze", "--verbose"};
        // The options go in before the file name. For the detected cases the list is empty and the
        // command line has no encoding at all.
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(file);
        const CRun run = Run(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, expected);
        // The note says "(detected)" just for encodings the program worked out itself. One named
        // on the command line is shown without it and under its main name, so shift_jis is
        // reported as cp932. The note goes to standard error, which keeps the table on standard
        // output unchanged.
        EXPECT_EQ(run.err, "veldane-cli: " + file + ": read as " + c.note + "\n");
    }
}

TEST_F(CCliTest, InvalidBytesCanBeReplacedAndTextNormalised)
{
    // All input comes through standard input, which is why kwic gives that as the file name. A
    // lone CP932 lead byte turns into one U+FFFD, and FF FF into two, one for each byte. In the
    // kwic case columns count from 1 in the folded text: debian takes 1 to 6, を使う。 takes 7 to 10,
    // so the second hit is at column 11. Its right context has two characters instead of three
    // because the text ends there.
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        std::string out;
    } cases[] = {
        {"replace",
         {"segment", "--encoding", "cp932", "--invalid", "replace"},
         "ab\x81",
         "ab|\xEF\xBF\xBD|"},
        {"replace under detection",
         {"segment", "--invalid=replace"},
         "\xFF\xFF",
         "\xEF\xBF\xBD\xEF\xBF\xBD|"},
        {"half-width katakana normalised",
         {"analyze", "--normalize", "nfkc"},
         "ｶﾀｶﾅとＡＢＣ",
         "ABC\t半角英字\t3\t1\nカタカナ\t複合語\t4\t1\n"},
        {"case folded: three spellings are one keyword",
         {"analyze", "--normalize", "nfkc_cf"},
         "Debianを使う。debianも。ＤＥＢＩＡＮだ。",
         "debian\t半角英字\t6\t3\n使う\t複合語\t2\t1\n"},
        {"case folded search string",
         {"analyze", "--normalize=nfkc_cf", "--search", "DEB"},
         "Debianを使う。UbuntuとDEBIAN。",
         "debian\t半角英字\t6\t2\n"},
        {"case folded keyword of kwic, at the folded positions",
         {"kwic", "--normalize", "nfkc_cf", "--width", "3", "--locations", "ＤＥＢＩＡＮ"},
         "ＤＥＢＩＡＮを使う。Debianも。",
         "standard input:1:1\t\tdebian\tを使う\nstandard input:1:11\t使う。\tdebian\tも。\n"},
        {"none is the text as decoded",
         {"analyze", "--normalize", "none"},
         "Debianとdebian",
         "Debian\t半角英字\t6\t1\ndebian\t半角英字\t6\t1\n"},
        {"empty input is the empty text", {"analyze"}, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CRun run = Run(c.args, c.input);
        // Replaced bytes are not an error: the program ends with 0, whereas the same broken CP932
        // input without --invalid replace ends with 1 in the next test.
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
    }
}

TEST_F(CCliTest, UnreadableInputFailsWithTheLoadersMessage)
{
    const std::string missing = Path("missing.txt");
    const std::string folder = Path("folder");
    // On Linux a folder can be opened for reading and fails only when it is read. The folder cases
    // require the same message as for a missing file, so both points of failure must lead to it.
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    // The literal is split because a hex escape takes in every hex digit that follows: in one
    // piece, \xBF would run on into abc.
    const std::string utf8 = Write("utf8.txt",
                                   "\xEF\xBB\xBF"
                                   "abc");
    // Binary data with one NUL byte, which alone does not make UTF-16.
    std::string binary = "\x00\x01"s;
    // The s suffix on the literal above keeps its leading NUL, at which a plain C string would
    // end. With the two bytes added below, the file has 2 + 256 + 2 = 260 bytes and a single NUL.
    for (int i = 0; i < 64; ++i) binary += "\xFD\xFE\xFF\x80";
    const std::string junk = Write("junk.bin", binary + "\xA0\xFD");
    const std::string kOpen = "ファイルが開けませんでした。";
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        std::string err;  // the start of standard error
    } cases[] = {
        {"missing file", {"analyze", missing}, "", "veldane-cli: " + missing + ": " + kOpen},
        {"missing file, UTF-8",
         {"analyze", "--utf8", missing},
         "",
         "veldane-cli: " + missing + ": " + kOpen},
        {"missing file, segment",
         {"segment", missing},
         "",
         "veldane-cli: " + missing + ": " + kOpen},
        {"folder", {"analyze", folder}, "", "veldane-cli: " + folder + ": " + kOpen},
        {"folder, UTF-8",
         {"segment", "--utf8", folder},
         "",
         "veldane-cli: " + folder + ": " + kOpen},
        {"junk",
         {"segment", "-"},
         "\xFF",
         "veldane-cli: standard input: encoding not recognised: likeliest UTF-8, invalid at byte "
         "offset 0 (line 1, column 1): byte that begins no sequence; tried UTF-8"},
        {"binary file with one NUL byte",
         {"analyze", junk},
         "",
         "veldane-cli: " + junk + ": encoding not recognised: likeliest "},
        {"UTF-8 mark on a UTF-16 file",
         {"analyze", "--encoding", "utf-16le", utf8},
         "",
         "veldane-cli: " + utf8 + ": UTF-8 byte-order mark"},
        {"truncated sequence",
         {"analyze", "--utf8"},
         "ab\xE3\x81",
         "veldane-cli: standard input: invalid UTF-8 at byte offset 2 (line 1, column 3): "
         "incomplete sequence\n"},
        {"overlong after a line",
         {"analyze", "--utf8"},
         "\xEF\xBB\xBF"
         "a\nbc\xC0\xAF",
         "veldane-cli: standard input: invalid UTF-8 at byte offset 7 (line 2, column 3): "
         "overlong"},
        {"surrogate",
         {"segment", "--utf8"},
         "x\xED\xA0\x80",
         "veldane-cli: standard input: invalid UTF-8 at byte offset 1 (line 1, column 2): "
         "encoded surrogate\n"},
        {"above U+10FFFF",
         {"analyze", "--utf8", "-"},
         "日本\xF4\x90\x80\x80",
         "veldane-cli: standard input: invalid UTF-8 at byte offset 6 (line 1, column 3): code "
         "point above U+10FFFF\n"},
        {"UTF-16 under --utf8",
         {"analyze", "--utf8"},
         "\xFF\xFE"
         "a\0"s,
         "veldane-cli: standard input: UTF-16LE byte-order mark (FF FE) at the start of UTF-8 "
         "input\n"},
        {"CP932 lead byte at the end",
         {"analyze", "--encoding", "cp932"},
         "ab\x81",
         "veldane-cli: standard input: invalid CP932 at byte offset 2 (line 1, column 3)"},
        {"EUC-JP three-byte sequence cut short",
         {"analyze", "--encoding", "euc-jp"},
         "\xA4\xA2\x8F\xB0",
         "veldane-cli: standard input: invalid EUC-JP at byte offset 2 (line 1, column 2)"},
        {"odd UTF-16BE",
         {"segment", "--encoding", "utf-16be"},
         "\x30\x42\x30",
         "veldane-cli: standard input: invalid UTF-16BE at byte offset 2"},
        {"ISO-2022-JP with an unknown escape",
         {"analyze", "--encoding", "iso-2022-jp"},
         "ab\x1B$(Qcd",
         "veldane-cli: standard input: invalid ISO-2022-JP at byte offset 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CRun run = Run(c.args, c.input);
        // Input that cannot be read ends with 1, which sets it apart from a wrong command line,
        // which ends with 2. Standard output stays empty, so a caller cannot take part of a result
        // for the whole.
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        // Only the start is compared, since some messages go on with details that the case leaves
        // out. The next check wants the first newline at the very end, so an expected text that
        // itself ends in a newline fixes the whole message.
        EXPECT_EQ(run.err.substr(0, c.err.size()), c.err) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    }
}

TEST_F(CCliTest, UsageErrorsExitWithTwo)
{
    // The file exists and can be read, so a failure in these cases comes from the command line and
    // not from the input.
    const std::string file = WriteUtf16("a.txt", u"ab");
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {"no command", {}, "veldane-cli: missing command\n"},
        {"unknown command", {"count", file}, "veldane-cli: unknown command 'count'\n"},
        {"unknown option", {"analyze", "--fast", file}, "veldane-cli: unknown option '--fast'"},
        {"unknown format",
         {"analyze", "--format", "xml", file},
         "veldane-cli: unknown format 'xml'"},
        {"format without value",
         {"analyze", file, "--format"},
         "veldane-cli: option '--format' needs a value"},
        {"format for segment",
         {"segment", "--format", "json", file},
         "veldane-cli: unknown option '--format' for segment"},
        {"two files for segment", {"segment", file, file}, "veldane-cli: more than one FILE given"},
        {"option before the command", {"--utf8", "analyze"}, "veldane-cli: unknown option"},
        {"unknown encoding",
         {"analyze", "--encoding", "latin-1", file},
         "veldane-cli: unknown encoding 'latin-1'"},
        {"encoding without value",
         {"segment", file, "--encoding"},
         "veldane-cli: option '--encoding' needs a value"},
        {"unknown invalid mode",
         {"analyze", "--invalid=skip", file},
         "veldane-cli: unknown value 'skip' for --invalid"},
        {"unknown normalisation",
         {"analyze", "--normalize", "nfc", file},
         "veldane-cli: unknown normalisation 'nfc'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CRun run = Run(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.substr(0, c.message.size()), c.message) << run.err;
        // The usage text follows the message on a line of its own, hence the newline in the
        // searched string. The message has to come first, as the comparison before this one
        // checks.
        EXPECT_NE(run.err.find("\nUsage: veldane-cli analyze"), std::string::npos) << run.err;
    }
}

TEST_F(CCliTest, VersionGoesToStandardOutput)
{
    // The first list names its type because the others are bare braces, from which the element
    // type of the loop's list cannot be deduced.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--version"}, {"analyze", "--version"}}) {
        const CRun run = Run(args);
        EXPECT_EQ(run.status, 0);
        // VELDANE_VERSION must be a string literal, as it is joined to its neighbours when
        // compiled. The expected text therefore follows the version of the build without a change
        // here.
        EXPECT_EQ(run.out, "veldane-cli " VELDANE_VERSION
                           "\n"
                           "Copyright 2026 The Veldane developers.\n"
                           "License GPL-3.0-or-later: GNU GPL version 3 or later "
                           "<https://gnu.org/licenses/gpl.html>.\n"
                           "This is free software: you are free to change and redistribute it.\n"
                           "There is NO WARRANTY, to the extent permitted by law.\n");
        EXPECT_EQ(run.err, "");
    }
}

TEST_F(CCliTest, HelpGoesToStandardOutput)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"-h"}, {"analyze", "--help"}, {"segment", "-h"}}) {
        SCOPED_TRACE(args.back());
        const CRun run = Run(args);
        EXPECT_EQ(run.status, 0);
        // HelpText comes from the code under test, so this proves only that the program prints it
        // whole. The next check pins its first line. Searching backwards from position 0 can match
        // nowhere but at the start.
        EXPECT_EQ(run.out, HelpText());
        EXPECT_EQ(run.out.rfind("Usage: veldane-cli analyze [OPTIONS] [PATH...]\n", 0), 0u);
        EXPECT_EQ(run.err, "");
    }
}

TEST_F(CCliTest, OutputThatCannotBeWrittenFails)
{
    const std::string file = WriteUtf16("letters.txt", kLetters);
    const struct {
        const char* name;
        Stdout target;
        std::string reason;
    } cases[] = {
        {"closed", Stdout::Closed, "(Bad file descriptor)"},
        {"device full", Stdout::Full, "(No space left on device)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Not every system has /dev/full. Only this case is passed over then; the closed output is
        // still tested.
        if (c.target == Stdout::Full && ::access("/dev/full", W_OK) != 0) {
            continue;
        }
        // The lists cover one file and several, TSV and JSON, and kwic, so that no way of writing
        // results can miss the error. Short output may wait in a buffer until it is flushed, so
        // success must not be reported before the flush has worked.
        for (const std::vector<std::string>& args : {std::vector<std::string>{"analyze", file},
                                                     {"analyze", file, file},
                                                     {"analyze", "--per-file", file, file},
                                                     {"analyze", "--format", "json", file},
                                                     {"analyze", "--format", "json", file, file},
                                                     {"kwic", "ab", file},
                                                     {"kwic", "--substring", "a", file}}) {
            SCOPED_TRACE(args.back());
            const CRun run = Run(args, "", c.target);
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, "veldane-cli: cannot write to standard output " + c.reason + "\n");
        }
    }
}

// A pipe whose reader is gone ends the program as it ends other filters: by SIGPIPE, without a
// message.
TEST_F(CCliTest, BrokenPipeEndsQuietly)
{
    const std::string file = WriteUtf16("letters.txt", kLetters);
    for (const std::vector<std::string>& args : {std::vector<std::string>{"analyze", file},
                                                 {"analyze", file, file},
                                                 {"segment", file},
                                                 {"kwic", "ab", file},
                                                 {"--help"}}) {
        SCOPED_TRACE(args.front());
        const CRun run = Run(args, "", Stdout::BrokenPipe);
        // A process ended by a signal has no exit status of its own, so the signal is checked
        // instead. A program that ignored SIGPIPE would get a write error and exit normally, which
        // fails here.
        EXPECT_EQ(run.signal, SIGPIPE);
        EXPECT_EQ(run.err, "");
    }
}

TEST(ParseCommandLineTest, ReadsOptionsAndFile)
{
    using Paths = std::vector<std::string>;
    // The parser is called directly, without starting the program. The arguments begin with the
    // command, not the program name, and the paths need not exist, since parsing does not open
    // them.
    const struct {
        const char* name;
        std::vector<std::string_view> args;
        CliCommand command;
        OutputFormat format;
        // Empty means that the encoding is to be detected. That is the default, and "auto" returns
        // to it after an earlier --encoding, because the last one given counts.
        std::optional<Encoding> encoding;
        // The paths keep the order of the command line, and "-" is stored as it stands. After "--"
        // even --utf8 is a path, so that case expects no encoding. For kwic the first plain word
        // is the keyword and does not appear here.
        Paths paths;
    } cases[] = {
        {"defaults", {"analyze"}, CliCommand::Analyze, OutputFormat::Tsv, std::nullopt, {}},
        {"all options",
         {"analyze", "--utf8", "--format", "json", "x.txt"},
         CliCommand::Analyze,
         OutputFormat::Json,
         Encoding::Utf8,
         {"x.txt"}},
        {"last format wins",
         {"analyze", "--format=json", "--format", "tsv"},
         CliCommand::Analyze,
         OutputFormat::Tsv,
         std::nullopt,
         {}},
        {"dash",
         {"segment", "-", "--utf8"},
         CliCommand::Segment,
         OutputFormat::Tsv,
         Encoding::Utf8,
         {"-"}},
        {"encoding, then auto",
         {"segment", "--encoding=cp932", "--encoding", "auto"},
         CliCommand::Segment,
         OutputFormat::Tsv,
         std::nullopt,
         {}},
        {"shift_jis is cp932",
         {"analyze", "--encoding", "Shift_JIS", "a.txt"},
         CliCommand::Analyze,
         OutputFormat::Tsv,
         Encoding::Cp932,
         {"a.txt"}},
        {"file after --",
         {"segment", "--", "--utf8"},
         CliCommand::Segment,
         OutputFormat::Tsv,
         std::nullopt,
         {"--utf8"}},
        {"several paths in order",
         {"analyze", "b", "-", "--format", "jsonl", "a"},
         CliCommand::Analyze,
         OutputFormat::Jsonl,
         std::nullopt,
         {"b", "-", "a"}},
        {"kwic takes KEYWORD first",
         {"kwic", "--utf8", "東京", "a", "b"},
         CliCommand::Kwic,
         OutputFormat::Tsv,
         Encoding::Utf8,
         {"a", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CParseResult result = ParseCommandLine(c.args);
        // Stops the test at a refused command line, as the checks below read options that are
        // filled in only when parsing succeeded.
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(result.commandLine.command, c.command);
        // segment writes its text, in no format of its own.
        const CTableOutput* output = FindPart<CTableOutput>(result.commandLine.options);
        // A command without table output yields a null pointer. Tsv stands in for it, so the
        // segment cases can share this comparison by listing Tsv as their format.
        EXPECT_EQ(output != nullptr ? output->format : OutputFormat::Tsv, c.format);
        const CInputOptions* input = FindPart<CInputOptions>(result.commandLine.options);
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->encoding, c.encoding);
        EXPECT_EQ(input->paths, c.paths);
    }
}

// --help and --version win over what came before them, even options that mean nothing together,
// and the command line then holds nothing but the command; without them such options are a
// usage error.
TEST(ParseCommandLineTest, HelpAndVersionWinOverWhatCameBefore)
{
    // The arguments are read from left to right. An error within one option ends the reading
    // there, so "--fast --help" is refused before the help is seen. Options that clash are judged
    // only after the reading, so "--per-file --format json --help" still gives the help.
    const struct {
        const char* name;
        std::vector<std::string_view> args;
        std::optional<CliCommand> command;  // empty: a usage error
    } cases[] = {
        {"help after per-file json",
         {"analyze", "--per-file", "--format", "json", "--help"},
         CliCommand::Help},
        {"-h after header words",
         {"analyze", "--header", "--format=words", "-h"},
         CliCommand::Help},
        {"version after positions",
         {"analyze", "--positions", "a", "--version"},
         CliCommand::Version},
        {"help in kwic without KEYWORD", {"kwic", "--help"}, CliCommand::Help},
        {"per-file json alone", {"analyze", "--per-file", "--format", "json"}, std::nullopt},
        {"help after an unknown option", {"analyze", "--fast", "--help"}, std::nullopt},
        {"help with a value", {"analyze", "--help=yes"}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CParseResult result = ParseCommandLine(c.args);
        ASSERT_EQ(result.ok, c.command.has_value()) << result.error;
        // A usage error leaves no command to compare, so the case is finished once ok has been
        // found false.
        if (!c.command) continue;
        const CCommandLine& line = result.commandLine;
        EXPECT_EQ(line.command, *c.command);
        EXPECT_TRUE(std::holds_alternative<std::monostate>(line.options));
    }
}

}  // namespace

TEST_F(CCliTest, TextTooLargeForMemoryIsRefusedBeforeReading)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
#else
    // 16M code units need about 200 MB to analyse; the process may have 112 MB in all, which
    // leaves room for its libraries (zip, XML, linear algebra) and its threads' stacks.
    const std::string file = Write("big.txt", "\xFF\xFE");
    // The mark makes this UTF-16LE, and the growth adds 16 * 2^20 zero code units: 2 + 33,554,432
    // bytes in all. The file alone would fit within the limit of the run, so the refusal has to
    // come from the estimate for the analysis and not from a failed read. Growing the file also
    // avoids holding its content in the test's own memory.
    std::filesystem::resize_file(file, 2 + 2 * (std::size_t{16} << 20));
    // An OpenBLAS that igraph's ARPACK may load starts a thread per processor, each with its
    // stack, before main: one thread keeps the limit about the program itself.
    ::setenv("OPENBLAS_NUM_THREADS", "1", 1);
    // The last argument is the memory limit in bytes, 112 * 2^20 = 117,440,512. The program
    // inherits the environment of the test, so the variable must be set before this call. It is
    // removed afterwards so that later tests do not run with it.
    const CRun run = Run({"analyze", file}, {}, Stdout::File, rlim_t{112} << 20);
    ::unsetenv("OPENBLAS_NUM_THREADS");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    // Searched for anywhere in standard error, because the message comes after the program's name
    // and the path. Being told of the lack of memory, with status 1, also rules out that the
    // process simply died at the limit.
    EXPECT_NE(run.err.find("メモリが足りないため、ファイルを読み込めませんでした。"),
              std::string::npos)
        << run.err;
#endif
}

}  // namespace veldane
