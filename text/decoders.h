// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The decoders behind DecodeText and DetectAndDecodeText (encoding.h). Each one decodes the
// bytes of `bytes` from `start` on (after a byte-order mark) and counts offsets from the first
// byte of `bytes`.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "text/encoding.h"

namespace veldane::decoding {

// Counts lines and columns over a text given in pieces, for the position of an error.
class CLineCounter {
public:
    // Takes the next code units of the text.
    void Feed(std::u16string_view units) noexcept;

    // The line and column (both from 1) of the code point that comes next.
    std::size_t Line() const noexcept { return m_line; }
    std::size_t Column() const noexcept { return m_column; }

private:
    std::size_t m_line = 1;
    std::size_t m_column = 1;
    bool m_afterHighSurrogate = false;
};

// Makes `result` an InvalidData result for `problem` at byte `offset`, its position in the text
// from the first `decodedUnits` units of `result.text`, and frees the text.
void FailAt(CDecodeResult& result, DecodeProblem problem, std::size_t offset,
            std::size_t decodedUnits);

// Makes `result` a TooLong result and frees the text.
void FailTooLong(CDecodeResult& result);

// Makes `text` hold `units` code units (zero), in a buffer of that size or, from half a MiB on,
// advised for huge pages (ReserveLarge, base/large_buffer.h): a text touches every page of it.
void SizeText(std::u16string& text, std::size_t units);

// Makes `text` hold `capacity` code units, its first `used` ones kept, in a buffer of exactly
// that size (std::u16string's own growth may double the capacity) or, from half a MiB on, as
// SizeText allocates it.
void ResizeTightly(std::u16string& text, std::size_t used, std::size_t capacity);

// UTF-8, strict or with U+FFFD for each maximal ill-formed part.
CDecodeResult DecodeUtf8Bytes(std::string_view bytes, std::size_t start, InvalidBytes invalid,
                              std::size_t maxUnits);

// UTF-16 in either byte order, code units as they are. `dropOddByte` drops an odd last byte
// without a word instead of refusing or replacing it.
CDecodeResult DecodeUtf16Bytes(std::string_view bytes, std::size_t start, bool bigEndian,
                               bool dropOddByte, InvalidBytes invalid, std::size_t maxUnits);

// The result of checking bytes against the byte structure of CP932 or EUC-JP: which bytes may
// lead, which may follow. Every input that ICU's converter decodes without error passes; a
// passing input may still hold a code without a character. `failOffset` is the offset of the
// first sequence that breaks the structure.
struct CStructureCheck {
    bool valid = true;
    std::size_t failOffset = 0;
};

// Checks the characters of `bytes` that begin before `start + length` (the last one whole).
CStructureCheck CheckCp932Structure(std::string_view bytes, std::size_t start,
                                    std::size_t length) noexcept;
CStructureCheck CheckEucJpStructure(std::string_view bytes, std::size_t start,
                                    std::size_t length) noexcept;

// How CP932 and EUC-JP fit the characters of `bytes` that begin in its first `length` bytes,
// by their byte structure alone: the penalty points of each reading (empty when the reading
// breaks the structure), for what real text in that encoding seldom holds.
// - CP932: three points for each of the half-width punctuation marks ｡｢｣､･ (A1 to A5 alone),
//   which EUC-JP's lead bytes of punctuation, kana and full-width letters read as, one for any
//   other half-width katakana (A6 to DF alone), which its kanji lead bytes read as; one for
//   each character of the NEC and IBM extension rows (87, ED, EE, FA to FC), four for each
//   user-defined character (F0 to F9), which EUC-JP's last kanji rows read as, and one for
//   each kanji 8E A1 to 8E DF that follows another: a run of EUC-JP's half-width katakana.
// - EUC-JP: sixteen for each C1 control (80 to 8D, 90 to 9F alone), which CP932's lead bytes
//   read as and no real text holds; one for each half-width katakana (8E xx) and character of
//   the NEC and IBM rows (AD, F9 to FC), two for each JIS X 0212 character (8F xx xx).
// The reading with fewer points is the likelier.
struct CLegacyScores {
    std::optional<std::size_t> cp932;
    std::optional<std::size_t> eucJp;
};
CLegacyScores ScoreLegacyStructures(std::string_view bytes, std::size_t length) noexcept;

// The most UTF-16 code units that strict decoding of bytes[start...] as CP932 or EUC-JP gives,
// from one fast count of byte ranges: exact for text of double-byte characters whose trail
// bytes cannot stand alone. Replace mode may give more where bytes are refused.
std::size_t Cp932UnitsBound(std::string_view bytes, std::size_t start) noexcept;
std::size_t EucJpUnitsBound(std::string_view bytes, std::size_t start) noexcept;

// CP932 or EUC-JP through ICU. `unitsHint` is the expected size of the text (the bound
// above); the text grows if it turns out larger.
CDecodeResult DecodeLegacyBytes(std::string_view bytes, std::size_t start, Encoding encoding,
                                std::size_t unitsHint, InvalidBytes invalid, std::size_t maxUnits);

// ISO-2022-JP through ICU: one pass to count the text's units, the second into a text of that
// size.
CDecodeResult DecodeIso2022JpBytes(std::string_view bytes, std::size_t start, InvalidBytes invalid,
                                   std::size_t maxUnits);

// EUC-JIS-2004 or Shift_JIS-2004 (`encoding`) through glibc's iconv, into a text of one unit
// per byte at first, given back to its size when much of it is spare.
CDecodeResult DecodeJisX0213Bytes(std::string_view bytes, std::size_t start, Encoding encoding,
                                  InvalidBytes invalid, std::size_t maxUnits);

// Whether ICU's character set detector rates `bytes` (its first 64 KiB) higher as EUC-JP than
// as Shift_JIS.
bool DetectorPrefersEucJp(std::string_view bytes);

}  // namespace veldane::decoding
