// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace veldane {

// Writes `text` as UTF-8 from `out` on, at most 3 bytes per code unit, and returns the end.
// A surrogate pair becomes its one code point; a lone surrogate becomes U+FFFD.
char* WriteUtf8(char* out, std::u16string_view text) noexcept;

// Appends `text` to `out` as UTF-8. A surrogate pair becomes its one code point; a lone
// surrogate, which UTF-8 cannot express, becomes U+FFFD.
void AppendUtf8(std::string& out, std::u16string_view text);

// Appends the code point `codePoint` (at most U+10FFFF, not a surrogate) to `out` as UTF-8.
void AppendCodePoint(std::string& out, char32_t codePoint);

}  // namespace veldane
