#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "input/byte_source.h"

namespace veldane {

// Positions in the engine are signed 32-bit, so a text may hold at most this many code units.
inline constexpr std::size_t kMaxTextUnits = std::numeric_limits<std::int32_t>::max();

// Why reading a text failed, or Ok.
enum class ReadStatus {
    Ok,
    CannotOpen,   // missing, a folder, no permission, or any other refusal of the system
    NotUtf16Le,   // shorter than 2 bytes, or not starting with the byte-order mark FF FE
    ReadError,    // the system reported an error while reading an opened file
    TooLong,      // more code units than kMaxTextUnits
    OutOfMemory,  // the text did not fit into memory
    InvalidText,  // the bytes are not valid in the encoding asked for
};

// The outcome of reading a text: on Ok the text without its byte-order mark; otherwise an empty
// text and, for CannotOpen and ReadError, the errno value of the failure in `error`; for
// InvalidText the byte offset of the first invalid sequence from the first byte of the input
// in `offset`, and a short English description in `detail`.
struct [[nodiscard]] CReadResult {
    ReadStatus status = ReadStatus::Ok;
    std::u16string text;
    int error = 0;
    std::size_t offset = 0;
    std::string detail;
};

// A failed read: `status` and, for CannotOpen and ReadError, the errno value `error`.
inline CReadResult ReadFailure(ReadStatus status, int error = 0)
{
    CReadResult result;
    result.status = status;
    result.error = error;
    return result;
}

// How the bytes of an input become text.
enum class TextFormat {
    Utf16LeWithMark,  // UTF-16LE that begins with FF FE, read as ReadUtf16Le does
    Utf8,             // strict UTF-8; a leading byte-order mark EF BB BF is dropped
};

// What ReadText and ReadTextFile take the input as, and what they refuse.
struct CReadOptions {
    TextFormat format = TextFormat::Utf16LeWithMark;
    std::size_t maxUnits = kMaxTextUnits;  // longer texts give TooLong
    // The memory that the caller needs per code unit of the text, the text itself included.
    // A file whose size shows that its text would not fit into the memory the system can still
    // give is refused with OutOfMemory before it is read. 0 checks nothing.
    std::size_t memoryPerUnit = 0;
};

// The outcome of reading raw bytes: on Ok every byte of the source; otherwise empty bytes and,
// for ReadError, the errno value in `error`. NotUtf16Le is never given.
struct [[nodiscard]] CBytesResult {
    ReadStatus status = ReadStatus::Ok;
    std::string bytes;
    int error = 0;
};

// Reads a UTF-16 little-endian text with byte-order mark from `source` to its end. The data
// must begin with the bytes FF FE; every following pair of bytes is one code unit, low byte
// first, taken as it is (lone surrogates, U+0000, further U+FEFF and CR LF pairs all stay). An
// odd last byte is dropped. Texts of more than `maxUnits` code units give TooLong. The bytes are
// read in large chunks straight into the text's storage. Never throws.
CReadResult ReadUtf16Le(IByteSource& source, std::size_t maxUnits = kMaxTextUnits);

// Reads `source` to its end as text in `options.format`. Never throws.
CReadResult ReadText(IByteSource& source, const CReadOptions& options);

// Opens the file at `path` (bytes, as the operating system takes them) and reads it as
// ReadText does. A regular file whose size alone shows it to be too long, or too large for
// memory, is refused without being read.
CReadResult ReadTextFile(const std::string& path, const CReadOptions& options = {});

// Reads every byte of `source`, in large chunks. More than `maxBytes` bytes give TooLong.
// Never throws.
CBytesResult ReadAllBytes(IByteSource& source, std::size_t maxBytes);

// The message that tells the user about a failed read; the empty text for Ok.
std::u16string_view ReadStatusMessage(ReadStatus status) noexcept;

}  // namespace veldane
