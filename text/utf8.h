#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace veldane {

// Why a byte string is not strict UTF-8, or None.
enum class Utf8Error {
    None,
    UnexpectedContinuation,  // a continuation byte where a sequence should begin
    InvalidByte,             // F8 to FF, which begin no sequence
    Overlong,                // C0, C1, or a longer sequence for a shorter code point
    Surrogate,               // an encoded U+D800 to U+DFFF
    AboveMaximum,            // a code point above U+10FFFF
    Incomplete,              // a sequence cut short by another byte or by the end of the data
    TooLong,                 // the text has more UTF-16 code units than allowed
};

// The outcome of decoding: on None the text as UTF-16; otherwise an empty text and the byte
// offset, from the start of the input, of the first byte of the first invalid sequence.
struct [[nodiscard]] CUtf8DecodeResult {
    Utf8Error error = Utf8Error::None;
    std::u16string text;
    std::size_t offset = 0;
};

// Decodes strict UTF-8 (well-formed sequences only, as Unicode defines them) into UTF-16. A
// leading byte-order mark EF BB BF is dropped; offsets still count its bytes. A text of more
// than `maxUnits` UTF-16 code units gives TooLong. Allocates the text once, at its exact size.
CUtf8DecodeResult DecodeUtf8(std::string_view bytes, std::size_t maxUnits);

// A short English description of a decoding error, for messages.
std::string_view Utf8ErrorDescription(Utf8Error error) noexcept;

// Writes `text` as UTF-8 from `out` on, at most 3 bytes per code unit, and returns the end.
// A surrogate pair becomes its one code point; a lone surrogate becomes U+FFFD.
char* WriteUtf8(char* out, std::u16string_view text) noexcept;

// Appends `text` to `out` as UTF-8. A surrogate pair becomes its one code point; a lone
// surrogate, which UTF-8 cannot express, becomes U+FFFD.
void AppendUtf8(std::string& out, std::u16string_view text);

// Appends the code point `codePoint` (at most U+10FFFF, not a surrogate) to `out` as UTF-8.
void AppendCodePoint(std::string& out, char32_t codePoint);

}  // namespace veldane
