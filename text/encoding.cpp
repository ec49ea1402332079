// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/encoding.h"

#include <algorithm>
#include <array>
#include <utility>

#include "text/decoders.h"

namespace veldane {

namespace {

using namespace decoding;

// Lower-case ASCII letters, "_" as "-".
char NameChar(char c) noexcept
{
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    return c == '_' ? '-' : c;
}

bool SameName(std::string_view text, std::string_view name) noexcept
{
    if (text.size() != name.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (NameChar(text[i]) != NameChar(name[i])) return false;
    }
    return true;
}

std::string_view MarkDescription(ByteOrderMark mark) noexcept
{
    switch (mark) {
        case ByteOrderMark::Utf8:
            return "UTF-8 byte-order mark (EF BB BF)";
        case ByteOrderMark::Utf16Le:
            return "UTF-16LE byte-order mark (FF FE)";
        case ByteOrderMark::Utf16Be:
            return "UTF-16BE byte-order mark (FE FF)";
        case ByteOrderMark::None:
            break;
    }
    return "no byte-order mark";
}

ByteOrderMark LeadingMark(std::string_view bytes) noexcept
{
    if (bytes.starts_with("\xEF\xBB\xBF")) return ByteOrderMark::Utf8;
    if (bytes.starts_with("\xFF\xFE")) return ByteOrderMark::Utf16Le;
    if (bytes.starts_with("\xFE\xFF")) return ByteOrderMark::Utf16Be;
    return ByteOrderMark::None;
}

std::size_t MarkLength(ByteOrderMark mark) noexcept
{
    switch (mark) {
        case ByteOrderMark::Utf8:
            return 3;
        case ByteOrderMark::Utf16Le:
        case ByteOrderMark::Utf16Be:
            return 2;
        case ByteOrderMark::None:
            break;
    }
    return 0;
}

ByteOrderMark OwnMark(Encoding encoding) noexcept
{
    switch (encoding) {
        case Encoding::Utf8:
            return ByteOrderMark::Utf8;
        case Encoding::Utf16Le:
            return ByteOrderMark::Utf16Le;
        case Encoding::Utf16Be:
            return ByteOrderMark::Utf16Be;
        case Encoding::Utf16:  // either UTF-16 mark; DecodeText tells them apart
        default:
            return ByteOrderMark::None;
    }
}

// The detector's structure checks read this much: enough to throw out the wrong candidate of
// almost any real text, little enough to cost nothing beside the conversion.
constexpr std::size_t kStructureCheckBytes = 64 * 1024;

std::size_t LegacyUnitsBound(std::string_view bytes, std::size_t start, Encoding encoding)
{
    return encoding == Encoding::Cp932 ? Cp932UnitsBound(bytes, start)
                                       : EucJpUnitsBound(bytes, start);
}

CDecodeResult DecodeFrom(std::string_view bytes, std::size_t start, Encoding encoding,
                         InvalidBytes invalid, std::size_t maxUnits)
{
    switch (encoding) {
        case Encoding::Utf8:
            return DecodeUtf8Bytes(bytes, start, invalid, maxUnits);
        case Encoding::Utf16Le:
        case Encoding::Utf16Be:
            return DecodeUtf16Bytes(bytes, start, encoding == Encoding::Utf16Be, false, invalid,
                                    maxUnits);
        case Encoding::Cp932:
        case Encoding::EucJp:
            return DecodeLegacyBytes(bytes, start, encoding,
                                     LegacyUnitsBound(bytes, start, encoding), invalid, maxUnits);
        case Encoding::Iso2022Jp:
            return DecodeIso2022JpBytes(bytes, start, invalid, maxUnits);
        case Encoding::EucJis2004:
        case Encoding::ShiftJis2004:
            return DecodeJisX0213Bytes(bytes, start, encoding, invalid, maxUnits);
        case Encoding::Utf16:
            break;  // DecodeText chooses the byte order first
    }
    return DecodeUtf8Bytes(bytes, start, invalid, maxUnits);
}

// The byte order that the NUL bytes in the first 64 KiB of unmarked UTF-16 tell: little-endian
// when all of them stand on odd offsets, big-endian when all stand on even ones; empty when
// there is none, or some on each.
std::optional<Encoding> Utf16OrderByNulBytes(std::string_view bytes) noexcept
{
    const std::string_view head = bytes.substr(0, kStructureCheckBytes);
    bool even = false;
    bool odd = false;
    for (std::size_t at = head.find('\0'); at != std::string_view::npos;
         at = head.find('\0', at + 1)) {
        ((at % 2 == 0) ? even : odd) = true;
    }
    if (even == odd) return std::nullopt;
    return odd ? Encoding::Utf16Le : Encoding::Utf16Be;
}

// Whether the code unit is of what Japanese text is mostly made of: ASCII letters, digits,
// punctuation and line breaks, kana, CJK punctuation, kanji and full-width forms.
bool IsCommonTextUnit(char16_t unit) noexcept
{
    return unit == u'\t' || unit == u'\n' || unit == u'\r' || (unit >= 0x20 && unit < 0x7F) ||
           (unit >= 0x3000 && unit <= 0x30FF) || (unit >= 0x4E00 && unit <= 0x9FFF) ||
           (unit >= 0xFF01 && unit <= 0xFF9F);
}

// A control that text does not hold: C0 but tab, line feed and carriage return, DEL and C1.
bool IsControlUnit(char16_t unit) noexcept
{
    return (unit < 0x20 && unit != u'\t' && unit != u'\n' && unit != u'\r') ||
           (unit >= 0x7F && unit <= 0x9F);
}

// Whether the code unit is in the ranges that texts are written in: ASCII characters and line
// breaks, the letters, marks and signs of U+00A0 to U+1FFF, punctuation and symbols, CJK
// (radicals, kana, kanji), Hangul syllables, CJK compatibility ideographs, Latin ligatures,
// variation selectors, CJK compatibility and small forms, full-width and half-width forms.
// Left out, as binary data read as UTF-16 is made of them: controls, surrogates (a pair is
// counted by the caller), the rare scripts of U+A000 to U+ABFF (Yi and others), private use,
// Arabic presentation forms, specials and noncharacters.
bool IsTextRangeUnit(char16_t unit) noexcept
{
    return unit == u'\t' || unit == u'\n' || unit == u'\r' || (unit >= 0x20 && unit < 0x7F) ||
           (unit >= 0xA0 && unit <= 0x9FFF) || (unit >= 0xAC00 && unit <= 0xD7A3) ||
           (unit >= 0xF900 && unit <= 0xFB4F) || (unit >= 0xFE00 && unit <= 0xFE6F) ||
           (unit >= 0xFF01 && unit <= 0xFFEF);
}

// Whether the code unit is text that the bytes of the other encodings seldom read as: below
// U+0800 (ASCII, Latin, Greek, Cyrillic, Hebrew, Arabic), kana and CJK punctuation (U+3000 to
// U+30FF) and full-width ASCII forms (U+FF01 to U+FF5E). Read as UTF-16, ASCII text gives
// kanji, punctuation and symbols, CP932 and EUC-JP give kanji, Hangul, Yi and private use: such
// a unit comes only from a NUL or control byte beside another, from an ASCII "0" (0x30) on the
// high side, or from FF, which none of them uses.
bool IsUtf16EvidenceUnit(char16_t unit) noexcept
{
    return (unit < 0x800 && IsTextRangeUnit(unit)) || (unit >= 0x3000 && unit <= 0x30FF) ||
           (unit >= 0xFF01 && unit <= 0xFF5E);
}

// How the code units of the first 64 KiB of `bytes`, read as UTF-16 in the byte order `order`,
// fall: all of them, those in the ranges of text (a surrogate pair counting as two), the
// controls and the units that other encodings seldom give.
struct CUtf16Reading {
    std::size_t units = 0;
    std::size_t text = 0;
    std::size_t controls = 0;
    std::size_t evidence = 0;

