// SPDX-License-Identifier: GPL-3.0-or-later

#include "input/text_reader.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

#include "base/large_buffer.h"
#include "tests/support/temp_dir.h"

namespace veldane {

namespace {

using namespace std::string_literals;

// Delivers `bytes` in reads of at most `chunk` bytes, then fails with `error` if it is not 0,
// else reports the end. Counts the reads.
class CScriptedSource final : public IByteSource {
public:
    // The default hint of -1 stands for an unknown size; the hint is reported as given and never
    // checked against the bytes, so tests can make it wrong.
    CScriptedSource(std::string bytes, std::size_t chunk, int error = 0, long long hint = -1)
        : m_bytes(std::move(bytes)), m_chunk(chunk), m_error(error), m_hint(hint)
    {
    }

    // The scripted error appears only once all bytes are out, so a reader has already taken in
    // everything before the failure. The read that reports the end or the error is counted as
    // well.
    CChunk Read(std::byte* buffer, std::size_t capacity) override
    {
        ++m_reads;
        if (m_offset == m_bytes.size() && m_error != 0) {
            return {0, m_error};
        }
        // At the end the remaining size is 0, so the result is {0, 0}, which is how this source
        // reports the end when no error is scripted.
        const std::size_t size = std::min({capacity, m_chunk, m_bytes.size() - m_offset});
        std::memcpy(buffer, m_bytes.data() + m_offset, size);
        m_offset += size;
        return {size, 0};
    }
    long long SizeHint() const override { return m_hint; }
    int Reads() const { return m_reads; }

private:
    std::string m_bytes;
    std::size_t m_offset = 0;
    std::size_t m_chunk;
    int m_error;
    long long m_hint;
    int m_reads = 0;
};

TEST(ReadMarkedUtf16LeTest, TextIsTheSameHoweverTheReadsAreCut)
{
    // The s suffix keeps the zero bytes, at which a plain literal would end. After the mark come
    // A, CR, LF, 日, a high surrogate without its partner and half a unit. The expected text keeps
    // CR and LF apart, keeps the lone surrogate and drops the odd last byte.
    const std::string bytes = "\xFF\xFE\x41\x00\x0D\x00\x0A\x00\xE5\x65\x00\xD8\x42"s;
    const std::u16string expected{u'A', u'\r', u'\n', u'日', char16_t{0xD800}};
    // Reads of 1 byte split the mark and every unit, 3 and 5 shift the cuts against the unit
    // boundaries, and 1000 delivers all 13 bytes at once.
    for (const std::size_t chunk : {1u, 2u, 3u, 5u, 1000u}) {
        SCOPED_TRACE("reads of " + std::to_string(chunk) + " bytes");
        CScriptedSource source(bytes, chunk);
        const CReadResult result = ReadText(source, {});
        EXPECT_EQ(result.status, ReadStatus::Ok);
        EXPECT_EQ(result.text, expected);
    }
}

TEST(ReadMarkedUtf16LeTest, ReadsInLargeChunks)
{
    std::string bytes = "\xFF\xFE"s;
    bytes.append(1 << 20, 'a');  // half a million units of U+6161
    // With -1 the reader has to find the size as it goes; the other hint is the exact number of
    // bytes after the mark, 1 << 20.
    for (const long long hint : {-1LL, static_cast<long long>(bytes.size() - 2)}) {
        SCOPED_TRACE(hint < 0 ? "size unknown" : "size known");
        CScriptedSource source(bytes, bytes.size(), 0, hint);
        const CReadResult result = ReadText(source, {});
        // Must stop the test on failure, because back() on an empty text is undefined.
        ASSERT_EQ(result.status, ReadStatus::Ok);
        EXPECT_EQ(result.text.size(), (bytes.size() - 2) / 2);
        EXPECT_EQ(result.text.back(), u'\u6161');
        // Leaves room for a buffer that grows in steps when the size is unknown. Reading unit by
        // unit would take 524288 reads.
        EXPECT_LE(source.Reads(), 12) << "the text must not be read a unit at a time";
        if (hint >= 0) {
            EXPECT_EQ(source.Reads(), 3) << "mark, text, end";
            // Room for the text, and at most one huge page more that is never touched.
            EXPECT_LE(result.text.capacity(),
                      result.text.size() + 1 + kHugePage / sizeof(char16_t));
        }
    }
}

TEST(ReadMarkedUtf16LeTest, ReadErrorsFailWithTheirErrno)
{
    // The cases put the error at each stage of reading. In the last one a whole unit, A, and half
    // of the next have arrived, yet the result must hold no partial text.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"before any byte", ""},
        {"inside the mark", "\xFF"s},
        {"after the mark", "\xFF\xFE"s},
        {"inside the text", "\xFF\xFE\x41\x00\x42"s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CScriptedSource source(c.bytes, 1, EIO);
        const CReadResult result = ReadText(source, {});
        EXPECT_EQ(result.status, ReadStatus::ReadError);
        EXPECT_EQ(result.error, EIO);
        EXPECT_TRUE(result.text.empty());
    }
}

TEST(ReadMarkedUtf16LeTest, LimitCountsWholeUnits)
{
    // The mark stands in a literal of its own because a hex escape takes in every hex digit that
    // follows: written together, \xFE and A would become a single escape.
    const struct {
        const char* name;
        std::string bytes;
        ReadStatus status;
        std::u16string text;
    } cases[] = {
        {"at the limit",
         "\xFF\xFE"
         "A\0B\0C\0"s,
         ReadStatus::Ok, u"ABC"},
        {"at the limit with an odd byte",
         "\xFF\xFE"
         "A\0B\0C\0D"s,
         ReadStatus::Ok, u"ABC"},
        {"one unit over",
         "\xFF\xFE"
         "A\0B\0C\0D\0"s,
         ReadStatus::TooLong, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The limit has to hold both when the size is known beforehand and when it shows only
        // while reading.
        for (const long long hint : {-1LL, static_cast<long long>(c.bytes.size() - 2)}) {
            CScriptedSource source(c.bytes, 2, 0, hint);
            const CReadResult result = ReadText(source, {.encoding = std::nullopt, .maxUnits = 3});
            EXPECT_EQ(result.status, c.status);
            EXPECT_EQ(result.text, c.text);
        }
    }
}

TEST(ReadMarkedUtf16LeTest, SourceShorterOrLongerThanItsHintIsReadToItsEnd)
{
    const std::string bytes =
        "\xFF\xFE"
        "a\0b\0c\0d\0"s;
    // The text takes 8 bytes after the mark, so 0 and 2 are too small and 100 is too large. None
    // of them may cut the text or add to it.
    for (const long long hint : {0LL, 2LL, 100LL}) {
        SCOPED_TRACE("hint " + std::to_string(hint));
        CScriptedSource source(bytes, 3, 0, hint);
        const CReadResult result = ReadText(source, {});
        EXPECT_EQ(result.status, ReadStatus::Ok);
        EXPECT_EQ(result.text, u"abcd");
    }
}

TEST(ReadMarkedUtf16LeTest, ReadingAFolderDescriptorIsAReadError)
{
    // On Linux a folder can be opened for reading; it is the read that fails with EISDIR. The
    // status is therefore ReadError, not the CannotOpen that ReadTextFile gives for a folder.
    CTempDir dir;
    const int fd = ::open(dir.Path().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    CFileDescriptor owner(fd);
    CFdByteSource source(fd);

    const CReadResult result = ReadText(source, {});

    EXPECT_EQ(result.status, ReadStatus::ReadError);
    EXPECT_EQ(result.error, EISDIR);
}

TEST(ReadMarkedUtf16LeTest, ReadsAPipeInNonBlockingModeToItsEnd)
{
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    CFileDescriptor readEnd(fds[0]);
    // Only the read end is set to non-blocking. A read from the pipe while it is empty then fails
    // with EAGAIN instead of waiting, and the reader must take that neither for an error nor for
    // the end.
    ASSERT_EQ(::fcntl(fds[0], F_SETFL, O_NONBLOCK), 0);
    // The writer may run before or after the reader waits; the text is the same either way.
    std::thread writer([writeFd = fds[1]] {
        // The cut falls inside the unit for A: its low byte ends the first part and its zero byte
        // opens the second, so the half unit must survive a possible wait.
        const std::string parts[] = {
            "\xFF\xFE"
            "A"s,
            "\0B\0"s};
        // Closing the write end after the last part is what lets the reader see the end; with it
        // still open, the reader could not tell a pause from the end.
        for (const std::string& part : parts) {
            EXPECT_EQ(::write(writeFd, part.data(), part.size()),
                      static_cast<ssize_t>(part.size()));
        }
        ::close(writeFd);
    });
    CFdByteSource source(fds[0]);

    const CReadResult result = ReadText(source, {});
    // Destroying a thread that is still joinable terminates the process, so the join comes before
    // the function can leave.
    writer.join();

    EXPECT_EQ(result.status, ReadStatus::Ok);
    EXPECT_EQ(result.text, u"AB");
}

TEST(ReadTextFileTest, ReportsWhyAFileCannotBeOpened)
{
    CTempDir dir;
    ASSERT_EQ(::mkdir(dir.Path("folder").c_str(), 0755), 0);
    // The errno is part of the result, since all three cases share the status CannotOpen and only
    // the errno tells them apart.
    const struct {
        const char* name;
        std::string path;
        int error;
    } cases[] = {
        {"missing", dir.Path("missing.txt"), ENOENT},
        {"folder", dir.Path("folder"), EISDIR},
        {"empty path", "", ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CReadResult result = ReadTextFile(c.path);
        EXPECT_EQ(result.status, ReadStatus::CannotOpen);
        EXPECT_EQ(result.error, c.error);
    }
}

// The memory check is the caller's to ask for: without memoryPerUnit even a file far larger than
// memory is read (here up to the length limit, which a sparse file of 1 TiB passes at once),
// not refused by its size.
TEST(ReadTextFileTest, NoMemoryCheckWithoutMemoryPerUnit)
{
    CTempDir dir;
    const std::string path = dir.Write("sparse.txt", "");
    ASSERT_EQ(::truncate(path.c_str(), off_t{1} << 40), 0);
    const struct {
        const char* name;
        std::size_t memoryPerUnit;
        ReadStatus status;
    } cases[] = {
        {"no check", 0, ReadStatus::TooLong},
        {"checked", 12, ReadStatus::OutOfMemory},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file reads as zero bytes, each of them valid UTF-8 for U+0000, so decoding cannot
        // fail before the limit of 10 units is passed. With the check on, OutOfMemory has to come
        // out instead of TooLong, so the size is judged before the limit is reached.
        const CReadResult result = ReadTextFile(
            path, {.encoding = Encoding::Utf8, .maxUnits = 10, .memoryPerUnit = c.memoryPerUnit});
        EXPECT_EQ(result.status, c.status);
    }
}

// A source told the file's size at opening must still read a file that changed since to its
// actual end: the size only sizes the buffer.
TEST(ReadTextFileTest, SizeFromOpeningDoesNotCutAFileThatChanged)
{
    CTempDir dir;
    const struct {
        const char* name;
        std::string before;
        std::string after;
        std::u16string text;
    } cases[] = {
        {"grew",
         "\xFF\xFE"
         "A\0"s,
         "\xFF\xFE"
         "A\0B\0C\0"s,
         u"ABC"},
        {"shrank",
         "\xFF\xFE"
         "A\0B\0C\0"s,
         "\xFF\xFE"
         "A\0"s,
         u"A"},
        {"UTF-8 grew", "ab", "abcdef", u"abcdef"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Path("changing.txt");
        dir.Write("changing.txt", c.before);
        // Opening between the two writes makes opened.size stale: 4 bytes against 8 in the first
        // case, 8 against 4 in the second, 2 against 6 in the third.
        COpenResult opened = OpenForReading(path);
        ASSERT_TRUE(opened.file.IsOpen());
        EXPECT_EQ(opened.size, static_cast<long long>(c.before.size()));
        dir.Write("changing.txt", c.after);
        CFdByteSource source(opened.file.Get(), opened.size);

        const CReadResult result = ReadText(source, {});

        EXPECT_EQ(result.status, ReadStatus::Ok);
        EXPECT_EQ(result.text, c.text);
    }
}

// Naming the encoding keeps detection out of the tests, so a bad sequence is reported as an error
// in UTF-8.
CReadOptions Utf8Limited(std::size_t maxUnits)
{
    CReadOptions options;
    options.encoding = Encoding::Utf8;
    options.maxUnits = maxUnits;
    return options;
}

TEST(ReadTextTest, Utf8IsStrictAndNamesTheOffset)
{
    // The limit of 3 counts UTF-16 units after decoding, not bytes: 東京 is 6 bytes but 2 units and
    // passes, while the 4 units of "abcd" do not. In "cut short" the byte E3 announces three bytes
    // and two are there; the offset names the start of that sequence, counted from 0, while line
    // and column count from 1.
    const struct {
        const char* name;
        std::string bytes;
        ReadStatus status;
        std::u16string text;
        std::size_t offset;
        std::string detail;
    } cases[] = {
        {"plain", "東京", ReadStatus::Ok, u"東京", 0, ""},
        {"mark dropped", "\xEF\xBB\xBF\x41", ReadStatus::Ok, u"A", 0, ""},
        {"cut short", "ab\xE3\x81", ReadStatus::InvalidText, u"", 2,
         "invalid UTF-8 at byte offset 2 (line 1, column 3): incomplete sequence"},
        {"too long", "abcd", ReadStatus::TooLong, u"", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reads of 3 bytes cut the incomplete sequence between its two bytes, so the offset must
        // be right across reads.
        CScriptedSource source(c.bytes, 3, 0);
        const CReadResult result = ReadText(source, Utf8Limited(3));
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.text, c.text);
        EXPECT_EQ(result.offset, c.offset);
        EXPECT_EQ(result.detail, c.detail);
    }
}

TEST(ReadAllBytesTest, DeliversEveryByteUpToTheLimit)
{
    // Nine bytes with a UTF-8 mark and a zero byte, both of which must come through, since this
    // function delivers bytes and decodes nothing.
    const std::string bytes = "\xEF\xBB\xBF\x00 text"s;
    const struct {
        const char* name;
        std::size_t limit;
        int error;
        ReadStatus status;
        std::string bytes;
    } cases[] = {
        {"all bytes", 100, 0, ReadStatus::Ok, bytes},
        {"exactly at the limit", bytes.size(), 0, ReadStatus::Ok, bytes},
        {"over the limit", bytes.size() - 1, 0, ReadStatus::TooLong, ""},
        {"read error", 100, EIO, ReadStatus::ReadError, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same field scripts the failure and gives the expected errno, so the cases without a
        // failure also check that error stays 0, even for TooLong.
        CScriptedSource source(bytes, 3, c.error);
        const CBytesResult result = ReadAllBytes(source, c.limit);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.bytes, c.bytes);
        EXPECT_EQ(result.error, c.error);
    }
}

TEST(ReadStatusMessageTest, LoaderMessagesAreExact)
{
    EXPECT_EQ(ReadStatusMessage(ReadStatus::CannotOpen), u"ファイルが開けませんでした。");
    EXPECT_EQ(
        ReadStatusMessage(ReadStatus::InvalidText),
        u"ファイルの文字コードを認識できませんでした。読み込めるのはUTF-8、UTF-16（BOM付き）、"
        u"Shift_JIS（CP932）、EUC-JP、ISO-2022-JP、EUC-JIS-2004、Shift_JIS-2004のファイルです。");
    EXPECT_EQ(ReadStatusMessage(ReadStatus::ReadError),
              u"ファイルの読み込み中にエラーが発生しました。");
    // Ok has no message. For the two statuses below just the presence of a message is checked, so
    // their wording can change without touching this test.
    EXPECT_TRUE(ReadStatusMessage(ReadStatus::Ok).empty());
    EXPECT_FALSE(ReadStatusMessage(ReadStatus::TooLong).empty());
    EXPECT_FALSE(ReadStatusMessage(ReadStatus::OutOfMemory).empty());
}

}  // namespace

}  // namespace veldane
