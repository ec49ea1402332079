#include "text/utf8.h"

#include <cstdint>

namespace veldane {

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

constexpr bool IsContinuation(unsigned char byte) noexcept
{
    return (byte & 0xC0) == 0x80;
}

// The result of looking at the sequence that begins at one offset.
struct CSequence {
    Utf8Error error = Utf8Error::None;
    std::size_t length = 0;  // bytes of the sequence when valid
};

// Checks the sequence that starts at bytes[at] against the table of well-formed UTF-8 byte
// sequences: the lead byte fixes the length and the allowed range of the second byte, which
// rules out overlong forms, surrogates and code points above U+10FFFF.
CSequence CheckSequence(std::string_view bytes, std::size_t at) noexcept
{
    const auto lead = static_cast<unsigned char>(bytes[at]);
    if (lead < 0x80) {
        return {Utf8Error::None, 1};
    }
    if (IsContinuation(lead)) {
        return {Utf8Error::UnexpectedContinuation, 0};
    }
    if (lead == 0xC0 || lead == 0xC1) {
        return {Utf8Error::Overlong, 0};
    }
    if (lead >= 0xF8) {
        return {Utf8Error::InvalidByte, 0};
    }
    if (lead >= 0xF5) {
        return {Utf8Error::AboveMaximum, 0};
    }
    const std::size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    Utf8Error below = Utf8Error::None;
    Utf8Error above = Utf8Error::None;
    switch (lead) {
        case 0xE0:
            low = 0xA0;
            below = Utf8Error::Overlong;
            break;
        case 0xED:
            high = 0x9F;
            above = Utf8Error::Surrogate;
            break;
        case 0xF0:
            low = 0x90;
            below = Utf8Error::Overlong;
            break;
        case 0xF4:
            high = 0x8F;
            above = Utf8Error::AboveMaximum;
            break;
        default:
            break;
    }
    if (at + 1 >= bytes.size() || !IsContinuation(static_cast<unsigned char>(bytes[at + 1]))) {
        return {Utf8Error::Incomplete, 0};
    }
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    if (second < low) {
        return {below, 0};
    }
    if (second > high) {
        return {above, 0};
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (at + i >= bytes.size() || !IsContinuation(static_cast<unsigned char>(bytes[at + i]))) {
            return {Utf8Error::Incomplete, 0};
        }
    }
    return {Utf8Error::None, length};
}

}  // namespace

CUtf8DecodeResult DecodeUtf8(std::string_view bytes, std::size_t maxUnits)
{
    CUtf8DecodeResult result;
    std::size_t start = 0;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        start = 3;
    }

    // First pass: validate and count, so that the text is allocated once at its exact size.
    std::size_t units = 0;
    for (std::size_t at = start; at < bytes.size();) {
        const CSequence sequence = CheckSequence(bytes, at);
        if (sequence.error != Utf8Error::None) {
            result.error = sequence.error;
            result.offset = at;
            return result;
        }
        units += sequence.length == 4 ? 2 : 1;
        if (units > maxUnits) {
            result.error = Utf8Error::TooLong;
            result.offset = at;
            return result;
        }
        at += sequence.length;
    }

    result.text.resize(units);
    std::size_t out = 0;
    for (std::size_t at = start; at < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        auto next = [&](std::size_t i) {
            return static_cast<char32_t>(static_cast<unsigned char>(bytes[at + i]) & 0x3F);
        };
        if (lead < 0x80) {
            result.text[out++] = lead;
            at += 1;
        } else if (lead < 0xE0) {
            result.text[out++] = static_cast<char16_t>(((lead & 0x1Fu) << 6) | next(1));
            at += 2;
        } else if (lead < 0xF0) {
            result.text[out++] =
                static_cast<char16_t>(((lead & 0x0Fu) << 12) | (next(1) << 6) | next(2));
            at += 3;
        } else {
            const char32_t codePoint =
                ((lead & 0x07u) << 18) | (next(1) << 12) | (next(2) << 6) | next(3);
            const char32_t offset = codePoint - 0x10000;
            result.text[out++] = static_cast<char16_t>(0xD800 + (offset >> 10));
            result.text[out++] = static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
            at += 4;
        }
    }
    return result;
}

std::string_view Utf8ErrorDescription(Utf8Error error) noexcept
{
    switch (error) {
        case Utf8Error::None:
            return "valid";
        case Utf8Error::UnexpectedContinuation:
            return "unexpected continuation byte";
        case Utf8Error::InvalidByte:
            return "byte that begins no sequence";
        case Utf8Error::Overlong:
            return "overlong encoding";
        case Utf8Error::Surrogate:
            return "encoded surrogate";
        case Utf8Error::AboveMaximum:
            return "code point above U+10FFFF";
        case Utf8Error::Incomplete:
            return "incomplete sequence";
        case Utf8Error::TooLong:
            return "text too long";
    }
    return "unknown error";
}

void AppendCodePoint(std::string& out, char32_t codePoint)
{
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

char* WriteUtf8(char* out, std::u16string_view text) noexcept
{
    auto* p = reinterpret_cast<unsigned char*>(out);
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        char32_t c = text[i];
        if (c < 0x80) {
            *p++ = static_cast<unsigned char>(c);
            continue;
        }
        if (c >= 0xD800 && c <= 0xDFFF) {
            if (c < 0xDC00 && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (char32_t{text[++i]} - 0xDC00);
            } else {
                c = kReplacementCharacter;
            }
        }
        if (c < 0x800) {
            *p++ = static_cast<unsigned char>(0xC0 | (c >> 6));
            *p++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *p++ = static_cast<unsigned char>(0xE0 | (c >> 12));
            *p++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            *p++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else {
            *p++ = static_cast<unsigned char>(0xF0 | (c >> 18));
            *p++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
            *p++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            *p++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        }
    }
    return reinterpret_cast<char*>(p);
}

void AppendUtf8(std::string& out, std::u16string_view text)
{
    // A code unit takes at most 3 bytes, a surrogate pair 4 for its 2 units: room is made once
    // and the bytes are written straight into it.
    const std::size_t old = out.size();
    out.resize(old + 3 * text.size());
    const char* end = WriteUtf8(out.data() + old, text);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

}  // namespace veldane