    // Nine in ten units in the ranges of text, at most one in a hundred controls.
    bool InTextRanges() const noexcept { return text * 10 >= units * 9 && controls * 100 <= units; }
};

CUtf16Reading ReadAsUtf16(std::string_view bytes, Encoding order) noexcept
{
    const std::string_view head = bytes.substr(0, kStructureCheckBytes);
    CUtf16Reading reading;
    reading.units = head.size() / 2;
    const std::size_t units = reading.units;
    const std::size_t high = order == Encoding::Utf16Be ? 0 : 1;  // the high byte of a pair
    const auto unitAt = [&head, high](std::size_t i) {
        return static_cast<char16_t>(static_cast<unsigned char>(head[2 * i + high]) << 8 |
                                     static_cast<unsigned char>(head[2 * i + 1 - high]));
    };
    for (std::size_t i = 0; i < units; ++i) {
        const char16_t unit = unitAt(i);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
            const char16_t next = unitAt(i + 1);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                reading.text += 2;
                ++i;
                continue;
            }
        }
        reading.text += IsTextRangeUnit(unit) ? 1 : 0;
        reading.controls += IsControlUnit(unit) ? 1 : 0;
        reading.evidence += IsUtf16EvidenceUnit(unit) ? 1 : 0;
    }
    return reading;
}

