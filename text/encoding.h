// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace veldane {

// The byte encodings that texts are read from.
enum class Encoding { Utf8, Utf16Le, Utf16Be, Cp932, EucJp, Iso2022Jp };

// Positions in the engine are signed 32-bit, so a decoded text holds at most this many UTF-16
// code units unless the caller allows fewer.
inline constexpr std::size_t kMaxDecodedUnits = std::numeric_limits<std::int32_t>::max();

// The encoding that `name` names: "utf-8" (or "utf8"), "utf-16le", "utf-16be", "cp932",
// "shift_jis" (which is CP932 too), "euc-jp" or "iso-2022-jp". ASCII letters may be in either
// case ("UTF-8", "Shift_JIS"); nothing else is accepted, not even surrounding spaces. Empty for
// any other name.
std::optional<Encoding> ParseEncodingName(std::string_view name) noexcept;

// The canonical name of `encoding`, in lower case: "utf-8", "utf-16le", "utf-16be", "cp932",
// "euc-jp" or "iso-2022-jp". ParseEncodingName gives `encoding` back for it.
std::string_view EncodingName(Encoding encoding) noexcept;

// What decoding does with a byte sequence that is not a character of the encoding, or that is
// one without a Unicode character.
enum class InvalidBytes {
    Error,    // the first such sequence ends decoding with an error
    Replace,  // each such sequence becomes U+FFFD and decoding goes on
};

// The outcome of decoding.
enum class DecodeStatus {
    Ok,
    InvalidData,         // a byte sequence that decoding refuses; `problem` tells why
    WrongByteOrderMark,  // the input begins with the byte-order mark of another encoding
    TooLong,             // the text has more UTF-16 code units than allowed
    NotDetected,         // detection: the bytes are neither UTF-8 nor CP932 nor EUC-JP
};

// What is wrong with the bytes at the offset of an InvalidData (or NotDetected) result.
enum class DecodeProblem {
    None,
    UnexpectedContinuation,  // UTF-8: a continuation byte where a sequence should begin
    InvalidByte,             // UTF-8: F8 to FF, which begin no sequence
    Overlong,                // UTF-8: C0, C1, or a longer sequence for a shorter code point
    Surrogate,               // UTF-8: an encoded U+D800 to U+DFFF
    AboveMaximum,            // UTF-8: a code point above U+10FFFF
    Incomplete,              // a sequence cut short by another byte or by the end of the data
    IllegalSequence,         // CP932, EUC-JP, ISO-2022-JP: bytes that the encoding does not allow
    Unmappable,              // CP932, EUC-JP, ISO-2022-JP: a valid code without a Unicode character
    OddLength,               // UTF-16: a last byte without the other byte of its code unit
    UnknownEscape,           // ISO-2022-JP: an escape sequence that designates none of its sets
};

// A byte-order mark at the start of the input: EF BB BF, FF FE or FE FF.
enum class ByteOrderMark { None, Utf8, Utf16Le, Utf16Be };

// The outcome of decoding. On Ok, `text` is the decoded text without its byte-order mark,
// `encoding` the encoding it was read as and `mark` the mark that was dropped (None when there
// was none). On any other status `text` is empty and:
// - InvalidData: `encoding` is the encoding that refused the bytes, `problem` why, `offset` the
//   byte offset of the first byte of the refused sequence, counted from the first byte of the
//   input (a byte-order mark included), and `line` and `column` where it stands in the text
//   decoded before it, both from 1: a line ends after each U+000A, and the column counts code
//   points (a surrogate pair is one, a lone surrogate one) from the start of its line.
// - NotDetected: the position and problem of the first byte that is not UTF-8, as above, with
//   `encoding` Utf8.
// - WrongByteOrderMark: `encoding` is the encoding asked for, `mark` the mark found; the
//   position is offset 0, line 1, column 1.
// - TooLong: `encoding` is the encoding being decoded; `offset`, `line` and `column` are 0.
struct [[nodiscard]] CDecodeResult {
    DecodeStatus status = DecodeStatus::Ok;
    DecodeProblem problem = DecodeProblem::None;
    std::u16string text;
    Encoding encoding = Encoding::Utf8;
    ByteOrderMark mark = ByteOrderMark::None;
    std::size_t offset = 0;
    std::size_t line = 0;
    std::size_t column = 0;
};

