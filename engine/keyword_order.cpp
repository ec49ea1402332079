// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/keyword_order.h"

namespace veldane {

std::uint32_t KeywordHash(std::u16string_view text) noexcept
{
    std::uint32_t h = 0xDEADBEEF;
    const std::size_t n = text.size();
    if (n == 0) return h;
    const std::size_t step = n / 16 + 1;
    for (std::size_t i = 0; i + step <= n; i += step) h += text[i];
    return h;
}

std::uint32_t KeywordBucket(std::uint32_t hash, std::size_t count) noexcept
{
    // ceil(count / 4) buckets, at least one, addressed by the smallest mask 2^m - 1 (m >= 1)
    // that reaches the last bucket; a masked value past the last bucket drops the mask's top bit.
    const std::size_t buckets = count <= 4 ? 1 : (count + 3) / 4;
    std::size_t mask = 1;
    while (mask < buckets - 1) mask = mask * 2 + 1;
    std::size_t b = hash & mask;
    if (b >= buckets) b -= (mask >> 1) + 1;
    return static_cast<std::uint32_t>(b);
}

int CompareText(std::u16string_view a, std::u16string_view b) noexcept
{
    // char16_t is unsigned, so the standard comparison is code-unit order.
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace veldane
