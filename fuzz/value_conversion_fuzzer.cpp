// SPDX-License-Identifier: GPL-3.0-or-later
// The conversion of the filter's value texts on arbitrary UTF-16 text (the input's bytes in
// pairs, low byte first). Against a plain reading of ASCII and full-width digits, signs and the
// usual white space wherever the text holds only those and other ASCII, and for every text
// against the conversion itself: more text after the number, white space before it and
// full-width digits in place of ASCII ones change nothing.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/query/keyword_filter.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"

namespace veldane {

namespace {

constexpr char16_t kFullWidthZero = u'\xFF10';
constexpr char16_t kIdeographicSpace = u'\x3000';

std::optional<int> PlainDigit(char16_t unit) noexcept
{
    if (unit >= u'0' && unit <= u'9') return unit - u'0';
    if (unit >= kFullWidthZero && unit < kFullWidthZero + 10) return unit - kFullWidthZero;
    return std::nullopt;
}

bool IsPlainSpace(char16_t unit) noexcept
{
    return (unit >= 0x09 && unit <= 0x0D) || unit == u' ' || unit == kIdeographicSpace;
}

// Units this reading knows to be neither space, sign nor digit; beyond ASCII only full-width
// digits and the ideographic space are known, as other scripts have digits and spaces too.
bool IsKnownOther(char16_t unit) noexcept
{
    return unit < 0x80 && !IsPlainSpace(unit) && unit != u'+' && unit != u'-' && !PlainDigit(unit);
}

// The value, or nullopt where the text reaches a unit this reading cannot classify.
std::optional<std::int32_t> PlainConversion(std::u16string_view text)
{
    std::size_t i = 0;
    const auto known = [&](std::size_t at) {
        return at >= text.size() || IsPlainSpace(text[at]) || text[at] == u'+' ||
               text[at] == u'-' || PlainDigit(text[at]) || IsKnownOther(text[at]);
    };
    while (known(i) && i < text.size() && IsPlainSpace(text[i])) ++i;
    if (!known(i)) return std::nullopt;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    std::uint32_t value = 0;
    for (; i < text.size(); ++i) {
        if (!known(i)) return std::nullopt;
        const std::optional<int> digit = PlainDigit(text[i]);
        if (!digit) break;
        value = value * 10u + static_cast<std::uint32_t>(*digit);
    }
    return static_cast<std::int32_t>(negative ? 0u - value : value);
}

}  // namespace

}  // namespace veldane

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace veldane;
    CFuzzInput input(data, size);
    const std::u16string text = input.RestAsText();
    const std::int32_t value = ConvertValueText(text);

    if (const std::optional<std::int32_t> expected = PlainConversion(text)) {
        FUZZ_CHECK(value == *expected);
    }
    FUZZ_CHECK(ConvertValueText(text + u"x") == value);
    FUZZ_CHECK(ConvertValueText(text + u'\0' + u"7") == value);
    FUZZ_CHECK(ConvertValueText(u" \t\x3000" + text) == value);
    FUZZ_CHECK(ConvertValueText(text.substr(0, text.find(u'\0'))) == value);

    std::u16string ascii = text;
    for (char16_t& unit : ascii) {
        if (unit >= kFullWidthZero && unit < kFullWidthZero + 10)
            unit = static_cast<char16_t>(u'0' + (unit - kFullWidthZero));
    }
    FUZZ_CHECK(ConvertValueText(ascii) == value);

    // A sign in front of a text that starts with a digit negates its value, with wrap-around.
    if (!text.empty() && PlainDigit(text.front())) {
        const auto magnitude = static_cast<std::uint32_t>(value);
        FUZZ_CHECK(ConvertValueText(u"-" + text) == static_cast<std::int32_t>(0u - magnitude));
        FUZZ_CHECK(ConvertValueText(u"+" + text) == value);
    }
    return 0;
}
