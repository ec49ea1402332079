// SPDX-License-Identifier: GPL-3.0-or-later
// Strict UTF-8 decoding (DecodeText) on arbitrary bytes, against a plain decoder: the same text
// for well-formed input, and for ill-formed input the byte offset of the first sequence that is
// not well-formed. The same bytes, read as UTF-16 code units, must come back from AppendUtf8
// and decoding unchanged except that each lone surrogate becomes U+FFFD.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "text/encoding.h"
#include "text/utf8.h"

namespace veldane {

namespace {

// The plain decoding: on success the text; otherwise the offset of the first ill-formed
// sequence. A sequence is ill-formed when its lead byte, its continuation bytes or the code
// point they spell break the rules of UTF-8.
struct CPlainDecoding {
    std::optional<std::u16string> text;
    std::size_t offset = 0;
};

CPlainDecoding PlainDecode(std::string_view bytes)
{
    std::size_t at = bytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    std::u16string text;
    while (at < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        std::size_t length = 0;
        char32_t codePoint = 0;
        char32_t minimum = 0;
        if (lead < 0x80) {
            length = 1, codePoint = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, codePoint = lead & 0x1Fu, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, codePoint = lead & 0x0Fu, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, codePoint = lead & 0x07u, minimum = 0x10000;
        } else {
            return {std::nullopt, at};
        }
        if (at + length > bytes.size()) return {std::nullopt, at};
        for (std::size_t i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(bytes[at + i]);
            if ((next & 0xC0) != 0x80) return {std::nullopt, at};
            codePoint = codePoint << 6 | (next & 0x3Fu);
        }
        if (codePoint < minimum || codePoint > 0x10FFFF ||
            (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return {std::nullopt, at};
        if (codePoint >= 0x10000) {
            text += static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10));
            text += static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
        } else {
            text += static_cast<char16_t>(codePoint);
        }
        at += length;
    }
    return {std::move(text), 0};
}

CDecodeResult DecodeUtf8(std::string_view bytes, std::size_t maxUnits)
{
    return DecodeText(bytes, Encoding::Utf8, InvalidBytes::Error, maxUnits);
}

// The problem that the lead byte alone decides, or None when it takes the following bytes.
DecodeProblem LeadError(unsigned char lead) noexcept
{
    if (lead >= 0x80 && lead <= 0xBF) return DecodeProblem::UnexpectedContinuation;
    if (lead == 0xC0 || lead == 0xC1) return DecodeProblem::Overlong;
    if (lead >= 0xF8) return DecodeProblem::InvalidByte;
    if (lead >= 0xF5) return DecodeProblem::AboveMaximum;
    return DecodeProblem::None;
}

void CheckDecoding(std::string_view bytes)
{
    const CPlainDecoding expected = PlainDecode(bytes);
    // A UTF-16 mark is refused as a mark; the plain decoder sees an invalid byte at 0.
    const bool utf16Mark = bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF";
    const CDecodeResult result = DecodeUtf8(bytes, kMaxDecodedUnits);
    if (utf16Mark) {
        FUZZ_CHECK(result.status == DecodeStatus::WrongByteOrderMark && result.offset == 0);
        FUZZ_CHECK(!expected.text && expected.offset == 0);
        return;
    }
    if (!expected.text) {
        FUZZ_CHECK(result.status == DecodeStatus::InvalidData);
        FUZZ_CHECK(!DecodeProblemDescription(result.problem).empty());
        FUZZ_CHECK(result.text.empty());
        FUZZ_CHECK(result.offset == expected.offset);
        const DecodeProblem lead = LeadError(static_cast<unsigned char>(bytes[expected.offset]));
        FUZZ_CHECK(lead == DecodeProblem::None || result.problem == lead);
        return;
    }
    FUZZ_CHECK(result.status == DecodeStatus::Ok);
    FUZZ_CHECK(result.text == *expected.text);

    // Well-formed UTF-8 comes back byte for byte (without its mark).
    std::string again;
    AppendUtf8(again, result.text);
    FUZZ_CHECK(again == bytes.substr(bytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0));

    // A limit of one unit less than the text is refused.
    const std::size_t units = result.text.size();
    if (units > 0) {
        const CDecodeResult limited = DecodeUtf8(bytes, units - 1);
        FUZZ_CHECK(limited.status == DecodeStatus::TooLong && limited.text.empty());
        FUZZ_CHECK(DecodeUtf8(bytes, units).text == result.text);
    }
}

// Any UTF-16 text survives the way out and back in, lone surrogates as U+FFFD.
void CheckRoundTrip(const std::u16string& text)
{
    std::string bytes;
    AppendUtf8(bytes, text);
    std::u16string expected;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            expected += unit;
            expected += text[++i];
        } else {
            expected += (high || low) ? u'\xFFFD' : unit;
        }
    }
    // A text that begins with U+FEFF would lose it as a mark; such a text is read with one.
    std::string input = expected.substr(0, 1) == u"\xFEFF" ? "\xEF\xBB\xBF" + bytes : bytes;
    const CDecodeResult result = DecodeUtf8(input, kMaxDecodedUnits);
    FUZZ_CHECK(result.status == DecodeStatus::Ok);
    FUZZ_CHECK(result.text == expected);
}

}  // namespace

}  // namespace veldane

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace veldane;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckDecoding(bytes);
    CFuzzInput input(data, size);
    CheckRoundTrip(input.RestAsText());
    return 0;
}
