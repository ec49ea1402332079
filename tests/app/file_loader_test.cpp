// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/window/file_loader.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/keyword_analyzer.h"
#include "input/text_reader.h"
#include "tests/support/temp_dir.h"

namespace veldane {

namespace {

using namespace std::string_literals;

// Records the loader's calls in order, as "begin", "end" and "message:<text>|<caption>".
class CRecordingFeedback final : public ILoadFeedback {
public:
    void BeginWaitCursor() override { m_events.push_back(u"begin"); }
    void EndWaitCursor() override { m_events.push_back(u"end"); }
    void ShowMessage(std::u16string_view text, std::u16string_view caption) override
    {
        // The text and caption are joined into an owned string, because the views need not stay
        // valid after the call.
        m_events.push_back(u"message:" + std::u16string(text) + u"|" + std::u16string(caption));
    }
    const std::vector<std::u16string>& Events() const { return m_events; }

private:
    std::vector<std::u16string> m_events;
};

// The expected events are spelled as ShowMessage records them, with the caption after the bar.
const std::u16string kOpenFailed = u"message:ファイルが開けませんでした。|読み込み失敗";
const std::u16string kNotRecognised =
    u"message:ファイルの文字コードを認識できませんでした。読み込めるのはUTF-8、UTF-16（BOM付き）、"
    u"Shift_JIS（CP932）、EUC-JP、ISO-2022-JP、EUC-JIS-2004、Shift_JIS-2004のファイルです。|"
    u"読み込み失敗";

// Everything of an analyzer that a load may or may not change, for comparing before and after.
struct CAnalyzerState {
    std::u16string source;
    std::u16string segmented;
    std::vector<std::u16string> keywords;

