// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veldane {

// The byte encodings that texts are read from. Utf16 is UTF-16 in the byte order that its mark
// tells (FF FE little-endian, FE FF big-endian) or, without one, that its NUL bytes tell (on
// even offsets big-endian), little-endian otherwise; a text read so is said to be read as
// Utf16Le or Utf16Be. EucJis2004 and ShiftJis2004 are the JIS X 0213 forms of EUC-JP and
// Shift_JIS.
enum class Encoding {
    Utf8,
    Utf16Le,
    Utf16Be,
    Cp932,
    EucJp,
    Iso2022Jp,
    Utf16,
    EucJis2004,
    ShiftJis2004,
};

// Positions in the engine are signed 32-bit, so a decoded text holds at most this many UTF-16
// code units unless the caller allows fewer.
inline constexpr std::size_t kMaxDecodedUnits = std::numeric_limits<std::int32_t>::max();

// One encoding's canonical name and the other names it is known by (IANA's and the common
// ones, Python's codec names among them), in lower case with "-" between words.
struct CEncodingNames {
    Encoding encoding;
    std::string_view name;
    std::vector<std::string_view> aliases;
};

// Every encoding with its names, in the order that help texts list them.
const std::vector<CEncodingNames>& EncodingNameTable();

// The encoding that `name` names, canonical or an alias of EncodingNameTable ("utf-8", "utf8",
// "sjis", "windows-31j", "eucjp", "jis", ...). ASCII letters may be in either case and "_"
// stands for "-" ("Shift_JIS", "EUC_JP", "utf_8"); nothing else is accepted, not even
// surrounding spaces. Empty for any other name.
std::optional<Encoding> ParseEncodingName(std::string_view name) noexcept;

// The canonical name of `encoding`, in lower case: "utf-8", "utf-16le", "utf-16be", "cp932",
// "euc-jp", "iso-2022-jp", "utf-16", "euc-jis-2004" or "shift_jis-2004". ParseEncodingName
// gives `encoding` back for it.
std::string_view EncodingName(Encoding encoding) noexcept;

// The name of `encoding` as messages write it: "UTF-8", "CP932", "EUC-JIS-2004", ...
std::string_view EncodingDisplayName(Encoding encoding) noexcept;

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
    NotDetected,         // detection: no candidate decodes the bytes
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
    IllegalSequence,         // the legacy encodings: bytes that the encoding does not allow (for
                             // the JIS X 0213 ones also a valid code without a character)
    Unmappable,              // CP932, EUC-JP, ISO-2022-JP: a valid code without a Unicode character
    OddLength,               // UTF-16: a last byte without the other byte of its code unit
    UnknownEscape,           // ISO-2022-JP: an escape sequence that designates none of its sets
};

// A byte-order mark at the start of the input: EF BB BF, FF FE or FE FF.
enum class ByteOrderMark { None, Utf8, Utf16Le, Utf16Be };

// A candidate of detection that refused the bytes, and the byte offset of the first sequence it
// refused.
struct CRefusedCandidate {
    Encoding encoding = Encoding::Utf8;
    std::size_t offset = 0;
    bool operator==(const CRefusedCandidate&) const = default;
};

// The outcome of decoding. On Ok, `text` is the decoded text without its byte-order mark,
// `encoding` the encoding it was read as and `mark` the mark that was dropped (None when there
// was none). On any other status `text` is empty and:
// - InvalidData: `encoding` is the encoding that refused the bytes, `problem` why, `offset` the
//   byte offset of the first byte of the refused sequence, counted from the first byte of the
//   input (a byte-order mark included), and `line` and `column` where it stands in the text
//   decoded before it, both from 1: a line ends after each U+000A, and the column counts code
//   points (a surrogate pair is one, a lone surrogate one) from the start of its line.
// - NotDetected: `encoding` is the likeliest candidate, the one that read furthest before its
//   first refused sequence (the earlier in `candidates` on a tie), with that sequence's problem
//   and position as above; `candidates` lists every candidate tried, in the order tried, and
//   `probableUtf16` is Utf16Le or Utf16Be when the bytes read as that look like text (mostly
//   kana, kanji, ASCII and line breaks), empty otherwise.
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
    std::vector<CRefusedCandidate> candidates;
    std::optional<Encoding> probableUtf16;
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
// - EUC-JIS-2004 and Shift_JIS-2004 are glibc's iconv converters EUC-JISX0213 and
//   SHIFT_JISX0213: JIS X 0213 planes 1 and 2, some of whose characters are two code points
//   (a kana and U+309A); every refused sequence is IllegalSequence (iconv does not tell an
//   unmapped code from a malformed one), and Replace mode puts one U+FFFD for each refused byte.
// - Utf16 reads the byte order from the mark or the NUL bytes (see Encoding) and gives a result
//   of Utf16Le or Utf16Be.
// Errors name the first refused sequence in input order; a text that passes `maxUnits` before
// it gives TooLong. Allocates the text about once at its final size. Throws std::bad_alloc when
// memory runs out; a missing ICU or iconv converter is a broken installation and throws
// std::runtime_error.
CDecodeResult DecodeText(std::string_view bytes, Encoding encoding,
                         InvalidBytes invalid = InvalidBytes::Error,
                         std::size_t maxUnits = kMaxDecodedUnits);

