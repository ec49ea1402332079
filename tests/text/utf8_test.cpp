// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>

#include "text/encoding.h"

namespace veldane {

namespace {

using namespace std::string_literals;

// Strict UTF-8, as the readers decode it.
CDecodeResult DecodeUtf8(std::string_view bytes, std::size_t maxUnits)
{
    // The tests of bad input need InvalidBytes::Error: they expect a failing status with a problem
    // and an offset, and no text.
    return DecodeText(bytes, Encoding::Utf8, InvalidBytes::Error, maxUnits);
}

// The rows sit on the edges of the valid ranges, such as U+D7FF and U+E000 on either side of the
// surrogates, and U+FFFF and U+10000 where one unit becomes two. A byte order mark is dropped
// once, at the very start; a second one or one further in is text and stays as U+FEFF.
TEST(DecodeUtf8Test, DecodesWellFormedText)
{
    // Some literals are split because a hex escape would swallow a following a or b as another
    // digit. The s suffix keeps the zero byte in the U+0000 row, where a plain C string would end.
    const struct {
        const char* name;
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"empty", "", u""},
        {"mark only", "\xEF\xBB\xBF", u""},
        {"mark dropped",
         "\xEF\xBB\xBF"
         "ab",
         u"ab"},
        {"second mark kept", "\xEF\xBB\xBF\xEF\xBB\xBF", std::u16string(1, char16_t{0xFEFF})},
        {"mark inside kept", "a\xEF\xBB\xBF", std::u16string{u'a', char16_t{0xFEFF}}},
        {"U+0000", "a\0b"s, std::u16string{u'a', u'\0', u'b'}},
        {"two-byte", "\xC2\x80\xDF\xBF", std::u16string{char16_t{0x80}, char16_t{0x7FF}}},
        {"Japanese", "日本語の文章", u"日本語の文章"},
        {"last before surrogates", "\xED\x9F\xBF", std::u16string(1, char16_t{0xD7FF})},
        {"first after surrogates", "\xEE\x80\x80", std::u16string(1, char16_t{0xE000})},
        {"U+FFFF", "\xEF\xBF\xBF", std::u16string(1, char16_t{0xFFFF})},
        {"U+10000 as a pair", "\xF0\x90\x80\x80",
         std::u16string{char16_t{0xD800}, char16_t{0xDC00}}},
        {"U+10FFFF as a pair", "\xF4\x8F\xBF\xBF",
         std::u16string{char16_t{0xDBFF}, char16_t{0xDFFF}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CDecodeResult result = DecodeUtf8(c.bytes, 100);
        EXPECT_EQ(result.status, DecodeStatus::Ok);
        EXPECT_EQ(result.text, c.text);
    }
}

TEST(DecodeUtf8Test, NamesTheFirstInvalidSequenceAndItsOffset)
{
    // Offsets count input bytes, a leading mark included, and point at the lead byte of the bad
    // sequence, not at the byte that reveals it. In the row after the mark, three mark bytes and
    // one letter put the overlong F0 at 4. In the last row, two letters and a valid three-byte
    // character put C0 at 5, and the FF behind it is not reported.
    const struct {
        const char* name;
        std::string bytes;
        DecodeProblem problem;
        std::size_t offset;
    } cases[] = {
        {"stray continuation", "ab\x80", DecodeProblem::UnexpectedContinuation, 2},
        {"byte F8", "\xF8\x88\x80\x80\x80", DecodeProblem::InvalidByte, 0},
        {"byte FF", "a\xFF", DecodeProblem::InvalidByte, 1},
        {"overlong two-byte slash", "abc\xC0\xAF", DecodeProblem::Overlong, 3},
        {"overlong three-byte", "\xE0\x80\xAF", DecodeProblem::Overlong, 0},
        {"overlong four-byte after mark",
         "\xEF\xBB\xBF"
         "a\xF0\x82\x82\xAC",
         DecodeProblem::Overlong, 4},
        {"surrogate D800", "x\xED\xA0\x80", DecodeProblem::Surrogate, 1},
        {"surrogate DFFF", "\xED\xBF\xBF", DecodeProblem::Surrogate, 0},
        {"U+110000", "\xF4\x90\x80\x80", DecodeProblem::AboveMaximum, 0},
        {"lead F5", "ab\xF5\x80\x80\x80", DecodeProblem::AboveMaximum, 2},
        {"truncated at the end", "ab\xE3\x81", DecodeProblem::Incomplete, 2},
        {"truncated four-byte", "\xF0\x9F\x98", DecodeProblem::Incomplete, 0},
        {"cut by an ASCII byte", "a\xE3\x81x", DecodeProblem::Incomplete, 1},
        {"cut by a new lead", "\xC3\xC3\xA9", DecodeProblem::Incomplete, 0},
        {"first error wins", "ok\xE3\x81\x82\xC0\x80\xFF", DecodeProblem::Overlong, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CDecodeResult result = DecodeUtf8(c.bytes, 100);
        EXPECT_EQ(result.status, DecodeStatus::InvalidData);
        EXPECT_EQ(result.problem, c.problem);
        EXPECT_EQ(result.offset, c.offset);
        // The text is empty even where valid characters came before the error, so a caller gets no
        // partial result.
        EXPECT_TRUE(result.text.empty());
        EXPECT_FALSE(DecodeProblemDescription(c.problem).empty());
    }
}

TEST(DecodeUtf8Test, LimitCountsUtf16Units)
{
    EXPECT_EQ(DecodeUtf8("abc", 3).status, DecodeStatus::Ok);
    // The mark does not count towards the limit: six bytes come in, but three units come out.
    EXPECT_EQ(DecodeUtf8("\xEF\xBB\xBF"
                         "abc",
                         3)
                  .status,
              DecodeStatus::Ok);
    EXPECT_EQ(DecodeUtf8("abcd", 3).status, DecodeStatus::TooLong);
    // One code point above U+FFFF takes two units.
    EXPECT_EQ(DecodeUtf8("ab\xF0\x9F\x98\x80", 3).status, DecodeStatus::TooLong);
    // A UTF-16 mark is not taken for text.
    EXPECT_EQ(DecodeUtf8("\xFF\xFE"
                         "a\0"s,
                         3)
                  .status,
              DecodeStatus::WrongByteOrderMark);
}

TEST(AppendUtf8Test, EncodesPairsAndReplacesLoneSurrogates)
{
    // A high surrogate with no low one after it becomes U+FFFD, the bytes EF BF BD, and uses up
    // one unit only. So in D800 D83D DE00 the first unit is replaced and the next two still form
    // U+1F600.
    const struct {
        const char* name;
        std::u16string text;
        std::string bytes;
    } cases[] = {
        {"ASCII and U+0000", std::u16string{u'a', u'\0'}, "a\0"s},
        {"BMP", u"漢字\u00E9", "漢字\xC3\xA9"},
        {"pair", std::u16string{char16_t{0xD83D}, char16_t{0xDE00}}, "\xF0\x9F\x98\x80"},
        {"lone high at the end", std::u16string{u'a', char16_t{0xD800}}, "a\xEF\xBF\xBD"},
        {"lone low", std::u16string{char16_t{0xDC00}, u'b'},
         "\xEF\xBF\xBD"
         "b"},
        {"reversed pair", std::u16string{char16_t{0xDC00}, char16_t{0xD800}},
         "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"high before high and low",
         std::u16string{char16_t{0xD800}, char16_t{0xD83D}, char16_t{0xDE00}},
         "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The marker shows that the function appends and leaves what the string already holds.
        std::string out = ">";
        AppendUtf8(out, c.text);
        EXPECT_EQ(out, ">" + c.bytes);
    }
}

TEST(Utf8RoundTripTest, EveryCodePointSurvivesEncodeAndDecode)
{
    std::u16string text;
    // Below 0x20000 each code point is taken, above it one in 0x101, which keeps the text small
    // while the low bits still vary. Starting at U+0000 also keeps U+FEFF away from the front,
    // where decoding would drop it as a mark.
    for (char32_t c = 0; c <= 0x10FFFF; c += (c < 0x20000 ? 1 : 0x101)) {
        // Surrogates are left out because encoding would turn them into U+FFFD and the texts could
        // not match.
        if (c >= 0xD800 && c <= 0xDFFF) {
            continue;
        }
        if (c < 0x10000) {
            text.push_back(static_cast<char16_t>(c));
        } else {
            // For U+1F600 the difference is 0xF600: its upper bits 0x3D give D83D and its lower
            // ten bits 0x200 give DE00.
            text.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
    }
    std::string bytes;
    AppendUtf8(bytes, text);
    // The limit is exactly the expected number of units, so a single extra one would end in
    // TooLong.
    const CDecodeResult decoded = DecodeUtf8(bytes, text.size());
    ASSERT_EQ(decoded.status, DecodeStatus::Ok);
    // Comparing inside EXPECT_TRUE keeps a failure from printing both strings, which hold over a
    // hundred thousand units.
    EXPECT_TRUE(decoded.text == text);
}

}  // namespace

}  // namespace veldane
