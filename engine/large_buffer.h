#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

// Reserves room for `count` elements and asks the system to back the room with huge pages
// where it can. A large text touches tens of thousands of 4 KiB pages on its way through the
// analysis, and on virtual machines each first touch costs microseconds; 2 MiB pages cut that
// by a factor of 512. Only the advice is platform-specific; without it nothing changes.
template <typename Container>
void ReserveLarge(Container& container, std::size_t count)
{
    container.reserve(count);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(container.data());
    const std::uintptr_t end = begin + container.capacity() * sizeof(*container.data());
    const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = end & ~(kHugePage - 1);
    if (first < last) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
}
