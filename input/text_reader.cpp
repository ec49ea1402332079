// SPDX-License-Identifier: GPL-3.0-or-later

#include "input/text_reader.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <string_view>
#include <utility>

#include "base/large_buffer.h"
#include "base/memory_budget.h"
#include "text/encoding.h"

namespace veldane {

namespace {

// The first buffer when the source cannot tell its size; doubled as the data keeps coming.
constexpr std::size_t kInitialChunkBytes = 64 * 1024;

// Reads into `buffer` until `size` bytes arrived, the data ended or a read failed.
IByteSource::CChunk ReadFully(IByteSource& source, std::byte* buffer, std::size_t size)
{
    std::size_t filled = 0;
    while (filled < size) {
        const IByteSource::CChunk chunk = source.Read(buffer + filled, size - filled);
        if (chunk.error != 0) {
            return {filled, chunk.error};
        }
        if (chunk.size == 0) {
            break;
        }
        filled += chunk.size;
    }
    return {filled, 0};
}

// Reads the rest of `source` as bytes into the storage of `storage` (a string of any code-unit
// type), growing it as needed. On success `storage` holds every byte read, at most `maxBytes`;
// more data gives TooLong. `storage.size()` afterwards is the number of whole elements read, and
// `bytesRead` tells the exact number of bytes.
template <typename String>
ReadStatus ReadRest(IByteSource& source, String& storage, std::size_t maxBytes,
                    std::size_t& bytesRead, int& error, std::string_view prefix = {})
{
    using Unit = typename String::value_type;
    // One element of room beyond the limit lets a read tell "exactly at the limit" from "more".
    const std::size_t maxElements = maxBytes / sizeof(Unit) + 1;
    const long long hint = source.SizeHint();
    std::size_t elements = kInitialChunkBytes / sizeof(Unit);
    if (hint >= 0) {
        // Room for the bytes already read, the expected bytes and one element, so that the read
        // that meets the end needs no growth and the capacity comes out exact for a file that
        // keeps its size.
        const auto expected =
            (static_cast<unsigned long long>(hint) + prefix.size()) / sizeof(Unit) + 1;
        elements = static_cast<std::size_t>(std::min<unsigned long long>(expected, maxElements));
    }
    elements = std::min(elements, maxElements);

    elements = std::max(elements, prefix.size() / sizeof(Unit) + 1);
    ReserveLarge(storage, elements);
    storage.resize(elements);
    if (!prefix.empty()) std::memcpy(storage.data(), prefix.data(), prefix.size());
    bytesRead = prefix.size();
    for (;;) {
        const std::size_t capacityBytes = storage.size() * sizeof(Unit);
        if (bytesRead == capacityBytes) {
            if (storage.size() >= maxElements) {
                return ReadStatus::TooLong;
            }
            storage.resize(std::min(std::max(storage.size() * 2, elements), maxElements));
            continue;
        }
        auto* bytes = reinterpret_cast<std::byte*>(storage.data());
        const IByteSource::CChunk chunk =
            source.Read(bytes + bytesRead, storage.size() * sizeof(Unit) - bytesRead);
        if (chunk.error != 0) {
            error = chunk.error;
            return ReadStatus::ReadError;
        }
        if (chunk.size == 0) {
            break;
        }
        bytesRead += chunk.size;
    }
    if (bytesRead > maxBytes) {
        return ReadStatus::TooLong;
    }
    storage.resize(bytesRead / sizeof(Unit));
    return ReadStatus::Ok;
}

}  // namespace

namespace {

// The rest of a UTF-16LE text whose mark FF FE has been read: every pair of bytes is one code
// unit, an odd last byte is dropped.
CReadResult ReadUtf16LeAfterMark(IByteSource& source, std::size_t maxUnits)
{
    CReadResult result;
    result.encoding = Encoding::Utf16Le;
    std::size_t bytesRead = 0;
    // An odd last byte stays beyond the text's last element and is dropped by ReadRest.
    result.status =
        ReadRest(source, result.text, maxUnits * sizeof(char16_t) + 1, bytesRead, result.error);
    if (result.status == ReadStatus::Ok && result.text.size() > maxUnits) {
        result.status = ReadStatus::TooLong;
    }
    if (result.status != ReadStatus::Ok) {
        result.text = std::u16string();
        return result;
    }
    if constexpr (std::endian::native == std::endian::big) {
        for (char16_t& unit : result.text) {
            unit = static_cast<char16_t>((unit >> 8) | (unit << 8));
        }
    }
    return result;
}

// Reads the rest of `source` after the bytes `head` and decodes all of them by `options`.
CReadResult DecodeRest(IByteSource& source, std::string_view head, const CReadOptions& options)
{
    // No encoding takes more than 3 bytes per code unit but ISO-2022-JP with its escape
    // sequences; 4 per unit and a mark leave room for those.
    const std::size_t maxBytes = 4 * options.maxUnits + 4;
    std::string bytes;
    std::size_t bytesRead = 0;
    int error = 0;
    const ReadStatus status = ReadRest(source, bytes, maxBytes, bytesRead, error, head);
    if (status != ReadStatus::Ok) return ReadFailure(status, error);
    CDecodeResult decoded =
        options.encoding ? DecodeText(bytes, *options.encoding, options.invalid, options.maxUnits)
                         : DetectAndDecodeText(bytes, options.invalid, options.maxUnits);
    bytes = std::string();
    CReadResult result;
    result.encoding = decoded.encoding;
    switch (decoded.status) {
        case DecodeStatus::Ok:
            result.text = std::move(decoded.text);
            break;
        case DecodeStatus::TooLong:
            result.status = ReadStatus::TooLong;
            break;
        case DecodeStatus::InvalidData:
        case DecodeStatus::WrongByteOrderMark:
        case DecodeStatus::NotDetected:
            result.status = ReadStatus::InvalidText;
            result.offset = decoded.offset;
            result.line = decoded.line;
            result.column = decoded.column;
            result.detail = DecodeResultDescription(decoded);
            result.candidates = std::move(decoded.candidates);
            break;
    }
    return result;
}

// Whether the first bytes `head` are the UTF-16LE mark that sends the text straight into
// UTF-16 code units: when no encoding is named, or UTF-16LE is.
bool IsUtf16LeMark(std::string_view head, const CReadOptions& options) noexcept
{
    return head == std::string_view("\xFF\xFE", 2) &&
           (!options.encoding || *options.encoding == Encoding::Utf16Le ||
            *options.encoding == Encoding::Utf16);
}

// Reads the text of `source` whose first bytes `head` (at most two) were read already.
CReadResult ReadTextAfterHead(IByteSource& source, std::string_view head,
                              const CReadOptions& options)
{
    CReadResult result;
    try {
        if (IsUtf16LeMark(head, options)) {
            // Straight into the text: every pair of bytes is one code unit as it stands.
            result = ReadUtf16LeAfterMark(source, options.maxUnits);
        } else {
            result = DecodeRest(source, head, options);
        }
        if (result.status == ReadStatus::Ok && options.memoryPerUnit != 0 &&
            !FitsInMemory(result.text.size(), options.memoryPerUnit)) {
            result = ReadFailure(ReadStatus::OutOfMemory);
        }
    } catch (const std::bad_alloc&) {
        result = ReadFailure(ReadStatus::OutOfMemory);
    }
    return result;
}

// A source that adds the bytes it passes on to a counter, reading at most a few MB at a time so
// that the count moves while a large file is read.
class CCountingSource final : public IByteSource {
public:
    CCountingSource(IByteSource& source, std::atomic<long long>& count) noexcept
        : m_source(source), m_count(count)
    {
    }

