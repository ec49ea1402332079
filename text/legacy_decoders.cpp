// SPDX-License-Identifier: GPL-3.0-or-later

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>
#include <unicode/ucsdet.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "text/decoders.h"

namespace veldane::decoding {

namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080u;

// ICU refuses calls with more than 2^31-1 source bytes or 2^30-1 target units; longer texts go
// through in several calls.
constexpr std::size_t kMaxCallBytes = std::size_t{1} << 30;
constexpr std::size_t kMaxCallUnits = std::size_t{1} << 29;

// A converter may hold back this many units when its target is full (ICU's error buffer).
constexpr std::size_t kHeldBackUnits = 32;

// The detector reads this much of the input: it needs a few hundred characters to rate an
// encoding, and over the whole of a large input it takes several times as long as decoding.
constexpr std::size_t kDetectorBytes = 64 * 1024;

// The byte structure of a multi-byte encoding: per byte, the length of the sequence it begins
// (0: none), and which bytes may follow a lead byte.
struct CByteStructure {
    std::array<unsigned char, 256> length{};
    std::array<bool, 256> trail{};
};

void SetRange(std::array<unsigned char, 256>& table, unsigned from, unsigned to,
              unsigned char value)
{
    for (unsigned byte = from; byte <= to; ++byte) table[byte] = value;
}

void SetRange(std::array<bool, 256>& table, unsigned from, unsigned to)
{
    for (unsigned byte = from; byte <= to; ++byte) table[byte] = true;
}

// CP932 as ICU's windows-31j table has it: ASCII and half-width katakana A1 to DF alone; leads
// 81 to FC except 85, 86, EB, EC and EF, whose rows hold no character, and except A0 to DF;
// trail bytes 40 to 7E and 80 to FC. 80, A0 and FD to FF are no character at all.
CByteStructure MakeCp932Structure()
{
    CByteStructure structure;
    SetRange(structure.length, 0x00, 0x7F, 1);
    SetRange(structure.length, 0xA1, 0xDF, 1);
    SetRange(structure.length, 0x81, 0x84, 2);
    SetRange(structure.length, 0x87, 0x9F, 2);
    SetRange(structure.length, 0xE0, 0xEA, 2);
    SetRange(structure.length, 0xED, 0xEE, 2);
    SetRange(structure.length, 0xF0, 0xFC, 2);
    SetRange(structure.trail, 0x40, 0x7E);
    SetRange(structure.trail, 0x80, 0xFC);
    return structure;
}

// EUC-JP as ICU's euc-jp-2007 table has it: ASCII and the C1 controls 80 to 8D and 90 to 9F
// alone; 8E (half-width katakana) and the leads of JIS X 0208 rows before one more byte; 8F
// (JIS X 0212) before two more; the trail bytes A1 to FE. The leads of rows without a character
// (A9 to AC, AE, AF, F5 to F8, FD, FE) and A0 and FF begin no sequence.
CByteStructure MakeEucJpStructure()
{
    CByteStructure structure;
    SetRange(structure.length, 0x00, 0x8D, 1);
    SetRange(structure.length, 0x90, 0x9F, 1);
    SetRange(structure.length, 0x8E, 0x8E, 2);
    SetRange(structure.length, 0x8F, 0x8F, 3);
    SetRange(structure.length, 0xA1, 0xA8, 2);
    SetRange(structure.length, 0xAD, 0xAD, 2);
    SetRange(structure.length, 0xB0, 0xF4, 2);
    SetRange(structure.length, 0xF9, 0xFC, 2);
    SetRange(structure.trail, 0xA1, 0xFE);
    return structure;
}

const CByteStructure kCp932Structure = MakeCp932Structure();
const CByteStructure kEucJpStructure = MakeEucJpStructure();

CStructureCheck CheckStructure(const CByteStructure& structure, std::string_view bytes,
                               std::size_t start, std::size_t length) noexcept
{
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    const std::size_t end = start + std::min(length, size - start);
    std::size_t at = start;
    while (at < end) {
        const unsigned char first = in[at];
        if (first < 0x80 && at + 8 <= end) {
            std::uint64_t word;
            std::memcpy(&word, in + at, 8);
            if ((word & kHighBits) == 0) {
                at += 8;
                continue;
            }
        }
        const unsigned char sequence = structure.length[first];
        if (sequence == 1) {
            ++at;
        } else if (sequence != 0 && at + sequence <= size && structure.trail[in[at + 1]] &&
                   (sequence == 2 || structure.trail[in[at + 2]])) {
            at += sequence;
        } else {
            return {false, at};
        }
    }
    return {};
}

// The penalty points of one reading of the bytes (CStructureScore): what real text in that
// encoding seldom holds, weighed by how seldom.
constexpr std::size_t kHalfWidthKatakanaPoints = 1;     // CP932 A6..DF, EUC-JP 8E xx
constexpr std::size_t kHalfWidthPunctuationPoints = 3;  // CP932 A1..A5: ｡｢｣､･
constexpr std::size_t kRareRowPoints = 1;               // NEC and IBM extension rows
constexpr std::size_t kUserDefinedPoints = 4;           // CP932 F0..F9 (private use)
constexpr std::size_t kSupplementaryPoints = 2;         // EUC-JP 8F xx xx (JIS X 0212)
constexpr std::size_t kControlPoints = 16;              // EUC-JP 80..8D, 90..9F (C1 controls)

// Sums the penalty points of the characters above ASCII of `bytes` that begin in its first
// `length` bytes as `structure` reads them, `points` giving those of each from its bytes and
// their number, in input order; the sum is empty when the bytes break the structure.
template <typename Points>
std::optional<std::size_t> ScoreStructure(const CByteStructure& structure, std::string_view bytes,
                                          std::size_t length, Points points) noexcept
{
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    const std::size_t end = std::min(length, size);
    std::size_t total = 0;
    std::size_t at = 0;
    while (at < end) {
        const unsigned char first = in[at];
        if (first < 0x80) {
            ++at;
            continue;
        }
        const unsigned char sequence = structure.length[first];
        if (sequence == 0 || at + sequence > size ||
            (sequence >= 2 && !structure.trail[in[at + 1]]) ||
            (sequence == 3 && !structure.trail[in[at + 2]])) {
            return std::nullopt;
        }
        total += points(in + at, sequence);
        at += sequence;
    }
    return total;
}

// Adds up the 0/1 flags in bit 7 of each byte of `flags`.
std::size_t CountFlags(std::uint64_t flags) noexcept
{
    return static_cast<std::size_t>((((flags >> 7) * 0x0101010101010101u) >> 56));
}

// Counts the bytes of bytes[start...] for which `flags` sets bit 7, eight at a time; `isCounted`
// decides the bytes of the tail.
template <typename Flags, typename IsCounted>
std::size_t CountBytes(std::string_view bytes, std::size_t start, Flags flags,
                       IsCounted isCounted) noexcept
{
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t count = 0;
    std::size_t at = start;
    for (; at + 8 <= bytes.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, in + at, 8);
        count += CountFlags(flags(word));
    }
    for (; at < bytes.size(); ++at) {
        count += isCounted(in[at]) ? 1 : 0;
    }
    return count;
}

