// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/char_class.h"

#include <gtest/gtest.h>

namespace veldane {

namespace {

// Pins down how single UTF-16 units are classified, in two complementary ways. The first test
// checks chosen units, mostly on both sides of a place where the class changes; the second
// classifies all 65,536 units and compares the size of each class, which catches a change at a
// unit the first does not list.
struct CClassCase {
    char16_t unit;
    CharClass expected;
};

TEST(ClassifyChar, TableEdgesAndNeighbours)
{
    // Range ends come with their outer neighbours: 0x4DFF is Other, 0x4E00 and 0x9FFF are Kanji,
    // 0xA000 is Other again. Brackets do not follow a common rule, so both halves of a pair are
    // listed: 0x3010 is Other but 0x3011 is Break. Surrogates are Other because the function sees
    // one unit at a time and cannot join a pair.
    const CClassCase cases[] = {
        {0x3010, CharClass::Other},           {0x3011, CharClass::Break},
        {0xFF5B, CharClass::Other},           {0xFF5D, CharClass::Break},
        {0x300A, CharClass::Other},           {0x300B, CharClass::Other},
        {0x3016, CharClass::Other},           {0x3017, CharClass::Break},
        {0x2045, CharClass::Other},           {0x2046, CharClass::Break},
        {0x0022, CharClass::Break},           {0x000D, CharClass::Break},
        {0x000A, CharClass::Break},           {0x00AB, CharClass::Break},
        {0x226B, CharClass::Break},           {0x005F, CharClass::HalfWidthLetter},
        {0x005E, CharClass::HalfWidthLetter}, {0x0060, CharClass::HalfWidthLetter},
        {0x005C, CharClass::Other},           {0x007E, CharClass::Other},
        {0x0027, CharClass::HalfWidthLetter}, {0x002D, CharClass::HalfWidthLetter},
        {0x2019, CharClass::Other},           {0x007C, CharClass::Space},
        {0x3000, CharClass::Space},           {0x0009, CharClass::Space},
        {0x0020, CharClass::Space},           {0x000C, CharClass::Other},
        {0x000B, CharClass::Other},           {0x0000, CharClass::Other},
        {0x002C, CharClass::Punctuation},     {0x3002, CharClass::Punctuation},
        {0xFF0E, CharClass::Punctuation},     {0x30FC, CharClass::Katakana},
        {0x30FB, CharClass::Katakana},        {0x3005, CharClass::Kanji},
        {0x3006, CharClass::Other},           {0x3007, CharClass::Other},
        {0x3040, CharClass::Hiragana},        {0x309F, CharClass::Hiragana},
        {0x309B, CharClass::Hiragana},        {0x30A0, CharClass::Katakana},
        {0x30FF, CharClass::Katakana},        {0x4DFF, CharClass::Other},
        {0x4E00, CharClass::Kanji},           {0x9FFF, CharClass::Kanji},
        {0xA000, CharClass::Other},           {0xF900, CharClass::Other},
        {0xFF3A, CharClass::FullWidthLetter}, {0xFF3B, CharClass::Break},
        {0xFF3E, CharClass::Other},           {0xFF41, CharClass::FullWidthLetter},
        {0xFF5A, CharClass::FullWidthLetter}, {0xFF21, CharClass::FullWidthLetter},
        {0xFF10, CharClass::FullWidthDigit},  {0xFF19, CharClass::FullWidthDigit},
        {0xFF1A, CharClass::Other},           {0x002F, CharClass::Other},
        {0x0030, CharClass::HalfWidthDigit},  {0x0039, CharClass::HalfWidthDigit},
        {0x0040, CharClass::Other},           {0x0041, CharClass::HalfWidthLetter},
        {0x007A, CharClass::HalfWidthLetter}, {0x007B, CharClass::Break},
        {0xFF61, CharClass::Other},           {0xFF9F, CharClass::Other},
        {0xFF01, CharClass::Other},           {0xFF1F, CharClass::Other},
        {0xD800, CharClass::Other},           {0xDBFF, CharClass::Other},
        {0xDC00, CharClass::Other},           {0xDFFF, CharClass::Other},
        {0xFEFF, CharClass::Other},           {0xFFFF, CharClass::Other},
    };
    for (const auto& c : cases) {
        // The cast makes the stream print the unit as a number, here in hexadecimal.
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<int>(c.unit));
        EXPECT_EQ(ClassifyChar(c.unit), c.expected);
    }
}

TEST(ClassifyChar, CountsOfEachClassOverAllUnits)
{
    // Guards the tables as a whole: 34 break units, 6 punctuation, 4 spaces, the letter and
    // digit ranges, and the kana and kanji blocks.
    int counts[11] = {};
    // The counter is wider than the unit on purpose: a char16_t would wrap from 0xFFFF to 0 and
    // the loop would never end. Class numbers index the array, so they must stay below 11.
    for (std::uint32_t u = 0; u < 0x10000; ++u)
        ++counts[KindNumber(ClassifyChar(static_cast<char16_t>(u)))];
    // Other has no check of its own. A unit that slips from a listed class into Other still shows,
    // as that class then comes out one short.
    EXPECT_EQ(counts[KindNumber(CharClass::Break)], 34);
    EXPECT_EQ(counts[KindNumber(CharClass::Punctuation)], 6);
    EXPECT_EQ(counts[KindNumber(CharClass::Space)], 4);
    EXPECT_EQ(counts[KindNumber(CharClass::HalfWidthDigit)], 10);
    // 26 capitals, 29 units from 0x5E to 0x7A, which take in the small letters and the three signs
    // before them, and the two single units 0x27 and 0x2D.
    EXPECT_EQ(counts[KindNumber(CharClass::HalfWidthLetter)], 26 + 29 + 2);
    EXPECT_EQ(counts[KindNumber(CharClass::FullWidthDigit)], 10);
    EXPECT_EQ(counts[KindNumber(CharClass::FullWidthLetter)], 52);
    EXPECT_EQ(counts[KindNumber(CharClass::Hiragana)], 96);
    EXPECT_EQ(counts[KindNumber(CharClass::Katakana)], 96);
    // The leading 1 is 0x3005, which lies outside the block; with the 20,992 units of the block
    // that makes 20,993.
    EXPECT_EQ(counts[KindNumber(CharClass::Kanji)], 1 + 0x9FFF - 0x4E00 + 1);
}
}  // namespace

}  // namespace veldane
