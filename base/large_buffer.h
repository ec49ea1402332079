// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace veldane {

// Asks the system to back [begin, begin + bytes) with huge pages where it can. A large text
// touches tens of thousands of 4 KiB pages on its way through the analysis, and on virtual
// machines each first touch costs microseconds; 2 MiB pages cut that by a factor of 512. Only
// the advice is platform-specific; without it nothing changes.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

inline void AdviseHugePages(void* begin, std::size_t bytes) noexcept
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    const auto start = reinterpret_cast<std::uintptr_t>(begin);
    const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (start + bytes) & ~(kHugePage - 1);
    if (first < last) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#if defined(MADV_POPULATE_WRITE)
    // The part before the first huge page boundary is filled first and stays in small pages:
    // one call maps it at once instead of a fault per page. A few pages are left to fault:
    // they are often mapped already (small blocks come from the heap), and the call would cost
    // more than it saves for each of many small texts.
    const std::uintptr_t pageMask = 4095;
    constexpr std::uintptr_t kFewestPopulated = 16 * 4096;
    const std::uintptr_t headBegin = (start + pageMask) & ~pageMask;
    const std::uintptr_t headEnd = std::min(first, start + bytes) & ~pageMask;
    if (headBegin + kFewestPopulated <= headEnd)
        madvise(reinterpret_cast<void*>(headBegin), headEnd - headBegin, MADV_POPULATE_WRITE);
#endif
#else
    static_cast<void>(begin);
    static_cast<void>(bytes);
#endif
}

// Gives the whole pages inside [begin, begin + bytes) back to the system while the memory stays
// allocated, for memory whose contents are no longer needed before it is freed (a list read
// once from the front as another is made from it): the pages read as zeros if touched again.
// Only a hint: elsewhere than on Linux nothing changes.
inline void ReleasePages(void* begin, std::size_t bytes) noexcept
{
#if defined(__linux__) && defined(MADV_DONTNEED)
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pageSize <= 0) return;
    const std::uintptr_t pageMask = static_cast<std::uintptr_t>(pageSize) - 1;
    const auto start = reinterpret_cast<std::uintptr_t>(begin);
    const std::uintptr_t first = (start + pageMask) & ~pageMask;
    const std::uintptr_t last = (start + bytes) & ~pageMask;
    if (first < last) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
#else
    static_cast<void>(begin);
    static_cast<void>(bytes);
#endif
}

// Reserves room for `count` elements, advised for huge pages. The first stretch before a huge
// page boundary is mapped at once.
template <typename Container>
void ReserveLarge(Container& container, std::size_t count)
{
    // Huge pages can only back whole aligned stretches inside the room: a huge page more keeps
    // the end of what is used inside one.
    using Element = std::remove_reference_t<decltype(*container.data())>;
    const std::size_t extra =
        count * sizeof(Element) >= kHugePage / 4 ? kHugePage / sizeof(Element) : 0;
    container.reserve(count + extra);
    AdviseHugePages(container.data(), container.capacity() * sizeof(Element));
}

// Allocates arrays of a quarter huge page or more as whole huge pages of their own, advised
// before anything touches them. An array from the general heap shares its first huge page with
// the heap's bookkeeping, so up to 2 MiB of it would still be touched 4 KiB at a time; one
// huge page costs less to map than 128 small ones.
template <typename T>
struct CHugePageAllocator {
    using value_type = T;

    CHugePageAllocator() = default;
    template <typename U>
    CHugePageAllocator(const CHugePageAllocator<U>&) noexcept
    {
    }

