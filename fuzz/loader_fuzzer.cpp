// SPDX-License-Identifier: GPL-3.0-or-later
// The loader on arbitrary bytes, against a plain reading of the format: the mark FF FE, then
// one code unit per pair of bytes, low byte first, an odd last byte dropped; anything that does
// not begin with the mark is read as encoding detection reads it (text/encoding.h, fuzzed on its
// own), and refused with the mark's message when no encoding fits. The bytes go through
// LoadFile and ReadTextFile as a real file, and through ReadText and ReadAllBytes as a source
// that delivers them in short pieces, with a size hint that may be wrong and, for some inputs, a
// read error part-way. The pieces, the hint and the error are drawn from a hash of the bytes, so
// the whole input stays the file's content.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/window/file_loader.h"
#include "engine/keyword_analyzer.h"
#include "fuzz/fuzz_check.h"
#include "input/byte_source.h"
#include "input/text_reader.h"
#include "text/encoding.h"

namespace veldane {

namespace {

CReadOptions Limited(std::size_t maxUnits)
{
    CReadOptions options;
    options.maxUnits = maxUnits;
    return options;
}

constexpr std::u16string_view kNotRecognisedMessage =
    u"ファイルの文字コードを認識できませんでした。読み込めるのはUTF-8、UTF-16（BOM付き）、"
    u"Shift_JIS（CP932）、EUC-JP、ISO-2022-JP、EUC-JIS-2004、Shift_JIS-2004のファイルです。";
constexpr std::u16string_view kCaption = u"読み込み失敗";

// The text of the file by the format, or nullopt when the format refuses it.
std::optional<std::u16string> PlainReading(const std::uint8_t* data, std::size_t size)
{
    if (size < 2 || data[0] != 0xFF || data[1] != 0xFE) return std::nullopt;
    std::u16string text;
    for (std::size_t i = 2; i + 1 < size; i += 2)
        text += static_cast<char16_t>(data[i] | data[i + 1] << 8);
    return text;
}

// Records what the loader shows, in order: "B" and "E" for the wait cursor, "M" for a message.
class CRecordingFeedback final : public ILoadFeedback {
public:
    std::string events;
    std::u16string text;
    std::u16string caption;

    void BeginWaitCursor() override { events += 'B'; }
    void EndWaitCursor() override { events += 'E'; }
    void ShowMessage(std::u16string_view message, std::u16string_view title) override
    {
        events += 'M';
        text = message;
        caption = title;
    }
};

// One folder per process, removed when the process ends normally.
class CTempFile {
public:
    CTempFile()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
                              "/veldane-fuzz-loader-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        m_folder = pattern;
        m_path = m_folder + "/input.txt";
    }
    ~CTempFile()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    CTempFile(const CTempFile&) = delete;
    CTempFile& operator=(const CTempFile&) = delete;

    const std::string& Write(const std::uint8_t* data, std::size_t size) const
    {
        std::FILE* file = std::fopen(m_path.c_str(), "wb");
        FUZZ_CHECK(file != nullptr);
        FUZZ_CHECK(size == 0 || std::fwrite(data, 1, size, file) == size);
        FUZZ_CHECK(std::fclose(file) == 0);
        return m_path;
    }

private:
    std::string m_folder;
    std::string m_path;
};

// A small deterministic generator for the source's behaviour.
class CXorShift {
public:
    explicit CXorShift(std::uint64_t seed) noexcept : m_state(seed | 1) {}
    std::uint64_t Next() noexcept
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return m_state;
    }

private:
    std::uint64_t m_state;
};

