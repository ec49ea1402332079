// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding and detection of arbitrary bytes. The first byte picks the encoding that gets the
// costly checks (bits 0-3: utf-8, utf-16le, utf-16be, cp932, euc-jp, iso-2022-jp, utf-16,
// euc-jis-2004, shift_jis-2004, detection for 9 to 15) and bit 4 the mode for them; the rest
// are the bytes. For every encoding and both
// modes: results are well formed (positions inside the input, from line 1 column 1, the text
// empty on failure and within the size bound), Replace mode fails only on a foreign byte-order
// mark, the bytes before an error decode by themselves to the text that stands before it, and a
// text that decodes re-encodes to the same bytes (UTF-8, UTF-16) or to bytes that decode to it
// again (CP932, EUC-JP, the JIS X 0213 ones through iconv). UTF-8, CP932 and EUC-JP agree with
// ICU's converters.
// Detection is deterministic, never refuses bytes that one of its candidates decodes, gives
// what decoding as its choice gives, reads UTF-16 without a mark only by NUL bytes on one side
// and as text with few controls (and always reads UTF-16 of ASCII and kana so), and when
// nothing decodes names every candidate with the offset of its own first error and the
// furthest of them as the likeliest.
#include <iconv.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "text/decoders.h"
#include "text/encoding.h"
#include "text/normalization.h"

