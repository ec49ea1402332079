// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace veldane {

// The order of the keyword list: keywords sorted by the bucket of their hash in a table of
// ceil(N / 4) buckets (N distinct keywords), and by text within a bucket.

// Hash of a text: 0xDEADBEEF plus at most 15 sampled code units (every unit of texts up to 15
// units long, every (n / 16 + 1)-th unit of longer ones), in wrapping 32-bit arithmetic.
std::uint32_t KeywordHash(std::u16string_view text) noexcept;

// The first four code units of a text as one number (missing units as 0) that orders texts as
// CompareText does when the numbers differ; equal numbers need the texts compared.
inline std::uint64_t KeywordPrefix(std::u16string_view text) noexcept
{
    std::uint64_t prefix = 0;
    for (std::size_t u = 0; u < 4; ++u) prefix = prefix << 16 | (u < text.size() ? text[u] : 0);
    return prefix;
}

// Bucket of a hash among the buckets of a table holding `count` distinct keywords.
std::uint32_t KeywordBucket(std::uint32_t hash, std::size_t count) noexcept;

// Text order: code units compared as unsigned 16-bit numbers, a prefix first. <0, 0 or >0.
int CompareText(std::u16string_view a, std::u16string_view b) noexcept;

}  // namespace veldane