// Whether the first 64 KiB of `bytes`, read as UTF-16 in the byte order `order`, are text: at
// least nine in ten code units in the ranges of text (IsTextRangeUnit, a surrogate pair counting
// as two), at most one in a hundred controls (IsControlUnit), and at least one in five units
// that other encodings seldom give (IsUtf16EvidenceUnit). NUL bytes on one side alone tell
// nothing: a stray NUL in UTF-8 text or in binary data has a side too. Japanese text has kana
// and punctuation in most lines, ASCII text in UTF-16 is all such units; binary data and UTF-8,
// CP932 or EUC-JP read as UTF-16 are mostly kanji, symbols, private use, rare scripts and
// controls.
bool ReadsAsUtf16Text(std::string_view bytes, Encoding order) noexcept
{
    const CUtf16Reading reading = ReadAsUtf16(bytes, order);
    return reading.InTextRanges() && reading.evidence * 5 >= reading.units;
}

// The byte order in which the first 64 KiB of `bytes` look like UTF-16, for the message of a
// text that nothing decodes: the order that has at least nine in ten of the NUL bytes on its
// high bytes, when its units are in the ranges of text (CUtf16Reading::InTextRanges), or, without
// NUL bytes, in which at least nine in ten units are common text units (IsCommonTextUnit) and one
// in five is kana or CJK punctuation (U+3000 to U+30FF: ASCII read as UTF-16 often gives kanji,
// seldom kana).
std::optional<Encoding> ProbableUtf16(std::string_view bytes) noexcept
{
    const std::string_view head = bytes.substr(0, kStructureCheckBytes);
    const std::size_t units = head.size() / 2;
    std::array<std::size_t, 2> nulBytes = {};  // on even and on odd offsets
    std::array<std::size_t, 2> common = {};    // little-endian, big-endian
    std::array<std::size_t, 2> kana = {};
    for (std::size_t i = 0; i < units; ++i) {
        const auto low = static_cast<unsigned char>(head[2 * i]);
        const auto high = static_cast<unsigned char>(head[2 * i + 1]);
        nulBytes[0] += low == 0 ? 1 : 0;
        nulBytes[1] += high == 0 ? 1 : 0;
        const std::array<char16_t, 2> readings = {static_cast<char16_t>(low | high << 8),
                                                  static_cast<char16_t>(high | low << 8)};
        for (std::size_t order = 0; order < 2; ++order) {
            common[order] += IsCommonTextUnit(readings[order]) ? 1 : 0;
            kana[order] += readings[order] >= 0x3000 && readings[order] <= 0x30FF ? 1 : 0;
        }
    }
    const std::size_t nul = nulBytes[0] + nulBytes[1];
    if (nul > 0) {
        // Binary data has NUL bytes too: it is no likely UTF-16 unless its units are text's.
        std::optional<Encoding> order;
        if (nulBytes[1] * 10 >= nul * 9) order = Encoding::Utf16Le;
        if (nulBytes[0] * 10 >= nul * 9) order = Encoding::Utf16Be;
        if (order && ReadAsUtf16(bytes, *order).InTextRanges()) return order;
        return std::nullopt;
    }
    for (std::size_t order = 0; order < 2; ++order) {
        if (units > 0 && common[order] * 10 >= units * 9 && kana[order] * 5 >= units) {
            return order == 0 ? Encoding::Utf16Le : Encoding::Utf16Be;
        }
    }
    return std::nullopt;
}

