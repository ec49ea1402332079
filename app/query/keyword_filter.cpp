// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/query/keyword_filter.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace veldane {

namespace {

// The code units of zero digits of the decimal digit ranges that the conversion reads, in
// ascending order. Each range holds ten consecutive digits, zero to nine.
constexpr std::array<char16_t, 18> kZeroDigits = {
    0x0030,  // ASCII
    0x0660,  // Arabic-Indic
    0x06F0,  // extended Arabic-Indic
    0x0966,  // Devanagari
    0x09E6,  // Bengali
    0x0A66,  // Gurmukhi
    0x0AE6,  // Gujarati
    0x0B66,  // Oriya
    0x0C66,  // Telugu
    0x0CE6,  // Kannada
    0x0D66,  // Malayalam
    0x0E50,  // Thai
    0x0ED0,  // Lao
    0x0F20,  // Tibetan
    0x1040,  // Myanmar
    0x17E0,  // Khmer
    0x1810,  // Mongolian
    0xFF10,  // full-width
};

// The digit value of a unit, or -1.
int DigitValue(char16_t unit) noexcept
{
    auto next = std::upper_bound(kZeroDigits.begin(), kZeroDigits.end(), unit);
    if (next == kZeroDigits.begin()) return -1;
    const char16_t zero = *std::prev(next);
    return unit - zero < 10 ? unit - zero : -1;
}

// White space skipped before a number: the C0 spaces and line breaks, and the Unicode spaces.
bool IsValueSpace(char16_t unit) noexcept
{
    switch (unit) {
        case 0x0009:
        case 0x000A:
        case 0x000B:
        case 0x000C:
        case 0x000D:
        case 0x0020:
        case 0x0085:
        case 0x00A0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
            return true;
        default:
            return unit >= 0x2000 && unit <= 0x200A;
    }
}

// The text up to its first U+0000, as a zero-terminated string ends.
std::u16string_view ZeroTerminated(std::u16string_view text) noexcept
{
    return text.substr(0, text.find(u'\0'));
}

// The string test on a search string already cut at its first U+0000.
bool MatchesTerminatedSearch(std::u16string_view text, std::u16string_view search,
                             MatchMode mode) noexcept
{
    // The empty string stands at position 0 of every text: these two tests pass without a
    // look at the text.
    if (search.empty() && (mode == MatchMode::Partial || mode == MatchMode::Prefix)) return true;
    text = ZeroTerminated(text);
    switch (mode) {
        case MatchMode::Exact:
            return text == search;
        case MatchMode::Partial:
            return text.find(search) != std::u16string_view::npos;
        case MatchMode::Prefix:
            return text.find(search) == 0;
        case MatchMode::Suffix: {
            const std::size_t first = text.find(search);
            return first != std::u16string_view::npos && first == text.size() - search.size();
        }
    }
    return false;
}

}  // namespace

std::int32_t ConvertValueText(std::u16string_view text) noexcept
{
    std::size_t i = 0;
    while (i < text.size() && IsValueSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    std::uint32_t value = 0;
    for (; i < text.size(); ++i) {
        const int digit = DigitValue(text[i]);
        if (digit < 0) break;
        value = value * 10u + static_cast<std::uint32_t>(digit);
    }
    if (negative) value = 0u - value;
    return static_cast<std::int32_t>(value);
}

std::optional<MatchMode> MatchModeFromText(std::u16string_view text) noexcept
{
    if (text.find(u"完全") != std::u16string_view::npos) return MatchMode::Exact;
    if (text.find(u"部分") != std::u16string_view::npos) return MatchMode::Partial;
    if (text.find(u"前方") != std::u16string_view::npos) return MatchMode::Prefix;
    if (text.find(u"後方") != std::u16string_view::npos) return MatchMode::Suffix;
    return std::nullopt;
}

bool MatchesSearch(std::u16string_view text, std::u16string_view search, MatchMode mode) noexcept
{
    return MatchesTerminatedSearch(text, ZeroTerminated(search), mode);
}

}  // namespace veldane