namespace {

using namespace veldane;

constexpr Encoding kEncodings[] = {Encoding::Utf8,  Encoding::Utf16Le,    Encoding::Utf16Be,
                                   Encoding::Cp932, Encoding::EucJp,      Encoding::Iso2022Jp,
                                   Encoding::Utf16, Encoding::EucJis2004, Encoding::ShiftJis2004};

// The candidates of detection after UTF-8, each of which may be the one that decodes.
constexpr Encoding kLegacyCandidates[] = {Encoding::Cp932, Encoding::EucJp, Encoding::EucJis2004,
                                          Encoding::ShiftJis2004};

// `text` in EUC-JIS-2004 or Shift_JIS-2004 through glibc's iconv; empty when a character has
// no code there.
std::optional<std::string> IconvEncode(std::u16string_view text, Encoding encoding)
{
    iconv_t converter = iconv_open(
        encoding == Encoding::EucJis2004 ? "EUC-JISX0213" : "SHIFT_JISX0213", "UTF-16LE");
    FUZZ_CHECK(converter != reinterpret_cast<iconv_t>(-1));
    std::string in;
    for (const char16_t unit : text) {
        in += static_cast<char>(unit & 0xFF);
        in += static_cast<char>(unit >> 8);
    }
    std::string out(text.size() * 4 + 16, '\0');
    char* source = in.data();
    std::size_t sourceLeft = in.size();
    char* target = out.data();
    std::size_t targetLeft = out.size();
    const bool ok =
        iconv(converter, &source, &sourceLeft, &target, &targetLeft) !=
            static_cast<std::size_t>(-1) &&
        iconv(converter, nullptr, nullptr, &target, &targetLeft) != static_cast<std::size_t>(-1);
    iconv_close(converter);
    if (!ok) return std::nullopt;
    out.resize(out.size() - targetLeft);
    return out;
}

std::size_t MarkLength(std::string_view bytes, Encoding encoding)
{
    if (encoding == Encoding::Utf8 && bytes.starts_with("\xEF\xBB\xBF")) return 3;
    if (encoding == Encoding::Utf16Le && bytes.starts_with("\xFF\xFE")) return 2;
    if (encoding == Encoding::Utf16Be && bytes.starts_with("\xFE\xFF")) return 2;
    return 0;
}

bool StartsWithAnyMark(std::string_view bytes)
{
    return bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFF\xFE") ||
           bytes.starts_with("\xFE\xFF");
}

bool SameResult(const CDecodeResult& a, const CDecodeResult& b)
{
    return a.status == b.status && a.problem == b.problem && a.text == b.text &&
           a.encoding == b.encoding && a.mark == b.mark && a.offset == b.offset &&
           a.line == b.line && a.column == b.column;
}

// `text` through ICU's converter `name`; empty when a character has no code there.
std::optional<std::string> IcuEncode(std::u16string_view text, const char* name)
{
    UErrorCode error = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(name, &error);
    FUZZ_CHECK(U_SUCCESS(error));
    ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
    std::string bytes(text.size() * 4 + 16, '\0');
    const int32_t length =
        ucnv_fromUChars(converter, bytes.data(), static_cast<int32_t>(bytes.size()), text.data(),
                        static_cast<int32_t>(text.size()), &error);
    ucnv_close(converter);
    if (U_FAILURE(error)) return std::nullopt;
    bytes.resize(static_cast<std::size_t>(length));
    return bytes;
}

// `bytes` through ICU's converter `name`, strictly; empty when it refuses them.
std::optional<std::u16string> IcuDecode(std::string_view bytes, const char* name)
{
    UErrorCode error = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(name, &error);
    FUZZ_CHECK(U_SUCCESS(error));
    ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
    std::u16string text(bytes.size() + 1, u'\0');
    const int32_t length = ucnv_toUChars(converter, text.data(), static_cast<int32_t>(text.size()),
                                         bytes.data(), static_cast<int32_t>(bytes.size()), &error);
    ucnv_close(converter);
    if (U_FAILURE(error)) return std::nullopt;
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// ICU's UTF-8 converter as the reference: strict, the byte offset of its first error; in
// Replace mode U+FFFD for each maximal ill-formed part, as DecodeText does.
struct CReference {
    bool ok = true;
    std::u16string text;
    std::size_t offset = 0;
};

void ReplaceCallback(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                     UConverterCallbackReason reason, UErrorCode* error)
{
    if (reason > UCNV_IRREGULAR) return;
    *error = U_ZERO_ERROR;
    const UChar replacement = 0xFFFD;
    ucnv_cbToUWriteUChars(args, &replacement, 1, 0, error);
}

CReference IcuUtf8(std::string_view bytes, InvalidBytes invalid)
{
    UErrorCode error = U_ZERO_ERROR;
    UConverter* converter = ucnv_open("UTF-8", &error);
    FUZZ_CHECK(U_SUCCESS(error));
    if (invalid == InvalidBytes::Replace) {
        ucnv_setToUCallBack(converter, ReplaceCallback, nullptr, nullptr, nullptr, &error);
    } else {
        ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
    }
    CReference reference;
    reference.text.resize(bytes.size() + 1);
    UChar* target = reference.text.data();
    const char* source = bytes.data();
    ucnv_toUnicode(converter, &target, target + reference.text.size(), &source,
                   source + bytes.size(), nullptr, true, &error);
    reference.text.resize(static_cast<std::size_t>(target - reference.text.data()));
    if (U_FAILURE(error)) {
        char refused[32];
        int8_t length = sizeof refused;
        UErrorCode ignored = U_ZERO_ERROR;
        ucnv_getInvalidChars(converter, refused, &length, &ignored);
        reference.ok = false;
        reference.offset = static_cast<std::size_t>(source - bytes.data()) - length;
    }
    ucnv_close(converter);
    return reference;
}

std::string Utf16Bytes(std::u16string_view text, bool bigEndian)
{
    std::string bytes;
    for (const char16_t unit : text) {
        const auto low = static_cast<char>(unit & 0xFF);
        const auto high = static_cast<char>(unit >> 8);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// Line and column of the end of `text`, as the decoder counts them.
void ExpectPositionAfter(const CDecodeResult& result, std::u16string_view text)
{
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n') {
            ++line;
            column = 1;
        } else if (!(text[i] >= 0xDC00 && text[i] <= 0xDFFF && i > 0 && text[i - 1] >= 0xD800 &&
                     text[i - 1] <= 0xDBFF)) {
            ++column;
        }
    }
    FUZZ_CHECK(result.line == line);
    FUZZ_CHECK(result.column == column);
}

void CheckWellFormed(const CDecodeResult& result, std::string_view bytes,
                     std::optional<Encoding> encoding, InvalidBytes invalid)
{
    FUZZ_CHECK(!DecodeResultDescription(result).empty());
    switch (result.status) {
        case DecodeStatus::Ok:
            FUZZ_CHECK(result.problem == DecodeProblem::None);
            FUZZ_CHECK(result.text.size() <= DecodedSizeBound(bytes.size(), encoding));
            if (encoding == Encoding::Utf16) {
                FUZZ_CHECK(result.encoding == Encoding::Utf16Le ||
                           result.encoding == Encoding::Utf16Be);
            } else if (encoding) {
                FUZZ_CHECK(result.encoding == *encoding);
            }
            break;
        case DecodeStatus::InvalidData:
        case DecodeStatus::NotDetected:
            FUZZ_CHECK(invalid == InvalidBytes::Error);
            FUZZ_CHECK(result.problem != DecodeProblem::None);
            FUZZ_CHECK(result.offset < bytes.size());
            FUZZ_CHECK(result.line >= 1 && result.column >= 1);
            FUZZ_CHECK(result.column <= result.offset + 1);
            FUZZ_CHECK(result.text.empty());
            break;
        case DecodeStatus::WrongByteOrderMark:
            FUZZ_CHECK(encoding.has_value());
            FUZZ_CHECK(result.mark != ByteOrderMark::None);
            FUZZ_CHECK(result.offset == 0 && result.line == 1 && result.column == 1);
            FUZZ_CHECK(result.text.empty());
            break;
        case DecodeStatus::TooLong:
            FUZZ_CHECK(result.text.empty());
            break;
    }
    FUZZ_CHECK(!encoding || result.status != DecodeStatus::NotDetected);
}

// The costly checks of one encoding and mode.
void CheckEncoding(std::string_view bytes, Encoding encoding, InvalidBytes invalid)
{
    const CDecodeResult result = DecodeText(bytes, encoding, invalid);
    if (result.status == DecodeStatus::InvalidData) {
        // The bytes before the error decode by themselves, to the text before it (UTF-16 in
        // the order that the whole input gave: the prefix may lack the NUL bytes that told it).
        const Encoding read = encoding == Encoding::Utf16 ? result.encoding : encoding;
        const CDecodeResult prefix = DecodeText(bytes.substr(0, result.offset), read);
        FUZZ_CHECK(prefix.status == DecodeStatus::Ok);
        ExpectPositionAfter(result, prefix.text);
        const CDecodeResult replaced = DecodeText(bytes, encoding, InvalidBytes::Replace);
        FUZZ_CHECK(replaced.status == DecodeStatus::Ok);
        FUZZ_CHECK(std::u16string_view(replaced.text).starts_with(prefix.text));
    }
    if (result.status != DecodeStatus::Ok) return;

    // The limit: exactly the text's size fits, one unit less is too long.
    FUZZ_CHECK(SameResult(DecodeText(bytes, encoding, invalid, result.text.size()), result));
    if (!result.text.empty()) {
        FUZZ_CHECK(DecodeText(bytes, encoding, invalid, result.text.size() - 1).status ==
                   DecodeStatus::TooLong);
    }
    if (invalid == InvalidBytes::Replace) {
        return;
    }
    const std::string_view body = bytes.substr(MarkLength(bytes, encoding));
    switch (encoding) {
        case Encoding::Utf8:
            FUZZ_CHECK(IcuEncode(result.text, "UTF-8") == std::string(body));
            break;
        case Encoding::Utf16Le:
        case Encoding::Utf16Be: {
            const std::string again = Utf16Bytes(result.text, encoding == Encoding::Utf16Be);
            // Marked UTF-16LE drops an odd last byte.
            FUZZ_CHECK(again == body.substr(0, body.size() & ~std::size_t{1}));
            FUZZ_CHECK(again.size() == body.size() || encoding == Encoding::Utf16Le);
            break;
        }
        case Encoding::Cp932:
        case Encoding::EucJp: {
            const std::size_t bound = encoding == Encoding::Cp932
                                          ? decoding::Cp932UnitsBound(bytes, 0)
                                          : decoding::EucJpUnitsBound(bytes, 0);
            FUZZ_CHECK(result.text.size() <= bound);
            // ICU's windows-31j table writes U+001A, U+001C and U+007F as 7F, 1A and 1C, which
            // the decoder swaps back; the same swap makes the bytes comparable.
            std::u16string swapped = result.text;
            if (encoding == Encoding::Cp932) {
                for (char16_t& unit : swapped) {
                    unit = unit == 0x1A ? 0x1C : unit == 0x1C ? 0x7F : unit == 0x7F ? 0x1A : unit;
                }
            }
            const char* const converter =
                encoding == Encoding::Cp932 ? "ibm-943_P15A-2003" : "euc-jp-2007";
            // Valid text is decoded by tables: as ICU's converter decodes it.
            FUZZ_CHECK(IcuDecode(bytes, converter) == swapped);
            const auto again = IcuEncode(swapped, converter);
            // euc-jp-2007 reads four sequences to characters that it writes with no code (all
            // two- and three-byte sequences tried): 8E E0, 8E E1, 8E E2 (IBM's ¢ £ ¬) and
            // 8F A2 C3 (JIS X 0212's ¦). A text with one of them cannot be written back.
            if (encoding == Encoding::EucJp &&
                result.text.find_first_of(u"\u00A2\u00A3\u00AC\u00A6") != std::u16string::npos) {
                break;
            }
            FUZZ_CHECK(again.has_value());
            // Several codes may share a character (NEC and IBM forms), so the bytes may differ;
            // they decode to the same text.
            const CDecodeResult back = DecodeText(*again, encoding);
            FUZZ_CHECK(back.status == DecodeStatus::Ok && back.text == result.text);
            break;
        }
        case Encoding::Iso2022Jp:
            for (const char byte : bytes) FUZZ_CHECK(static_cast<unsigned char>(byte) < 0x80);
            break;
        case Encoding::Utf16: {
            // The order read is the one named.
            const CDecodeResult named = DecodeText(bytes, result.encoding);
            FUZZ_CHECK(named.status == DecodeStatus::Ok && named.text == result.text);
            break;
        }
        case Encoding::EucJis2004:
        case Encoding::ShiftJis2004: {
            FUZZ_CHECK(result.text.size() <= bytes.size());
            // Several codes may share a character, and iconv may write none for some: a text
            // that it writes decodes back to itself.
            const auto again = IconvEncode(result.text, encoding);
            if (again) {
                const CDecodeResult back = DecodeText(*again, encoding);
                FUZZ_CHECK(back.status == DecodeStatus::Ok && back.text == result.text);
            }
            break;
        }
    }
}

void CheckUtf8AgainstIcu(std::string_view bytes)
{
    const std::size_t mark = MarkLength(bytes, Encoding::Utf8);
    if (StartsWithAnyMark(bytes) && mark == 0) return;
    for (const InvalidBytes invalid : {InvalidBytes::Error, InvalidBytes::Replace}) {
        const CDecodeResult result = DecodeText(bytes, Encoding::Utf8, invalid);
        const CReference reference = IcuUtf8(bytes.substr(mark), invalid);
        FUZZ_CHECK((result.status == DecodeStatus::Ok) == reference.ok);
        if (reference.ok) {
            FUZZ_CHECK(result.text == reference.text);
        } else {
            FUZZ_CHECK(result.offset == mark + reference.offset);
        }
    }
}

void CheckDetection(std::string_view bytes, InvalidBytes invalid)
{
    const CDecodeResult detected = DetectAndDecodeText(bytes, invalid);
    CheckWellFormed(detected, bytes, std::nullopt, invalid);
    FUZZ_CHECK(SameResult(detected, DetectAndDecodeText(bytes, invalid)));
    if (invalid == InvalidBytes::Replace) {
        FUZZ_CHECK(detected.status == DecodeStatus::Ok);
        return;
    }
    if (StartsWithAnyMark(bytes)) return;
    bool decodes = DecodeText(bytes, Encoding::Utf8).status == DecodeStatus::Ok;
    for (const Encoding encoding : kLegacyCandidates) {
        decodes = decodes || DecodeText(bytes, encoding).status == DecodeStatus::Ok;
    }
    // UTF-16 without a mark needs an even length and NUL bytes in the first 64 KiB, all on one
    // side, which tells the byte order; and what it reads there is text, with few controls.
    // UTF-16 of ASCII characters, line breaks and kana alone is always read so.
    const std::string_view head = bytes.substr(0, 64 * 1024);
    bool evenNul = false;
    bool oddNul = false;
    for (std::size_t i = 0; i < head.size(); ++i) {
        if (head[i] == '\0') (i % 2 == 0 ? evenNul : oddNul) = true;
    }
    const bool nulOnOneSide = bytes.size() % 2 == 0 && evenNul != oddNul;
    const Encoding order = oddNul ? Encoding::Utf16Le : Encoding::Utf16Be;
    const bool utf16 =
        detected.status == DecodeStatus::Ok &&
        (detected.encoding == Encoding::Utf16Le || detected.encoding == Encoding::Utf16Be);
    if (utf16) {
        FUZZ_CHECK(nulOnOneSide && detected.encoding == order);
        const std::u16string_view units =
            std::u16string_view(detected.text).substr(0, head.size() / 2);
        const auto controls = std::count_if(units.begin(), units.end(), [](char16_t unit) {
            return (unit < 0x20 && unit != u'\t' && unit != u'\n' && unit != u'\r') ||
                   (unit >= 0x7F && unit <= 0x9F);
        });
        FUZZ_CHECK(static_cast<std::size_t>(controls) * 100 <= units.size());
    }
    if (nulOnOneSide) {
        const std::u16string asUtf16 = DecodeText(bytes, order).text;
        if (std::all_of(asUtf16.begin(), asUtf16.end(), [](char16_t unit) {
                return unit == u'\t' || unit == u'\n' || unit == u'\r' ||
                       (unit >= 0x20 && unit < 0x7F) || (unit >= 0x3041 && unit <= 0x30FA);
            })) {
            FUZZ_CHECK(utf16);
        }
    }
    FUZZ_CHECK((detected.status == DecodeStatus::NotDetected) == !(decodes || utf16));
    if (detected.status == DecodeStatus::NotDetected) {
        // Every candidate, UTF-8 first, with the offset of its own first error; the likeliest
        // is the first that read furthest.
        FUZZ_CHECK(detected.candidates.size() == 5);
        FUZZ_CHECK(detected.candidates[0].encoding == Encoding::Utf8);
        std::size_t furthest = 0;
        for (const CRefusedCandidate& candidate : detected.candidates) {
            const CDecodeResult refused = DecodeText(bytes, candidate.encoding);
            FUZZ_CHECK(refused.status == DecodeStatus::InvalidData);
            FUZZ_CHECK(refused.offset == candidate.offset);
            furthest = std::max(furthest, candidate.offset);
        }
        for (const CRefusedCandidate& candidate : detected.candidates) {
            if (candidate.offset == furthest) {
                FUZZ_CHECK(detected.encoding == candidate.encoding);
                break;
            }
        }
        FUZZ_CHECK(detected.offset == furthest);
        for (const Encoding encoding : kLegacyCandidates) {
            FUZZ_CHECK(std::count_if(detected.candidates.begin(), detected.candidates.end(),
                                     [encoding](const CRefusedCandidate& candidate) {
                                         return candidate.encoding == encoding;
                                     }) == 1);
        }
    }
    if (detected.status == DecodeStatus::Ok) {
        const CDecodeResult again = DecodeText(bytes, detected.encoding);
        FUZZ_CHECK(again.status == DecodeStatus::Ok && again.text == detected.text);
        if (detected.encoding == Encoding::Iso2022Jp) {
            FUZZ_CHECK(DecodeText(bytes, Encoding::Utf8).text.size() == bytes.size());
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::uint8_t options = data[0];
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const InvalidBytes focusMode =
        (options & 16) != 0 ? InvalidBytes::Replace : InvalidBytes::Error;

    for (const Encoding encoding : kEncodings) {
        for (const InvalidBytes invalid : {InvalidBytes::Error, InvalidBytes::Replace}) {
            const CDecodeResult result = DecodeText(bytes, encoding, invalid);
            CheckWellFormed(result, bytes, encoding, invalid);
            FUZZ_CHECK(invalid == InvalidBytes::Error || result.status == DecodeStatus::Ok ||
                       result.status == DecodeStatus::WrongByteOrderMark);
        }
    }
    const unsigned focus = options & 15;
    if (focus < std::size(kEncodings)) {
        CheckEncoding(bytes, kEncodings[focus], focusMode);
    } else {
        CheckDetection(bytes, focusMode);
    }
    CheckUtf8AgainstIcu(bytes);

    // NFKC of whatever was detected is a normal form: normalising again changes nothing.
    CDecodeResult detected = DetectAndDecodeText(bytes, InvalidBytes::Replace);
    if (NormalizeNfkc(detected.text) == NormalizeStatus::Ok) {
        std::u16string again = detected.text;
        FUZZ_CHECK(NormalizeNfkc(again) == NormalizeStatus::Ok && again == detected.text);
    }
    return 0;
}
