// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <string_view>

#include "engine/keyword_analyzer.h"

namespace veldane {

namespace test_util {

// Encodes UTF-16 units as UTF-8 without ever rejecting input: a surrogate that has no partner
// falls into the three-byte branch, so broken text still gives a printable difference in a failed
// expectation. 日 (0x65E5) takes that branch too and becomes E6 97 A5.
inline std::string Utf8(std::u16string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // The size test must come before text[i + 1] is read, since the last unit has no
        // successor. The ++i consumes the low half, which would otherwise be encoded again: D83D
        // DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Records as "text(kind)@position" separated by single spaces; a line feed shows as \n.
inline std::string Describe(const std::vector<CKeyword>& records)
{
    std::string out;
    for (const CKeyword& r : records) {
        if (!out.empty()) out += ' ';
        std::string text = Utf8(r.GetText());
        // The replacement is a backslash and an n, holding no line feed itself, so the search runs
        // dry.
        for (std::size_t p; (p = text.find('\n')) != std::string::npos;) text.replace(p, 1, "\\n");
        out += text + "(" + std::to_string(KindNumber(r.GetKind())) + ")";
        for (const COccurrence& o : r.GetOccurrences()) out += "@" + std::to_string(o.position);
    }
    return out;
}

// A new analyzer for each call keeps one expectation from depending on an earlier text.
inline std::string RecordsAfter(std::u16string_view text, Phase phase)
{
    CKeywordAnalyzer analyzer;
    analyzer.SetText(text);
    return Describe(analyzer.RecordsAfter(phase));
}

inline std::string Keywords(std::u16string_view text)
{
    CKeywordAnalyzer analyzer;
    analyzer.SetText(text);
    analyzer.Analyze();
    return Describe(analyzer.GetKeywords());
}

}  // namespace test_util

}  // namespace veldane
