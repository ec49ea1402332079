// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <charconv>
#include <cmath>
#include <string>

namespace veldane {

// Writes `value` in decimal from `out` on (at most 20 characters) and returns the end.
inline char* WriteDecimal(char* out, long long value) noexcept
{
    return std::to_chars(out, out + 20, value).ptr;
}

// Appends `value` in decimal.
inline void AppendDecimal(std::string& out, long long value)
{
    char digits[20];
    out.append(digits, WriteDecimal(digits, value));
}
inline void AppendDecimal(std::u16string& out, long long value)
{
    char digits[20];
    const char* end = WriteDecimal(digits, value);
    for (const char* p = digits; p != end; ++p) out += static_cast<char16_t>(*p);
}

// The most characters that WriteShortestDouble writes ("-2.2250738585072014e-308" is 24).
inline constexpr std::size_t kMaxDoubleChars = 32;

// Writes the shortest decimal that reads back (strtod, JSON parsers, Python's float) as the
// same double: std::to_chars without a format, so fixed or exponent notation, whichever is
// shorter ("300", "6.935224420760182", "1e-18", "2.5e+20"). Zero is "0" whatever its sign. NaN
// and the infinities, which no decimal reads back as, write nothing: an empty cell. Returns the
// end (at most kMaxDoubleChars past `out`).
inline char* WriteShortestDouble(char* out, double value) noexcept
{
    if (!std::isfinite(value)) return out;
    if (value == 0) value = 0;  // -0 as 0
    return std::to_chars(out, out + kMaxDoubleChars, value).ptr;
}

// Appends WriteShortestDouble's text of `value` (nothing for NaN or an infinity).
inline void AppendShortestDouble(std::string& out, double value)
{
    char digits[kMaxDoubleChars];
    out.append(digits, WriteShortestDouble(digits, value));
}

// Appends `value` as a JSON number (WriteShortestDouble's text), or null for NaN or an infinity.
inline void AppendJsonNumber(std::string& out, double value)
{
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    AppendShortestDouble(out, value);
}

}  // namespace veldane
