// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace veldane {

// Sorts `entries` (a std::vector of any allocator) stably by the bytes of valueOf(entry), a
// std::uint64_t, from `firstByte` up to `endByte`, one byte a pass from the lowest: a radix
// sort. A byte in which all values agree needs no pass; the values of a column mostly differ in
// some bytes only. Linear in the number of entries, where a comparison sort spends log n passes.
// Throws std::bad_alloc.
template <typename Entries, typename ValueOf>
void RadixSort(Entries& entries, ValueOf valueOf, unsigned firstByte = 0, unsigned endByte = 8)
{
    using Entry = typename Entries::value_type;
    const std::size_t count = entries.size();
    if (count < 2) return;
    std::array<std::array<std::size_t, 256>, 8> starts{};
    for (const Entry& entry : entries) {
        const std::uint64_t value = valueOf(entry);
        for (unsigned byte = firstByte; byte < endByte; ++byte)
            ++starts[byte][value >> 8 * byte & 0xFF];
    }
    Entries sorted(entries.get_allocator());
    for (unsigned byte = firstByte; byte < endByte; ++byte) {
        std::array<std::size_t, 256>& bucket = starts[byte];
        const unsigned shift = 8 * byte;
        if (bucket[valueOf(entries.front()) >> shift & 0xFF] == count) continue;
        std::size_t start = 0;
        for (std::size_t& first : bucket) start += std::exchange(first, start);
        sorted.resize(count);
        for (const Entry& entry : entries) sorted[bucket[valueOf(entry) >> shift & 0xFF]++] = entry;
        entries.swap(sorted);
    }
}

}  // namespace veldane
