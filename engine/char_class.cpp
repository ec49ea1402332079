// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/char_class.h"

#include <array>
#include <cstdint>

namespace veldane {

namespace {

// Line breaks, brackets and the straight double quote. Of five bracket pairs only the closing
// member is here; their opening members, and 《 》, stay Other.
constexpr char16_t kBreakUnits[] = {
    0x000D, 0x000A, 0x0028, 0x0029, 0xFF08, 0xFF09, 0x005B, 0x005D, 0xFF3B, 0xFF3D, 0x007B, 0x007D,
    0xFF5D, 0x003C, 0x003E, 0x3008, 0x3009, 0xFF1C, 0xFF1E, 0x00AB, 0x00BB, 0x226A, 0x226B, 0x3014,
    0x3015, 0x3011, 0x300C, 0x300D, 0x300E, 0x300F, 0x0022, 0x3017, 0x3019, 0x2046,
};

constexpr char16_t kPunctuationUnits[] = {0x002C, 0x3001, 0xFF0C, 0x002E, 0x3002, 0xFF0E};

constexpr char16_t kSpaceUnits[] = {0x0020, 0x0009, 0x3000, 0x007C};

constexpr void Fill(std::array<std::uint8_t, 0x10000>& table, char16_t first, char16_t last,
                    CharClass cls)
{
    for (std::uint32_t u = first; u <= last; ++u) table[u] = static_cast<std::uint8_t>(cls);
}

// No unit belongs to two classes, so the order of filling decides nothing.
constexpr std::array<std::uint8_t, 0x10000> MakeClassTable()
{
    std::array<std::uint8_t, 0x10000> table{};
    Fill(table, 0x0000, 0xFFFF, CharClass::Other);
    // The second letter range starts at "^", so "^", "_" and "`" are letters too.
    Fill(table, 0x0041, 0x005A, CharClass::HalfWidthLetter);
    Fill(table, 0x005E, 0x007A, CharClass::HalfWidthLetter);
    Fill(table, 0x002D, 0x002D, CharClass::HalfWidthLetter);
    Fill(table, 0x0027, 0x0027, CharClass::HalfWidthLetter);
    Fill(table, 0x0030, 0x0039, CharClass::HalfWidthDigit);
    Fill(table, 0xFF41, 0xFF5A, CharClass::FullWidthLetter);
    Fill(table, 0xFF21, 0xFF3A, CharClass::FullWidthLetter);
    Fill(table, 0xFF10, 0xFF19, CharClass::FullWidthDigit);
    Fill(table, 0x3040, 0x309F, CharClass::Hiragana);
    Fill(table, 0x30A0, 0x30FF, CharClass::Katakana);
    Fill(table, 0x3005, 0x3005, CharClass::Kanji);
    Fill(table, 0x4E00, 0x9FFF, CharClass::Kanji);
    for (char16_t u : kBreakUnits) table[u] = static_cast<std::uint8_t>(CharClass::Break);
    for (char16_t u : kPunctuationUnits)
        table[u] = static_cast<std::uint8_t>(CharClass::Punctuation);
    for (char16_t u : kSpaceUnits) table[u] = static_cast<std::uint8_t>(CharClass::Space);
    return table;
}

}  // namespace

// One byte per code unit: classifying is a single load.
constexpr std::array<std::uint8_t, 0x10000> kCharClassTable = MakeClassTable();

}  // namespace veldane