// Marked UTF-16LE is what files were always read as, so it keeps the file reader's rules: an
// odd last byte is dropped in either mode.
CDecodeResult DecodeMarkedUtf16Le(std::string_view bytes, InvalidBytes invalid,
                                  std::size_t maxUnits)
{
    CDecodeResult result = DecodeUtf16Bytes(bytes, 2, false, true, invalid, maxUnits);
    result.mark = ByteOrderMark::Utf16Le;
    return result;
}

// ESC ( B (back to ASCII) does not count: terminals write it to plain text.
bool HoldsIso2022JpDesignation(std::string_view bytes) noexcept
{
    constexpr std::array<std::string_view, 5> kDesignations = {"\x1B$@", "\x1B$B", "\x1B$(D",
                                                               "\x1B(I", "\x1B(J"};
    for (std::size_t at = bytes.find('\x1B'); at != std::string_view::npos;
         at = bytes.find('\x1B', at + 1)) {
        const std::string_view rest = bytes.substr(at);
        for (const std::string_view designation : kDesignations) {
            if (rest.starts_with(designation)) return true;
        }
    }
    return false;
}

bool IsAsciiLetter(char16_t unit) noexcept
{
    return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z');
}

// Whether the character at `at`, of two UTF-8 bytes, is one that text in UTF-8 is made of: a
// Greek, Cyrillic, Hebrew or Arabic letter, a sign of Latin-1 (not a spacing diacritic alone)
// in a text with ASCII letters or digits, or a Latin letter with an accent beside an ASCII
// letter, as in a word ("café", "Müller"). `alphanumeric`: whether the text holds an ASCII
// letter or digit.
// EUC-JP's kanji with leading bytes C2 to DF and trailing A1 to BF are valid UTF-8 too, and read
// as such characters, but stand apart from ASCII letters in Japanese text (a lone cedilla, a
// modifier letter, an accented letter between spaces or digits).
bool IsTextLikeTwoByteUnit(std::u16string_view text, std::size_t at, bool alphanumeric) noexcept
{
    const char16_t unit = text[at];
    if (unit >= 0xA0 && unit <= 0xBF) {
        return alphanumeric && unit != 0xA8 && unit != 0xAF && unit != 0xB4 && unit != 0xB8;
    }
    if (unit >= 0xC0 && unit <= 0x24F) {
        return (at > 0 && IsAsciiLetter(text[at - 1])) ||
               (at + 1 < text.size() && IsAsciiLetter(text[at + 1]));
    }
    return (unit >= 0x370 && unit <= 0x4FF) || (unit >= 0x5D0 && unit <= 0x5F4) ||
           (unit >= 0x600 && unit <= 0x6FF);
}

