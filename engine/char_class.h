// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace veldane {

// Character classes of UTF-16 code units, and the keyword kinds built on them. The numbers are
// part of the program's output (the JSON "kind" field), so they are fixed.
enum class CharClass : std::int32_t {
    Break = 0,            // line breaks, brackets, the straight double quote
    Punctuation = 1,      // commas and full stops
    Space = 2,            // space, tab, ideographic space, "|"
    Other = 3,            // everything no other class takes
    HalfWidthDigit = 4,   // 0-9
    HalfWidthLetter = 5,  // A-Z, ^ _ ` a-z, hyphen-minus, apostrophe
    FullWidthDigit = 6,   // U+FF10-U+FF19
    FullWidthLetter = 7,  // U+FF21-U+FF3A, U+FF41-U+FF5A
    Hiragana = 8,         // U+3040-U+309F
    Katakana = 9,         // U+30A0-U+30FF
    Kanji = 10,           // U+3005 and U+4E00-U+9FFF
    Compound = 11,        // given only by the joining passes, never by ClassifyChar
};

// The class of every code unit, filled at compile time.
extern const std::array<std::uint8_t, 0x10000> kCharClassTable;

// Class 0 to 10 of one UTF-16 code unit. Each half of a surrogate pair is Other.
inline CharClass ClassifyChar(char16_t unit) noexcept
{
    return static_cast<CharClass>(kCharClassTable[unit]);
}

// The number of a class or kind, as the JSON "kind" field and the tables indexed by kind use it.
constexpr std::int32_t KindNumber(CharClass kind) noexcept
{
    return static_cast<std::int32_t>(kind);
}

}  // namespace veldane