    // Copies the texts out, so that a state taken before a load keeps the old values when the
    // analyzer changes. Of the keywords only the texts are kept and compared.
    explicit CAnalyzerState(const CKeywordAnalyzer& analyzer)
        : source(analyzer.SourceText()), segmented(analyzer.GetSegmentedText())
    {
        for (const CKeyword& keyword : analyzer.GetKeywords()) {
            keywords.emplace_back(keyword.GetText());
        }
    }
};

// An analyzer that holds the result of an earlier analysis, so that a load that touches more
// than the source text shows.
void PrepareAnalyzed(CKeywordAnalyzer& analyzer)
{
    analyzer.SetText(u"東京タワーと東京タワー。");
    analyzer.Analyze();
    // A fatal assertion in a helper leaves only the helper, not the calling test; it also requires
    // the helper to return void.
    ASSERT_FALSE(analyzer.GetKeywords().empty());
}

struct CLoadCase {
    const char* name;
    std::string bytes;
    // LoadFile's return value: 1 after a successful load, 0 after a failed one. It decides which
    // of the next two fields is checked.
    int result;
    std::u16string text;     // the source text after a successful load
    std::u16string message;  // the message event after a failed load
};

// The s suffix takes the length from the literal, so zero bytes stay in the string. Without it the
// second case would end at its first zero byte, with 3 bytes instead of 6.
const CLoadCase kLoadCases[] = {
    {"mark only is the empty text", "\xFF\xFE"s, 1, u"", u""},
    {"two units low byte first", "\xFF\xFE\x41\x00\x42\x00"s, 1, u"AB", u""},
    {"odd last byte dropped", "\xFF\xFE\x41\x00\x42"s, 1, u"A", u""},
    {"CR LF kept as two units", "\xFF\xFE\x41\x00\x0D\x00\x0A\x00\x42\x00"s, 1, u"A\r\nB", u""},
    {"U+0000 and a second U+FEFF kept", "\xFF\xFE\x00\x00\xFF\xFE\x41\x00"s, 1,
     std::u16string{u'\0', char16_t{0xFEFF}, u'A'}, u""},
    {"lone surrogates kept", "\xFF\xFE\x00\xD8\x41\x00\x00\xDC"s, 1,
     std::u16string{char16_t{0xD800}, u'A', char16_t{0xDC00}}, u""},
    {"Japanese text", "\xFF\xFE\xE5\x65\x2C\x67\x6E\x30"s, 1, u"日本の", u""},
    // Any other file is read in the encoding that detection finds.
    {"big-endian mark", "\xFE\xFF\x00\x41"s, 1, u"A", u""},
    {"empty file", ""s, 1, u"", u""},
    {"UTF-8 with mark", "\xEF\xBB\xBF\x41"s, 1, u"A", u""},
    {"UTF-8", "\xE6\x97\xA5\xE6\x9C\xAC\xE3\x81\xAE"s, 1, u"日本の", u""},
    {"CP932", "\x93\xFA\x96\x7B\x82\xCC\x81\x60\x87\x40"s, 1, u"日本の～①", u""},
    {"EUC-JP", "\xC6\xFC\xCB\xDC\xA4\xCE"s, 1, u"日本の", u""},
    // When no encoding fits, the message of a file that is not UTF-16LE.
    {"one byte of junk", "\xFF"s, 0, u"", kNotRecognised},
    {"binary junk", "\x00\xFF\xFE\xFD\x80\x81\xFF"s, 0, u"", kNotRecognised},
};

TEST(LoadFileTest, ReadsUtf16LeWithMarkAsItIsAndDetectsOtherEncodings)
{
    CTempDir dir;
    for (const CLoadCase& c : kLoadCases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Write("case.txt", c.bytes);
        // A new analyzer for each case, so that a text loaded by one case cannot pass for the
        // result of the next.
        CKeywordAnalyzer analyzer;
        PrepareAnalyzed(analyzer);
        const CAnalyzerState before(analyzer);
        CRecordingFeedback feedback;

        EXPECT_EQ(LoadFile(analyzer, path, feedback), c.result);

        const CAnalyzerState after(analyzer);
        // A successful load replaces the source text; a failed one must leave the earlier text in
        // place, not clear it.
        EXPECT_EQ(after.source, c.result == 1 ? c.text : before.source);
        // Even a successful load leaves the segmented text and the keywords of the earlier
        // analysis as they were; loading does not analyze.
        EXPECT_EQ(after.segmented, before.segmented);
        EXPECT_EQ(after.keywords, before.keywords);
        if (c.result == 1) {
            EXPECT_EQ(feedback.Events(), (std::vector<std::u16string>{u"begin", u"end"}));
        } else {
            // The whole list is compared, so the message must come exactly once and before the
            // wait cursor ends.
            EXPECT_EQ(feedback.Events(),
                      (std::vector<std::u16string>{u"begin", c.message, u"end"}));
        }
    }
}

TEST(LoadFileTest, FilesThatCannotBeOpenedGiveTheOpenMessage)
{
    CTempDir dir;
    ASSERT_EQ(::mkdir(dir.Path("folder").c_str(), 0755), 0);
    // On Linux a folder can be opened for reading and fails only at the read, yet it must give the
    // open message too. The last path uses a plain file as if it were a folder, which the system
    // refuses.
    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"missing file", dir.Path("missing.txt")},
        {"folder", dir.Path("folder")},
        {"empty path", ""},
        {"path through a file", dir.Write("plain.txt", "\xFF\xFE") + "/inner.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CKeywordAnalyzer analyzer;
        // A text set beforehand shows whether a failed load clears or replaces it.
        analyzer.SetText(u"unchanged");
        CRecordingFeedback feedback;

        EXPECT_EQ(LoadFile(analyzer, c.path, feedback), 0);

        EXPECT_EQ(analyzer.SourceText(), u"unchanged");
        EXPECT_EQ(feedback.Events(), (std::vector<std::u16string>{u"begin", kOpenFailed, u"end"}));
    }
}

TEST(LoadFileTest, UnreadableFileGivesTheOpenMessage)
{
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads files whatever their permissions";
    }
    CTempDir dir;
    const std::string path = dir.Write("secret.txt", "\xFF\xFE\x41\x00");
    // Mode 0 takes the read permission from the owner as well, so the file exists but cannot be
    // opened.
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    CKeywordAnalyzer analyzer;
    CRecordingFeedback feedback;

    EXPECT_EQ(LoadFile(analyzer, path, feedback), 0);

    EXPECT_EQ(analyzer.SourceText(), u"");
    EXPECT_EQ(feedback.Events(), (std::vector<std::u16string>{u"begin", kOpenFailed, u"end"}));
}