// Whether valid UTF-8 `bytes`, decoded to `text`, are rather EUC-JP: every character above
// ASCII is of two bytes (no kana, no kanji) and none is text-like (IsTextLikeTwoByteUnit), and
// the bytes read as EUC-JP without a penalty point (ScoreLegacyStructures). So a short EUC-JP
// text of ASCII and a few kanji such as "的 Steganography" (C5 AA, UTF-8's Ū) is read right,
// while UTF-8 "café" (C3 A9, EUC-JP's 辿) stays UTF-8.
bool IsEucJpRatherThanUtf8(std::string_view bytes, std::u16string_view text) noexcept
{
    if (text.size() == bytes.size()) return false;  // ASCII
    // Japanese text in UTF-8 has kana or kanji within its first characters.
    if (std::any_of(text.begin(), text.end(), [](char16_t unit) { return unit >= 0x800; })) {
        return false;
    }
    const bool alphanumeric = std::any_of(text.begin(), text.end(), [](char16_t unit) {
        return IsAsciiLetter(unit) || (unit >= u'0' && unit <= u'9');
    });
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] >= 0x80 && IsTextLikeTwoByteUnit(text, at, alphanumeric)) return false;
    }
    const CLegacyScores scores = ScoreLegacyStructures(bytes, bytes.size());
    return scores.eucJp == std::size_t{0};
}

// Whether CP932 is to be tried before EUC-JP: by the penalty points of both readings when
// both pass their structure check, by ICU's detector on equal points.
bool Cp932First(std::string_view bytes, const CStructureCheck& cp932, const CStructureCheck& eucJp)
{
    if (!cp932.valid || !eucJp.valid) return true;  // only one is converted anyway
    const CLegacyScores scores = ScoreLegacyStructures(bytes, kStructureCheckBytes);
    if (scores.cp932 && scores.eucJp && *scores.cp932 != *scores.eucJp) {
        return *scores.cp932 < *scores.eucJp;
    }
    return !DetectorPrefersEucJp(bytes);
}

CDecodeResult DetectLegacy(std::string_view bytes, InvalidBytes invalid, std::size_t maxUnits,
                           CDecodeResult utf8Failure)
{
    // The structure checks of the first 64 KiB throw out a wrong candidate cheaply, most often
    // at its first character above 0x7F. Only a candidate that passes is converted, and the
    // second only when the first fails: if exactly one decodes, that one is the result; if both
    // do, the likelier by the penalty points, which is tried first.
    const CStructureCheck cp932 = CheckCp932Structure(bytes, 0, kStructureCheckBytes);
    const CStructureCheck eucJp = CheckEucJpStructure(bytes, 0, kStructureCheckBytes);
    std::array<std::pair<Encoding, const CStructureCheck*>, 2> order = {
        {{Encoding::Cp932, &cp932}, {Encoding::EucJp, &eucJp}}};
    if (!Cp932First(bytes, cp932, eucJp)) {
        std::swap(order[0], order[1]);
    }

    // Each refusal as decoding gives it; a candidate that its structure check threw out is
    // converted only when no candidate decodes, for the position of its own first error.
    std::vector<CDecodeResult> refusals;
    refusals.push_back(std::move(utf8Failure));
    std::size_t cp932Offset = 0;
    std::size_t eucJpOffset = 0;
    for (const auto& [encoding, check] : order) {
        if (!check->valid) {
            CDecodeResult refused;
            refused.status = DecodeStatus::InvalidData;
            refused.encoding = encoding;
            refused.offset = check->failOffset;
            refusals.push_back(std::move(refused));
        } else {
            CDecodeResult result = DecodeFrom(bytes, 0, encoding, InvalidBytes::Error, maxUnits);
            if (result.status != DecodeStatus::InvalidData) return result;
            refusals.push_back(std::move(result));
        }
        (encoding == Encoding::Cp932 ? cp932Offset : eucJpOffset) = refusals.back().offset;
    }

    // JIS X 0213: the family that read further first.
    std::array<Encoding, 2> jisX0213 = {Encoding::EucJis2004, Encoding::ShiftJis2004};
    if (cp932Offset > eucJpOffset) std::swap(jisX0213[0], jisX0213[1]);
    for (const Encoding encoding : jisX0213) {
        CDecodeResult result = DecodeFrom(bytes, 0, encoding, InvalidBytes::Error, maxUnits);
        if (result.status != DecodeStatus::InvalidData) return result;
        refusals.push_back(std::move(result));
    }

    for (CDecodeResult& refused : refusals) {
        if (refused.problem == DecodeProblem::None) {
            refused = DecodeFrom(bytes, 0, refused.encoding, InvalidBytes::Error, maxUnits);
        }
    }
    // The likeliest: the furthest, the earlier tried on a tie.
    const auto best = std::max_element(
        refusals.begin(), refusals.end(),
        [](const CDecodeResult& a, const CDecodeResult& b) { return a.offset < b.offset; });
    if (invalid == InvalidBytes::Replace) {
        return DecodeFrom(bytes, 0, best->encoding, InvalidBytes::Replace, maxUnits);
    }
    std::vector<CRefusedCandidate> candidates;
    candidates.reserve(refusals.size());
    for (const CDecodeResult& refused : refusals) {
        candidates.push_back({refused.encoding, refused.offset});
    }
    CDecodeResult result = std::move(*best);
    result.status = DecodeStatus::NotDetected;
    result.candidates = std::move(candidates);
    result.probableUtf16 = ProbableUtf16(bytes);
    return result;
}

}  // namespace

