// SPDX-License-Identifier: GPL-3.0-or-later

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "base/large_buffer.h"
#include "text/decoders.h"

namespace veldane::decoding {

namespace {

constexpr char16_t kReplacementCharacter = 0xFFFD;
constexpr std::uint64_t kHighBits = 0x8080808080808080u;

// Before the first growth the text has room for this many units at most: input that turns out
// not to be UTF-8 (detection tries it first) usually fails within it, before the whole input was
// counted and a text of its size allocated.
constexpr std::size_t kFirstChunkUnits = 64 * 1024;

constexpr bool IsContinuation(unsigned char byte) noexcept
{
    return (byte & 0xC0) == 0x80;
}

// What the lead byte of a UTF-8 sequence says: its length, the range of the second byte (which
// rules out overlong forms, surrogates and code points above U+10FFFF) and the problem of a
// second byte below or above that range. Length 0: the byte begins no sequence, for `problem`.
struct CLead {
    unsigned char length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    DecodeProblem problem = DecodeProblem::None;
    DecodeProblem below = DecodeProblem::None;
    DecodeProblem above = DecodeProblem::None;
};

constexpr std::array<CLead, 256> MakeLeadTable()
{
    std::array<CLead, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        CLead& lead = table[byte];
        if (byte < 0x80) {
            lead.length = 1;
        } else if (byte < 0xC0) {
            lead.problem = DecodeProblem::UnexpectedContinuation;
        } else if (byte < 0xC2) {
            lead.problem = DecodeProblem::Overlong;
        } else if (byte < 0xE0) {
            lead.length = 2;
        } else if (byte < 0xF0) {
            lead.length = 3;
        } else if (byte < 0xF5) {
            lead.length = 4;
        } else if (byte < 0xF8) {
            lead.problem = DecodeProblem::AboveMaximum;
        } else {
            lead.problem = DecodeProblem::InvalidByte;
        }
    }
    table[0xE0].low = 0xA0;
    table[0xE0].below = DecodeProblem::Overlong;
    table[0xED].high = 0x9F;
    table[0xED].above = DecodeProblem::Surrogate;
    table[0xF0].low = 0x90;
    table[0xF0].below = DecodeProblem::Overlong;
    table[0xF4].high = 0x8F;
    table[0xF4].above = DecodeProblem::AboveMaximum;
    return table;
}

constexpr std::array<CLead, 256> kLeads = MakeLeadTable();

// One sequence read with every check: on None the code point and the sequence's length; on a
// problem, `length` is the number of bytes of the maximal ill-formed part, which becomes one
// U+FFFD in Replace mode (the practice that Unicode recommends and ICU follows).
struct CSequence {
    DecodeProblem problem = DecodeProblem::None;
    std::size_t length = 1;
    char32_t codePoint = 0;
};

CSequence ReadSequence(const unsigned char* bytes, std::size_t size, std::size_t at) noexcept
{
    const unsigned char first = bytes[at];
    const CLead& lead = kLeads[first];
    if (lead.length == 0) {
        return {lead.problem, 1, 0};
    }
    if (lead.length == 1) {
        return {DecodeProblem::None, 1, first};
    }
    if (at + 1 >= size || !IsContinuation(bytes[at + 1])) {
        return {DecodeProblem::Incomplete, 1, 0};
    }
    const unsigned char second = bytes[at + 1];
    if (second < lead.low) {
        return {lead.below, 1, 0};
    }
    if (second > lead.high) {
        return {lead.above, 1, 0};
    }
    char32_t codePoint = first & (0x7Fu >> lead.length);
    for (std::size_t i = 1; i < lead.length; ++i) {
        if (at + i >= size || !IsContinuation(bytes[at + i])) {
            return {DecodeProblem::Incomplete, i, 0};
        }
        codePoint = codePoint << 6 | (bytes[at + i] & 0x3Fu);
    }
    return {DecodeProblem::None, lead.length, codePoint};
}

// The number of UTF-16 code units of valid UTF-8 `bytes`: one for every byte that is not a
// continuation byte, and one more for every lead of a 4-byte sequence. Eight bytes at a time.
std::size_t CountUtf8Units(const unsigned char* bytes, std::size_t size) noexcept
{
    // Per byte, bit 7 of `w & ~(w << 1)` is set for 10xxxxxx, of `w & w<<1 & w<<2 & w<<3` for
    // 1111xxxx; the shifts bring bits 6 to 4 of the same byte to bit 7. Multiplying the bytes'
    // 0/1 flags by 0x0101... adds them up in the top byte.
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    std::size_t units = 0;
    std::size_t at = 0;
    for (; at + 8 <= size; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + at, 8);
        const std::uint64_t continuation = word & ~(word << 1) & kHighBits;
        const std::uint64_t fourByteLead =
            word & (word << 1) & (word << 2) & (word << 3) & kHighBits;
        units += 8 - (((continuation >> 7) * kOnes) >> 56) + (((fourByteLead >> 7) * kOnes) >> 56);
    }
    for (; at < size; ++at) {
        units += IsContinuation(bytes[at]) ? 0 : bytes[at] >= 0xF0 ? 2 : 1;
    }
    return units;
}

}  // namespace

