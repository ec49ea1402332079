// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <charconv>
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

}  // namespace veldane