const std::vector<CEncodingNames>& EncodingNameTable()
{
    // "shift_jis" and "sjis" are CP932: what Japanese Windows writes under those names, and a
    // superset of plain Shift_JIS.
    static const std::vector<CEncodingNames> table = {
        {Encoding::Utf8, "utf-8", {"utf8", "u8", "cp65001"}},
        {Encoding::Utf16, "utf-16", {"utf16"}},
        {Encoding::Utf16Le, "utf-16le", {"utf16le", "utf-16-le"}},
        {Encoding::Utf16Be, "utf-16be", {"utf16be", "utf-16-be"}},
        {Encoding::Cp932,
         "cp932",
         {"shift_jis", "shiftjis", "sjis", "s-jis", "x-sjis", "ms932", "ms-kanji", "mskanji",
          "windows-31j", "csshiftjis", "cswindows31j", "x-ms-cp932", "ibm-943"}},
        {Encoding::EucJp, "euc-jp", {"eucjp", "ujis", "u-jis", "x-euc-jp", "cseucpkdfmtjapanese"}},
        {Encoding::Iso2022Jp,
         "iso-2022-jp",
         {"iso2022-jp", "iso2022jp", "jis", "csiso2022jp", "iso-2022-jp-1", "iso2022-jp-1"}},
        {Encoding::EucJis2004,
         "euc-jis-2004",
         {"euc-jis2004", "eucjis2004", "euc-jisx0213", "eucjisx0213", "euc-jis-x0213"}},
        {Encoding::ShiftJis2004,
         "shift_jis-2004",
         {"shift-jis2004", "shiftjis2004", "sjis-2004", "sjis2004", "shift-jisx0213",
          "shiftjisx0213", "sjis-x0213"}},
    };
    return table;
}

std::optional<Encoding> ParseEncodingName(std::string_view name) noexcept
{
    for (const CEncodingNames& entry : EncodingNameTable()) {
        if (SameName(name, entry.name)) return entry.encoding;
        for (const std::string_view alias : entry.aliases) {
            if (SameName(name, alias)) return entry.encoding;
        }
    }
    return std::nullopt;
}

std::string_view EncodingName(Encoding encoding) noexcept
{
    switch (encoding) {
        case Encoding::Utf8:
            return "utf-8";
        case Encoding::Utf16Le:
            return "utf-16le";
        case Encoding::Utf16Be:
            return "utf-16be";
        case Encoding::Cp932:
            return "cp932";
        case Encoding::EucJp:
            return "euc-jp";
        case Encoding::Iso2022Jp:
            return "iso-2022-jp";
        case Encoding::Utf16:
            return "utf-16";
        case Encoding::EucJis2004:
            return "euc-jis-2004";
        case Encoding::ShiftJis2004:
            return "shift_jis-2004";
    }
    return "unknown";
}