    CChunk Read(std::byte* buffer, std::size_t capacity) override
    {
        constexpr std::size_t kMostBytes = std::size_t{4} << 20;
        const CChunk chunk = m_source.Read(buffer, std::min(capacity, kMostBytes));
        m_count.fetch_add(static_cast<long long>(chunk.size), std::memory_order_relaxed);
        return chunk;
    }

    long long SizeHint() const override { return m_source.SizeHint(); }

private:
    IByteSource& m_source;
    std::atomic<long long>& m_count;
};

}  // namespace

CReadResult ReadText(IByteSource& source, const CReadOptions& options)
{
    if (options.bytesRead != nullptr) {
        CCountingSource counting(source, *options.bytesRead);
        CReadOptions rest = options;
        rest.bytesRead = nullptr;
        return ReadText(counting, rest);
    }
    char head[2] = {};
    const IByteSource::CChunk chunk =
        ReadFully(source, reinterpret_cast<std::byte*>(head), sizeof head);
    if (chunk.error != 0) return ReadFailure(ReadStatus::ReadError, chunk.error);
    return ReadTextAfterHead(source, std::string_view(head, chunk.size), options);
}

CReadResult ReadTextFile(const std::string& path, const CReadOptions& options)
{
    COpenResult opened = OpenForReading(path);
    if (!opened.file.IsOpen()) return ReadFailure(ReadStatus::CannotOpen, opened.error);
    // The size from opening serves as the size hint, and the first bytes are read once: a
    // corpus of small files costs a few system calls per file, not a dozen.
    CFdByteSource fileSource(opened.file.Get(), opened.size);
    std::optional<CCountingSource> counting;
    if (options.bytesRead != nullptr) counting.emplace(fileSource, *options.bytesRead);
    IByteSource& source = counting ? static_cast<IByteSource&>(*counting) : fileSource;
    char head[2] = {};
    const IByteSource::CChunk chunk =
        ReadFully(source, reinterpret_cast<std::byte*>(head), sizeof head);
    if (chunk.error != 0) return ReadFailure(ReadStatus::ReadError, chunk.error);
    const std::string_view first(head, chunk.size);
    const long long size = opened.size;
    if (size >= 2) {
        const auto bytes = static_cast<unsigned long long>(size);
        if (IsUtf16LeMark(first, options)) {
            // Reading would only fill memory with a text that is refused in the end.
            const auto units = (bytes - 2) / 2;
            if (units > options.maxUnits) return ReadFailure(ReadStatus::TooLong);
            if (options.memoryPerUnit != 0 &&
                !FitsInMemory(static_cast<std::size_t>(units), options.memoryPerUnit))
                return ReadFailure(ReadStatus::OutOfMemory);
        } else if (options.memoryPerUnit != 0 &&
                   !FitsInMemory(static_cast<std::size_t>(bytes), 1 + 2)) {
            // The bytes and the decoded text at up to one code unit per byte must fit while
            // decoding; the analysis is checked on the text's real length afterwards.
            return ReadFailure(ReadStatus::OutOfMemory);
        }
    }
    return ReadTextAfterHead(source, first, options);
}

CBytesResult ReadAllBytes(IByteSource& source, std::size_t maxBytes)
{
    CBytesResult result;
    try {
        std::size_t bytesRead = 0;
        result.status = ReadRest(source, result.bytes, maxBytes, bytesRead, result.error);
        if (result.status != ReadStatus::Ok) {
            result.bytes = std::string();
        }
    } catch (const std::bad_alloc&) {
        result = CBytesResult{ReadStatus::OutOfMemory, {}, 0};
    }
    return result;
}

std::u16string_view ReadStatusMessage(ReadStatus status) noexcept
{
    switch (status) {
        case ReadStatus::Ok:
            return {};
        case ReadStatus::CannotOpen:
            return u"ファイルが開けませんでした。";
        case ReadStatus::InvalidText:
            return u"ファイルの文字コードを認識できませんでした。読み込めるのはUTF-8、UTF-16（BOM付"
                   u"き）、Shift_JIS（CP932）、EUC-JP、ISO-2022-JP、EUC-JIS-2004、Shift_JIS-"
                   u"2004のファイルです。";
        case ReadStatus::ReadError:
            return u"ファイルの読み込み中にエラーが発生しました。";
        case ReadStatus::TooLong:
            return u"ファイルが大きすぎるため読み込めません。読み込めるのは2147483647文字までです"
                   u"。";
        case ReadStatus::OutOfMemory:
            return u"メモリが足りないため、ファイルを読み込めませんでした。";
    }
    return {};
}

}  // namespace veldane
