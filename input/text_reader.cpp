#include "input/text_reader.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

#include "base/large_buffer.h"
#include "base/memory_budget.h"
#include "text/utf8.h"

namespace veldane {

namespace {

// The first buffer when the source cannot tell its size; doubled as the data keeps coming.
constexpr std::size_t kInitialChunkBytes = 64 * 1024;

constexpr std::byte kMarkLow{0xFF};
constexpr std::byte kMarkHigh{0xFE};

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
                    std::size_t& bytesRead, int& error)
{
    using Unit = typename String::value_type;
    // One element of room beyond the limit lets a read tell "exactly at the limit" from "more".
    const std::size_t maxElements = maxBytes / sizeof(Unit) + 1;
    const long long hint = source.SizeHint();
    std::size_t elements = kInitialChunkBytes / sizeof(Unit);
    if (hint >= 0) {
        // Room for the expected bytes plus one element, so the read that meets the end needs no
        // growth and the capacity comes out exact for a file that keeps its size.
        const auto expected = static_cast<unsigned long long>(hint) / sizeof(Unit) + 1;
        elements = static_cast<std::size_t>(std::min<unsigned long long>(expected, maxElements));
    }
    elements = std::min(elements, maxElements);

    bytesRead = 0;
    ReserveLarge(storage, elements);
    storage.resize(elements);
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

CReadResult ReadUtf16Le(IByteSource& source, std::size_t maxUnits)
{
    CReadResult result;
    try {
        std::byte mark[2] = {};
        const IByteSource::CChunk head = ReadFully(source, mark, sizeof mark);
        if (head.error != 0) {
            result.status = ReadStatus::ReadError;
            result.error = head.error;
            return result;
        }
        if (head.size < sizeof mark || mark[0] != kMarkLow || mark[1] != kMarkHigh) {
            result.status = ReadStatus::NotUtf16Le;
            return result;
        }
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
    } catch (const std::bad_alloc&) {
        result = ReadFailure(ReadStatus::OutOfMemory);
    }
    return result;
}

namespace {

CReadResult ReadUtf8(IByteSource& source, std::size_t maxUnits)
{
    // A UTF-16 code unit takes at most 3 bytes of UTF-8, and the mark 3 more: more bytes than
    // this cannot make a text that is short enough.
    CBytesResult bytes = ReadAllBytes(source, 3 * maxUnits + 3);
    if (bytes.status != ReadStatus::Ok) return ReadFailure(bytes.status, bytes.error);
    CReadResult result;
    try {
        CUtf8DecodeResult decoded = DecodeUtf8(bytes.bytes, maxUnits);
        bytes.bytes = std::string();
        if (decoded.error == Utf8Error::TooLong) {
            result.status = ReadStatus::TooLong;
        } else if (decoded.error != Utf8Error::None) {
            result.status = ReadStatus::InvalidText;
            result.offset = decoded.offset;
            result.detail = "invalid UTF-8 at byte offset " + std::to_string(decoded.offset) +
                            ": " + std::string(Utf8ErrorDescription(decoded.error));
        } else {
            result.text = std::move(decoded.text);
        }
    } catch (const std::bad_alloc&) {
        result = ReadFailure(ReadStatus::OutOfMemory);
    }
    return result;
}

}  // namespace

CReadResult ReadText(IByteSource& source, const CReadOptions& options)
{
    switch (options.format) {
        case TextFormat::Utf16LeWithMark:
            return ReadUtf16Le(source, options.maxUnits);
        case TextFormat::Utf8:
            return ReadUtf8(source, options.maxUnits);
    }
    return ReadFailure(ReadStatus::ReadError, EINVAL);
}

CReadResult ReadTextFile(const std::string& path, const CReadOptions& options)
{
    COpenResult opened = OpenForReading(path);
    if (!opened.file.IsOpen()) {
        return ReadFailure(ReadStatus::CannotOpen, opened.error);
    }
    CFdByteSource source(opened.file.Get());
    const long long size = source.SizeHint();
    if (options.format == TextFormat::Utf16LeWithMark && size >= 2) {
        const auto units = static_cast<unsigned long long>(size - 2) / 2;
        // Reading would only fill memory with a text that is refused in the end. If the file
        // started with another mark, saying that it is too long is still true.
        if (units > options.maxUnits) return ReadFailure(ReadStatus::TooLong);
        if (options.memoryPerUnit != 0 &&
            !FitsInMemory(static_cast<std::size_t>(units), options.memoryPerUnit))
            return ReadFailure(ReadStatus::OutOfMemory);
    }
    return ReadText(source, options);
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
        case ReadStatus::NotUtf16Le:
        case ReadStatus::InvalidText:
            return u"UTF16LEのBOM付きのファイルのみ読み込めます。";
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
