// SPDX-License-Identifier: GPL-3.0-or-later

#include "base/memory_budget.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "tests/support/temp_dir.h"

namespace veldane {
namespace {

TEST(MemoryBudget, RefusesOnlyWhatExceedsTheAvailableMemory)
{
    const auto available = AvailableMemoryBytes();
    if (!available) GTEST_SKIP() << "the available memory cannot be told here";
    constexpr std::size_t kPerUnit = 12;
    EXPECT_TRUE(FitsInMemory(0, kPerUnit));
    // Halved and doubled, since the available memory moves while other programs run.
    EXPECT_TRUE(FitsInMemory(*available / kPerUnit / 2, kPerUnit));
    EXPECT_FALSE(FitsInMemory(*available / kPerUnit * 2, kPerUnit));
    EXPECT_TRUE(FitsInMemory(std::numeric_limits<std::size_t>::max(), 0));
}

// A cgroup tree as the v2 hierarchy shows it: the room is the smallest limit less use on the
// way from the process's cgroup up to the root; "max" sets no limit.
TEST(MemoryBudget, CgroupRoomIsTheTightestLimitOnThePathToTheRoot)
{
    CTempDir dir;
    const std::filesystem::path root = dir.Path("cgroup");
    std::filesystem::create_directories(root / "box" / "job");
    auto write = [&](const std::filesystem::path& folder, const char* limit, const char* used) {
        dir.Write(std::filesystem::relative(folder / "memory.max", dir.Path()).string(), limit);
        dir.Write(std::filesystem::relative(folder / "memory.current", dir.Path()).string(), used);
    };
    write(root / "box" / "job", "max\n", "1000\n");
    write(root / "box", "500000\n", "200000\n");
    const std::string self = dir.Write("self", "0::/box/job\n");
    EXPECT_EQ(CgroupMemoryRoom(self, root.string()), 300000u);

    write(root / "box" / "job", "250000\n", "50000\n");
    EXPECT_EQ(CgroupMemoryRoom(self, root.string()), 200000u);

    write(root / "box" / "job", "max\n", "0\n");
    write(root / "box", "max\n", "0\n");
    EXPECT_EQ(CgroupMemoryRoom(self, root.string()), std::nullopt);

    // Only cgroup v1 lines, or no file: nothing to tell.
    const std::string v1 = dir.Write("v1", "4:memory:/box\n");
    EXPECT_EQ(CgroupMemoryRoom(v1, root.string()), std::nullopt);
    EXPECT_EQ(CgroupMemoryRoom(dir.Path("missing"), root.string()), std::nullopt);
}

}  // namespace
}  // namespace veldane
