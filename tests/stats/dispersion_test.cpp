// SPDX-License-Identifier: GPL-3.0-or-later

#include "stats/dispersion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace veldane {
namespace {

struct CCase {
    const char* name;
    std::vector<std::int64_t> sizes;
    std::vector<CPartCount> counts;
    double range, dp, dpNorm, juillandD;  // NaN: empty
    double tolerance;
};

void ExpectMeasure(double actual, double expected, double tolerance)
{
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << actual;
    } else {
        EXPECT_NEAR(actual, expected, tolerance);
    }
}

TEST(DispersionMeasuresTest, KnownValues)
{
    const double empty = std::nan("");
    const CCase cases[] = {
        // The published example: counts 1..5 in parts of sizes 9, 10, 10, 10, 11 (N = 50,
        // f = 15): |v/f - s| = |1/15 - .18| + |2/15 - .2| + 0 + |4/15 - .2| + |5/15 - .22|
        // = .11333 + .06667 + 0 + .06667 + .11333 = .36, dp = .18; dp_norm = .18 / (1 - .18)
        // = .219512; rates 1/9, .2, .3, .4, 5/11, mean .2931313, population sigma .1259580,
        // D = 1 - (.1259580/.2931313) / sqrt(4) = .785150.
        {"published",
         {9, 10, 10, 10, 11},
         {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}},
         5,
         0.18,
         0.219512,
         0.785150,
         1e-6},
        // All in part 0 of four parts of 10: dp = (|1 - .25| + 3 * .25) / 2 = .75,
        // dp_norm = .75 / .75 = 1, D = 0 (one rate r and three zeros: sigma/mu = sqrt 3).
        {"one part of four", {10, 10, 10, 10}, {{0, 2}}, 1, 0.75, 1.0, 0.0, 1e-15},
        // One in each part of 10: v/f = s = .25 everywhere, dp 0; every rate .1, D 1.
        {"even", {10, 10, 10, 10}, {{3, 1}, {1, 1}, {0, 1}, {2, 1}}, 4, 0.0, 0.0, 1.0, 1e-15},
        // Parts of 0, 10, 10 with 1 and 3 (N = 20, f = 4): dp = (0 + |.25 - .5| + |.75 - .5|)
        // / 2 = .25; min s = 0, so dp_norm = .25; n = 2 parts of size > 0, rates .1 and .3,
        // mean .2, sigma .1, D = 1 - .5 / 1 = .5.
        {"an empty part", {0, 10, 10}, {{1, 1}, {2, 3}}, 2, 0.25, 0.25, 0.5, 1e-15},
        // One part: dp = |1 - 1| / 2 = 0, dp_norm and D empty.
        {"one part", {7}, {{0, 3}}, 1, 0.0, empty, empty, 0},
        // Two parts, one empty: dp = (|1 - 1| + 0) / 2 = 0, dp_norm = 0 / (1 - 0) = 0; one
        // part of size > 0 leaves D empty.
        {"two parts, one empty", {5, 0}, {{0, 5}}, 1, 0.0, 0.0, empty, 0},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CDispersion d = DispersionMeasures(c.counts, CPartSizes(c.sizes));
        EXPECT_EQ(d.range, c.range);
        ExpectMeasure(d.dp, c.dp, c.tolerance);
        ExpectMeasure(d.dpNorm, c.dpNorm, c.tolerance);
        ExpectMeasure(d.juillandD, c.juillandD, c.tolerance);
    }
}

// dp in integers: 1 of N = 3 in part 0 of parts sized 1, 1, 1 is (|1 - 1/3| + 2/3) / 2 = 2/3,
// which the double nearest 2/3 must be, and dp_norm = (2/3) / (2/3) = 1 exactly.
TEST(DispersionMeasuresTest, DpIsOneRoundingOffItsExactValue)
{
    const CDispersion d =
        DispersionMeasures(std::vector<CPartCount>{{0, 1}}, CPartSizes({1, 1, 1}));
    EXPECT_EQ(d.dp, 2.0 / 3.0);
    EXPECT_EQ(d.dpNorm, 1.0);
}

TEST(PartSizesTest, TotalsAndSmallest)
{
    const CPartSizes parts({4, 0, 9});
    EXPECT_EQ(parts.Parts(), 3u);
    EXPECT_EQ(parts.Total(), 13);
    EXPECT_EQ(parts.Smallest(), 0);
    EXPECT_EQ(parts.NonEmptyParts(), 2u);
}

}  // namespace
}  // namespace veldane