void CLineCounter::Feed(std::u16string_view units) noexcept
{
    for (const char16_t unit : units) {
        if (unit == u'\n') {
            ++m_line;
            m_column = 1;
            m_afterHighSurrogate = false;
        } else if (m_afterHighSurrogate && unit >= 0xDC00 && unit <= 0xDFFF) {
            // The second half of a pair: the pair's code point was counted with its first half.
            m_afterHighSurrogate = false;
        } else {
            ++m_column;
            m_afterHighSurrogate = unit >= 0xD800 && unit <= 0xDBFF;
        }
    }
}

void FailAt(CDecodeResult& result, DecodeProblem problem, std::size_t offset,
            std::size_t decodedUnits)
{
    CLineCounter counter;
    counter.Feed(std::u16string_view(result.text).substr(0, decodedUnits));
    result.status = DecodeStatus::InvalidData;
    result.problem = problem;
    result.offset = offset;
    result.line = counter.Line();
    result.column = counter.Column();
    std::u16string().swap(result.text);
}

void FailTooLong(CDecodeResult& result)
{
    result.status = DecodeStatus::TooLong;
    result.problem = DecodeProblem::None;
    result.offset = 0;
    result.line = 0;
    result.column = 0;
    std::u16string().swap(result.text);
}

void SizeText(std::u16string& text, std::size_t units)
{
    if (units * sizeof(char16_t) >= kHugePage / 4) ReserveLarge(text, units);
    text.resize(units);
}

void ResizeTightly(std::u16string& text, std::size_t used, std::size_t capacity)
{
    std::u16string resized;
    if (capacity * sizeof(char16_t) >= kHugePage / 4) {
        ReserveLarge(resized, capacity);
    } else {
        resized.reserve(capacity);
    }
    resized.assign(text, 0, used);
    resized.resize(capacity);
    text.swap(resized);
}