struct CConverterCloser {
    void operator()(UConverter* converter) const noexcept { ucnv_close(converter); }
};
using CConverterPointer = std::unique_ptr<UConverter, CConverterCloser>;

struct CDetectorCloser {
    void operator()(UCharsetDetector* detector) const noexcept { ucsdet_close(detector); }
};
using CDetectorPointer = std::unique_ptr<UCharsetDetector, CDetectorCloser>;

// The converters by their exact table names, so that another ICU's aliases cannot change them.
const char* ConverterName(Encoding encoding) noexcept
{
    switch (encoding) {
        case Encoding::Cp932:
            return "ibm-943_P15A-2003";
        case Encoding::EucJp:
            return "euc-jp-2007";
        default:
            return "ISO_2022,locale=ja,version=1";
    }
}

// ICU's own substitution callback writes U+001A instead of U+FFFD for some single bytes.
void ReplaceWithFffd(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                     UConverterCallbackReason reason, UErrorCode* error)
{
    if (reason > UCNV_IRREGULAR) {
        return;  // reset, close or clone: nothing to write
    }
    *error = U_ZERO_ERROR;
    const UChar replacement = 0xFFFD;
    ucnv_cbToUWriteUChars(args, &replacement, 1, 0, error);
}

[[noreturn]] void ThrowIcuError(const char* what, UErrorCode error)
{
    if (error == U_MEMORY_ALLOCATION_ERROR) {
        throw std::bad_alloc();
    }
    throw std::runtime_error(std::string(what) + ": " + u_errorName(error));
}