// Finds the encoding of `bytes` and decodes them as DecodeText does, trying in this order:
// 1. a byte-order mark: FF FE is UTF-16LE (read as the UTF-16LE file reader does), FE FF is
//    UTF-16BE, EF BB BF is UTF-8; the mark is not part of the text, and the rest must be valid
//    in that encoding;
// 2. UTF-16 without a mark when the input has an even number of bytes and NUL bytes in its
//    first 64 KiB, all of them on odd offsets (UTF-16LE: the high bytes of ASCII characters)
//    or all on even ones (UTF-16BE), and those 64 KiB read so are text: at least nine in ten
//    code units in the ranges of text (no controls but tab, LF and CR, no private use,
//    noncharacters, lone surrogates, Yi or Arabic presentation forms), at most one in a
//    hundred controls, and at least one in five below U+0800 (ASCII, Latin, Greek, Cyrillic,
//    ...), kana and CJK punctuation (U+3000 to U+30FF) or full-width ASCII forms, which other
//    bytes seldom read as; so a stray NUL byte in UTF-8 or binary data does not make UTF-16;
// 3. ISO-2022-JP when no byte is 0x80 or above and the bytes hold one of the designations
//    ESC $ @, ESC $ B, ESC $ ( D, ESC ( I or ESC ( J (ESC ( B alone is not enough: terminals
//    write it);
// 4. UTF-8 when all of the bytes are valid UTF-8, pure ASCII and the empty input included,
//    except that UTF-8 whose characters above ASCII are all of two bytes and none like text
//    (a Greek, Cyrillic, Hebrew or Arabic letter, a Latin-1 sign, an accented letter beside an
//    ASCII letter) is EUC-JP when it decodes so without a penalty point (5);
// 5. CP932 or EUC-JP, whichever decodes without error; when both do, the one whose reading of
//    the first 64 KiB has fewer penalty points by its byte structure (ScoreLegacyStructures in
//    text/decoders.h: half-width katakana and rare rows for CP932, C1 controls, half-width
//    katakana, JIS X 0212 and rare rows for EUC-JP), and on equal points the one that ICU's
//    character set detector rates higher, CP932 on a tie;
// 6. EUC-JIS-2004 and Shift_JIS-2004, the one of the family (EUC or Shift_JIS) that read
//    further in 5 first.
// An encoding chosen by 1 to 3 is kept whatever its bytes hold: its errors are InvalidData
// results, as from DecodeText. When none of 4 to 6 fits, Error mode gives NotDetected with the
// candidates tried, and Replace mode decodes as the candidate that got furthest before its
// first error (the earlier tried on a tie), with U+FFFD for each refused sequence. A text that
// passes `maxUnits` while still valid UTF-8, or as the chosen candidate, gives TooLong. The
// result's `encoding` is the one used. Works on the bytes in memory only; throws as DecodeText
// does.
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
    "the encodings recognised are UTF-8, UTF-16 (with a byte-order mark, or with ASCII "
    "characters), CP932, EUC-JP, ISO-2022-JP, EUC-JIS-2004 and Shift_JIS-2004";

// One line of English for messages, such as "invalid CP932 at byte offset 12 (line 1,
// column 5): character without a Unicode mapping" or "encoding not recognised: likeliest
// EUC-JP, invalid at byte offset 9 (line 1, column 5): byte sequence that the encoding does not
// allow; tried UTF-8 (invalid at byte offset 0), CP932 (at 1), EUC-JP (at 9), ...; the
// encodings recognised are ...", with "perhaps UTF-16LE without a byte-order mark: name it
// with utf-16le" before the last part when the bytes look so. "valid" for Ok.
std::string DecodeResultDescription(const CDecodeResult& result);

// A short English description of `problem`, such as "incomplete sequence".
std::string_view DecodeProblemDescription(DecodeProblem problem) noexcept;

}  // namespace veldane
