// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/encoding.h"

#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veldane {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

// A Japanese sample that CP932 and EUC-JP both hold: kanji, kana, half-width katakana, the
// Windows forms 〜 (U+FF5E) and ①, full-width and ASCII letters, and line breaks.
const std::u16string kSample =
    u"日本語の文章です。\uFF5E①ｱｲｳ\r\nテスト、ＡＢＣとABC123。\n最後の行";
// ISO-2022-JP has no NEC row 13 (①) and no U+FF5E, and ICU writes no half-width katakana to it.
const std::u16string kIsoSample = u"日本語の文章です。\r\nテスト、ＡＢＣとABC123。\n最後の行";

// `text` in the ICU converter `converter`, which must hold every character.
std::string EncodeWithIcu(std::u16string_view text, const char* converter)
{
    // ICU calls return at once when the code they are handed is already a failure, so one `error`
    // carried through all of them is enough: a converter that does not open also fails the check
    // after the conversion, and the result is the empty string.
    UErrorCode error = U_ZERO_ERROR;
    UConverter* cnv = ucnv_open(converter, &error);
    EXPECT_TRUE(U_SUCCESS(error)) << converter;
    // ICU's default callback writes a substitute for a character the converter lacks and reports
    // success. With STOP the character is an error instead, so a sample that does not fit its
    // encoding fails here and is not altered unnoticed.
    ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
    // Eight bytes for each unit cover the dearest case, one kanji alone in ISO-2022-JP: three
    // bytes of escape, two of character, three of escape back to ASCII. A buffer too small would
    // make the conversion fail, not cut the bytes short.
    std::string bytes(text.size() * 8 + 16, '\0');
    const int32_t length = ucnv_fromUChars(cnv, bytes.data(), static_cast<int32_t>(bytes.size()),
                                           text.data(), static_cast<int32_t>(text.size()), &error);
    EXPECT_TRUE(U_SUCCESS(error)) << converter << ": " << u_errorName(error);
    ucnv_close(cnv);
    // The buffer was made larger than the result and is cut to the length ICU reports. After a
    // failure that length means nothing, so the string becomes empty, which the round-trip test
    // checks for before it decodes.
    bytes.resize(U_SUCCESS(error) ? static_cast<std::size_t>(length) : 0);
    return bytes;
}