CConverterPointer OpenConverter(Encoding encoding, InvalidBytes invalid)
{
    UErrorCode error = U_ZERO_ERROR;
    CConverterPointer converter(ucnv_open(ConverterName(encoding), &error));
    if (U_FAILURE(error)) {
        ThrowIcuError(ConverterName(encoding), error);
    }
    error = U_ZERO_ERROR;
    if (invalid == InvalidBytes::Replace) {
        ucnv_setToUCallBack(converter.get(), ReplaceWithFffd, nullptr, nullptr, nullptr, &error);
    } else {
        ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                            &error);
    }
    if (U_FAILURE(error)) {
        ThrowIcuError(ConverterName(encoding), error);
    }
    return converter;
}

DecodeProblem ProblemOf(UErrorCode error)
{
    switch (error) {
        case U_TRUNCATED_CHAR_FOUND:
            return DecodeProblem::Incomplete;
        case U_INVALID_CHAR_FOUND:
            return DecodeProblem::Unmappable;
        case U_ILLEGAL_CHAR_FOUND:
            return DecodeProblem::IllegalSequence;
        case U_ILLEGAL_ESCAPE_SEQUENCE:
        case U_UNSUPPORTED_ESCAPE_SEQUENCE:
            return DecodeProblem::UnknownEscape;
        default:
            ThrowIcuError("decoding", error);
    }
}

// The byte offset of the sequence that the converter has just refused: the bytes it read, less
// the ones it holds as the refused sequence.
std::size_t RefusedOffset(UConverter* converter, std::size_t consumed)
{
    char refused[32];
    int8_t length = sizeof refused;
    UErrorCode error = U_ZERO_ERROR;
    ucnv_getInvalidChars(converter, refused, &length, &error);
    const auto held = U_SUCCESS(error) ? static_cast<std::size_t>(length) : 0;
    return consumed - std::min(held, consumed);
}

// Converts bytes[start...] into `result.text`, which starts with `capacity` units of room and
// grows as needed, at most to `maxUnits`.
void Convert(UConverter* converter, std::string_view bytes, std::size_t start, std::size_t capacity,
             std::size_t maxUnits, CDecodeResult& result)
{
    std::u16string& text = result.text;
    capacity = std::min(capacity, maxUnits);
    SizeText(text, capacity);
    const char* source = bytes.data() + start;
    const char* const sourceEnd = bytes.data() + bytes.size();
    std::size_t used = 0;
    for (;;) {
        const char* const callEnd = static_cast<std::size_t>(sourceEnd - source) > kMaxCallBytes
                                        ? source + kMaxCallBytes
                                        : sourceEnd;
        const bool flush = callEnd == sourceEnd;
        UChar* target = text.data() + used;
        UChar* const targetEnd = text.data() + std::min(capacity, used + kMaxCallUnits);
        UErrorCode error = U_ZERO_ERROR;
        ucnv_toUnicode(converter, &target, targetEnd, &source, callEnd, nullptr, flush, &error);
        used = static_cast<std::size_t>(target - text.data());
        if (error == U_BUFFER_OVERFLOW_ERROR && used == capacity && capacity >= maxUnits) {
            // A full text with bytes left over is too long only if they give a unit: an escape
            // sequence at the end of ISO-2022-JP gives none.
            std::array<UChar, kHeldBackUnits> spare;
            UChar* spareTarget = spare.data();
            error = U_ZERO_ERROR;
            ucnv_toUnicode(converter, &spareTarget, spare.data() + spare.size(), &source, callEnd,
                           nullptr, flush, &error);
            if (spareTarget != spare.data()) {
                FailTooLong(result);
                return;
            }
        }
        if (error == U_BUFFER_OVERFLOW_ERROR) {
            if (used < capacity) {
                continue;  // the limit of one call, not of the text
            }
            if (capacity >= maxUnits) {
                FailTooLong(result);
                return;
            }
            // Every byte gives at most one unit.
            const auto rest = static_cast<std::size_t>(sourceEnd - source);
            capacity = std::min(maxUnits, used + rest + kHeldBackUnits);
            ResizeTightly(text, used, capacity);
            continue;
        }
        if (U_FAILURE(error)) {
            const DecodeProblem problem = ProblemOf(error);
            const auto consumed = static_cast<std::size_t>(source - bytes.data());
            FailAt(result, problem, RefusedOffset(converter, consumed), used);
            return;
        }
        if (flush) {
            break;
        }
    }
    text.resize(used);
}