TEST(LoadFileTest, PathIsTakenAsBytes)
{
    CTempDir dir;
    // Latin-1 "café.txt": not UTF-8, but a valid name for the system.
    const std::string path = dir.Write("caf\xE9.txt", "\xFF\xFE\x41\x00"s);
    CKeywordAnalyzer analyzer;
    CRecordingFeedback feedback;

    // Success shows that the name reached the system byte for byte: a name converted to UTF-8 on
    // the way would be that of another file, and the load would return 0.
    EXPECT_EQ(LoadFile(analyzer, path, feedback), 1);
    EXPECT_EQ(analyzer.SourceText(), u"A");
}

TEST(LoadFileTest, ReadErrorAfterOpenIsReportedAndChangesNothing)
{
    // Reading this process's memory at offset 0 fails with EIO: page 0 is never mapped.
    const std::string path = "/proc/self/mem";
    // Checks only the permission; the file opens, and the failure comes at the first read, which
    // is what this test needs.
    if (::access(path.c_str(), R_OK) != 0) {
        GTEST_SKIP() << path << " is not available";
    }
    CKeywordAnalyzer analyzer;
    PrepareAnalyzed(analyzer);
    const CAnalyzerState before(analyzer);
    CRecordingFeedback feedback;

    EXPECT_EQ(LoadFile(analyzer, path, feedback), 0);

    const CAnalyzerState after(analyzer);
    EXPECT_EQ(after.source, before.source);
    EXPECT_EQ(after.segmented, before.segmented);
    EXPECT_EQ(after.keywords, before.keywords);
    // The message differs from the one for a failed open, so this also shows that the error came
    // after opening.
    EXPECT_EQ(feedback.Events(),
              (std::vector<std::u16string>{
                  u"begin", u"message:ファイルの読み込み中にエラーが発生しました。|読み込み失敗",
                  u"end"}));
}

TEST(LoadFileTest, TextTooLongForPositionsIsRefusedUnread)
{
    CTempDir dir;
    const std::string path = dir.Write("huge.txt", "\xFF\xFE");
    // A sparse file of 2^31 units after the mark: one unit more than a position can reach.
    const off_t size = 2 + 2 * (off_t{1} << 31);
    // Extends the file without writing its content, so on a file system with sparse files it takes
    // hardly any disk space.
    if (::truncate(path.c_str(), size) != 0) {
        GTEST_SKIP() << "the file system cannot hold a sparse file of " << size << " bytes";
    }
    CKeywordAnalyzer analyzer;
    analyzer.SetText(u"unchanged");
    CRecordingFeedback feedback;

    EXPECT_EQ(LoadFile(analyzer, path, feedback), 0);

    EXPECT_EQ(analyzer.SourceText(), u"unchanged");
    // Must hold before the middle event is read by its index below.
    ASSERT_EQ(feedback.Events().size(), 3u);
    // The wording is taken from ReadStatusMessage, so this checks that its text for this status is
    // the one shown, not how it reads.
    EXPECT_EQ(
        feedback.Events()[1],
        u"message:" + std::u16string(ReadStatusMessage(ReadStatus::TooLong)) + u"|読み込み失敗");
}

// A feedback whose message box throws, as a window's might when memory runs out.
class CThrowingFeedback final : public ILoadFeedback {
public:
    // Begin adds one and end takes one away, so a depth of 0 after a load means that the two calls
    // were paired.
    void BeginWaitCursor() override { ++m_depth; }
    void EndWaitCursor() override { --m_depth; }
    void ShowMessage(std::u16string_view, std::u16string_view) override
    {
        throw std::runtime_error("message box failed");
    }
    int Depth() const { return m_depth; }

private:
    int m_depth = 0;
};

TEST(LoadFileTest, WaitCursorEndsWhenTheMessageThrows)
{
    CTempDir dir;
    CKeywordAnalyzer analyzer;
    CThrowingFeedback feedback;

    // The exception must reach the caller, and the wait cursor must still end on the way out. A
    // plain call to EndWaitCursor after the message would be skipped by the throw and leave the
    // depth at 1.
    EXPECT_THROW(LoadFile(analyzer, dir.Path("missing.txt"), feedback), std::runtime_error);
    EXPECT_EQ(feedback.Depth(), 0);
}

}  // namespace

}  // namespace veldane