    static std::size_t MappedBytes(std::size_t n) noexcept
    {
        return (n * sizeof(T) + kHugePage - 1) & ~(kHugePage - 1);
    }
    T* allocate(std::size_t n)
    {
        if (n > static_cast<std::size_t>(-1) / 2 / sizeof(T)) throw std::bad_alloc();
        if (n * sizeof(T) < kSmallest) return static_cast<T*>(::operator new(n * sizeof(T)));
#if defined(__linux__)
        // Map one huge page more than needed, then give back what lies outside the aligned part.
        const std::size_t bytes = MappedBytes(n);
        void* p = mmap(nullptr, bytes + kHugePage, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        const auto start = reinterpret_cast<std::uintptr_t>(p);
        const std::uintptr_t aligned = (start + kHugePage - 1) & ~(std::uintptr_t{kHugePage} - 1);
        if (aligned > start) munmap(p, aligned - start);
        const std::uintptr_t tail = start + bytes + kHugePage - (aligned + bytes);
        if (tail > 0) munmap(reinterpret_cast<void*>(aligned + bytes), tail);
        AdviseHugePages(reinterpret_cast<void*>(aligned), bytes);
        return reinterpret_cast<T*>(aligned);
#else
        return static_cast<T*>(::operator new(n * sizeof(T)));
#endif
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
#if defined(__linux__)
        if (n * sizeof(T) >= kSmallest) {
            munmap(p, MappedBytes(n));
            return;
        }
#endif
        ::operator delete(p);
    }
    friend bool operator==(const CHugePageAllocator&, const CHugePageAllocator&) noexcept
    {
        return true;
    }

private:
    static constexpr std::size_t kSmallest = kHugePage / 4;
};

// A vector whose large storage is huge pages of its own.
template <typename T>
using CLargeVector = std::vector<T, CHugePageAllocator<T>>;

// Allocates arrays of a quarter huge page or more as small pages of their own, never huge
// ones, each mapped when first written, and leaves new elements unwritten on resize (default
// initialisation): an array that is filled in scattered order right after its resize takes
// memory as it fills, not all at once. Its new elements hold no defined values until written.
template <typename T>
struct CFillingAllocator {
    using value_type = T;

    CFillingAllocator() = default;
    template <typename U>
    CFillingAllocator(const CFillingAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
        if (n > static_cast<std::size_t>(-1) / 2 / sizeof(T)) throw std::bad_alloc();
#if defined(__linux__)
        if (n * sizeof(T) >= kSmallest) {
            void* p = mmap(nullptr, n * sizeof(T), PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p == MAP_FAILED) throw std::bad_alloc();
#if defined(MADV_NOHUGEPAGE)
            madvise(p, n * sizeof(T), MADV_NOHUGEPAGE);
#endif
            return static_cast<T*>(p);
        }
#endif
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
#if defined(__linux__)
        if (n * sizeof(T) >= kSmallest) {
            munmap(p, n * sizeof(T));
            return;
        }
#endif
        ::operator delete(p);
    }
    template <typename U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    friend bool operator==(const CFillingAllocator&, const CFillingAllocator&) noexcept
    {
        return true;
    }

private:
    static constexpr std::size_t kSmallest = kHugePage / 4;
};

// A vector for CFillingAllocator's arrays: resize leaves the new elements unwritten.
template <typename T>
using CFillingVector = std::vector<T, CFillingAllocator<T>>;

// Memory for many small arrays that live and die together, such as the occurrence lists of one
// analysis: one block of huge pages, handed out in order and freed as a whole when the resource
// goes. Requests past the block's end go to the general heap.
class CBlockResource : public std::pmr::memory_resource {
public:
    explicit CBlockResource(std::size_t bytes)
        : m_units(bytes / sizeof(Unit) + 1),
          m_begin(CHugePageAllocator<Unit>().allocate(m_units)),
          m_next(reinterpret_cast<std::byte*>(m_begin)),
          m_end(reinterpret_cast<std::byte*>(m_begin + m_units))
    {
    }
    ~CBlockResource() override { CHugePageAllocator<Unit>().deallocate(m_begin, m_units); }
    CBlockResource(const CBlockResource&) = delete;
    CBlockResource& operator=(const CBlockResource&) = delete;

private:
    using Unit = std::max_align_t;

    void* do_allocate(std::size_t bytes, std::size_t alignment) override
    {
        const auto next = reinterpret_cast<std::uintptr_t>(m_next);
        const std::uintptr_t aligned = (next + alignment - 1) & ~(std::uintptr_t{alignment} - 1);
        const auto end = reinterpret_cast<std::uintptr_t>(m_end);
        if (aligned > end || end - aligned < bytes)
            return std::pmr::new_delete_resource()->allocate(bytes, alignment);
        m_next = reinterpret_cast<std::byte*>(aligned + bytes);
        return reinterpret_cast<void*>(aligned);
    }
    void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override
    {
        // Block memory is freed with the block.
        const auto a = reinterpret_cast<std::uintptr_t>(p);
        if (a < reinterpret_cast<std::uintptr_t>(m_begin) ||
            a >= reinterpret_cast<std::uintptr_t>(m_end))
            std::pmr::new_delete_resource()->deallocate(p, bytes, alignment);
    }
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override
    {
        return this == &other;
    }

    std::size_t m_units;
    Unit* m_begin;
    std::byte* m_next;
    std::byte* m_end;
};

}  // namespace veldane
