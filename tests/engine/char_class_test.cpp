#include "char_class.h"

#include <gtest/gtest.h>

namespace {

struct CClassCase {
    char16_t unit;
    CharClass expected;
};

TEST(ClassifyChar, TableEdgesAndNeighbours)
{
    const CClassCase cases[] = {
        {0x3010, Other},           {0x3011, Break},           {0xFF5B, Other},
        {0xFF5D, Break},           {0x300A, Other},           {0x300B, Other},
        {0x3016, Other},           {0x3017, Break},           {0x2045, Other},
        {0x2046, Break},           {0x0022, Break},           {0x000D, Break},
        {0x000A, Break},           {0x00AB, Break},           {0x226B, Break},
        {0x005F, HalfWidthLetter}, {0x005E, HalfWidthLetter}, {0x0060, HalfWidthLetter},
        {0x005C, Other},           {0x007E, Other},           {0x0027, HalfWidthLetter},
        {0x002D, HalfWidthLetter}, {0x2019, Other},           {0x007C, Space},
        {0x3000, Space},           {0x0009, Space},           {0x0020, Space},
        {0x000C, Other},           {0x000B, Other},           {0x0000, Other},
        {0x002C, Punctuation},     {0x3002, Punctuation},     {0xFF0E, Punctuation},
        {0x30FC, Katakana},        {0x30FB, Katakana},        {0x3005, Kanji},
        {0x3006, Other},           {0x3007, Other},           {0x3040, Hiragana},
        {0x309F, Hiragana},        {0x309B, Hiragana},        {0x30A0, Katakana},
        {0x30FF, Katakana},        {0x4DFF, Other},           {0x4E00, Kanji},
        {0x9FFF, Kanji},           {0xA000, Other},           {0xF900, Other},
        {0xFF3A, FullWidthLetter}, {0xFF3B, Break},           {0xFF3E, Other},
        {0xFF41, FullWidthLetter}, {0xFF5A, FullWidthLetter}, {0xFF21, FullWidthLetter},
        {0xFF10, FullWidthDigit},  {0xFF19, FullWidthDigit},  {0xFF1A, Other},
        {0x002F, Other},           {0x0030, HalfWidthDigit},  {0x0039, HalfWidthDigit},
        {0x0040, Other},           {0x0041, HalfWidthLetter}, {0x007A, HalfWidthLetter},
        {0x007B, Break},           {0xFF61, Other},           {0xFF9F, Other},
        {0xFF01, Other},           {0xFF1F, Other},           {0xD800, Other},
        {0xDBFF, Other},           {0xDC00, Other},           {0xDFFF, Other},
        {0xFEFF, Other},           {0xFFFF, Other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<int>(c.unit));
        EXPECT_EQ(ClassifyChar(c.unit), c.expected);
    }
}

TEST(ClassifyChar, CountsOfEachClassOverAllUnits)
{
    // Guards the tables as a whole: 34 break units, 6 punctuation, 4 spaces, the letter and
    // digit ranges, and the kana and kanji blocks.
    int counts[11] = {};
    for (std::uint32_t u = 0; u < 0x10000; ++u) ++counts[ClassifyChar(static_cast<char16_t>(u))];
    EXPECT_EQ(counts[Break], 34);
    EXPECT_EQ(counts[Punctuation], 6);
    EXPECT_EQ(counts[Space], 4);
    EXPECT_EQ(counts[HalfWidthDigit], 10);
    EXPECT_EQ(counts[HalfWidthLetter], 26 + 29 + 2);
    EXPECT_EQ(counts[FullWidthDigit], 10);
    EXPECT_EQ(counts[FullWidthLetter], 52);
    EXPECT_EQ(counts[Hiragana], 96);
    EXPECT_EQ(counts[Katakana], 96);
    EXPECT_EQ(counts[Kanji], 1 + 0x9FFF - 0x4E00 + 1);
}

TEST(KindDisplayName, NamesKindsFourToElevenOnly)
{
    EXPECT_EQ(KindDisplayName(4), u"半角数字");
    EXPECT_EQ(KindDisplayName(5), u"半角英字");
    EXPECT_EQ(KindDisplayName(6), u"全角数字");
    EXPECT_EQ(KindDisplayName(7), u"全角英字");
    EXPECT_EQ(KindDisplayName(8), u"ひらがな");
    EXPECT_EQ(KindDisplayName(9), u"カタカナ");
    EXPECT_EQ(KindDisplayName(10), u"漢字");
    EXPECT_EQ(KindDisplayName(11), u"複合語");
    for (int kind : {-1, 0, 1, 2, 3, 12, 1000}) EXPECT_TRUE(KindDisplayName(kind).empty());
}

}  // namespace
