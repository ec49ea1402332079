// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/corpus/input_reading.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "tests/support/temp_dir.h"

namespace veldane {

namespace {

// Reads small files written to a temporary folder and checks the text, encoding and status that
// come back, then the wording of the messages built from them. A failed read carries a status
// together with a system error number or a detail text, and the message functions turn these into
// one line after the input's name. The last test calls the message functions directly, with no
// file involved.
TEST(ReadInputTest, ReadsDecodesAndNormalisesAsAsked)
{
    CTempDir dir;
    // ｶﾀｶﾅ (half-width) and ＡＢ (full-width) in UTF-8.
    const std::string utf8 = dir.Write("a.txt", "\xEF\xBD\xB6\xEF\xBE\x80\xEF\xBC\xA1\xEF\xBC\xA2");
    const std::string utf16 = dir.WriteUtf16("b.txt", u"東京");
    // The first two cases read the same bytes, so only the normalisation can make the difference
    // between ｶﾀＡＢ and カタAB.
    const struct {
        const char* name;
        std::string path;
        CInputReadOptions options;
        std::u16string text;
        Encoding encoding;
    } cases[] = {
        {"detected UTF-8", utf8, CInputReadOptions(), u"ｶﾀＡＢ", Encoding::Utf8},
        {"NFKC",
         utf8,
         {.read = {}, .normalization = Normalization::Nfkc},
         u"カタAB",
         Encoding::Utf8},
        {"UTF-16LE by its mark", utf16, CInputReadOptions(), u"東京", Encoding::Utf16Le},
        {"memory never checked",
         utf16,
         {.read = {}, .memoryCheckUnits = SIZE_MAX},
         u"東京",
         Encoding::Utf16Le},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CReadResult result = ReadInput(c.path, c.options);
        // The text means something only after a good read, so a failure ends the test here.
        ASSERT_EQ(result.status, ReadStatus::Ok);
        EXPECT_EQ(result.text, c.text);
        EXPECT_EQ(result.encoding, c.encoding);
    }
}

TEST(ReadInputTest, FailuresComeWithTheirMessages)
{
    CTempDir dir;
    const std::string missing = dir.Path("missing.txt");
    // The bytes at offsets 0 and 1 are valid and 0xFF never occurs in UTF-8, hence the offset 2
    // expected below.
    const std::string invalid = dir.Write("bad.txt", "ab\xFF");
    // The encoding is fixed, so the bad byte is an error of UTF-8 and not a reason to detect
    // another encoding.
    CInputReadOptions utf8;
    utf8.read.encoding = Encoding::Utf8;

    const CReadResult notThere = ReadInput(missing, {});
    EXPECT_EQ(notThere.status, ReadStatus::CannotOpen);
    EXPECT_EQ(notThere.error, ENOENT);
    EXPECT_EQ(ReadFailureMessage(InputName(missing), notThere),
              missing + ": ファイルが開けませんでした。 (No such file or directory)");

    const CReadResult bad = ReadInput(invalid, utf8);
    EXPECT_EQ(bad.status, ReadStatus::InvalidText);
    EXPECT_EQ(ReadFailureMessage("standard input", bad), "standard input: " + bad.detail);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix and
    // leaves the rest of the detail free.
    EXPECT_EQ(bad.detail.rfind("invalid UTF-8 at byte offset 2", 0), 0u) << bad.detail;

    EXPECT_EQ(ReadFailureMessage("x", ReadFailure(ReadStatus::OutOfMemory)),
              "x: メモリが足りないため、ファイルを読み込めませんでした。");
}

TEST(InputMessagesTest, NamesNotesAndListIssues)
{
    EXPECT_EQ(InputName("-"), "standard input");
    EXPECT_EQ(InputName("a/b.txt"), "a/b.txt");
    EXPECT_EQ(SystemErrorText(ENOENT), " (No such file or directory)");
    // The name "-" is replaced inside the note too, and "(detected)" appears only when the last
    // argument is true.
    EXPECT_EQ(ReadNote("-", Encoding::Cp932, true), "standard input: read as cp932 (detected)");
    EXPECT_EQ(ReadNote("a.txt", Encoding::Utf8, false), "a.txt: read as utf-8");

    // Each issue holds the problem, the path and a system error number; the number is 0 where the
    // message has no system text.
    const struct {
        const char* name;
        CFileListIssue issue;
        std::string message;
    } cases[] = {
        {"folder without -r",
         {FileListProblem::FolderNotRecursive, "corpus", 0},
         "corpus: ファイルが開けませんでした。 (Is a directory; use -r to read the files in a "
         "folder)"},
        {"cannot list",
         {FileListProblem::CannotList, "corpus/x", EACCES},
         "corpus/x: cannot read the folder (Permission denied)"},
        {"loop",
         {FileListProblem::FolderLoop, "corpus/m", 0},
         "corpus/m: the folder was reached before (a loop through a mount); its files are left "
         "out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileListIssueMessage(c.issue), c.message);
    }
}

}  // namespace

}  // namespace veldane
