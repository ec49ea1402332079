// SPDX-License-Identifier: GPL-3.0-or-later

#include "stats/collocation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace veldane {
namespace {

TEST(CollocationTest, WindowsAroundEachOccurrence)
{
    // Tokens a b n c n d as ids 0 1 2 3 2 4, the node n = 2.
    const std::vector<std::uint32_t> stream = {0, 1, 2, 3, 2, 4};
    struct CCase {
        const char* name;
        std::size_t left;
        std::size_t right;
        std::vector<CWindowCount> counts;  // of ids 0 to 4
    };
    const CCase cases[] = {
        // n at 2: left b, right c n; n at 4: left c, right d (the document ends).
        {"one left, two right", 1, 2, {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 1}}},
        // n at 2: left a b, right c; n at 4: left n c (the node its own collocate), right d.
        {"two left, one right", 2, 1, {{1, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {"no window", 0, 0, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
        // Windows cut at both ends: n at 2 sees a b left, c n d right; n at 4 sees a b n c
        // left and d right.
        {"wider than the document", 9, 9, {{2, 0}, {2, 0}, {1, 1}, {1, 1}, {0, 2}}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CWindowCount> counts(5);
        AddWindowCounts(stream, 2, c.left, c.right, counts);
        for (std::size_t id = 0; id < counts.size(); ++id) {
            EXPECT_EQ(counts[id].left, c.counts[id].left) << "id " << id;
            EXPECT_EQ(counts[id].right, c.counts[id].right) << "id " << id;
        }
    }
}

TEST(CollocationTest, ScoresOfKnownCounts)
{
    struct CCase {
        const char* name;
        std::int64_t o, fn, fc, n;
        double mi, mi3, t, logDice;
    };
    const CCase cases[] = {
        // E = 10 * 20 / 1000 = 0.2: mi = log2(4 / 0.2) = log2(20), mi3 = log2(64 / 0.2) =
        // log2(320), t = (4 - 0.2) / sqrt(4) = 1.9, logDice = 14 + log2(8 / 30).
        {"E below O", 4, 10, 20, 1000, 4.321928094887363, 8.321928094887362, 1.9,
         12.093109404391482},
        // E = 8 * 8 / 16 = 4 = O: mi = 0, mi3 = log2(64 / 4) = 4, t = 0,
        // logDice = 14 + log2(8 / 16) = 13.
        {"E equal to O", 4, 8, 8, 16, 0, 4, 0, 13},
        // E = 100 * 50 / 1000 = 5 above O = 1: mi = log2(1 / 5) = -2.321928094887362,
        // mi3 = the same, t = (1 - 5) / 1 = -4, logDice = 14 + log2(2 / 150).
        {"E above O", 1, 100, 50, 1000, -2.321928094887362, -2.321928094887362, -4,
         7.77118130950412},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CCollocationScores s = CollocationScores(c.o, c.fn, c.fc, c.n);
        EXPECT_NEAR(s.mi, c.mi, 1e-12);
        EXPECT_NEAR(s.mi3, c.mi3, 1e-12);
        EXPECT_NEAR(s.t, c.t, 1e-12);
        EXPECT_NEAR(s.logDice, c.logDice, 1e-12);
    }
}

TEST(CollocationTest, NoCooccurrenceGivesMinusInfinity)
{
    // O = 0: log2(0 / E), log2(0 / E), (0 - E) / 0 and 14 + log2(0) are all minus infinity.
    const CCollocationScores s = CollocationScores(0, 10, 20, 1000);
    for (const double value : {s.mi, s.mi3, s.t, s.logDice}) {
        EXPECT_TRUE(std::isinf(value));
        EXPECT_LT(value, 0);
    }
}

}  // namespace
}  // namespace veldane