// ICU's windows-31j table maps the single bytes 1A, 1C and 7F to U+001C, U+007F and U+001A (an
// IBM convention); Windows and every other decoder keep them as they are. No other byte
// sequence gives these three code points, so they are swapped back in the text.
void RestoreControlCodes(std::string_view bytes, std::size_t start, std::u16string& text)
{
    const char* rest = bytes.data() + start;
    const std::size_t size = bytes.size() - start;
    if (!std::memchr(rest, 0x1A, size) && !std::memchr(rest, 0x1C, size) &&
        !std::memchr(rest, 0x7F, size)) {
        return;
    }
    for (char16_t& unit : text) {
        if (unit == 0x1C) {
            unit = 0x1A;
        } else if (unit == 0x7F) {
            unit = 0x1C;
        } else if (unit == 0x1A) {
            unit = 0x7F;
        }
    }
}

// The characters of CP932 or EUC-JP as ICU's converter reads them, each sequence on its own,
// so that valid text is decoded by looking its bytes up: several times as fast as the
// converter, which stays for text with errors and for Replace mode. kNoCharacter marks a
// sequence that is no character, or not one code unit, or that the check of the table could not
// confirm; text that holds one goes to the converter.
constexpr char16_t kNoCharacter = 0xFFFF;

struct CLegacyTable {
    std::array<char16_t, 256> single{};  // by byte; kNoCharacter for the others
    std::vector<char16_t> pair;          // by lead * 256 + trail
    std::vector<char16_t> triple;        // EUC-JP 8F xx xx: by (xx - A1) * 94 + (xx - A1)
};

// Converts each of `sequences` (all of `length` bytes) with ICU, each followed by a line feed
// that keeps the next one apart, and gives the code unit of each that ICU read as exactly one
// unit from all of its bytes, kNoCharacter for the others.
std::vector<char16_t> ConvertEach(Encoding encoding, const std::vector<std::string>& sequences,
                                  std::size_t length)
{
    std::string source;
    for (const std::string& sequence : sequences) source += sequence + "\n";
    std::vector<char16_t> units(source.size() + 1);
    std::vector<int32_t> offsets(units.size());
    UErrorCode error = U_ZERO_ERROR;
    const CConverterPointer converter(ucnv_open(ConverterName(encoding), &error));
    if (U_FAILURE(error)) ThrowIcuError(ConverterName(encoding), error);
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_SKIP, nullptr, nullptr, nullptr,
                        &error);
    UChar* target = units.data();
    const char* from = source.data();
    ucnv_toUnicode(converter.get(), &target, units.data() + units.size(), &from,
                   source.data() + source.size(), offsets.data(), true, &error);
    if (U_FAILURE(error)) ThrowIcuError(ConverterName(encoding), error);
    const auto produced = static_cast<std::size_t>(target - units.data());

    const std::size_t stride = length + 1;
    std::vector<char16_t> table(sequences.size(), kNoCharacter);
    for (std::size_t i = 0; i + 1 < produced; ++i) {
        const auto offset = static_cast<std::size_t>(offsets[i]);
        // One unit from the sequence's first byte, and the next from its line feed: ICU read
        // all of the sequence as that one unit.
        if (offset % stride == 0 && static_cast<std::size_t>(offsets[i + 1]) == offset + length &&
            units[i + 1] == u'\n' && units[i] != kNoCharacter) {
            table[offset / stride] = units[i];
        }
    }
    return table;
}