std::string_view EncodingDisplayName(Encoding encoding) noexcept
{
    switch (encoding) {
        case Encoding::Utf8:
            return "UTF-8";
        case Encoding::Utf16Le:
            return "UTF-16LE";
        case Encoding::Utf16Be:
            return "UTF-16BE";
        case Encoding::Cp932:
            return "CP932";
        case Encoding::EucJp:
            return "EUC-JP";
        case Encoding::Iso2022Jp:
            return "ISO-2022-JP";
        case Encoding::Utf16:
            return "UTF-16";
        case Encoding::EucJis2004:
            return "EUC-JIS-2004";
        case Encoding::ShiftJis2004:
            return "Shift_JIS-2004";
    }
    return "unknown encoding";
}

CDecodeResult DecodeText(std::string_view bytes, Encoding encoding, InvalidBytes invalid,
                         std::size_t maxUnits)
{
    const ByteOrderMark mark = LeadingMark(bytes);
    if (mark != ByteOrderMark::None && mark != OwnMark(encoding) &&
        !(encoding == Encoding::Utf16 && mark != ByteOrderMark::Utf8)) {
        CDecodeResult result;
        result.status = DecodeStatus::WrongByteOrderMark;
        result.encoding = encoding;
        result.mark = mark;
        result.line = 1;
        result.column = 1;
        return result;
    }
    if (mark == ByteOrderMark::Utf16Le) {
        return DecodeMarkedUtf16Le(bytes, invalid, maxUnits);
    }
    if (encoding == Encoding::Utf16) {
        if (mark == ByteOrderMark::Utf16Be) {
            return DecodeText(bytes, Encoding::Utf16Be, invalid, maxUnits);
        }
        return DecodeText(bytes, Utf16OrderByNulBytes(bytes).value_or(Encoding::Utf16Le), invalid,
                          maxUnits);
    }
    CDecodeResult result = DecodeFrom(bytes, MarkLength(mark), encoding, invalid, maxUnits);
    result.mark = mark;
    return result;
}

CDecodeResult DetectAndDecodeText(std::string_view bytes, InvalidBytes invalid,
                                  std::size_t maxUnits)
{
    const ByteOrderMark mark = LeadingMark(bytes);
    switch (mark) {
        case ByteOrderMark::Utf16Le:
            return DecodeMarkedUtf16Le(bytes, invalid, maxUnits);
        case ByteOrderMark::Utf16Be:
            return DecodeText(bytes, Encoding::Utf16Be, invalid, maxUnits);
        case ByteOrderMark::Utf8:
            return DecodeText(bytes, Encoding::Utf8, invalid, maxUnits);
        case ByteOrderMark::None:
            break;
    }

    // ASCII characters in UTF-16 have a NUL byte, which UTF-8 and the legacy encodings use for
    // nothing but U+0000; the rest of the units must be text too, as a stray NUL byte in other
    // bytes stands on one side as well.
    if (bytes.size() % 2 == 0) {
        const std::optional<Encoding> order = Utf16OrderByNulBytes(bytes);
        if (order && ReadsAsUtf16Text(bytes, *order)) {
            return DecodeText(bytes, *order, invalid, maxUnits);
        }
    }

    // UTF-8 is decoded while it is checked: for UTF-8 input, detection costs no more than
    // decoding. Other input almost always fails at its first byte above 0x7F.
    CDecodeResult utf8 = DecodeUtf8Bytes(bytes, 0, InvalidBytes::Error, maxUnits);
    if (utf8.status == DecodeStatus::Ok) {
        // All ASCII when every byte gave one unit; only then can it be ISO-2022-JP (invalid
        // UTF-8 has a byte above 0x7F, so it cannot).
        if (utf8.text.size() == bytes.size() && HoldsIso2022JpDesignation(bytes)) {
            utf8 = CDecodeResult();
            return DecodeIso2022JpBytes(bytes, 0, invalid, maxUnits);
        }
        if (IsEucJpRatherThanUtf8(bytes, utf8.text)) {
            CDecodeResult eucJp =
                DecodeFrom(bytes, 0, Encoding::EucJp, InvalidBytes::Error, maxUnits);
            if (eucJp.status == DecodeStatus::Ok) return eucJp;
        }
        return utf8;
    }
    if (utf8.status == DecodeStatus::TooLong) {
        return utf8;
    }
    return DetectLegacy(bytes, invalid, maxUnits, std::move(utf8));
}

