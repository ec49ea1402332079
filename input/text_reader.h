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
};

// The outcome of reading a UTF-16LE text: on Ok the text without its mark; otherwise an empty
// text and, for CannotOpen and ReadError, the errno value of the failure in `error`.
struct [[nodiscard]] CReadResult {
    ReadStatus status = ReadStatus::Ok;
    std::u16string text;
    int error = 0;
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

// Opens the file at `path` (bytes, as the operating system takes them) and reads it as
// ReadUtf16Le does. A regular file whose size alone shows it to be too long gives TooLong
// without being read.
CReadResult ReadUtf16LeFile(const std::string& path, std::size_t maxUnits = kMaxTextUnits);

// Reads every byte of `source`, in large chunks. More than `maxBytes` bytes give TooLong.
// Never throws.
CBytesResult ReadAllBytes(IByteSource& source, std::size_t maxBytes);

// The message that tells the user about a failed read; the empty text for Ok.
std::u16string_view ReadStatusMessage(ReadStatus status) noexcept;

}  // namespace veldane
