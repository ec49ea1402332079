// SPDX-License-Identifier: GPL-3.0-or-later
// Detection on real text: short snippets of Japanese lines in CP932 and EUC-JP, JIS X 0213
// files, UTF-16 without a mark, and what a text that nothing decodes is told.

#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "text/encoding.h"

namespace veldane {
namespace {

using namespace std::string_literals;

// Lines of the sample texts and of software documentation, with kana, kanji of both levels,
// full-width digits, ASCII, half-width katakana and the Windows forms ① and 〜.
const std::u16string_view kLines[] = {
    u"には以下があります。",
    u"みなと町図書館は、駅から歩いて5分のところにある小さな図書館です。",
    u"開館時間は午前9時から午後7時までで、毎週月曜日は休館日です。",
    u"新しいサービスとして、スマートフォンで本を予約できるアプリを始めました。",
    u"アプリはiOSとAndroidに対応しています。",
    u"こどもコーナーでは、毎週土曜日の午前10時から絵本の読み聞かせを行っています。",
    u"対象は小学３年生から６年生までで、定員は各回１２名です。",
    u"美術館は月曜日が休みだ。カフェは美術館の二階にある。",
    u"駅は、朝から混んでいる。図書館は駅の北口にある。",
    u"設定ファイルを編集してから、サービスを再起動してください。",
    u"このパッケージには、日本語の文書を検索するための辞書が含まれています。",
    u"詳しくは、マニュアルページの「オプション」の節を参照のこと。",
    u"鷹の爪と柚子胡椒を少々加え、弱火で煮込む。",
    u"会場は①番ホール、受付は９時\uFF5E１０時です。",
    u"ﾃﾞｰﾀをｺﾋﾟｰして、ﾌｧｲﾙに保存します。",
};

// `text` through ICU's converter `name`, which holds every character of it.
std::string Encode(std::u16string_view text, const char* name)
{
    UErrorCode error = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(name, &error);
    EXPECT_TRUE(U_SUCCESS(error)) << name;
    ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
    std::string bytes(text.size() * 4 + 16, '\0');
    const int32_t length =
        ucnv_fromUChars(converter, bytes.data(), static_cast<int32_t>(bytes.size()), text.data(),
                        static_cast<int32_t>(text.size()), &error);
    EXPECT_TRUE(U_SUCCESS(error)) << name << ": " << u_errorName(error);
    ucnv_close(converter);
    bytes.resize(U_SUCCESS(error) ? static_cast<std::size_t>(length) : 0);
    return bytes;
}

std::string Utf8(std::u16string_view text)
{
    return Encode(text, "UTF-8");
}

std::string Utf16(std::u16string_view text, bool bigEndian)
{
    std::string bytes;
    for (const char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        bytes += {bigEndian ? high : low, bigEndian ? low : high};
    }
    return bytes;
}

TEST(DetectionTest, ShortSnippetsOfRealLinesAreReadInTheirEncoding)
{
    const struct {
        Encoding encoding;
        const char* converter;
    } encodings[] = {{Encoding::Cp932, "ibm-943_P15A-2003"}, {Encoding::EucJp, "euc-jp-2007"}};
    std::size_t snippets = 0;
    for (const std::size_t length : {6, 8, 12, 20}) {
        for (const std::u16string_view line : kLines) {
            // Every window of the line at steps of 3 characters (the lines have no pairs).
            for (std::size_t at = 0; at + length <= line.size(); at += 3) {
                const std::u16string_view snippet = line.substr(at, length);
                if (snippet.find_first_not_of(u" 0123456789ADOdinorS") == snippet.npos) {
                    continue;  // ASCII alone is UTF-8
                }
                for (const auto& [encoding, converter] : encodings) {
                    const std::string bytes = Encode(snippet, converter);
                    const CDecodeResult result = DetectAndDecodeText(bytes);
                    EXPECT_EQ(result.encoding, encoding)
                        << Utf8(snippet) << " in " << EncodingName(encoding);
                    EXPECT_EQ(result.text, snippet) << Utf8(snippet);
                    ++snippets;
                }
            }
        }
    }
    EXPECT_GT(snippets, 400u);
}

// Bytes that are valid UTF-8 and valid EUC-JP alike: EUC-JP's kanji with leading bytes C2 to DF
// and trailing A1 to BF. A reading made only of characters that text seldom holds so (a lone
// cedilla, a modifier letter, an accented letter apart from any ASCII letter) is EUC-JP; words
// with accents, Greek, Cyrillic, Hebrew and Latin-1 signs stay UTF-8.
TEST(DetectionTest, TextThatIsValidUtf8AndEucJpIsReadByWhatItsCharactersAre)
{
    const struct {
        const char* name;
        std::string bytes;
        Encoding encoding;
        std::u16string_view text;
    } cases[] = {
        // 存 is C2 B8 in EUC-JP, U+00B8 CEDILLA in UTF-8; 文 is CA B8, U+02B8.
        {"EUC-JP kanji as a lone cedilla", "\xC2\xB8, Save a Co", Encoding::EucJp,
         u"存, Save a Co"},
        {"EUC-JP kanji as a modifier letter", "strtoumax - \xCA\xB8", Encoding::EucJp,
         u"strtoumax - 文"},
        // 的 is C5 AA, UTF-8's Ū, here apart from the ASCII letters.
        {"EUC-JP kanji as a Latin letter", "\xC5\xAA Steganogra", Encoding::EucJp,
         u"的 Steganogra"},
        {"French", Utf8(u"café naïve Müller"), Encoding::Utf8, u"café naïve Müller"},
        {"Portuguese", Utf8(u"Ele é médico"), Encoding::Utf8, u"Ele é médico"},
        {"Greek", Utf8(u"Καλημέρα"), Encoding::Utf8, u"Καλημέρα"},
        {"Russian", Utf8(u"Привет"), Encoding::Utf8, u"Привет"},
        {"Hebrew", Utf8(u"שלום"), Encoding::Utf8, u"שלום"},
        {"signs", Utf8(u"© 2024, 25°C ±1"), Encoding::Utf8, u"© 2024, 25°C ±1"},
        // 多 is C2 BF, UTF-8's ¿: a sign with no letter or digit beside it anywhere.
        {"EUC-JP kanji as a sign alone", "     \xC2\xBF", Encoding::EucJp, u"     多"},
        // A lone cedilla beside a character that EUC-JP refuses: UTF-8 after all.
        {"UTF-8 that EUC-JP refuses", "\xC2\xB8\xC2\x80", Encoding::Utf8, u"\u00B8\u0080"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CDecodeResult result = DetectAndDecodeText(c.bytes);
        EXPECT_EQ(result.status, DecodeStatus::Ok);
        EXPECT_EQ(result.encoding, c.encoding);
        EXPECT_EQ(result.text, c.text);
    }
}

TEST(DetectionTest, JisX0213IsReadAfterEucJpAndCp932Fail)
{
    // Bytes from the JIS X 0213:2004 mapping: か゚ (a kana with U+309A), 𠀋 (plane 1, beyond the
    // BMP), 𪚲 (plane 2), 鷗 (row 94, no JIS X 0208 row) and ㇰ.
    const std::u16string text = u"か\u309A\U0002000B\U0002A6B2鷗外ㇰ";
    const struct {
        Encoding encoding;
        std::string bytes;
    } cases[] = {
        {Encoding::EucJis2004, "\xA4\xF7\xAE\xA2\x8F\xFE\xF6\xFE\xE5\xB3\xB0\xA6\xEE"},
        {Encoding::ShiftJis2004, "\x82\xF5\x87\xA0\xFC\xF4\xEF\xE3\x8A\x4F\x83\xEC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(EncodingName(c.encoding)));
        const CDecodeResult named = DecodeText(c.bytes, c.encoding);
        EXPECT_EQ(named.status, DecodeStatus::Ok) << DecodeResultDescription(named);
        EXPECT_EQ(named.text, text);
        const CDecodeResult detected = DetectAndDecodeText(c.bytes);
        EXPECT_EQ(detected.encoding, c.encoding);
        EXPECT_EQ(detected.text, text);
    }
    // Plain EUC-JP stays EUC-JP, although EUC-JIS-2004 reads it too.
    EXPECT_EQ(DetectAndDecodeText(Encode(u"日本語の文章です。", "euc-jp-2007")).encoding,
              Encoding::EucJp);
}

TEST(DetectionTest, JisX0213DecodersNameTheirFirstRefusedByte)
{
    const struct {
        Encoding encoding;
        std::string bytes;
        DecodeProblem problem;
        std::size_t offset, line, column;
        std::u16string replaced;
    } cases[] = {
        {Encoding::EucJis2004, "\xA4\xA2\n\xA4\xFF", DecodeProblem::IllegalSequence, 3, 2, 1,
         u"あ\n\uFFFD\uFFFD"},
        {Encoding::EucJis2004, "ab\xA4", DecodeProblem::Incomplete, 2, 1, 3, u"ab\uFFFD"},
        {Encoding::ShiftJis2004, "\x82\xA0\xFF", DecodeProblem::IllegalSequence, 2, 1, 2,
         u"あ\uFFFD"},
        {Encoding::ShiftJis2004, "\x82\xA0\x82", DecodeProblem::Incomplete, 2, 1, 2, u"あ\uFFFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(EncodingName(c.encoding)) + " at " + std::to_string(c.offset));
        const CDecodeResult result = DecodeText(c.bytes, c.encoding);
        EXPECT_EQ(result.status, DecodeStatus::InvalidData);
        EXPECT_EQ(result.problem, c.problem);
        EXPECT_EQ(result.offset, c.offset);
        EXPECT_EQ(result.line, c.line);
        EXPECT_EQ(result.column, c.column);
        EXPECT_EQ(DecodeText(c.bytes, c.encoding, InvalidBytes::Replace).text, c.replaced);
        // A limit below the text's size is TooLong, as for the other encodings.
        EXPECT_EQ(DecodeText(c.bytes, c.encoding, InvalidBytes::Replace, 1).status,
                  DecodeStatus::TooLong);
    }
}

TEST(DetectionTest, DebianSkkDictionariesReadAsTheirCodingLineSays)
{
    // SKK's dictionaries name their encoding in their first line; Debian's skkdic has the
    // large one in EUC-JP, skkdic-extra those with JIS X 0213 characters in EUC-JIS-2004.
    const struct {
        const char* path;
        Encoding encoding;
    } files[] = {
        {"/usr/share/skk/SKK-JISYO.L", Encoding::EucJp},
        {"/usr/share/skk/SKK-JISYO.JIS3_4", Encoding::EucJis2004},
        {"/usr/share/skk/SKK-JISYO.JIS2004", Encoding::EucJis2004},
    };
    std::size_t read = 0;
    for (const auto& file : files) {
        std::ifstream in(file.path, std::ios::binary);
        if (!in) continue;
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        const CDecodeResult result = DetectAndDecodeText(bytes);
        EXPECT_EQ(result.status, DecodeStatus::Ok)
            << file.path << ": " << DecodeResultDescription(result);
        EXPECT_EQ(result.encoding, file.encoding) << file.path;
        ++read;
    }
    if (read == 0) GTEST_SKIP() << "no SKK dictionary in /usr/share/skk (Debian's skkdic)";
}

TEST(DetectionTest, Utf16WithoutMarkIsFoundByItsNulBytes)
{
    const std::u16string text = u"日本語のテキスト\nline 2\n";
    std::string little;
    std::string big;
    for (const char16_t unit : text) {
        little += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
        big += {static_cast<char>(unit >> 8), static_cast<char>(unit & 0xFF)};
    }
    const CDecodeResult fromLittle = DetectAndDecodeText(little);
    EXPECT_EQ(fromLittle.encoding, Encoding::Utf16Le);
    EXPECT_EQ(fromLittle.text, text);
    const CDecodeResult fromBig = DetectAndDecodeText(big);
    EXPECT_EQ(fromBig.encoding, Encoding::Utf16Be);
    EXPECT_EQ(fromBig.text, text);
    // Named as utf-16: the mark, or else the NUL bytes, tell the order.
    EXPECT_EQ(DecodeText(big, Encoding::Utf16).encoding, Encoding::Utf16Be);
    EXPECT_EQ(DecodeText("\xFE\xFF"s + big, Encoding::Utf16).text, text);
    EXPECT_EQ(DecodeText("\xFF\xFE"s + little, Encoding::Utf16).encoding, Encoding::Utf16Le);
    EXPECT_EQ(DecodeText(little, Encoding::Utf16).text, text);
    EXPECT_EQ(DecodeText("\xEF\xBB\xBF"s, Encoding::Utf16).status,
              DecodeStatus::WrongByteOrderMark);

    // NUL bytes on both sides are no UTF-16 text; an odd length is none either.
    EXPECT_EQ(DetectAndDecodeText("a\0\0b"s).encoding, Encoding::Utf8);
    EXPECT_NE(DetectAndDecodeText(little + "x").encoding, Encoding::Utf16Le);
}

// Bytes whose NUL bytes all stand on one side but that are no UTF-16 text (binary data, random
// bytes, a stray NUL in UTF-8) are not read as UTF-16; UTF-16 text with few NUL bytes still is.
TEST(DetectionTest, Utf16WithoutMarkNeedsTheBytesToReadAsText)
{
    std::string junk = "\x00\x01"s;
    for (int i = 0; i < 64; ++i) junk += "\xFD\xFE\xFF\x80";
    junk += "\xA0\xFD";
    // The start of an x86-64 ELF executable: its header, the first program header, and the
    // first instructions of its code (endbr64; xor ebp, ebp; mov r9, rdx; pop rsi).
    const std::string elf =
        "\x7F"
        "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0\x3E\0\x01\0\0\0\xD0\x6A\0\0\0\0\0\0"
        "\x40\0\0\0\0\0\0\0\x58\x21\x02\0\0\0\0\0\0\0\0\0\x40\0\x38\0\x0D\0\x40\0\x1F\0\x1E\0"
        "\x06\0\0\0\x04\0\0\0\x40\0\0\0\0\0\0\0\x40\0\0\0\0\0\0\0"
        "\xF3\x0F\x1E\xFA\x31\xED\x49\x89\xD1\x5E"s;
    // Random bytes with every NUL byte moved to an odd offset, as in little-endian UTF-16.
    std::mt19937 random(20240601);
    std::string noise(256, '\0');
    for (std::size_t i = 0; i < noise.size(); ++i) {
        noise[i] = static_cast<char>(random() & 0xFF);
        if (i % 2 == 0 && noise[i] == '\0') noise[i] = '\x01';
    }
    noise[101] = '\0';

    const std::u16string japanese = u"東京タワーの近くに店がある。\n";
    const struct {
        const char* name;
        std::string bytes;
        std::optional<Encoding> encoding;  // empty: not recognised
        std::u16string text;
    } cases[] = {
        {"binary junk with one NUL byte", junk, std::nullopt, u""},
        {"ELF header", elf, std::nullopt, u""},
        {"random bytes", noise, std::nullopt, u""},
        {"ASCII with one NUL byte", "hello world\0 this is text\n"s, Encoding::Utf8,
         u"hello world\0 this is text\n"s},
        {"UTF-8 Japanese with one NUL byte", Utf8(u"東京タワーは高い。") + '\0', Encoding::Utf8,
         u"東京タワーは高い。\0"s},
        {"Japanese UTF-16LE, one line feed", Utf16(japanese, false), Encoding::Utf16Le, japanese},
        {"Japanese UTF-16BE, one line feed", Utf16(japanese, true), Encoding::Utf16Be, japanese},
        {"kanji words in UTF-16LE, one a line", Utf16(u"東京都\n大阪府\n", false),
         Encoding::Utf16Le, u"東京都\n大阪府\n"},
        {"ASCII in UTF-16LE", Utf16(u"plain text\r\nline 2\r\n", false), Encoding::Utf16Le,
         u"plain text\r\nline 2\r\n"},
        {"ASCII in UTF-16BE", Utf16(u"plain text\tline 2\n", true), Encoding::Utf16Be,
         u"plain text\tline 2\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CDecodeResult result = DetectAndDecodeText(c.bytes);
        if (!c.encoding) {
            EXPECT_EQ(result.status, DecodeStatus::NotDetected) << EncodingName(result.encoding);
            // Nor does the message offer UTF-16 for them.
            EXPECT_EQ(result.probableUtf16, std::nullopt) << DecodeResultDescription(result);
            continue;
        }
        EXPECT_EQ(result.status, DecodeStatus::Ok) << DecodeResultDescription(result);
        EXPECT_EQ(result.encoding, *c.encoding);
        EXPECT_EQ(result.text, c.text);
    }
}

TEST(DetectionTest, HeadOfAProgramIsNotText)
{
    std::ifstream program("/bin/ls", std::ios::binary);
    if (!program) GTEST_SKIP() << "no /bin/ls";
    std::string head(5000, '\0');
    program.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(program.gcount()));
    const CDecodeResult result = DetectAndDecodeText(head);
    EXPECT_EQ(result.status, DecodeStatus::NotDetected) << EncodingName(result.encoding);
}

TEST(DetectionTest, NothingDecodesNamesTheLikeliestCandidateAndTheOthersTried)
{
    // EUC-JP up to a byte that begins nothing in any candidate, on line 2.
    const std::string bytes = Encode(u"日本語の文章です。\nこれは", "euc-jp-2007") + "\xFF";
    const CDecodeResult result = DetectAndDecodeText(bytes);
    ASSERT_EQ(result.status, DecodeStatus::NotDetected);
    EXPECT_EQ(result.encoding, Encoding::EucJp);
    EXPECT_EQ(result.offset, bytes.size() - 1);
    EXPECT_EQ(result.line, 2u);
    EXPECT_EQ(result.column, 4u);
    // CP932 first, as its structure check failed (EC at 5 leads nothing), though its first
    // error is FC CB at 1, a code without a character; then EUC-JIS-2004 first of JIS X 0213,
    // as EUC-JP read further. Shift_JIS-2004 has both as characters.
    const std::size_t end = bytes.size() - 1;
    const std::vector<CRefusedCandidate> tried = {{Encoding::Utf8, 0},
                                                  {Encoding::Cp932, 1},
                                                  {Encoding::EucJp, end},
                                                  {Encoding::EucJis2004, end},
                                                  {Encoding::ShiftJis2004, end}};
    EXPECT_EQ(result.candidates, tried);
    const std::string description = DecodeResultDescription(result);
    EXPECT_EQ(
        description.rfind("encoding not recognised: likeliest EUC-JP, invalid at byte offset " +
                              std::to_string(bytes.size() - 1) + " (line 2, column 4)",
                          0),
        0u)
        << description;
    EXPECT_NE(description.find("tried UTF-8 (invalid at byte offset 0), CP932 (at 1), EUC-JP (at " +
                               std::to_string(end) + ")"),
              std::string::npos)
        << description;

    // UTF-16LE that an odd last byte keeps from being detected is named as probable.
    std::string utf16;
    for (const char16_t unit : std::u16string(u"テキスト\n")) {
        utf16 += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    }
    const CDecodeResult odd = DetectAndDecodeText(utf16 + "\xFF");
    ASSERT_EQ(odd.status, DecodeStatus::NotDetected);
    EXPECT_EQ(odd.probableUtf16, Encoding::Utf16Le);
    EXPECT_NE(DecodeResultDescription(odd).find(
                  "perhaps UTF-16LE without a byte-order mark: name it with utf-16le"),
              std::string::npos);
    EXPECT_EQ(DetectAndDecodeText("abc\xFF").probableUtf16, std::nullopt);
}

}  // namespace
}  // namespace veldane
