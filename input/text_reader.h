// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/byte_source.h"
#include "text/encoding.h"

namespace veldane {

// Positions in the engine are signed 32-bit, so a text may hold at most this many code units.
inline constexpr std::size_t kMaxTextUnits = std::numeric_limits<std::int32_t>::max();

// Why reading a text failed, or Ok.
enum class ReadStatus {
    Ok,
    CannotOpen,   // missing, a folder, no permission, or any other refusal of the system
    ReadError,    // the system reported an error while reading an opened file
    TooLong,      // more code units than kMaxTextUnits
    OutOfMemory,  // the text did not fit into memory
    InvalidText,  // the bytes are not valid in the encoding asked for
};

// The outcome of reading a text: on Ok the text without its byte-order mark and the encoding it
// was read as; otherwise an empty text and, for CannotOpen and ReadError, the errno value of
// the failure in `error`; for InvalidText the encoding that refused the bytes, the byte offset
// of the first refused sequence from the first byte of the input, its line and column (from 1,
// in characters) and a one-line English description in `detail`; when detection found no
// encoding, the encoding and position are those of the likeliest candidate and `candidates`
// lists every candidate tried (CDecodeResult's NotDetected).
struct [[nodiscard]] CReadResult {
    ReadStatus status = ReadStatus::Ok;
    std::u16string text;
    int error = 0;
    Encoding encoding = Encoding::Utf16Le;
    std::size_t offset = 0;
    std::size_t line = 0;
    std::size_t column = 0;
    std::string detail;
    std::vector<CRefusedCandidate> candidates;
};

// A failed read: `status` and, for CannotOpen and ReadError, the errno value `error`.
inline CReadResult ReadFailure(ReadStatus status, int error = 0)
{
    CReadResult result;
    result.status = status;
    result.error = error;
    return result;
}

// What ReadText and ReadTextFile take the input as, and what they refuse.
struct CReadOptions {
    // The encoding of the bytes; empty: found by DetectAndDecodeText (text/encoding.h).
    std::optional<Encoding> encoding;
    InvalidBytes invalid = InvalidBytes::Error;
    std::size_t maxUnits = kMaxTextUnits;  // longer texts give TooLong
    // The memory that the caller needs per code unit of the text, the text itself included. A
    // text that would not fit into the memory the system can still give is refused with
    // OutOfMemory: a UTF-16LE file with its mark before it is read, any other input once its
    // length is known. 0 checks nothing.
    std::size_t memoryPerUnit = 0;
    // When set, each chunk of bytes read is added to it as it arrives, so that another thread
    // can tell how far a large input has been read (a progress line).
    std::atomic<long long>* bytesRead = nullptr;
};

// The outcome of reading raw bytes: on Ok every byte of the source; otherwise empty bytes and,
// for ReadError, the errno value in `error`.
struct [[nodiscard]] CBytesResult {
    ReadStatus status = ReadStatus::Ok;
    std::string bytes;
    int error = 0;
};

// Reads `source` to its end as text. Input that begins with FF FE, when the encoding is
// detected or is UTF-16LE, is read straight into the text: every following pair of bytes is one
// code unit, low byte first, taken as it is (lone surrogates, U+0000, further U+FEFF and CR LF
// pairs all stay), an odd last byte is dropped, and the bytes are read in large chunks into the
// text's storage. Any other input is read whole and decoded by DecodeText or DetectAndDecodeText
// (text/encoding.h), then its bytes are let go. Never throws.
CReadResult ReadText(IByteSource& source, const CReadOptions& options);

// Opens the file at `path` (bytes, as the operating system takes them) and reads it as
// ReadText does. A regular file whose size alone shows it to be too long, or too large for
// memory (for a file other than UTF-16LE with its mark: the bytes and a text of one code unit
// per byte), is refused without being read.
CReadResult ReadTextFile(const std::string& path, const CReadOptions& options = {});

// Reads every byte of `source`, in large chunks. More than `maxBytes` bytes give TooLong.
// Never throws.
CBytesResult ReadAllBytes(IByteSource& source, std::size_t maxBytes);

// The message that tells the user about a failed read; the empty text for Ok.
std::u16string_view ReadStatusMessage(ReadStatus status) noexcept;

}  // namespace veldane
