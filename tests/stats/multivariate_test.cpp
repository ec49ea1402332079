// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "stats/clustering.h"
#include "stats/correspondence.h"

namespace veldane {
namespace {

constexpr double kTolerance = 1e-12;

TEST(CorrespondenceTest, TwoByTwoWorkedByHand)
{
    // N = [[2, 1], [1, 2]], n = 6: r = c = (1/2, 1/2), P = [[1/3, 1/6], [1/6, 1/3]].
    // S_11 = (1/3 - 1/4) / (1/2) = 1/6, S_12 = (1/6 - 1/4) / (1/2) = -1/6, so
    // S = (1/3) u u^T with u = (1, -1) / sqrt 2: one singular value 1/3, inertia 1/9 (chi2 =
    // 4 * 0.5^2 / 1.5 = 2/3, over n = 6: 1/9). Standard coordinates u / sqrt(1/2) = (1, -1)
    // for rows and columns; the columns' magnitudes tie, so the first is made positive. Each
    // row's inertia is 2 * (1/6)^2 = 1/18.
    const std::vector<double> counts = {2, 1, 1, 2};
    const CCorrespondence ca = CorrespondenceAnalysis(counts, 2, 2, 2, CaScaling::Standard);
    ASSERT_EQ(ca.dimensions.size(), 1u);
    EXPECT_NEAR(ca.dimensions[0].singularValue, 1.0 / 3, kTolerance);
    EXPECT_NEAR(ca.dimensions[0].inertia, 1.0 / 9, kTolerance);
    EXPECT_NEAR(ca.dimensions[0].percent, 100, kTolerance);
    EXPECT_NEAR(ca.totalInertia, 1.0 / 9, kTolerance);
    ASSERT_EQ(ca.kept, 1u);
    EXPECT_NEAR(ca.columnCoordinates[0], 1, kTolerance);
    EXPECT_NEAR(ca.columnCoordinates[1], -1, kTolerance);
    EXPECT_NEAR(ca.rowCoordinates[0], 1, kTolerance);
    EXPECT_NEAR(ca.rowCoordinates[1], -1, kTolerance);
    EXPECT_NEAR(ca.rowInertias[0], 1.0 / 18, kTolerance);
    EXPECT_NEAR(ca.rowMasses[1], 0.5, kTolerance);
}

TEST(CorrespondenceTest, ThreeByThreeEveryScaling)
{
    // N = [[2, 1, 0], [1, 2, 0], [0, 0, 3]], n = 9, r = c = 1/3 each. S = 3 (N / 9 - J / 9) =
    // (N - J) / 3 = M / 3 with M = [[1, 0, -1], [0, 1, -1], [-1, -1, 2]]: M (1, 1, -2) =
    // 3 (1, 1, -2) and M (1, -1, 0) = (1, -1, 0), so singular values 1 and 1/3, inertias 1
    // and 1/9 of 10/9: 90% and 10%. Standard coordinates sqrt 3 u: dimension 1
    // (1, 1, -2) / sqrt 2, whose largest column (the third) is made positive:
    // (-1, -1, 2) / sqrt 2; dimension 2 (1, -1, 0) sqrt(3/2), the first of the two equal
    // magnitudes positive. Row inertias: (1 + 0 + 1) / 9, 2/9, (1 + 1 + 4) / 9.
    const std::vector<double> counts = {2, 1, 0, 1, 2, 0, 0, 0, 3};
    const double a = 1 / std::sqrt(2.0);
    const double b = std::sqrt(1.5);
    const std::vector<double> standard = {-a, b, -a, -b, 2 * a, 0};  // row after row
    struct CCase {
        const char* name;
        CaScaling scaling;
        double rowFactor[2];
        double columnFactor[2];
    };
    const CCase cases[] = {
        {"standard", CaScaling::Standard, {1, 1}, {1, 1}},
        {"principal", CaScaling::Principal, {1, 1.0 / 3}, {1, 1}},
        {"symmetric", CaScaling::Symmetric, {1, 1.0 / 3}, {1, 1.0 / 3}},
        {"biplot", CaScaling::Biplot, {1, std::sqrt(1.0 / 3)}, {1, std::sqrt(1.0 / 3)}},
    };
    for (const CCase& test : cases) {
        SCOPED_TRACE(test.name);
        const CCorrespondence ca = CorrespondenceAnalysis(counts, 3, 3, 5, test.scaling);
        ASSERT_EQ(ca.dimensions.size(), 2u);
        ASSERT_EQ(ca.kept, 2u);  // 5 asked for, capped at the rank
        EXPECT_NEAR(ca.dimensions[0].singularValue, 1, kTolerance);
        EXPECT_NEAR(ca.dimensions[1].singularValue, 1.0 / 3, kTolerance);
        EXPECT_NEAR(ca.dimensions[0].percent, 90, 1e-10);
        EXPECT_NEAR(ca.dimensions[1].cumulative, 100, 1e-10);
        EXPECT_NEAR(ca.totalInertia, 10.0 / 9, kTolerance);
        EXPECT_NEAR(ca.rowInertias[2], 6.0 / 9, kTolerance);
        EXPECT_NEAR(ca.columnInertias[0], 2.0 / 9, kTolerance);
        for (std::size_t i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(ca.rowCoordinates[i], standard[i] * test.rowFactor[i % 2], kTolerance);
            EXPECT_NEAR(ca.columnCoordinates[i], standard[i] * test.columnFactor[i % 2],
                        kTolerance);
        }
    }
}

TEST(CorrespondenceTest, ProportionalRowsLowerTheRank)
{
    // Rows 1 and 2 are proportional, so the profiles span one dimension: the second singular
    // value is zero to rounding and dropped.
    const std::vector<double> counts = {1, 2, 3, 2, 4, 6, 3, 1, 1};
    const CCorrespondence ca = CorrespondenceAnalysis(counts, 3, 3, 2, CaScaling::Standard);
    EXPECT_EQ(ca.dimensions.size(), 1u);
    EXPECT_EQ(ca.kept, 1u);
    EXPECT_NEAR(ca.dimensions[0].inertia, ca.totalInertia, kTolerance);
}

TEST(ClusteringTest, DistancesWorkedByHand)
{
    // A = (1, 0, 2, 0) and B = (1, 1, 0, 0) over 4 units: A holds {0, 2}, B {0, 1}, both 1.
    // Jaccard 1 - 1/3, Dice 1 - 2/4, Simpson 1 - 1/2, cosine 1 - 1 / sqrt(5 * 2).
    // Euclid: mean_A 0.75, sd_A sqrt(2.75 / 3); mean_B 0.5, sd_B sqrt(1/3); sum z^2 = 3 each,
    // sum zA zB = (1 - 4 * 0.75 * 0.5) / (sd_A sd_B) = -0.904534033733291, so
    // d = sqrt(6 + 2 * 0.904534033733291) = 2.794470981682684 (numpy: the same).
    const std::vector<std::vector<CUnitCount>> items = {{{0, 1}, {2, 2}}, {{0, 1}, {1, 1}}};
    struct CCase {
        const char* name;
        ClusterDistance distance;
        double expected;
    };
    const CCase cases[] = {
        {"jaccard", ClusterDistance::Jaccard, 2.0 / 3},
        {"dice", ClusterDistance::Dice, 0.5},
        {"simpson", ClusterDistance::Simpson, 0.5},
        {"cosine", ClusterDistance::Cosine, 1 - 1 / std::sqrt(10.0)},
        {"euclid", ClusterDistance::Euclid, 2.794470981682684},
    };
    for (const CCase& test : cases) {
        SCOPED_TRACE(test.name);
        const std::vector<double> d = ItemDistances(items, 4, test.distance);
        EXPECT_NEAR(d[1], test.expected, kTolerance);
        EXPECT_NEAR(d[2], test.expected, kTolerance);
        EXPECT_EQ(d[0], 0);
    }
}

// The distances of points on a line.
std::vector<double> LineDistances(const std::vector<double>& points)
{
    std::vector<double> d;
    for (const double a : points)
        for (const double b : points) d.push_back(std::abs(a - b));
    return d;
}

TEST(ClusteringTest, MergesHeightsAndOrderAsHclust)
{
    // Points 0, 1, 3, 7: d(1,2) = 1, d(1,3) = 3, d(1,4) = 7, d(2,3) = 2, d(2,4) = 6, d(3,4) = 4.
    // Complete: {1,2} at 1; {1,2} to 3 max(3, 2) = 3, to 4 max(7, 6) = 7 against d(3,4) = 4:
    // {1,2,3} at 3; then 4 at max(7, 4) = 7. Average: 1, (3 + 2) / 2 = 2.5, then
    // (2 * 6.5 + 4) / 3 = 17/3. Ward on squares 1, 9, 49, 4, 36, 16: {1,2} at 1;
    // to 3 ((2 * 9 + 2 * 4 - 1) / 3 = 25/3 < 16), height sqrt(25/3); to 4
    // ((3 * 169/3 + 2 * 16 - 25/3) / 4 = 289/6), height 17 / sqrt 6 (Ward's
    // sqrt(2 * 3 * 1 / 4) * |4/3 - 7| agrees). The merges are [-1 -2], [-3 1], [-4 2] (a
    // singleton before a merge) and the order 4 3 1 2.
    const std::vector<double> d = LineDistances({0, 1, 3, 7});
    struct CCase {
        const char* name;
        ClusterMethod method;
        double heights[3];
    };
    const CCase cases[] = {
        {"complete", ClusterMethod::Complete, {1, 3, 7}},
        {"average", ClusterMethod::Average, {1, 2.5, 17.0 / 3}},
        {"ward", ClusterMethod::Ward, {1, std::sqrt(25.0 / 3), 17 / std::sqrt(6.0)}},
    };
    for (const CCase& test : cases) {
        SCOPED_TRACE(test.name);
        const CClustering tree = Cluster(d, 4, test.method);
        ASSERT_EQ(tree.merges.size(), 3u);
        const std::int64_t members[3][2] = {{-1, -2}, {-3, 1}, {-4, 2}};
        for (std::size_t m = 0; m < 3; ++m) {
            SCOPED_TRACE(m);
            EXPECT_EQ(tree.merges[m].first, members[m][0]);
            EXPECT_EQ(tree.merges[m].second, members[m][1]);
            EXPECT_NEAR(tree.merges[m].height, test.heights[m], kTolerance);
        }
        EXPECT_EQ(tree.order, (std::vector<std::uint32_t>{3, 2, 0, 1}));
        EXPECT_EQ(CutTree(tree, 4, 2), (std::vector<std::uint32_t>{1, 1, 1, 2}));
    }
}

TEST(ClusteringTest, TiesAndClusterNumbersAsR)
{
    // Points 0, 10, 11, 1: d(1,4) = d(2,3) = 1 tie; the scan of i < j meets (1,4) first, so
    // [-1 -4] then [-2 -3], both at 1; then [1 2] (two merges ascending) at 11 (complete:
    // max of 10, 11, 9, 10). Order: 2 -> [1, -2, -3] -> [-1, -4, -2, -3]. Cut in 2: {1,4}
    // and {2,3}, numbered by first item: 1 2 2 1. Cut in 3: the second merge undone,
    // 1 2 3 1. Cut in 4: each its own, 1 2 3 4.
    const CClustering tree = Cluster(LineDistances({0, 10, 11, 1}), 4, ClusterMethod::Complete);
    ASSERT_EQ(tree.merges.size(), 3u);
    EXPECT_EQ(tree.merges[0].first, -1);
    EXPECT_EQ(tree.merges[0].second, -4);
    EXPECT_EQ(tree.merges[1].first, -2);
    EXPECT_EQ(tree.merges[1].second, -3);
    EXPECT_EQ(tree.merges[2].first, 1);
    EXPECT_EQ(tree.merges[2].second, 2);
    EXPECT_EQ(tree.merges[2].height, 11);
    EXPECT_EQ(tree.order, (std::vector<std::uint32_t>{0, 3, 1, 2}));
    EXPECT_EQ(CutTree(tree, 4, 2), (std::vector<std::uint32_t>{1, 2, 2, 1}));
    EXPECT_EQ(CutTree(tree, 4, 1), (std::vector<std::uint32_t>{1, 1, 1, 1}));
    EXPECT_EQ(CutTree(tree, 4, 4), (std::vector<std::uint32_t>{1, 2, 3, 4}));
}

}  // namespace
}  // namespace veldane
