// SPDX-License-Identifier: GPL-3.0-or-later

#include "stats/cooccurrence.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace veldane {
namespace {

using CUnits = std::vector<std::vector<std::uint32_t>>;

// The units come as small node numbers and are shifted by the offset, so one table of units serves
// both storages.
CCooccurrenceCounts CountUnits(std::size_t nodes, const CUnits& units, std::uint32_t offset)
{
    CCooccurrenceCounts counts(nodes);
    // Taken by copy, since the shift writes into the unit and the callers use the same table again
    // for the next storage.
    for (std::vector<std::uint32_t> unit : units) {
        for (std::uint32_t& node : unit) node += offset;
        counts.AddUnit(unit);
    }
    return counts;
}

// Each case runs with 4 nodes (a triangular array) and with the same nodes numbered from 2,990
// among 3,000 (a hash table of pairs).
struct CStorage {
    const char* name;
    std::size_t nodes;
    std::uint32_t offset;
};
// The highest node used in the sparse case is 2990 + 3 = 2993, inside the 3,000.
constexpr CStorage kStorages[] = {{"dense", 4, 0}, {"sparse", 3000, 2990}};

TEST(CooccurrenceTest, UnitsPairsAndJaccard)
{
    // Units {0, 1}, {0, 1, 2}, {2}, {0}: node 0 in 3 units, 1 in 2, 2 in 2; both(0, 1) = 2,
    // both(0, 2) = 1, both(1, 2) = 1; either(0, 1) = 3 + 2 - 2 = 3, so jaccard 2/3;
    // (0, 2): 1 / (3 + 2 - 1) = 1/4; (1, 2): 1 / (2 + 2 - 1) = 1/3. Node 3 is in none.
    const CUnits units = {{0, 1}, {0, 1, 2}, {2}, {0}};
    for (const CStorage& storage : kStorages) {
        SCOPED_TRACE(storage.name);
        const std::uint32_t o = storage.offset;
        const CCooccurrenceCounts counts = CountUnits(storage.nodes, units, o);
        EXPECT_EQ(counts.Units(o + 0), 3);
        EXPECT_EQ(counts.Units(o + 1), 2);
        EXPECT_EQ(counts.Units(o + 3), 0);
        // Asked with the greater node first, and in the next line with the smaller first, since
        // the order of the arguments must not matter.
        EXPECT_EQ(counts.Both(o + 1, o + 0), 2);
        EXPECT_EQ(counts.Both(o + 1, o + 2), 1);
        EXPECT_EQ(counts.Both(o + 0, o + 3), 0);
        // The limit of 10 is above the three pairs that occur, so all of them come back by falling
        // jaccard: (1, 2) at 1/3 goes before (0, 2) at 1/4, against node order. Node 3 shares no
        // unit with another node and so has no edge.
        const std::vector<CCooccurrenceEdge> all = StrongestEdges(counts, 10);
        const std::vector<CCooccurrenceEdge> expected = {{o + 0, o + 1, 2, 3, 2.0 / 3, 2.0 / 3},
                                                         {o + 1, o + 2, 1, 3, 1.0 / 3, 1.0 / 3},
                                                         {o + 0, o + 2, 1, 4, 0.25, 0.25}};
        EXPECT_EQ(all, expected);
        const std::vector<CCooccurrenceEdge> two = StrongestEdges(counts, 2);
        EXPECT_EQ(two, std::vector<CCooccurrenceEdge>(expected.begin(), expected.begin() + 2));
        // A limit of 0 gives no edges here, unlike in ChooseEdges with a threshold, where the
        // tests below expect edges at a limit of 0.
        EXPECT_TRUE(StrongestEdges(counts, 0).empty());
    }
}

TEST(CooccurrenceTest, TiesByBothThenByNodeOrder)
{
    // (2, 3): units 2 and 3 in three each, together in two: 2 / (3 + 3 - 2) = 1/2.
    // (0, 1): 0 in two, 1 in one, together in one: 1 / (2 + 1 - 1) = 1/2, fewer units in both.
    const CUnits byBoth = {{0, 1}, {0}, {2, 3}, {2, 3}, {2}, {3}};
    // (0, 1) and (2, 3): each 1 / (2 + 1 - 1) = 1/2 with both = 1: node order decides.
    const CUnits byOrder = {{2, 3}, {2}, {0, 1}, {0}};
    for (const CStorage& storage : kStorages) {
        SCOPED_TRACE(storage.name);
        const std::uint32_t o = storage.offset;
        const std::vector<CCooccurrenceEdge> first =
            StrongestEdges(CountUnits(storage.nodes, byBoth, o), 5);
        const std::vector<CCooccurrenceEdge> expectedFirst = {{o + 2, o + 3, 2, 4, 0.5, 0.5},
                                                              {o + 0, o + 1, 1, 2, 0.5, 0.5}};
        EXPECT_EQ(first, expectedFirst);
        // The unit {2, 3} is added first in this table, so edges left in the order they were first
        // seen would fail the comparison.
        const std::vector<CCooccurrenceEdge> second =
            StrongestEdges(CountUnits(storage.nodes, byOrder, o), 5);
        const std::vector<CCooccurrenceEdge> expectedSecond = {{o + 0, o + 1, 1, 2, 0.5, 0.5},
                                                               {o + 2, o + 3, 1, 2, 0.5, 0.5}};
        EXPECT_EQ(second, expectedSecond);
    }
}

TEST(CooccurrenceTest, MergedCountsEqualCountsOfAllUnits)
{
    const CUnits units = {{0, 1}, {0, 1, 2}, {2}, {0}, {1, 3}, {0, 2, 3}};
    for (const CStorage& storage : kStorages) {
        SCOPED_TRACE(storage.name);
        // The first three units hold the pairs (0, 1) and (1, 2), the last three hold (0, 3), (1,
        // 3) and (2, 3), and (0, 2) is once in both parts. Merge therefore has to add to a pair it
        // has already and take in pairs it lacks.
        CCooccurrenceCounts merged =
            CountUnits(storage.nodes, CUnits(units.begin(), units.begin() + 3), storage.offset);
        merged.Merge(
            CountUnits(storage.nodes, CUnits(units.begin() + 3, units.end()), storage.offset));
        const CCooccurrenceCounts whole = CountUnits(storage.nodes, units, storage.offset);
        // Four nodes make at most six pairs, so a limit of 100 compares all the edges.
        EXPECT_EQ(StrongestEdges(merged, 100), StrongestEdges(whole, 100));
        // An edge gives the units of its two nodes together but not those of one node, so these
        // are compared on their own.
        for (std::uint32_t n = 0; n < 4; ++n)
            EXPECT_EQ(merged.Units(storage.offset + n), whole.Units(storage.offset + n));
    }
}

TEST(CooccurrenceTest, CoefficientsOrderAndThreshold)
{
    // Units {0, 1} x2, {0} x2, {1, 2}, {2} x3: |0| = 4, |1| = 3, |2| = 4; both(0, 1) = 2,
    // both(1, 2) = 1, (0, 2) never together.
    // (0, 1): jaccard 2 / 5 = 0.4, dice 4 / 7, simpson 2 / 3, cosine 2 / sqrt(12) = 0.5774.
    // (1, 2): jaccard 1 / 6, dice 2 / 7, simpson 1 / 3, cosine 1 / sqrt(12) = 0.2887.
    const CUnits units = {{0, 1}, {0, 1}, {0}, {0}, {1, 2}, {2}, {2}, {2}};
    struct CCase {
        const char* name;
        CooccurrenceCoefficient coefficient;
        double strong;  // of (0, 1)
        double weak;    // of (1, 2)
    };
    const CCase cases[] = {
        {"jaccard", CooccurrenceCoefficient::Jaccard, 2.0 / 5, 1.0 / 6},
        {"dice", CooccurrenceCoefficient::Dice, 4.0 / 7, 2.0 / 7},
        {"simpson", CooccurrenceCoefficient::Simpson, 2.0 / 3, 1.0 / 3},
        {"cosine", CooccurrenceCoefficient::Cosine, 2 / std::sqrt(12.0), 1 / std::sqrt(12.0)},
    };
    for (const CStorage& storage : kStorages) {
        const std::uint32_t o = storage.offset;
        const CCooccurrenceCounts counts = CountUnits(storage.nodes, units, o);
        for (const CCase& c : cases) {
            SCOPED_TRACE(std::string(storage.name) + " " + c.name);
            const std::vector<CCooccurrenceEdge> all =
                ChooseEdges(counts, {c.coefficient, 10, std::nullopt});
            // Ends the test on a wrong number of edges, as the lines below index two of them.
            ASSERT_EQ(all.size(), 2u);
            EXPECT_EQ(all[0].source, o + 0);
            EXPECT_EQ(all[0].target, o + 1);
            EXPECT_DOUBLE_EQ(all[0].weight, c.strong);
            // The jaccard field stays 2 / 5 whichever coefficient is chosen; it is the weight that
            // follows the choice.
            EXPECT_DOUBLE_EQ(all[0].jaccard, 0.4);
            EXPECT_EQ(all[1].source, o + 1);
            EXPECT_DOUBLE_EQ(all[1].weight, c.weak);
            // A threshold between the two keeps the strong edge alone; one at its weight too.
            const double between = (c.strong + c.weak) / 2;
            // For jaccard the threshold is (2/5 + 1/6) / 2 = 0.283. With the limit at 0, the
            // threshold alone decides which edges stay.
            EXPECT_EQ(ChooseEdges(counts, {c.coefficient, 0, between}).size(), 1u);
            // Uses the weight returned above and not c.weak, which may differ from it in the last
            // bits, so that the edge lies exactly at the threshold and must still be kept.
            EXPECT_EQ(ChooseEdges(counts, {c.coefficient, 0, all[1].weight}).size(), 2u);
            // None of the four coefficients can exceed 1, so a threshold of 1.5 leaves nothing.
            EXPECT_TRUE(ChooseEdges(counts, {c.coefficient, 0, 1.5}).empty());
        }
    }
}

TEST(CooccurrenceTest, EqualCosinesGoByBoth)
{
    // (0, 1): |0| = 1, |1| = 4, both 1: 1 / sqrt(4) = 1/2. (2, 3): |2| = |3| = 4, both 2:
    // 2 / sqrt(16) = 1/2. The squares 1/4 and 4/16 are equal, so more units together win:
    // (2, 3) before (0, 1), against node order.
    const CUnits units = {{0, 1}, {1}, {1}, {1}, {2, 3}, {2, 3}, {2}, {2}, {3}, {3}};
    const CCooccurrenceCounts counts = CountUnits(4, units, 0);
    const std::vector<CCooccurrenceEdge> edges =
        ChooseEdges(counts, {CooccurrenceCoefficient::Cosine, 10, std::nullopt});
    ASSERT_EQ(edges.size(), 2u);
    EXPECT_EQ(edges[0].source, 2u);
    EXPECT_EQ(edges[1].source, 0u);
    // Exact comparison holds because the roots of 4 and 16 are whole and 1/2 has an exact double.
    // It shows that the weights do tie, so the order checked above has to come from the units
    // together.
    EXPECT_EQ(edges[0].weight, 0.5);
    EXPECT_EQ(edges[1].weight, 0.5);
}

TEST(CooccurrenceTest, OneNodeHasNoEdge)
{
    CCooccurrenceCounts counts(1);
    // A unit of one node raises that node's count but makes no pair, so the list of edges stays
    // empty whatever the limit.
    counts.AddUnit(std::vector<std::uint32_t>{0});
    EXPECT_EQ(counts.Units(0), 1);
    EXPECT_TRUE(StrongestEdges(counts, 60).empty());
}

}  // namespace
}  // namespace veldane