CLegacyTable MakeLegacyTable(Encoding encoding)
{
    const CByteStructure& structure =
        encoding == Encoding::Cp932 ? kCp932Structure : kEucJpStructure;
    CLegacyTable table;
    std::vector<std::string> singles;
    for (unsigned byte = 0; byte < 256; ++byte) singles.push_back({static_cast<char>(byte)});
    const std::vector<char16_t> single = ConvertEach(encoding, singles, 1);
    // Only what the structure reads so: a lead is never taken alone, nor a single byte as a
    // lead, nor a byte as a trail that may not follow.
    std::vector<std::string> pairs;
    std::vector<std::size_t> slots;
    for (unsigned lead = 0; lead < 256; ++lead) {
        table.single[lead] = structure.length[lead] == 1 ? single[lead] : kNoCharacter;
        if (structure.length[lead] != 2) continue;
        for (unsigned trail = 0; trail < 256; ++trail) {
            if (!structure.trail[trail]) continue;
            pairs.push_back({static_cast<char>(lead), static_cast<char>(trail)});
            slots.push_back(lead * 256 + trail);
        }
    }
    const std::vector<char16_t> pair = ConvertEach(encoding, pairs, 2);
    table.pair.assign(256 * 256, kNoCharacter);
    for (std::size_t i = 0; i < slots.size(); ++i) table.pair[slots[i]] = pair[i];
    if (encoding == Encoding::Cp932) {
        // ICU's IBM convention for 1A, 1C and 7F, undone as RestoreControlCodes does.
        table.single[0x1A] = 0x1A;
        table.single[0x1C] = 0x1C;
        table.single[0x7F] = 0x7F;
    } else {
        std::vector<std::string> triples;
        for (unsigned second = 0xA1; second <= 0xFE; ++second) {
            for (unsigned third = 0xA1; third <= 0xFE; ++third) {
                triples.push_back({'\x8F', static_cast<char>(second), static_cast<char>(third)});
            }
        }
        table.triple = ConvertEach(encoding, triples, 3);
    }
    return table;
}

// Each table is made when it is first needed, once.
const CLegacyTable& LegacyTable(Encoding encoding)
{
    if (encoding == Encoding::Cp932) {
        static const CLegacyTable cp932 = MakeLegacyTable(Encoding::Cp932);
        return cp932;
    }
    static const CLegacyTable eucJp = MakeLegacyTable(Encoding::EucJp);
    return eucJp;
}

// Decodes bytes[start...] by `table` into `text`, which has room for `capacity` units. False
// at the first sequence that the table does not hold, at the end of the input inside a
// sequence, or when the room runs out: the converter decodes such text.
bool DecodeByTable(const CLegacyTable& table, std::string_view bytes, std::size_t start,
                   std::u16string& text, std::size_t capacity, std::size_t& used) noexcept
{
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    char16_t* out = text.data();
    std::size_t at = start;
    used = 0;
    while (at < size) {
        if (used + 8 <= capacity && at + 8 <= size) {
            std::uint64_t word;
            std::memcpy(&word, in + at, 8);
            if ((word & kHighBits) == 0) {
                for (std::size_t i = 0; i < 8; ++i) out[used + i] = in[at + i];
                at += 8;
                used += 8;
                continue;
            }
        }
        if (used >= capacity) return false;
        const unsigned char first = in[at];
        char16_t unit = table.single[first];
        std::size_t length = 1;
        if (unit == kNoCharacter) {
            if (at + 1 >= size) return false;
            if (first == 0x8F && !table.triple.empty()) {
                const unsigned char second = in[at + 1];
                if (at + 2 >= size || second < 0xA1 || second > 0xFE || in[at + 2] < 0xA1 ||
                    in[at + 2] > 0xFE) {
                    return false;
                }
                unit = table.triple[(second - 0xA1) * 94 + (in[at + 2] - 0xA1)];
                length = 3;
            } else {
                unit = table.pair[first * 256 + in[at + 1]];
                length = 2;
            }
            if (unit == kNoCharacter) return false;
        }
        out[used++] = unit;
        at += length;
    }
    return true;
}

}  // namespace

CStructureCheck CheckCp932Structure(std::string_view bytes, std::size_t start,
                                    std::size_t length) noexcept
{
    return CheckStructure(kCp932Structure, bytes, start, length);
}

