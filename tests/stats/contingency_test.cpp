// SPDX-License-Identifier: GPL-3.0-or-later

#include "stats/contingency.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace veldane {
namespace {

// The upper tail at one and two degrees of freedom has closed forms: Q(1/2, x/2) =
// erfc(sqrt(x/2)) and Q(1, x/2) = exp(-x/2); at four, Q(2, x/2) = exp(-x/2) (1 + x/2).
TEST(ChiSquareUpperTailTest, ClosedFormsOfOneTwoAndFourDegrees)
{
    struct Case {
        const char* name;
        double x;
        double df;
        double expected;
    };
    const Case cases[] = {
        {"one degree, small x", 0.3, 1, std::erfc(std::sqrt(0.15))},
        {"one degree, 3.84", 3.841458820694124, 1, 0.05},
        {"one degree, large x", 40, 1, std::erfc(std::sqrt(20.0))},
        {"two degrees", 5.991464547107979, 2, 0.05},
        {"two degrees, large x", 100, 2, std::exp(-50.0)},
        {"four degrees", 2.5, 4, std::exp(-1.25) * 2.25},
        {"four degrees, large x", 30, 4, std::exp(-15.0) * 16},
        {"zero", 0, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(ChiSquareUpperTail(c.x, c.df) / c.expected, 1, 1e-12);
    }
    EXPECT_TRUE(std::isnan(ChiSquareUpperTail(1, 0)));
    EXPECT_TRUE(std::isnan(ChiSquareUpperTail(std::nan(""), 1)));
}

TEST(ContingencyTest, TablesWorkedOutByHand)
{
    struct Case {
        const char* name;
        std::vector<std::int64_t> holding;
        std::vector<std::int64_t> sizes;
        double chi2;
        double p;
        double v;
        std::vector<double> residuals;
    };
    const Case cases[] = {
        // N = 200, 30 holding: E = (15, 15) and (85, 85); chi2 = 2 * 25/15 + 2 * 25/85 =
        // 200/51; V = sqrt(200/51/200); residual (10 - 15) / sqrt(15 * 0.85 * 0.5) and its
        // opposite; chi2 is the square of a 2 x 2 table's residual.
        {"two groups",
         {10, 20},
         {100, 100},
         200.0 / 51,
         std::erfc(std::sqrt(100.0 / 51)),
         std::sqrt(1.0 / 51),
         {-5 / std::sqrt(6.375), 5 / std::sqrt(6.375)}},
        // N = 10, 4 holding: E1 = (0.8, 1.6, 1.6), E2 = (1.2, 2.4, 2.4), O2 = (1, 3, 2);
        // chi2 = 0.04/0.8 + 0.36/1.6 + 0.16/1.6 + 0.04/1.2 + 0.36/2.4 + 0.16/2.4 = 0.625,
        // p = exp(-0.3125) (two degrees), V = sqrt(0.625/10) = 0.25; residuals
        // 0.2 / sqrt(0.8 * 0.6 * 0.8), -0.6 / sqrt(1.6 * 0.6 * 0.6), 0.4 / sqrt(1.6 * 0.6 * 0.6).
        {"three groups",
         {1, 1, 2},
         {2, 4, 4},
         0.625,
         std::exp(-0.3125),
         0.25,
         {0.2 / std::sqrt(0.384), -0.6 / std::sqrt(0.576), 0.4 / std::sqrt(0.576)}},
        // As expected everywhere: O = E, chi2 0, p 1.
        {"independent", {1, 2}, {3, 6}, 0, 1, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CContingencyTest test = ContingencyTest(c.holding, c.sizes);
        EXPECT_NEAR(test.chi2, c.chi2, 1e-12);
        EXPECT_NEAR(test.p, c.p, 1e-12);
        EXPECT_NEAR(test.cramersV, c.v, 1e-12);
        std::vector<double> residuals(c.sizes.size());
        AdjustedResiduals(c.holding, c.sizes, residuals);
        for (std::size_t g = 0; g < residuals.size(); ++g)
            EXPECT_NEAR(residuals[g], c.residuals[g], 1e-12) << "group " << g;
    }
}

TEST(ContingencyTest, NoTestWithoutTwoGroupsOrWithoutBothRows)
{
    const std::vector<std::vector<std::int64_t>> holdings = {{3, 0}, {0, 0}, {3, 5}};
    const std::vector<std::vector<std::int64_t>> sizes = {{3, 0}, {3, 5}, {3, 5}};
    for (std::size_t i = 0; i < holdings.size(); ++i) {
        SCOPED_TRACE(i);
        const CContingencyTest test = ContingencyTest(holdings[i], sizes[i]);
        EXPECT_TRUE(std::isnan(test.chi2));
        EXPECT_TRUE(std::isnan(test.p));
        EXPECT_TRUE(std::isnan(test.cramersV));
    }
}

}  // namespace
}  // namespace veldane