// Decodes all of `bytes` as `encoding` into UTF-16, giving a text of at most `maxUnits` code
// units (TooLong otherwise).
// - A leading byte-order mark of `encoding` itself (EF BB BF for UTF-8, FF FE for UTF-16LE,
//   FE FF for UTF-16BE) is dropped; a leading mark of another encoding gives WrongByteOrderMark,
//   whatever `invalid` says. CP932, EUC-JP and ISO-2022-JP have no mark of their own.
// - UTF-8 is strict as Unicode defines it: overlong forms, encoded surrogates and code points
//   above U+10FFFF are refused. In Replace mode each maximal ill-formed part becomes one U+FFFD.
// - UTF-16 takes every pair of bytes as one code unit, as it is: lone surrogates, U+0000 and
//   further U+FEFF stay. An odd last byte is refused (OddLength) or replaced. Exception, as the
//   reader of a dropped file does: UTF-16LE input that begins with FF FE drops an odd last byte
//   silently, in either mode.
// - CP932 is Windows' Shift_JIS (ICU's windows-31j table, 0x8160 is U+FF5E, 0x8740 U+2460;
//   0x00 to 0x7F are ASCII). EUC-JP is ICU's euc-jp-2007 table with JIS X 0212 (8F xx xx) and
//   the same Windows forms (A1 C1 is U+FF5E). ISO-2022-JP takes the designations ESC ( B,
//   ESC ( J, ESC ( I, ESC $ @, ESC $ B and ESC $ ( D (ISO-2022-JP-1 with half-width
//   katakana); any other escape sequence is refused (UnknownEscape).
// Errors name the first refused sequence in input order; a text that passes `maxUnits` before
// it gives TooLong. Allocates the text about once at its final size. Throws std::bad_alloc when
// memory runs out; a missing ICU converter is a broken installation and throws
// std::runtime_error.
CDecodeResult DecodeText(std::string_view bytes, Encoding encoding,
                         InvalidBytes invalid = InvalidBytes::Error,
                         std::size_t maxUnits = kMaxDecodedUnits);

// Finds the encoding of `bytes` and decodes them as DecodeText does, trying in this order:
// 1. a byte-order mark: FF FE is UTF-16LE (read as the UTF-16LE file reader does), FE FF is
//    UTF-16BE, EF BB BF is UTF-8; the mark is not part of the text, and the rest must be valid
//    in that encoding;
// 2. ISO-2022-JP when no byte is 0x80 or above and the bytes hold one of the designations
//    ESC $ @, ESC $ B, ESC $ ( D, ESC ( I or ESC ( J (ESC ( B alone is not enough: terminals
//    write it);
// 3. UTF-8 when all of the bytes are valid UTF-8, pure ASCII and the empty input included;
// 4. CP932 or EUC-JP, whichever decodes without error; when both do, the one that ICU's
//    character set detector rates higher on the first 64 KiB, CP932 on a tie.
// An encoding chosen by 1 or 2 is kept whatever its bytes hold: its errors are InvalidData
// results, as from DecodeText. When neither 3 nor 4 fits, Error mode gives NotDetected, and
// Replace mode decodes as the candidate that got furthest before its first error (UTF-8 on a
// tie, then CP932), with U+FFFD for each refused sequence. A text that passes `maxUnits` while
// still valid UTF-8, or as the chosen candidate, gives TooLong. The result's `encoding` is the
// one used. Works on the bytes in memory only; throws as DecodeText does.
CDecodeResult DetectAndDecodeText(std::string_view bytes,
                                  InvalidBytes invalid = InvalidBytes::Error,
                                  std::size_t maxUnits = kMaxDecodedUnits);

// The most UTF-16 code units that decoding `byteCount` bytes as `encoding` (empty: detected)
// can give, in either mode, for a memory check before decoding: half the bytes, rounded up,
// for UTF-16; one per byte for the others and for detection. Decoding itself needs the bytes,
// the text and a few small buffers at most.
std::size_t DecodedSizeBound(std::size_t byteCount, std::optional<Encoding> encoding) noexcept;

// What detection reads, for the message of a text whose encoding it does not recognise.
inline constexpr std::string_view kRecognisedEncodings =
    "the encodings recognised are UTF-8, UTF-16 with a byte-order mark, CP932, EUC-JP and "
    "ISO-2022-JP";

// One line of English for messages, such as "invalid CP932 at byte offset 12 (line 1,
// column 5): character without a Unicode mapping" or "encoding not recognised: not UTF-8, CP932
// or EUC-JP (invalid UTF-8 at byte offset 3, line 1, column 4); the encodings recognised are
// ...". "valid" for Ok.
std::string DecodeResultDescription(const CDecodeResult& result);

// A short English description of `problem`, such as "incomplete sequence".
std::string_view DecodeProblemDescription(DecodeProblem problem) noexcept;

}  // namespace veldane
