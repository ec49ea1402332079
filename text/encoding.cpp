// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/encoding.h"

#include <algorithm>
#include <array>
#include <utility>

#include "text/decoders.h"

namespace veldane {

namespace {

using namespace decoding;

struct CEncodingName {
    std::string_view name;
    Encoding encoding;
};

constexpr std::array<CEncodingName, 8> kEncodingNames = {{
    {"utf-8", Encoding::Utf8},
    {"utf8", Encoding::Utf8},
    {"utf-16le", Encoding::Utf16Le},
    {"utf-16be", Encoding::Utf16Be},
    {"cp932", Encoding::Cp932},
    {"shift_jis", Encoding::Cp932},
    {"euc-jp", Encoding::EucJp},
    {"iso-2022-jp", Encoding::Iso2022Jp},
}};

bool EqualsIgnoringAsciiCase(std::string_view text, std::string_view lowerCase) noexcept
{
    if (text.size() != lowerCase.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lowerCase[i]) return false;
    }
    return true;
}

std::string_view DisplayName(Encoding encoding) noexcept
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
    }
    return "unknown encoding";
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
    }
    return DecodeUtf8Bytes(bytes, start, invalid, maxUnits);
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

struct CFailedCandidate {
    Encoding encoding;
    std::size_t offset;
};

CDecodeResult DetectLegacy(std::string_view bytes, InvalidBytes invalid, std::size_t maxUnits,
                           const CDecodeResult& utf8Failure)
{
    // The structure checks of the first 64 KiB throw out a wrong candidate cheaply, most often
    // at its first character above 0x7F. Only a candidate that passes is converted, and the
    // second only when the first fails: if exactly one decodes, that one is the result; if both
    // do, the detector's choice, which is tried first.
    const CStructureCheck cp932 = CheckCp932Structure(bytes, 0, kStructureCheckBytes);
    const CStructureCheck eucJp = CheckEucJpStructure(bytes, 0, kStructureCheckBytes);
    std::array<std::pair<Encoding, const CStructureCheck*>, 2> order = {
        {{Encoding::Cp932, &cp932}, {Encoding::EucJp, &eucJp}}};
    if (cp932.valid && eucJp.valid && DetectorPrefersEucJp(bytes)) {
        std::swap(order[0], order[1]);
    }

    std::array<CFailedCandidate, 3> failures = {{{Encoding::Utf8, utf8Failure.offset},
                                                 {Encoding::Cp932, cp932.failOffset},
                                                 {Encoding::EucJp, eucJp.failOffset}}};
    for (const auto& [encoding, check] : order) {
        if (!check->valid) continue;
        CDecodeResult result =
            DecodeLegacyBytes(bytes, 0, encoding, LegacyUnitsBound(bytes, 0, encoding),
                              InvalidBytes::Error, maxUnits);
        if (result.status != DecodeStatus::InvalidData) {
            return result;
        }
        failures[encoding == Encoding::Cp932 ? 1 : 2].offset = result.offset;
    }

    if (invalid == InvalidBytes::Replace) {
        // The candidate that got furthest; stable_sort keeps UTF-8 before CP932 before EUC-JP
        // on a tie.
        std::stable_sort(failures.begin(), failures.end(),
                         [](const CFailedCandidate& a, const CFailedCandidate& b) {
                             return a.offset > b.offset;
                         });
        return DecodeFrom(bytes, 0, failures[0].encoding, InvalidBytes::Replace, maxUnits);
    }
    CDecodeResult result = utf8Failure;
    result.status = DecodeStatus::NotDetected;
    return result;
}

}  // namespace

std::optional<Encoding> ParseEncodingName(std::string_view name) noexcept
{
    for (const CEncodingName& entry : kEncodingNames) {
        if (EqualsIgnoringAsciiCase(name, entry.name)) return entry.encoding;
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
    }
    return "unknown";
}

CDecodeResult DecodeText(std::string_view bytes, Encoding encoding, InvalidBytes invalid,
                         std::size_t maxUnits)
{
    const ByteOrderMark mark = LeadingMark(bytes);
    if (mark != ByteOrderMark::None && mark != OwnMark(encoding)) {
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
        return utf8;
    }
    if (utf8.status == DecodeStatus::TooLong) {
        return utf8;
    }
    return DetectLegacy(bytes, invalid, maxUnits, utf8);
}

std::size_t DecodedSizeBound(std::size_t byteCount, std::optional<Encoding> encoding) noexcept
{
    if (encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be) {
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
            return "invalid " + std::string(DisplayName(result.encoding)) + " at " + position() +
                   ": " + std::string(DecodeProblemDescription(result.problem));
        case DecodeStatus::WrongByteOrderMark:
            return std::string(MarkDescription(result.mark)) + " at the start of " +
                   std::string(DisplayName(result.encoding)) + " input";
        case DecodeStatus::TooLong:
            return "text too long";
        case DecodeStatus::NotDetected:
            return "encoding not recognised: not UTF-8, CP932 or EUC-JP (invalid UTF-8 at byte "
                   "offset " +
                   std::to_string(result.offset) + ", line " + std::to_string(result.line) +
                   ", column " + std::to_string(result.column) + "); " +
                   std::string(kRecognisedEncodings);
    }
    return "unknown status";
}

}  // namespace veldane
