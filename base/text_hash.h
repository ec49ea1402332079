// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace veldane {

// A 64-bit hash of a text's code units for hash tables, read four units at a time and mixed at
// the end so that the low bits, which pick a slot, depend on every unit. Not stable across
// versions: nothing stores it.
inline std::uint64_t TextHash(std::u16string_view text) noexcept
{
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ text.size();
    const char16_t* p = text.data();
    std::size_t n = text.size();
    for (; n >= 4; n -= 4, p += 4) {
        std::uint64_t chunk;
        std::memcpy(&chunk, p, sizeof chunk);
        h = std::rotl((h ^ chunk) * 0xFF51AFD7ED558CCDull, 29);
    }
    for (; n > 0; --n, ++p) h = std::rotl((h ^ *p) * 0xFF51AFD7ED558CCDull, 29);
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 33);
}

}  // namespace veldane