CStructureCheck CheckEucJpStructure(std::string_view bytes, std::size_t start,
                                    std::size_t length) noexcept
{
    return CheckStructure(kEucJpStructure, bytes, start, length);
}

CLegacyScores ScoreLegacyStructures(std::string_view bytes, std::size_t length) noexcept
{
    CLegacyScores scores;
    // EUC-JP's half-width katakana, 8E xx, read in CP932 as kanji of lead 8E: a run of them,
    // which real text seldom has, counts from its second.
    bool afterKanaLike = false;
    scores.cp932 = ScoreStructure(
        kCp932Structure, bytes, length,
        [afterKanaLike](const unsigned char* sequence, unsigned char size) mutable {
            const unsigned char first = sequence[0];
            const bool kanaLike =
                size == 2 && first == 0x8E && sequence[1] >= 0xA1 && sequence[1] <= 0xDF;
            const bool run = kanaLike && afterKanaLike;
            afterKanaLike = kanaLike;
            if (run) return kHalfWidthKatakanaPoints;
            if (size == 1) {
                return first <= 0xA5 ? kHalfWidthPunctuationPoints : kHalfWidthKatakanaPoints;
            }
            if (first >= 0xF0 && first <= 0xF9) return kUserDefinedPoints;
            if (first == 0x87 || first == 0xED || first == 0xEE || first >= 0xFA) {
                return kRareRowPoints;
            }
            return std::size_t{0};
        });
    scores.eucJp = ScoreStructure(kEucJpStructure, bytes, length,
                                  [](const unsigned char* sequence, unsigned char size) {
                                      const unsigned char first = sequence[0];
                                      if (size == 1) return kControlPoints;
                                      if (first == 0x8E) return kHalfWidthKatakanaPoints;
                                      if (first == 0x8F) return kSupplementaryPoints;
                                      if (first == 0xAD || first >= 0xF9) return kRareRowPoints;
                                      return std::size_t{0};
                                  });
    return scores;
}

std::size_t Cp932UnitsBound(std::string_view bytes, std::size_t start) noexcept
{
    // A character is one byte that may stand alone (00 to 7F, A1 to DF) or two bytes, so it
    // has at most (its bytes + its bytes that may stand alone) / 2 units, rounded up.
    const std::size_t alone = CountBytes(
        bytes, start,
        [](std::uint64_t word) {
            constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
            const std::uint64_t low = word & kLow7;                  // A1..DF become 21..5F
            const std::uint64_t fromA1 = low + 0x5F5F5F5F5F5F5F5Fu;  // bit 7: at least 21
            const std::uint64_t fromE0 = low + 0x2020202020202020u;  // bit 7: at least 60
            return (~word & kHighBits) | (word & fromA1 & ~fromE0 & kHighBits);
        },
        [](unsigned char byte) { return byte < 0x80 || (byte >= 0xA1 && byte <= 0xDF); });
    return (bytes.size() - start + alone + 1) / 2;
}

std::size_t EucJpUnitsBound(std::string_view bytes, std::size_t start) noexcept
{
    // A character is one byte below A0 (ASCII, C1 controls) or two or three bytes, of which at
    // most one is below A0 (8E, 8F); so the same bound as for CP932 with the bytes below A0.
    const std::size_t below = CountBytes(
        bytes, start,
        [](std::uint64_t word) {
            constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
            const std::uint64_t from20 = (word & kLow7) + 0x6060606060606060u;
            return (~word & kHighBits) | (word & ~from20 & kHighBits);
        },
        [](unsigned char byte) { return byte < 0xA0; });
    return (bytes.size() - start + below + 1) / 2;
}

CDecodeResult DecodeLegacyBytes(std::string_view bytes, std::size_t start, Encoding encoding,
                                std::size_t unitsHint, InvalidBytes invalid, std::size_t maxUnits)
{
    CDecodeResult result;
    result.encoding = encoding;
    // Valid text by the table, into a text of the size that the hint tells.
    const std::size_t capacity = std::min(unitsHint, maxUnits);
    SizeText(result.text, capacity);
    std::size_t used = 0;
    if (DecodeByTable(LegacyTable(encoding), bytes, start, result.text, capacity, used)) {
        result.text.resize(used);
        return result;
    }
    const CConverterPointer converter = OpenConverter(encoding, invalid);
    Convert(converter.get(), bytes, start, unitsHint, maxUnits, result);
    if (result.status == DecodeStatus::Ok && encoding == Encoding::Cp932) {
        RestoreControlCodes(bytes, start, result.text);
    }
    return result;
}