CDecodeResult DecodeUtf8Bytes(std::string_view bytes, std::size_t start, InvalidBytes invalid,
                              std::size_t maxUnits)
{
    CDecodeResult result;
    result.encoding = Encoding::Utf8;
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t capacity = std::min({size - start, kFirstChunkUnits, maxUnits});
    // Past the first chunk the text is sized by counting the rest (exact for valid UTF-8); only
    // Replace mode can need more, and then at most one unit per remaining byte.
    bool counted = size - start <= kFirstChunkUnits;
    std::u16string& text = result.text;
    text.resize(capacity);
    char16_t* out = text.data();
    std::size_t used = 0;
    std::size_t at = start;

    while (at < size) {
        // The common sequences of valid text, without bounds checks: the loop needs 8 bytes of
        // input and room for 8 units.
        while (at + 8 <= size && used + 8 <= capacity) {
            const unsigned first = in[at];
            if (first < 0x80) {
                std::uint64_t word;
                std::memcpy(&word, in + at, 8);
                if ((word & kHighBits) == 0) {
                    for (std::size_t i = 0; i < 8; ++i) out[used + i] = in[at + i];
                    at += 8;
                    used += 8;
                } else {
                    out[used++] = static_cast<char16_t>(first);
                    ++at;
                }
                continue;
            }
            const CLead& lead = kLeads[first];
            const unsigned second = in[at + 1];
            if (second < lead.low || second > lead.high) break;
            if (lead.length == 3) {
                const unsigned third = in[at + 2];
                if (!IsContinuation(static_cast<unsigned char>(third))) break;
                out[used++] = static_cast<char16_t>((first & 0x0Fu) << 12 | (second & 0x3Fu) << 6 |
                                                    (third & 0x3Fu));
                at += 3;
            } else if (lead.length == 2) {
                out[used++] = static_cast<char16_t>((first & 0x1Fu) << 6 | (second & 0x3Fu));
                at += 2;
            } else if (lead.length == 4) {
                const unsigned third = in[at + 2];
                const unsigned fourth = in[at + 3];
                if (!IsContinuation(static_cast<unsigned char>(third)) ||
                    !IsContinuation(static_cast<unsigned char>(fourth)))
                    break;
                const char32_t codePoint = ((first & 0x07u) << 18 | (second & 0x3Fu) << 12 |
                                            (third & 0x3Fu) << 6 | (fourth & 0x3Fu)) -
                                           0x10000;
                out[used++] = static_cast<char16_t>(0xD800 + (codePoint >> 10));
                out[used++] = static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
                at += 4;
            } else {
                break;  // a byte that begins no sequence
            }
        }
        if (at >= size) break;

        // One sequence with every check: near the ends of input and text, and for errors.
        const CSequence sequence = ReadSequence(in, size, at);
        if (sequence.problem != DecodeProblem::None && invalid == InvalidBytes::Error) {
            FailAt(result, sequence.problem, at, used);
            return result;
        }
        const std::size_t units =
            sequence.problem == DecodeProblem::None && sequence.codePoint >= 0x10000 ? 2 : 1;
        if (used + units > capacity) {
            if (used + units > maxUnits) {
                FailTooLong(result);
                return result;
            }
            const std::size_t rest = counted ? size - at : CountUtf8Units(in + at, size - at);
            counted = true;
            capacity = std::min(maxUnits, used + std::max(rest, units));
            ResizeTightly(text, used, capacity);
            out = text.data();
        }
        if (sequence.problem != DecodeProblem::None) {
            out[used++] = kReplacementCharacter;
        } else if (units == 2) {
            const char32_t offset = sequence.codePoint - 0x10000;
            out[used++] = static_cast<char16_t>(0xD800 + (offset >> 10));
            out[used++] = static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
        } else {
            out[used++] = static_cast<char16_t>(sequence.codePoint);
        }
        at += sequence.length;
    }
    text.resize(used);
    return result;
}

CDecodeResult DecodeUtf16Bytes(std::string_view bytes, std::size_t start, bool bigEndian,
                               bool dropOddByte, InvalidBytes invalid, std::size_t maxUnits)
{
    CDecodeResult result;
    result.encoding = bigEndian ? Encoding::Utf16Be : Encoding::Utf16Le;
    const std::size_t words = (bytes.size() - start) / 2;
    const bool oddByte = (bytes.size() - start) % 2 != 0 && !dropOddByte;
    const bool replaceOddByte = oddByte && invalid == InvalidBytes::Replace;
    if (words > maxUnits || (replaceOddByte && words + 1 > maxUnits)) {
        FailTooLong(result);
        return result;
    }
    std::u16string& text = result.text;
    SizeText(text, words + (replaceOddByte ? 1 : 0));
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data()) + start;
    if (bigEndian == (std::endian::native == std::endian::big)) {
        std::memcpy(text.data(), in, words * 2);
    } else if (bigEndian) {
        for (std::size_t i = 0; i < words; ++i) {
            text[i] = static_cast<char16_t>(in[2 * i] << 8 | in[2 * i + 1]);
        }
    } else {
        for (std::size_t i = 0; i < words; ++i) {
            text[i] = static_cast<char16_t>(in[2 * i] | in[2 * i + 1] << 8);
        }
    }
    if (oddByte) {
        if (invalid == InvalidBytes::Error) {
            FailAt(result, DecodeProblem::OddLength, bytes.size() - 1, words);
            return result;
        }
        text[words] = kReplacementCharacter;
    }
    return result;
}

}  // namespace veldane::decoding
