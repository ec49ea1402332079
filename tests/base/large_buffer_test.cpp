// SPDX-License-Identifier: GPL-3.0-or-later

#include "base/large_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <numeric>

namespace veldane {

namespace {

TEST(HugePageAllocator, LargeArraysStartOnAHugePageAndSmallOnesWork)
{
    CLargeVector<std::uint32_t> large(kHugePage);  // 8 MiB
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(large.data()) % kHugePage, 0u);
    std::iota(large.begin(), large.end(), 0u);
    large.resize(large.size() * 2);  // grows into a new mapping and frees the old one
    EXPECT_EQ(large[kHugePage - 1], kHugePage - 1);

    CLargeVector<char16_t> small(10, u'x');
    small.push_back(u'y');
    EXPECT_EQ(small.back(), u'y');
}

TEST(BlockResource, HandsOutAlignedDisjointPiecesAndFallsBackPastTheBlock)
{
    CBlockResource resource(64);
    void* a = resource.allocate(12, 4);
    void* b = resource.allocate(8, 8);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % 8, 0u);
    EXPECT_GE(static_cast<char*>(b), static_cast<char*>(a) + 12);
    // Past the end of the block: memory from the heap, usable and given back (the leak checker
    // of the sanitizer build sees it otherwise).
    void* c = resource.allocate(1000, 16);
    std::memset(c, 0xAB, 1000);
    resource.deallocate(c, 1000, 16);
    resource.deallocate(b, 8, 8);
    resource.deallocate(a, 12, 4);

    std::pmr::vector<int> list(&resource);
    for (int i = 0; i < 100; ++i) list.push_back(i);
    EXPECT_EQ(std::accumulate(list.begin(), list.end(), 0), 4950);
}

}  // namespace

}  // namespace veldane