CDecodeResult DecodeIso2022JpBytes(std::string_view bytes, std::size_t start, InvalidBytes invalid,
                                   std::size_t maxUnits)
{
    CDecodeResult result;
    result.encoding = Encoding::Iso2022Jp;
    const CConverterPointer converter = OpenConverter(Encoding::Iso2022Jp, invalid);

    // The escape sequences leave no simple relation between bytes and units, so the first pass
    // counts them, in a small buffer; it also finds the errors and where they stand.
    std::array<char16_t, 8192> chunk;
    CLineCounter lines;
    std::size_t units = 0;
    const char* source = bytes.data() + start;
    const char* const sourceEnd = bytes.data() + bytes.size();
    for (;;) {
        const char* const callEnd = static_cast<std::size_t>(sourceEnd - source) > kMaxCallBytes
                                        ? source + kMaxCallBytes
                                        : sourceEnd;
        const bool flush = callEnd == sourceEnd;
        UChar* target = chunk.data();
        UErrorCode error = U_ZERO_ERROR;
        ucnv_toUnicode(converter.get(), &target, chunk.data() + chunk.size(), &source, callEnd,
                       nullptr, flush, &error);
        const auto produced = static_cast<std::size_t>(target - chunk.data());
        units += produced;
        if (units > maxUnits) {
            FailTooLong(result);
            return result;
        }
        lines.Feed(std::u16string_view(chunk.data(), produced));
        if (error == U_BUFFER_OVERFLOW_ERROR) {
            continue;
        }
        if (U_FAILURE(error)) {
            const DecodeProblem problem = ProblemOf(error);
            const auto consumed = static_cast<std::size_t>(source - bytes.data());
            result.status = DecodeStatus::InvalidData;
            result.problem = problem;
            result.offset = RefusedOffset(converter.get(), consumed);
            result.line = lines.Line();
            result.column = lines.Column();
            return result;
        }
        if (flush) {
            break;
        }
    }
    ucnv_resetToUnicode(converter.get());
    Convert(converter.get(), bytes, start, units, maxUnits, result);
    return result;
}

bool DetectorPrefersEucJp(std::string_view bytes)
{
    std::size_t length = bytes.size();
    if (length > kDetectorBytes) {
        // End at a line feed, which is a whole character in both encodings, when there is one.
        const std::size_t lineEnd = bytes.substr(0, kDetectorBytes).rfind('\n');
        length = lineEnd != std::string_view::npos ? lineEnd + 1 : kDetectorBytes;
    }
    UErrorCode error = U_ZERO_ERROR;
    const CDetectorPointer detector(ucsdet_open(&error));
    if (U_FAILURE(error)) {
        ThrowIcuError("character set detector", error);
    }
    ucsdet_setText(detector.get(), bytes.data(), static_cast<int32_t>(length), &error);
    int32_t count = 0;
    const UCharsetMatch** matches = ucsdet_detectAll(detector.get(), &count, &error);
    if (U_FAILURE(error)) {
        ThrowIcuError("character set detector", error);
    }
    int32_t shiftJis = -1;
    int32_t eucJp = -1;
    for (int32_t i = 0; i < count; ++i) {
        const char* name = ucsdet_getName(matches[i], &error);
        const int32_t confidence = ucsdet_getConfidence(matches[i], &error);
        if (U_FAILURE(error)) {
            ThrowIcuError("character set detector", error);
        }
        if (std::strcmp(name, "Shift_JIS") == 0) {
            shiftJis = std::max(shiftJis, confidence);
        } else if (std::strcmp(name, "EUC-JP") == 0) {
            eucJp = std::max(eucJp, confidence);
        }
    }
    return eucJp > shiftJis;
}

}  // namespace veldane::decoding
