// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/utf8.h"

#include <cstdint>

namespace veldane {

namespace {

// Encodes code points and UTF-16 text as UTF-8. Single code points are appended to a string
// directly, while whole texts go through a raw writer that joins surrogate pairs and replaces lone
// halves. The string version of that writer first grows its target to the worst case, lets the
// writer fill it and then cuts off what was not used.
constexpr char32_t kReplacementCharacter = 0xFFFD;

}  // namespace

void AppendCodePoint(std::string& out, char32_t codePoint)
{
    // The ranges follow from the payload bits of each length: 7, 11, 16 and 21. For U+20AC the
    // third branch gives 0xE0 | 2, 0x80 | 0x02 and 0x80 | 0x2C, that is E2 82 AC.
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

// Neither checks the room at `out` nor writes a terminating zero, so the caller must provide 3
// bytes for each code unit.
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
            // Testing `i + 1 < n` first keeps a high surrogate at the end from reading past the
            // text. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600, and `++i` consumes
            // the second half.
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
    // The address is taken after the resize, which may have moved the buffer.
    const char* end = WriteUtf8(out.data() + old, text);
    // Drops the unused tail: for "aé" 6 bytes were added and 3 written, so 3 go.
    out.resize(static_cast<std::size_t>(end - out.data()));
}

}  // namespace veldane