std::uint64_t Hash(const std::uint8_t* data, std::size_t size) noexcept
{
    std::uint64_t h = 0xcbf29ce484222325u;
    for (std::size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 0x100000001b3u;
    return h ^ size;
}

// Delivers the bytes in pieces of 1 to 9 bytes, and sometimes of everything asked for; with
// `failAfter` set, the first read after that many bytes fails with EIO.
class CPieceSource final : public IByteSource {
public:
    CPieceSource(const std::uint8_t* data, std::size_t size, std::uint64_t seed, long long sizeHint,
                 std::optional<std::size_t> failAfter)
        : m_data(data), m_size(size), m_random(seed), m_hint(sizeHint), m_failAfter(failAfter)
    {
    }

    CChunk Read(std::byte* buffer, std::size_t capacity) override
    {
        FUZZ_CHECK(capacity > 0);
        if (m_failAfter && m_offset >= *m_failAfter) return {0, EIO};
        std::size_t piece = capacity;
        const std::uint64_t r = m_random.Next();
        if (r % 4 != 0) piece = std::min<std::size_t>(capacity, 1 + (r >> 8) % 9);
        piece = std::min(piece, m_size - m_offset);
        if (m_failAfter) piece = std::min(piece, *m_failAfter - m_offset);
        if (piece > 0) std::memcpy(buffer, m_data + m_offset, piece);
        m_offset += piece;
        return {piece, 0};
    }
    long long SizeHint() const override { return m_hint; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_offset = 0;
    CXorShift m_random;
    long long m_hint;
    std::optional<std::size_t> m_failAfter;
};

void CheckLoadFile(const std::string& path, const std::optional<std::u16string>& expected)
{
    const std::u16string before = u"読み込む前のテキスト";
    CKeywordAnalyzer analyzer;
    analyzer.SetText(before);
    CRecordingFeedback feedback;
    const int result = LoadFile(analyzer, path, feedback);
    FUZZ_CHECK(analyzer.GetSegmentedText() == before);
    FUZZ_CHECK(analyzer.GetKeywords().empty());
    if (expected) {
        FUZZ_CHECK(result == 1);
        FUZZ_CHECK(feedback.events == "BE");
        FUZZ_CHECK(analyzer.SourceText() == *expected);
    } else {
        FUZZ_CHECK(result == 0);
        FUZZ_CHECK(feedback.events == "BME");
        FUZZ_CHECK(feedback.text == kNotRecognisedMessage);
        FUZZ_CHECK(feedback.caption == kCaption);
        FUZZ_CHECK(analyzer.SourceText() == before);
    }
}

void CheckReadFile(const std::string& path, std::size_t size,
                   const std::optional<std::u16string>& expected, bool marked)
{
    const CReadResult whole = ReadTextFile(path);
    FUZZ_CHECK(whole.status == (expected ? ReadStatus::Ok : ReadStatus::InvalidText));
    FUZZ_CHECK(whole.text == (expected ? *expected : std::u16string()));
    FUZZ_CHECK(ReadStatusMessage(whole.status) == (expected ? u"" : kNotRecognisedMessage));
    if (!expected)
        FUZZ_CHECK(whole.offset < std::max<std::size_t>(size, 1) && !whole.detail.empty());

    // A limit below the length of a file with the mark is refused before reading.
    if (marked && size >= 4) {
        const std::size_t units = (size - 2) / 2;
        const CReadResult limited = ReadTextFile(path, Limited(units - 1));
        FUZZ_CHECK(limited.status == ReadStatus::TooLong && limited.text.empty());
        const CReadResult exact = ReadTextFile(path, Limited(units));
        FUZZ_CHECK(exact.status == whole.status && exact.text == whole.text);
    }
}

void CheckReadPieces(const std::uint8_t* data, std::size_t size,
                     const std::optional<std::u16string>& expected)
{
    CXorShift random(Hash(data, size));
    const std::uint64_t r = random.Next();
    // The hint is exact, unknown, too small or too large.
    const long long hints[] = {static_cast<long long>(size), -1, static_cast<long long>(size / 2),
                               static_cast<long long>(size * 2 + 7)};
    const long long hint = hints[r % 4];
    const std::size_t units = expected ? expected->size() : 0;

    if (expected) {
        CPieceSource source(data, size, random.Next(), hint, std::nullopt);
        const CReadResult read = ReadText(source, {});
        FUZZ_CHECK(read.status == ReadStatus::Ok && read.text == *expected);
    }
    if (expected && units > 0) {
        CPieceSource source(data, size, random.Next(), hint, std::nullopt);
        const CReadResult read = ReadText(source, Limited(units - 1));
        FUZZ_CHECK(read.status == ReadStatus::TooLong && read.text.empty());
    }
    if (expected) {
        CPieceSource source(data, size, random.Next(), hint, std::nullopt);
        const CReadResult read = ReadText(source, Limited(units));
        FUZZ_CHECK(read.status == ReadStatus::Ok && read.text == *expected);
    }
    {
        // Every read after failAfter bytes fails, and every input is read to its end (a text
        // after its mark, any other input whole before it is decoded): the reader sees the error.
        const std::size_t failAfter = static_cast<std::size_t>(r >> 8) % (size + 1);
        CPieceSource source(data, size, random.Next(), hint, failAfter);
        const CReadResult read = ReadText(source, {});
        FUZZ_CHECK(read.status == ReadStatus::ReadError);
        FUZZ_CHECK(read.text.empty());
        FUZZ_CHECK(read.error == EIO);
    }
    {
        const std::string bytes(reinterpret_cast<const char*>(data), size);
        CPieceSource source(data, size, random.Next(), hint, std::nullopt);
        const CBytesResult all = ReadAllBytes(source, size);
        FUZZ_CHECK(all.status == ReadStatus::Ok && all.bytes == bytes);
        if (size > 0) {
            CPieceSource shorter(data, size, random.Next(), hint, std::nullopt);
            const CBytesResult refused = ReadAllBytes(shorter, size - 1);
            FUZZ_CHECK(refused.status == ReadStatus::TooLong && refused.bytes.empty());
        }
    }
}

}  // namespace

}  // namespace veldane

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace veldane;
    static const CTempFile file;
    const std::optional<std::u16string> expected = PlainReading(data, size);
    std::optional<std::u16string> read = expected;
    if (!expected) {
        CDecodeResult detected =
            DetectAndDecodeText(std::string_view(reinterpret_cast<const char*>(data), size));
        if (detected.status == DecodeStatus::Ok) read = std::move(detected.text);
    }
    const std::string& path = file.Write(data, size);
    CheckLoadFile(path, read);
    CheckReadFile(path, size, read, expected.has_value());
    CheckReadPieces(data, size, expected);
    return 0;
}