// Splits each unit into two bytes by hand, with no byte-order mark and no look at surrogate pairs.
// U+3042 gives 42 30 in little-endian order and 30 42 in big-endian order. The callers rely on the
// absent mark, since they expect `ByteOrderMark::None`.
std::string Utf16Bytes(std::u16string_view text, bool bigEndian)
{
    std::string bytes;
    for (const char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// Gives the reference bytes that the round-trip and limit tests feed to `DecodeText`. ICU or
// `Utf16Bytes` makes them, not the library under test, so an error in the decoder cannot be
// cancelled out by the same error in an encoder.
std::string Encode(std::u16string_view text, Encoding encoding)
{
    switch (encoding) {
        case Encoding::Utf8:
            return EncodeWithIcu(text, "UTF-8");
        case Encoding::Utf16Le:
            return Utf16Bytes(text, false);
        case Encoding::Utf16Be:
            return Utf16Bytes(text, true);
        case Encoding::Cp932:
            // The same converter name serves as the reference in the exhaustive legacy test below.
            // The two should change together, or the tests would hold CP932 to two different
            // tables.
            return EncodeWithIcu(text, "ibm-943_P15A-2003");
        case Encoding::EucJp:
            return EncodeWithIcu(text, "euc-jp-2007");
        case Encoding::Iso2022Jp:
            return EncodeWithIcu(text, "ISO-2022-JP");
        case Encoding::Utf16:
        case Encoding::EucJis2004:
        case Encoding::ShiftJis2004:
            break;  // not in kAllEncodings: detection_test.cpp has them
    }
    // Reached for the encodings that have no reference encoder here. If one of them were put into
    // `kAllEncodings` without a case above, the empty string would stop the round-trip test at its
    // `ASSERT_FALSE`.
    return {};
}

// The encodings that `Encode` can write, and that the loops over the Japanese samples run through.
// A new entry needs a case in `Encode`, and a sample it can hold in full, because the encoder
// refuses characters it cannot map.
constexpr Encoding kAllEncodings[] = {Encoding::Utf8,  Encoding::Utf16Le, Encoding::Utf16Be,
                                      Encoding::Cp932, Encoding::EucJp,   Encoding::Iso2022Jp};

// The table fixes how far a name may vary. Case does not matter and "_" may stand for "-", but
// blanks around or inside the name, a doubled hyphen, full-width letters and a trailing NUL are
// all refused. "iso-2022-jp-1" is taken while "iso-2022-jp-2" is not, in line with the decoder,
// which refuses an escape to the Chinese set of the latter.
TEST(EncodingNameTest, ParsesTheListedNamesInEitherCase)
{
    const struct {
        // A view carries its own length, which the row with the embedded NUL needs: its `sv`
        // literal is six characters long, while a plain literal would be measured up to the NUL
        // and would look like the valid "utf-8".
        std::string_view name;
        std::optional<Encoding> encoding;
    } cases[] = {
        {"utf-8", Encoding::Utf8},
        {"UTF-8", Encoding::Utf8},
        {"utf8", Encoding::Utf8},
        {"UTF8", Encoding::Utf8},
        {"utf-16le", Encoding::Utf16Le},
        {"UTF-16BE", Encoding::Utf16Be},
        {"cp932", Encoding::Cp932},
        {"CP932", Encoding::Cp932},
        {"shift_jis", Encoding::Cp932},
        {"Shift_JIS", Encoding::Cp932},
        {"euc-jp", Encoding::EucJp},
        {"EUC-JP", Encoding::EucJp},
        {"iso-2022-jp", Encoding::Iso2022Jp},
        // The common names and Python's codec names, "_" for "-".
        {"utf_8", Encoding::Utf8},
        {"U8", Encoding::Utf8},
        {"utf-16", Encoding::Utf16},
        {"UTF_16", Encoding::Utf16},
        {"utf_16_le", Encoding::Utf16Le},
        {"utf16be", Encoding::Utf16Be},
        {"sjis", Encoding::Cp932},
        {"shift-jis", Encoding::Cp932},
        {"SHIFT_JIS", Encoding::Cp932},
        {"windows-31j", Encoding::Cp932},
        {"Windows-31J", Encoding::Cp932},
        {"ms932", Encoding::Cp932},
        {"ms_kanji", Encoding::Cp932},
        {"eucjp", Encoding::EucJp},
        {"euc_jp", Encoding::EucJp},
        {"ujis", Encoding::EucJp},
        {"jis", Encoding::Iso2022Jp},
        {"iso2022_jp", Encoding::Iso2022Jp},
        {"ISO-2022-JP-1", Encoding::Iso2022Jp},
        {"euc-jis-2004", Encoding::EucJis2004},
        {"euc_jis_2004", Encoding::EucJis2004},
        {"EUC-JISX0213", Encoding::EucJis2004},
        {"shift_jis-2004", Encoding::ShiftJis2004},
        {"shift_jis_2004", Encoding::ShiftJis2004},
        {"sjis-2004", Encoding::ShiftJis2004},
        {"Shift_JISX0213", Encoding::ShiftJis2004},
        {"", std::nullopt},
        {"auto", std::nullopt},
        {"utf-7", std::nullopt},
        {"euc-kr", std::nullopt},
        {"shift jis", std::nullopt},
        {"utf--8", std::nullopt},
        {"iso-2022-jp-2", std::nullopt},
        {" utf-8", std::nullopt},
        {"utf-8 ", std::nullopt},
        {"utf-8\0"sv, std::nullopt},
        {"ｕｔｆ-8", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_EQ(ParseEncodingName(c.name), c.encoding);
    }
}

// Checks the name table against the two lookups, so that a row added to it is covered without a
// new case here: the name in the row must be what `EncodingName` returns, and that name and each
// alias must parse to the encoding of the same row. An alias listed under two encodings would fail
// for one of them.
TEST(EncodingNameTest, CanonicalNamesParseBack)
{
    for (const CEncodingNames& entry : EncodingNameTable()) {
        SCOPED_TRACE(std::string(entry.name));
        EXPECT_EQ(entry.name, EncodingName(entry.encoding));
        EXPECT_EQ(ParseEncodingName(EncodingName(entry.encoding)), entry.encoding);
        // Canonical names hold no capital letters. The messages of `DecodeResultDescription` do
        // spell encodings in capitals, so the two spellings are not interchangeable.
        for (const char c : EncodingName(entry.encoding)) EXPECT_FALSE(c >= 'A' && c <= 'Z');
        for (const std::string_view alias : entry.aliases) {
            EXPECT_EQ(ParseEncodingName(alias), entry.encoding) << alias;
        }
    }
    // Nine is the number of encodings handled by the switch in `Encode`. The loop above only sees
    // rows that exist, so a missing row would show up here alone.
    EXPECT_EQ(EncodingNameTable().size(), 9u);
}

TEST(DecodeTextTest, JapaneseSampleComesBackFromEveryEncoding)
{
    for (const Encoding encoding : kAllEncodings) {
        SCOPED_TRACE(std::string(EncodingName(encoding)));
        // The full sample would fail inside the ICU encoder for ISO-2022-JP, so that encoding gets
        // the shorter one.
        const std::u16string& sample = encoding == Encoding::Iso2022Jp ? kIsoSample : kSample;
        const std::string bytes = Encode(sample, encoding);
        // Without this an encoder failure would go on as an empty input, which decodes to an empty
        // text and would only show as a confusing mismatch further down.
        ASSERT_FALSE(bytes.empty());
        // On valid bytes the two modes must agree in everything, since they differ only in what
        // they do with a refused sequence.
        for (const InvalidBytes invalid : {InvalidBytes::Error, InvalidBytes::Replace}) {
            const CDecodeResult result = DecodeText(bytes, encoding, invalid);
            EXPECT_EQ(result.status, DecodeStatus::Ok) << DecodeResultDescription(result);
            EXPECT_EQ(result.text, sample);
            EXPECT_EQ(result.encoding, encoding);
            EXPECT_EQ(result.mark, ByteOrderMark::None);
            // The bound is computed from the byte count before decoding, so the real text may be
            // shorter but must not be longer.
            EXPECT_LE(result.text.size(), DecodedSizeBound(bytes.size(), encoding));
        }
    }
}

// `bytes` through ICU's converter `name`, strictly; empty when it refuses them.
std::optional<std::u16string> DecodeWithIcu(std::string_view bytes, const char* name)
{
    // A refusal is an ordinary answer here, so unlike `EncodeWithIcu` nothing is reported as a
    // test failure: the error code is only looked at after the converter is closed, and it turns
    // into `nullopt`.
    UErrorCode error = U_ZERO_ERROR;
    UConverter* cnv = ucnv_open(name, &error);
    // By default ICU would put U+FFFD for bad bytes and report success, and a refused sequence
    // could then not be told from a decoded one.
    ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
    // The legacy encodings compared here give at most one UTF-16 unit for each byte. The extra
    // unit leaves room for the NUL that ICU writes after the text when there is space.
    std::u16string text(bytes.size() + 1, u'\0');
    const int32_t length = ucnv_toUChars(cnv, text.data(), static_cast<int32_t>(text.size()),
                                         bytes.data(), static_cast<int32_t>(bytes.size()), &error);
    ucnv_close(cnv);
    if (U_FAILURE(error)) return std::nullopt;
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// Valid text is decoded by tables made from ICU's converters: every sequence of one to three
// bytes (after an ASCII byte and before one, so that the tables' edges are crossed) decodes as
// the converter decodes it, or is refused where the converter refuses it.
TEST(DecodeTextTest, LegacyEncodingsDecodeEverySequenceAsIcu)
{
    const struct {
        Encoding encoding;
        const char* converter;
    } encodings[] = {{Encoding::Cp932, "ibm-943_P15A-2003"}, {Encoding::EucJp, "euc-jp-2007"}};
    std::vector<std::string> sequences;
    // All 65,536 pairs. They cover single bytes as well, because a pair of two single-byte
    // characters is decoded as two characters.
    for (unsigned first = 0; first <= 0xFF; ++first) {
        for (unsigned second = 0; second <= 0xFF; ++second) {
            sequences.push_back({static_cast<char>(first), static_cast<char>(second)});
        }
    }
    // The three-byte sequences of EUC-JP start with 8F. Both later bytes run from A0 to FF, one
    // step beyond the valid range A1 to FE at either end, so the refusals next to the edges are
    // compared too. CP932 is given the same 9,216 sequences.
    for (unsigned second = 0xA0; second <= 0xFF; ++second) {
        for (unsigned third = 0xA0; third <= 0xFF; ++third) {
            sequences.push_back({'\x8F', static_cast<char>(second), static_cast<char>(third)});
        }
    }
    for (const auto& [encoding, converter] : encodings) {
        SCOPED_TRACE(converter);
        std::size_t decoded = 0;
        for (const std::string& sequence : sequences) {
            // The closing "b" is not always a character of its own. In CP932 the pair 41 82 makes
            // the input 61 41 82 62, where 82 takes the 62 as its second byte and the text is
            // "aAＣ". Comparing whole texts with ICU covers such cases without special handling.
            const std::string bytes = "a" + sequence + "b";
            std::optional<std::u16string> expected = DecodeWithIcu(bytes, converter);
            if (expected && encoding == Encoding::Cp932) {
                // ICU's windows-31j table swaps 1A, 1C and 7F (an IBM convention); Windows
                // keeps them.
                for (char16_t& unit : *expected) {
                    // Undoes a rotation: ICU gives 1C for byte 1A, 7F for byte 1C and 1A for byte
                    // 7F. The nested conditional changes each unit once. Three replacements made
                    // one after another would chain, turning 1C into 1A and then that 1A into 7F.
                    unit = unit == 0x1C ? 0x1A : unit == 0x7F ? 0x1C : unit == 0x1A ? 0x7F : unit;
                }
            }
            const CDecodeResult result = DecodeText(bytes, encoding);
            // Acceptance has to match in both directions. `ASSERT` ends the test at the first
            // difference, so that one wrong table does not print tens of thousands of failures.
            // The bytes pass through `unsigned char` before they are printed, since a negative
            // `char` would be widened to something like ffffff8f.
            ASSERT_EQ(result.status == DecodeStatus::Ok, expected.has_value())
                << std::hex << static_cast<unsigned>(static_cast<unsigned char>(sequence[0])) << " "
                << static_cast<unsigned>(static_cast<unsigned char>(sequence[1]));
            if (expected) {
                ASSERT_EQ(result.text, *expected);
                ++decoded;
            }
        }
        // Agreement alone would also be reached if both sides refused nearly everything. The count
        // shows that a large part of the sequences really were decoded and compared.
        EXPECT_GT(decoded, 7000u);
    }
}

// These expectations are written out by hand and do not depend on ICU's tables, so they hold the
// mapping still even where a new ICU would change the reference used above. In the ISO-2022-JP
// line feed row, the bytes 24 22 are あ before the line feed and the ASCII characters $" after it,
// because the line end returns to ASCII without an escape.
TEST(DecodeTextTest, MapsKnownBytesAsWindowsDoes)
{
    const struct {
        const char* name;
        Encoding encoding;
        // Held as `std::string` because several rows contain NUL bytes. Those rows need the `s`
        // suffix, as a plain literal would be cut at its first NUL.
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"CP932 wave dash is U+FF5E", Encoding::Cp932, "\x81\x60", u"\uFF5E"},
        {"CP932 circled one", Encoding::Cp932, "\x87\x40", u"\u2460"},
        {"CP932 hiragana a", Encoding::Cp932, "\x82\xA0", u"あ"},
        {"CP932 half-width katakana", Encoding::Cp932, "\xB1", u"ｱ"},
        {"CP932 backslash stays", Encoding::Cp932, "\x5C\x7E", u"\\~"},
        {"CP932 IBM extension", Encoding::Cp932, "\xFB\xFC", u"\u9AD9"},
        {"CP932 user-defined area", Encoding::Cp932, "\xF0\x40", u"\uE000"},
        // ICU's table swaps these three with an IBM convention; Windows keeps them.
        {"CP932 control codes", Encoding::Cp932, "a\x1A\x1C\x7F", u"a\x1A\x1C\x7F"},
        {"EUC-JP hiragana a", Encoding::EucJp, "\xA4\xA2", u"あ"},
        {"EUC-JP wave dash is U+FF5E", Encoding::EucJp, "\xA1\xC1", u"\uFF5E"},
        {"EUC-JP circled one", Encoding::EucJp, "\xAD\xA1", u"\u2460"},
        {"EUC-JP half-width katakana", Encoding::EucJp, "\x8E\xB1", u"ｱ"},
        {"EUC-JP JIS X 0212", Encoding::EucJp, "\x8F\xB0\xA1", u"\u4E02"},
        {"EUC-JP C1 control", Encoding::EucJp, "\x85", u"\u0085"},
        {"ISO-2022-JP JIS X 0208", Encoding::Iso2022Jp, "\x1B$B$\"\x1B(B", u"あ"},
        {"ISO-2022-JP 1978 set", Encoding::Iso2022Jp, "\x1B$@$\"\x1B(B", u"あ"},
        {"ISO-2022-JP JIS X 0212", Encoding::Iso2022Jp, "\x1B$(D0!\x1B(B", u"\u4E02"},
        {"ISO-2022-JP half-width katakana", Encoding::Iso2022Jp, "\x1B(I1\x1B(B", u"ｱ"},
        {"ISO-2022-JP line feed ends a kanji run", Encoding::Iso2022Jp, "\x1B$B$\"\n$\"",
         u"あ\n$\""},
        {"UTF-8 supplementary", Encoding::Utf8, "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"UTF-8 U+0000", Encoding::Utf8, "a\0b"s, u"a\0b"s},
        {"UTF-16LE lone surrogate stays", Encoding::Utf16Le, "\x00\xD8"s, u"\xD800"},
        {"UTF-16BE lone surrogate stays", Encoding::Utf16Be, "\xDC\x00"s, u"\xDC00"},
        {"UTF-16BE U+FEFF inside stays", Encoding::Utf16Be, "\x00\x61\xFE\xFF"s, u"a\uFEFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CDecodeResult result = DecodeText(c.bytes, c.encoding);
        EXPECT_EQ(result.status, DecodeStatus::Ok) << DecodeResultDescription(result);
        EXPECT_EQ(result.text, c.text);
    }
}

// One mark of the chosen encoding is removed from the front and reported in `mark`, and a second
// one is kept as U+FEFF. The mark of another encoding is refused before any text is produced, and
// `mark` then names the mark that was found, not the one expected.
TEST(DecodeTextTest, DropsItsOwnMarkAndRefusesAnother)
{
    // The marks are kept apart from the text that follows them because a hex escape takes in every
    // hex digit after it: "\xBFab" would be read as one escape. Being strings, they can also be
    // joined to pieces that contain NUL bytes.
    const std::string utf8Mark = "\xEF\xBB\xBF";
    const std::string leMark = "\xFF\xFE";
    const std::string beMark = "\xFE\xFF";
    const struct {
        const char* name;
        Encoding encoding;
        std::string bytes;
        DecodeStatus status;
        ByteOrderMark mark;
        std::u16string text;
    } cases[] = {
        {"UTF-8 own mark", Encoding::Utf8, utf8Mark + "ab", DecodeStatus::Ok, ByteOrderMark::Utf8,
         u"ab"},
        {"UTF-8 second mark kept", Encoding::Utf8, utf8Mark + utf8Mark, DecodeStatus::Ok,
         ByteOrderMark::Utf8, u"\uFEFF"},
        {"UTF-16LE own mark", Encoding::Utf16Le, leMark + "a\0"s, DecodeStatus::Ok,
         ByteOrderMark::Utf16Le, u"a"},
        {"UTF-16BE own mark", Encoding::Utf16Be, beMark + "\0a"s, DecodeStatus::Ok,
         ByteOrderMark::Utf16Be, u"a"},
        {"UTF-8 given FF FE", Encoding::Utf8, leMark + "a\0"s, DecodeStatus::WrongByteOrderMark,
         ByteOrderMark::Utf16Le, u""},
        {"UTF-8 given FE FF", Encoding::Utf8, beMark, DecodeStatus::WrongByteOrderMark,
         ByteOrderMark::Utf16Be, u""},
        {"UTF-16LE given FE FF", Encoding::Utf16Le, beMark + "\0a"s,
         DecodeStatus::WrongByteOrderMark, ByteOrderMark::Utf16Be, u""},
        {"UTF-16LE given EF BB BF", Encoding::Utf16Le, utf8Mark + "a",
         DecodeStatus::WrongByteOrderMark, ByteOrderMark::Utf8, u""},
        {"UTF-16BE given FF FE", Encoding::Utf16Be, leMark, DecodeStatus::WrongByteOrderMark,
         ByteOrderMark::Utf16Le, u""},
        {"CP932 given EF BB BF", Encoding::Cp932, utf8Mark + "\x82\xA0",
         DecodeStatus::WrongByteOrderMark, ByteOrderMark::Utf8, u""},
        {"EUC-JP given EF BB BF", Encoding::EucJp, utf8Mark + "\xA4\xA2",
         DecodeStatus::WrongByteOrderMark, ByteOrderMark::Utf8, u""},
        {"ISO-2022-JP given FF FE", Encoding::Iso2022Jp, leMark + "a\0"s,
         DecodeStatus::WrongByteOrderMark, ByteOrderMark::Utf16Le, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Replacement does not soften a wrong mark. It is a sign that the whole input is in
        // another encoding, so both modes return the same status and an empty text.
        for (const InvalidBytes invalid : {InvalidBytes::Error, InvalidBytes::Replace}) {
            const CDecodeResult result = DecodeText(c.bytes, c.encoding, invalid);
            EXPECT_EQ(result.status, c.status);
            EXPECT_EQ(result.mark, c.mark);
            EXPECT_EQ(result.text, c.text);
            EXPECT_EQ(result.encoding, c.encoding);
            if (c.status != DecodeStatus::Ok) {
                // A mark stands only at the very start, so the position is fixed: byte offset 0,
                // and line and column 1, as both are counted from 1.
                EXPECT_EQ(result.offset, 0u);
                EXPECT_EQ(result.line, 1u);
                EXPECT_EQ(result.column, 1u);
            }
        }
    }
}

TEST(DecodeTextTest, NamesTheFirstRefusedSequenceAndItsPosition)
{
    const struct {
        const char* name;
        Encoding encoding;
        // Some literals are split in two where a letter such as "a" or "c" follows a hex escape,
        // since it would otherwise be read as a further digit of that escape.
        std::string bytes;
        DecodeProblem problem;
        std::size_t offset;
        std::size_t line;
        std::size_t column;
    } cases[] = {
        {"UTF-8 invalid after a valid prefix", Encoding::Utf8,
         "ab\nあ\xFF"
         "c",
         DecodeProblem::InvalidByte, 6, 2, 2},
        {"UTF-8 cut short at the end", Encoding::Utf8, "ab\xE3\x81", DecodeProblem::Incomplete, 2,
         1, 3},
        {"UTF-8 cut short by another byte", Encoding::Utf8,
         "\xE3\x81"
         "a",
         DecodeProblem::Incomplete, 0, 1, 1},
        {"UTF-8 stray continuation", Encoding::Utf8, "a\n\n\x80",
         DecodeProblem::UnexpectedContinuation, 3, 3, 1},
        {"UTF-8 overlong", Encoding::Utf8, "\xC0\xAF", DecodeProblem::Overlong, 0, 1, 1},
        {"UTF-8 overlong three bytes", Encoding::Utf8, "\xE0\x80\xAF", DecodeProblem::Overlong, 0,
         1, 1},
        {"UTF-8 surrogate", Encoding::Utf8, "x\xED\xA0\x80", DecodeProblem::Surrogate, 1, 1, 2},
        {"UTF-8 above U+10FFFF", Encoding::Utf8, "\xF4\x90\x80\x80", DecodeProblem::AboveMaximum, 0,
         1, 1},
        {"UTF-8 F5", Encoding::Utf8, "\xF5\x80\x80\x80", DecodeProblem::AboveMaximum, 0, 1, 1},
        {"UTF-8 pair counts one column", Encoding::Utf8, "\xF0\x9F\x98\x80x\xFF",
         DecodeProblem::InvalidByte, 5, 1, 3},
        {"UTF-8 binary junk", Encoding::Utf8, "\x00\x01\xFE\xFF\x80"s, DecodeProblem::InvalidByte,
         2, 1, 3},
        {"UTF-8 error after a long valid run", Encoding::Utf8,
         std::string(100000, 'a') + "\n" + std::string(3000, 'b') + "\xC1", DecodeProblem::Overlong,
         103001, 2, 3001},
        {"CP932 lead byte at the very end", Encoding::Cp932, "\x82\xA0\x82",
         DecodeProblem::Incomplete, 2, 1, 2},
        {"CP932 lead before a byte that cannot follow", Encoding::Cp932, "\x82\xA0\n\x82\x0A",
         DecodeProblem::IllegalSequence, 3, 2, 1},
        {"CP932 unmappable", Encoding::Cp932, "a\x81\xAD", DecodeProblem::Unmappable, 1, 1, 2},
        // ICU's table holds FD as a single byte without a character.
        {"CP932 byte FD", Encoding::Cp932, "ab\xFD", DecodeProblem::Unmappable, 2, 1, 3},
        {"EUC-JP three-byte sequence cut short", Encoding::EucJp, "\xA4\xA2\x8F\xB0",
         DecodeProblem::Incomplete, 2, 1, 2},
        {"EUC-JP unmappable", Encoding::EucJp, "\xA4\xA2\xA2\xAF", DecodeProblem::Unmappable, 2, 1,
         2},
        {"EUC-JP byte FF", Encoding::EucJp, "\n\xFF", DecodeProblem::IllegalSequence, 1, 2, 1},
        {"UTF-16BE odd length", Encoding::Utf16Be, "\0a\0\n\0"s, DecodeProblem::OddLength, 4, 2, 1},
        {"UTF-16LE odd length without mark", Encoding::Utf16Le, "a\0b"s, DecodeProblem::OddLength,
         2, 1, 2},
        {"ISO-2022-JP unknown escape", Encoding::Iso2022Jp, "ab\x1B(Zc",
         DecodeProblem::UnknownEscape, 2, 1, 3},
        {"ISO-2022-JP Chinese set of ISO-2022-JP-2", Encoding::Iso2022Jp, "\x1B$A0!",
         DecodeProblem::UnknownEscape, 0, 1, 1},
        {"ISO-2022-JP byte above 7F", Encoding::Iso2022Jp, "a\xB1", DecodeProblem::IllegalSequence,
         1, 1, 2},
        {"ISO-2022-JP kanji cut short", Encoding::Iso2022Jp, "\x1B$B$\"$",
         DecodeProblem::Incomplete, 5, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The mode is left out, and the default is the strict one, which stops at the first
        // refused sequence.
        const CDecodeResult result = DecodeText(c.bytes, c.encoding);
        EXPECT_EQ(result.status, DecodeStatus::InvalidData);
        EXPECT_EQ(result.problem, c.problem) << DecodeResultDescription(result);
        EXPECT_EQ(result.encoding, c.encoding);
        EXPECT_EQ(result.offset, c.offset);
        // The offset has to point at a byte that exists, also when the trouble is that the input
        // ends too early: a sequence cut short is reported at its lead byte, not at the end of the
        // input.
        EXPECT_LT(result.offset, c.bytes.size());
        EXPECT_EQ(result.line, c.line);
        EXPECT_EQ(result.column, c.column);
        // The valid text before the error is not handed out, so a caller cannot take a partial
        // text for the whole.
        EXPECT_TRUE(result.text.empty());
    }
}

// The rows fix how many bytes one U+FFFD stands for. F0 9F 98 at the end is the start of a valid
// sequence and becomes one. E0 80 AF becomes three, because 80 cannot follow E0: E0 is refused
// alone, and then 80 and AF as stray bytes. Bytes that may begin something valid are not
// swallowed, so C3 before あ costs only C3, and an unknown escape loses its ESC while "(Zc" stays
// as text.
TEST(DecodeTextTest, ReplaceModePutsFffdForEachRefusedSequenceAndGoesOn)
{
    const struct {
        const char* name;
        Encoding encoding;
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"UTF-8 invalid byte", Encoding::Utf8,
         "a\xFF"
         "b",
         u"a\uFFFDb"},
        {"UTF-8 cut short at the end is one", Encoding::Utf8, "a\xF0\x9F\x98", u"a\uFFFD"},
        {"UTF-8 cut short by another byte", Encoding::Utf8,
         "\xE3\x81"
         "A",
         u"\uFFFDA"},
        {"UTF-8 each stray continuation", Encoding::Utf8, "\x80\x80", u"\uFFFD\uFFFD"},
        {"UTF-8 overlong lead alone", Encoding::Utf8, "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"UTF-8 surrogate", Encoding::Utf8, "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"UTF-8 then valid again", Encoding::Utf8, "\xC3あ", u"\uFFFDあ"},
        {"CP932 lead at the end", Encoding::Cp932, "\x82\xA0\x82", u"あ\uFFFD"},
        {"CP932 unmappable", Encoding::Cp932,
         "\x81\xAD"
         "a",
         u"\uFFFDa"},
        {"CP932 single bytes", Encoding::Cp932, "\x80\xA0\xFD", u"\uFFFD\uFFFD\uFFFD"},
        {"EUC-JP unmappable", Encoding::EucJp, "\xA2\xAF\xA4\xA2", u"\uFFFDあ"},
        {"EUC-JP cut short", Encoding::EucJp, "\xA4\xA2\x8F\xB0", u"あ\uFFFD"},
        {"UTF-16BE odd length", Encoding::Utf16Be, "\0a\0"s, u"a\uFFFD"},
        {"UTF-16LE odd length without mark", Encoding::Utf16Le, "a\0b"s, u"a\uFFFD"},
        {"ISO-2022-JP unknown escape", Encoding::Iso2022Jp, "ab\x1B(Zc", u"ab\uFFFD(Zc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CDecodeResult result = DecodeText(c.bytes, c.encoding, InvalidBytes::Replace);
        EXPECT_EQ(result.status, DecodeStatus::Ok) << DecodeResultDescription(result);
        EXPECT_EQ(result.text, c.text);
        // Replacement must stay within the bound as well. The three bytes 00 61 00 in UTF-16BE
        // give two units, "a" and U+FFFD for the odd byte, which fits only because the bound for
        // UTF-16 rounds up.
        EXPECT_LE(result.text.size(), DecodedSizeBound(c.bytes.size(), c.encoding));
    }
}

// With its mark, UTF-16LE is read leniently in both modes: the odd last byte vanishes without an
// error or a U+FFFD. Without the mark the same odd byte is `OddLength` in strict mode and U+FFFD
// in replace mode, as the tables above show, so the two paths must not be merged.
TEST(DecodeTextTest, MarkedUtf16LeIsReadAsTheFileReaderReadsIt)
{
    // Units as they are (a lone surrogate, U+0000, CR LF, a further mark), odd last byte dropped.
    const std::string bytes =
        "\xFF\xFE"
        "a\0\0\xD8\0\0\r\0\n\0\xFF\xFE"
        "x"s;
    // After the mark the bytes pair up as 61 00, 00 D8, 00 00, 0D 00, 0A 00 and FF FE, which are
    // these six units, and the "x" is left over. The `s` suffix keeps the text from ending at its
    // U+0000.
    const std::u16string text = u"a\xD800\0\r\n\uFEFF"s;
    for (const InvalidBytes invalid : {InvalidBytes::Error, InvalidBytes::Replace}) {
        const CDecodeResult given = DecodeText(bytes, Encoding::Utf16Le, invalid);
        EXPECT_EQ(given.status, DecodeStatus::Ok);
        EXPECT_EQ(given.text, text);
        EXPECT_EQ(given.mark, ByteOrderMark::Utf16Le);
        // Detection sees the same mark and must arrive at the same result as a caller who names
        // the encoding.
        const CDecodeResult detected = DetectAndDecodeText(bytes, invalid);
        EXPECT_EQ(detected.status, DecodeStatus::Ok);
        EXPECT_EQ(detected.text, text);
        EXPECT_EQ(detected.encoding, Encoding::Utf16Le);
        EXPECT_EQ(detected.mark, ByteOrderMark::Utf16Le);
    }
    // The mark alone, and the mark and one byte, are the empty text.
    EXPECT_EQ(DetectAndDecodeText("\xFF\xFE").text, u"");
    EXPECT_EQ(DetectAndDecodeText("\xFF\xFE"
                                  "a")
                  .status,
              DecodeStatus::Ok);
}

// The limit counts UTF-16 units of the decoded text, not bytes. A text of exactly that length
// passes, and one unit more is `TooLong`, with an empty text but with the encoding still filled
// in.
TEST(DecodeTextTest, TooLongPassesTheLimitInInputOrder)
{
    for (const Encoding encoding : kAllEncodings) {
        SCOPED_TRACE(std::string(EncodingName(encoding)));
        const std::u16string& sample = encoding == Encoding::Iso2022Jp ? kIsoSample : kSample;
        const std::string bytes = Encode(sample, encoding);
        for (const InvalidBytes invalid : {InvalidBytes::Error, InvalidBytes::Replace}) {
            EXPECT_EQ(DecodeText(bytes, encoding, invalid, sample.size()).text, sample);
            const CDecodeResult result = DecodeText(bytes, encoding, invalid, sample.size() - 1);
            EXPECT_EQ(result.status, DecodeStatus::TooLong);
            EXPECT_TRUE(result.text.empty());
            EXPECT_EQ(result.encoding, encoding);
        }
        if (encoding != Encoding::Utf16Le && encoding != Encoding::Utf16Be) {
            // Detection finds these without a mark.
            EXPECT_EQ(DetectAndDecodeText(bytes, InvalidBytes::Error, sample.size() - 1).status,
                      DecodeStatus::TooLong);
        }
    }
    // An error before the limit is passed is the error; after it, the text is too long.
    EXPECT_EQ(DecodeText("\xFF"
                         "abc",
                         Encoding::Utf8, InvalidBytes::Error, 1)
                  .status,
              DecodeStatus::InvalidData);
    // The third letter already passes the limit of 2, so the bad byte after it is not what gets
    // reported. A decoder that checked all bytes first and measured afterwards would give
    // `InvalidData` here.
    EXPECT_EQ(DecodeText("abc\xFF", Encoding::Utf8, InvalidBytes::Error, 2).status,
              DecodeStatus::TooLong);
    // The same two orders again for CP932, where the refused sequence is two bytes long and has no
    // mapping, so that the UTF-8 and the legacy decoder are held to one rule.
    EXPECT_EQ(DecodeText("\x81\xAD"
                         "abc",
                         Encoding::Cp932, InvalidBytes::Error, 1)
                  .status,
              DecodeStatus::InvalidData);
    EXPECT_EQ(DecodeText("abc\x81\xAD", Encoding::Cp932, InvalidBytes::Error, 2).status,
              DecodeStatus::TooLong);
    // A pair does not fit into one unit of room.
    EXPECT_EQ(DecodeText("\xF0\x9F\x98\x80", Encoding::Utf8, InvalidBytes::Error, 1).status,
              DecodeStatus::TooLong);
    // A limit of 0 is a real limit and not a sign for "none", and the empty text still fits into
    // it.
    EXPECT_EQ(DecodeText("", Encoding::Utf8, InvalidBytes::Error, 0).status, DecodeStatus::Ok);
}

// The rows run from the surest evidence to the weakest: a byte-order mark, an ISO-2022-JP escape,
// valid UTF-8, then bytes that only one legacy encoding accepts, and last those that several
// accept. ESC ( B alone only selects ASCII, so it does not count as ISO-2022-JP, and its bytes
// stay in the text.
TEST(DetectAndDecodeTextTest, TriesTheEncodingsInOrder)
{
    const std::u16string kAmbiguousLine = u"例えばコマンドに引数「reload」を付けて";
    // Makes sure the line really is ambiguous. If CP932 refused its EUC-JP bytes, the last row
    // would pass without the detector having to choose, and would test nothing.
    ASSERT_EQ(DecodeText(Encode(kAmbiguousLine, Encoding::EucJp), Encoding::Cp932).status,
              DecodeStatus::Ok);
    const std::string cp932 = Encode(kSample, Encoding::Cp932);
    const std::string eucJp = Encode(kSample, Encoding::EucJp);
    const struct {
        const char* name;
        std::string bytes;
        Encoding encoding;
        ByteOrderMark mark;
        std::u16string text;
    } cases[] = {
        {"UTF-16LE mark",
         "\xFF\xFE"
         "a\0"s,
         Encoding::Utf16Le, ByteOrderMark::Utf16Le, u"a"},
        {"UTF-16BE mark", "\xFE\xFF\0a"s, Encoding::Utf16Be, ByteOrderMark::Utf16Be, u"a"},
        {"UTF-8 mark",
         "\xEF\xBB\xBF"
         "abc",
         Encoding::Utf8, ByteOrderMark::Utf8, u"abc"},
        {"UTF-8 mark before CP932-looking bytes is still UTF-8", "\xEF\xBB\xBF\xE3\x81\x82",
         Encoding::Utf8, ByteOrderMark::Utf8, u"あ"},
        {"ISO-2022-JP designation", "ab\x1B$B$\"\x1B(B", Encoding::Iso2022Jp, ByteOrderMark::None,
         u"abあ"},
        {"ISO-2022-JP half-width katakana", "\x1B(I1\x1B(B", Encoding::Iso2022Jp,
         ByteOrderMark::None, u"ｱ"},
        {"ESC ( B alone is ASCII", "a\x1B(B\x1B[0m", Encoding::Utf8, ByteOrderMark::None,
         u"a\x1B(B\x1B[0m"},
        {"empty", "", Encoding::Utf8, ByteOrderMark::None, u""},
        {"ASCII", "plain text\n", Encoding::Utf8, ByteOrderMark::None, u"plain text\n"},
        {"UTF-8", Encode(kSample, Encoding::Utf8), Encoding::Utf8, ByteOrderMark::None, kSample},
        {"CP932 only", cp932, Encoding::Cp932, ByteOrderMark::None, kSample},
        {"EUC-JP only", eucJp, Encoding::EucJp, ByteOrderMark::None, kSample},
        {"UTF-8 prefix, then CP932", "abc\x82\xA0", Encoding::Cp932, ByteOrderMark::None, u"abcあ"},
        // Both decode: 亜 in EUC-JP, ｰ｡ in CP932; ICU's detector names only EUC-JP.
        {"ambiguous, detector picks EUC-JP", "\xB0\xA1", Encoding::EucJp, ByteOrderMark::None,
         u"亜"},
        // Both decode, and the detector rates both alike: CP932.
        {"ambiguous tie is CP932", "\xE0\xA1\xE0\xA2", Encoding::Cp932, ByteOrderMark::None,
         u"\u720D\u7210"},
        // An EUC-JP line that CP932 also decodes (as half-width katakana and kanji); the
        // detector rates it higher as EUC-JP.
        {"ambiguous line", Encode(kAmbiguousLine, Encoding::EucJp), Encoding::EucJp,
         ByteOrderMark::None, kAmbiguousLine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CDecodeResult result = DetectAndDecodeText(c.bytes);
        EXPECT_EQ(result.status, DecodeStatus::Ok) << DecodeResultDescription(result);
        EXPECT_EQ(result.encoding, c.encoding);
        EXPECT_EQ(result.mark, c.mark);
        EXPECT_EQ(result.text, c.text);
        // A caller who leaves the encoding to detection can only ask for the bound without one, so
        // that bound has to hold whichever encoding is found.
        EXPECT_LE(result.text.size(), DecodedSizeBound(c.bytes.size(), std::nullopt));
    }
}

// When no candidate accepts the whole input, the position comes from the candidate that read
// furthest, and replace mode decodes with that same one. For 61 62 82 A0 82, UTF-8 stops at offset
// 2, but CP932 reads あ and stops at offset 4, column 4, so the replaced text is "abあ" and one
// U+FFFD.
TEST(DetectAndDecodeTextTest, BytesOfNoCandidateNameWhatWasTried)
{
    const struct {
        const char* name;
        std::string bytes;
        std::size_t offset;
        std::size_t line;
        std::size_t column;
        std::u16string replaced;
    } cases[] = {
        // FF is no character in any of the three.
        {"binary junk", "\x01\x02\n\xFF\xFE\xFF"s, 3, 2, 1, u"\x01\x02\n\uFFFD\uFFFD\uFFFD"},
        // CP932 lead at the end (not UTF-8: 82 is a continuation; not EUC-JP: 82 is a C1 byte
        // alone, then A0 begins nothing): CP932 read furthest.
        {"CP932 cut short", "ab\x82\xA0\x82", 4, 1, 4, u"abあ\uFFFD"},
        // Valid UTF-8 up to its last byte, which no candidate takes: UTF-8 got furthest.
        {"UTF-8 with one bad byte", "\xE3\x81\x82\xE3\x81\x84\xFF", 6, 1, 3, u"あい\uFFFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CDecodeResult result = DetectAndDecodeText(c.bytes);
        EXPECT_EQ(result.status, DecodeStatus::NotDetected);
        EXPECT_EQ(result.offset, c.offset);
        EXPECT_EQ(result.line, c.line);
        EXPECT_EQ(result.column, c.column);
        EXPECT_TRUE(result.text.empty());
        // The message also lists the candidates that were tried, beginning with UTF-8, even where
        // another one got further.
        EXPECT_NE(DecodeResultDescription(result).find("; tried UTF-8 (invalid at byte offset "),
                  std::string::npos);
        const CDecodeResult replaced = DetectAndDecodeText(c.bytes, InvalidBytes::Replace);
        // Replace mode does not report `NotDetected` for these bytes: it falls back on the
        // likeliest candidate and succeeds.
        EXPECT_EQ(replaced.status, DecodeStatus::Ok);
        EXPECT_EQ(replaced.text, c.replaced);
    }
}

// Every two-byte input that starts with a byte above 0x7F, and every JIS X 0212 sequence: the
// structure checks of detection must never throw out a candidate that decodes, and detection
// gives what decoding as the detected encoding gives.
TEST(DetectAndDecodeTextTest, NeverRejectsBytesThatACandidateDecodes)
{
    // The two loops give 32,768 pairs and 24,064 sequences that start with 8F. The third byte
    // takes every value, so sequences with an invalid ending are among them, and both outcomes of
    // detection are tested.
    std::vector<std::string> inputs;
    for (unsigned first = 0x80; first <= 0xFF; ++first) {
        for (unsigned second = 0; second <= 0xFF; ++second) {
            inputs.push_back({static_cast<char>(first), static_cast<char>(second)});
        }
    }
    for (unsigned second = 0xA1; second <= 0xFE; ++second) {
        for (unsigned third = 0; third <= 0xFF; ++third) {
            inputs.push_back({'\x8F', static_cast<char>(second), static_cast<char>(third)});
        }
    }
    std::size_t checked = 0;
    for (const std::string& bytes : inputs) {
        // Two of the pairs are themselves byte-order marks. They would be detected as UTF-16 with
        // an empty text, while none of the decoders asked below accounts for them.
        if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
            continue;  // UTF-16 by their marks
        }
        // A Latin-1 letter or sign and a NUL byte are UTF-16LE; a C1 control and a NUL are not.
        const bool utf16 =
            bytes.size() == 2 && bytes[1] == '\0' && static_cast<unsigned char>(bytes[0]) >= 0xA0;
        // The expected answer comes from trying each candidate strictly in turn, without the
        // shortcuts of detection. ISO-2022-JP is not asked, because each input begins with a byte
        // above 7F, which that encoding refuses.
        const bool decodes = DecodeText(bytes, Encoding::Utf8).status == DecodeStatus::Ok ||
                             DecodeText(bytes, Encoding::Cp932).status == DecodeStatus::Ok ||
                             DecodeText(bytes, Encoding::EucJp).status == DecodeStatus::Ok ||
                             DecodeText(bytes, Encoding::EucJis2004).status == DecodeStatus::Ok ||
                             DecodeText(bytes, Encoding::ShiftJis2004).status == DecodeStatus::Ok ||
                             utf16;
        const CDecodeResult detected = DetectAndDecodeText(bytes);
        // This says nothing about which encoding was chosen where several fit, only that the text
        // belongs to the encoding reported with it.
        if (detected.status == DecodeStatus::Ok) {
            ASSERT_EQ(detected.text, DecodeText(bytes, detected.encoding).text)
                << std::hex << static_cast<unsigned>(static_cast<unsigned char>(bytes[0]));
        }
        if (decodes) {
            ASSERT_EQ(detected.status, DecodeStatus::Ok)
                << "bytes " << std::hex
                << static_cast<unsigned>(static_cast<unsigned char>(bytes[0])) << " "
                << static_cast<unsigned>(static_cast<unsigned char>(bytes[1]));
            ++checked;
        } else {
            // The other direction: detection must not claim an input that none of the candidates
            // decodes.
            ASSERT_EQ(detected.status, DecodeStatus::NotDetected);
        }
    }
    // Keeps the test from passing with hardly any input that decodes, in which case the check on
    // wrongly rejected candidates would have had little to work on.
    EXPECT_GT(checked, 10000u);
}

TEST(DecodeResultDescriptionTest, NamesEncodingPositionAndProblem)
{
    const struct {
        const char* name;
        // The results come from real calls and are not filled in by hand, so the fields and the
        // wording are tested together. In the last row all five candidates stop at offset 3, and
        // of these equals UTF-8 is named as the likeliest.
        CDecodeResult result;
        std::string description;
    } cases[] = {
        {"ok", DecodeText("a", Encoding::Utf8), "valid"},
        {"UTF-8", DecodeText("ab\xE3\x81", Encoding::Utf8),
         "invalid UTF-8 at byte offset 2 (line 1, column 3): incomplete sequence"},
        {"CP932", DecodeText("\x82\xA0\n\x81\xAD", Encoding::Cp932),
         "invalid CP932 at byte offset 3 (line 2, column 1): character without a Unicode "
         "mapping"},
        {"UTF-16BE", DecodeText("\0a\0"s, Encoding::Utf16Be),
         "invalid UTF-16BE at byte offset 2 (line 1, column 2): odd last byte"},
        {"mark", DecodeText("\xFF\xFE", Encoding::EucJp),
         "UTF-16LE byte-order mark (FF FE) at the start of EUC-JP input"},
        {"too long", DecodeText("abc", Encoding::Utf8, InvalidBytes::Error, 2), "text too long"},
        {"not detected", DetectAndDecodeText("abc\xFF"),
         "encoding not recognised: likeliest UTF-8, invalid at byte offset 3 (line 1, column 4): "
         "byte that begins no sequence; tried UTF-8 (invalid at byte offset 3), CP932 (at 3), "
         "EUC-JP (at 3), EUC-JIS-2004 (at 3), Shift_JIS-2004 (at 3); the encodings recognised "
         "are UTF-8, UTF-16 (with a byte-order mark, or with ASCII characters), CP932, EUC-JP, "
         "ISO-2022-JP, EUC-JIS-2004 and Shift_JIS-2004"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole message is compared, so a change of wording, or a further encoding in the list
        // of those recognised, has to be made in the table above too.
        EXPECT_EQ(DecodeResultDescription(c.result), c.description);
    }
}

// Two bytes make one UTF-16 unit, and an odd last byte may still become a U+FFFD, so the half is
// rounded up: 7 bytes give 3 units and one more, 4 in all. In the other encodings one byte gives
// at most one unit, and that larger bound also serves when the encoding is not known.
TEST(DecodedSizeBoundTest, HalfForUtf16AndOnePerByteOtherwise)
{
    EXPECT_EQ(DecodedSizeBound(7, Encoding::Utf16Le), 4u);
    EXPECT_EQ(DecodedSizeBound(8, Encoding::Utf16Be), 4u);
    EXPECT_EQ(DecodedSizeBound(7, Encoding::Cp932), 7u);
    EXPECT_EQ(DecodedSizeBound(7, std::nullopt), 7u);
    EXPECT_EQ(DecodedSizeBound(0, std::nullopt), 0u);
}

}  // namespace
}  // namespace veldane