std::size_t DecodedSizeBound(std::size_t byteCount, std::optional<Encoding> encoding) noexcept
{
    if (encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be ||
        encoding == Encoding::Utf16) {
        return byteCount / 2 + byteCount % 2;
    }
    return byteCount;
}

std::string_view DecodeProblemDescription(DecodeProblem problem) noexcept
{
    switch (problem) {
        case DecodeProblem::None:
            return "no problem";
        case DecodeProblem::UnexpectedContinuation:
            return "unexpected continuation byte";
        case DecodeProblem::InvalidByte:
            return "byte that begins no sequence";
        case DecodeProblem::Overlong:
            return "overlong encoding";
        case DecodeProblem::Surrogate:
            return "encoded surrogate";
        case DecodeProblem::AboveMaximum:
            return "code point above U+10FFFF";
        case DecodeProblem::Incomplete:
            return "incomplete sequence";
        case DecodeProblem::IllegalSequence:
            return "byte sequence that the encoding does not allow";
        case DecodeProblem::Unmappable:
            return "character without a Unicode mapping";
        case DecodeProblem::OddLength:
            return "odd last byte";
        case DecodeProblem::UnknownEscape:
            return "unknown escape sequence";
    }
    return "unknown problem";
}

std::string DecodeResultDescription(const CDecodeResult& result)
{
    const auto position = [&result] {
        return "byte offset " + std::to_string(result.offset) + " (line " +
               std::to_string(result.line) + ", column " + std::to_string(result.column) + ")";
    };
    switch (result.status) {
        case DecodeStatus::Ok:
            return "valid";
        case DecodeStatus::InvalidData:
            return "invalid " + std::string(EncodingDisplayName(result.encoding)) + " at " +
                   position() + ": " + std::string(DecodeProblemDescription(result.problem));
        case DecodeStatus::WrongByteOrderMark:
            return std::string(MarkDescription(result.mark)) + " at the start of " +
                   std::string(EncodingDisplayName(result.encoding)) + " input";
        case DecodeStatus::TooLong:
            return "text too long";
        case DecodeStatus::NotDetected: {
            std::string text = "encoding not recognised: likeliest " +
                               std::string(EncodingDisplayName(result.encoding)) + ", invalid at " +
                               position() + ": " +
                               std::string(DecodeProblemDescription(result.problem)) + "; tried ";
            for (std::size_t i = 0; i < result.candidates.size(); ++i) {
                const CRefusedCandidate& candidate = result.candidates[i];
                if (i > 0) text += ", ";
                text += std::string(EncodingDisplayName(candidate.encoding)) +
                        (i == 0 ? " (invalid at byte offset " : " (at ") +
                        std::to_string(candidate.offset) + ")";
            }
            text += "; ";
            if (result.probableUtf16) {
                text += "perhaps " + std::string(EncodingDisplayName(*result.probableUtf16)) +
                        " without a byte-order mark: name it with " +
                        std::string(EncodingName(*result.probableUtf16)) + "; ";
            }
            return text + std::string(kRecognisedEncodings);
        }
    }
    return "unknown status";
}

}  // namespace veldane
