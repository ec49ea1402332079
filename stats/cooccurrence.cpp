// SPDX-License-Identifier: GPL-3.0-or-later

#include "stats/cooccurrence.h"

#include <algorithm>
#include <cmath>

#include "stats/wide_integer.h"

namespace veldane {

namespace {

// The most cells of the triangular array: 2^22 (32 MB of counts), up to about 2,900 nodes.
constexpr std::size_t kMostDenseCells = std::size_t{1} << 22;

}  // namespace

// Whether pairs go in the array or the hash table is settled here once, from the number of nodes
// alone; AddUnit, Merge, Both and ForEachPair all branch on m_dense. Two objects over equally many
// nodes therefore store their pairs in the same way, which Merge relies on.
CCooccurrenceCounts::CCooccurrenceCounts(std::size_t nodes) : m_units(nodes, 0)
{
    // 2,000 nodes need 1,999,000 cells and get the array; 3,000 nodes would need 4,498,500, above
    // the limit of 4,194,304, and use the hash table.
    const std::size_t cells = nodes < 2 ? 0 : nodes * (nodes - 1) / 2;
    m_dense = cells <= kMostDenseCells;
    if (m_dense) m_cells.assign(cells, 0);
}

// Because `held` is ascending and distinct, each node before position j is lower than b, so a pair
// is counted once and in the order a < b. The unit {1, 3, 4} adds one to the pairs (1, 3), (1, 4)
// and (3, 4).
void CCooccurrenceCounts::AddUnit(std::span<const std::uint32_t> held)
{
    for (std::size_t j = 0; j < held.size(); ++j) {
        const std::uint32_t b = held[j];
        ++m_units[b];
        if (m_dense) {
            // Row b starts at cell b(b - 1) / 2: for b = 4 that is cell 6, and the pair (1, 4) is
            // cell 7. Node 0 has an empty row, and the inner loop does nothing for it because it
            // can only come first.
            std::int64_t* row = m_cells.data() + Cell(0, b);
            for (std::size_t i = 0; i < j; ++i) ++row[held[i]];
        } else {
            // The lower node goes in the upper 32 bits, the layout that Both looks up and
            // ForEachPair unpacks; a new pair starts at 0.
            for (std::size_t i = 0; i < j; ++i) ++m_pairs[std::uint64_t{held[i]} << 32 | b];
        }
    }
}

// The loops run over this object's sizes and index `other` without a check, so both must have been
// made for the same number of nodes. The result is the same as if one object had counted the units
// of both.
void CCooccurrenceCounts::Merge(const CCooccurrenceCounts& other)
{
    for (std::size_t n = 0; n < m_units.size(); ++n) m_units[n] += other.m_units[n];
    if (m_dense) {
        for (std::size_t c = 0; c < m_cells.size(); ++c) m_cells[c] += other.m_cells[c];
    } else {
        for (const auto& [key, both] : other.m_pairs) m_pairs[key] += both;
    }
}

std::int64_t CCooccurrenceCounts::Both(std::uint32_t a, std::uint32_t b) const noexcept
{
    // Pairs are stored only as a < b. Equal nodes have no cell: Cell(b, b) would be the first cell
    // of row b + 1.
    if (a > b) std::swap(a, b);
    if (m_dense) return m_cells[Cell(a, b)];
    // A pair missing from the table was never held together, so it counts as 0; find leaves the
    // table as it is.
    const auto it = m_pairs.find(std::uint64_t{a} << 32 | b);
    return it == m_pairs.end() ? 0 : it->second;
}

// With both > 0 and at most the smaller count, no denominator is 0. For both = 3, unitsA = 4 and
// unitsB = 9, Jaccard gives 3/10, Dice 6/13, Simpson 3/4 and Cosine 3/6.
double CooccurrenceWeight(CooccurrenceCoefficient coefficient, std::int64_t both,
                          std::int64_t unitsA, std::int64_t unitsB) noexcept
{
    const auto real = [](std::int64_t n) { return static_cast<double>(n); };
    switch (coefficient) {
        case CooccurrenceCoefficient::Jaccard:
            return real(both) / real(unitsA + unitsB - both);
        case CooccurrenceCoefficient::Dice:
            return 2 * real(both) / real(unitsA + unitsB);
        case CooccurrenceCoefficient::Simpson:
            return real(both) / real(std::min(unitsA, unitsB));
        case CooccurrenceCoefficient::Cosine:
            // The counts are multiplied as doubles, so a large product loses precision instead of
            // overflowing 64 bits.
            return real(both) / std::sqrt(real(unitsA) * real(unitsB));
    }
    return 0;
}

namespace {

// A coefficient of a pair as a fraction numerator / denominator (denominator > 0), so that two
// pairs compare without rounding; the cosine by its square.
struct CFraction {
    CWideInteger numerator = 0;
    CWideInteger denominator = 1;
};

// Counts below this make the square of the cosine a fraction whose cross products fit in 127
// bits; a corpus of 2^31 units or more compares cosines as doubles.
constexpr std::int64_t kMostExactCosineUnits = std::int64_t{1} << 31;

CFraction FractionOf(CooccurrenceCoefficient coefficient, std::int64_t both, std::int64_t unitsA,
                     std::int64_t unitsB) noexcept
{
    const auto wide = [](std::int64_t n) { return static_cast<CWideInteger>(n); };
    switch (coefficient) {
        case CooccurrenceCoefficient::Jaccard:
            return {wide(both), wide(unitsA + unitsB - both)};
        case CooccurrenceCoefficient::Dice:
            return {2 * wide(both), wide(unitsA + unitsB)};
        case CooccurrenceCoefficient::Simpson:
            return {wide(both), wide(std::min(unitsA, unitsB))};
        case CooccurrenceCoefficient::Cosine:
            // Squaring keeps the order, as the cosine is never negative, and removes the root: 3 /
            // sqrt(4 * 9) becomes 9/36. One widened operand makes each product wide.
            return {wide(both) * both, wide(unitsA) * unitsB};
    }
    return {};
}

}  // namespace

std::vector<CCooccurrenceEdge> ChooseEdges(const CCooccurrenceCounts& counts,
                                           const CEdgeChoice& choice)
{
    const CooccurrenceCoefficient coefficient = choice.coefficient;
    std::vector<CCooccurrenceEdge> edges;
    std::vector<CFraction> fractions;
    // One edge with a large count switches the whole sort to doubles. Mixing the two comparisons
    // within one sort could make the order inconsistent.
    bool exact = true;
    counts.ForEachPair([&](std::uint32_t a, std::uint32_t b, std::int64_t both) {
        const std::int64_t unitsA = counts.Units(a);
        const std::int64_t unitsB = counts.Units(b);
        const double weight = CooccurrenceWeight(coefficient, both, unitsA, unitsB);
        // Written as a negated >= so that a NaN on either side drops the pair.
        if (choice.minWeight && !(weight >= *choice.minWeight)) return;
        const std::int64_t either = unitsA + unitsB - both;
        edges.push_back(
            {a, b, both, either, static_cast<double>(both) / static_cast<double>(either), weight});
        if (coefficient == CooccurrenceCoefficient::Cosine &&
            std::max(unitsA, unitsB) >= kMostExactCosineUnits)
            exact = false;
    });
    // The edges are ordered through their indices, each with its fraction.
    fractions.reserve(edges.size());
    for (const CCooccurrenceEdge& edge : edges) {
        fractions.push_back(FractionOf(coefficient, edge.both, counts.Units(edge.source),
                                       counts.Units(edge.target)));
    }
    std::vector<std::uint32_t> order(edges.size());
    for (std::size_t e = 0; e < order.size(); ++e) order[e] = static_cast<std::uint32_t>(e);
    // No two edges share both source and target, so this orders any two of them, and the result
    // does not depend on the order in which ForEachPair visits the pairs.
    const auto stronger = [&](std::uint32_t i, std::uint32_t j) {
        const CCooccurrenceEdge& x = edges[i];
        const CCooccurrenceEdge& y = edges[j];
        if (exact) {
            // x's fraction against y's, without rounding.
            const CWideInteger left = fractions[i].numerator * fractions[j].denominator;
            // The denominators are positive, so cross products keep the order: 2/3 comes before
            // 3/5 because 2 * 5 > 3 * 3.
            const CWideInteger right = fractions[j].numerator * fractions[i].denominator;
            if (left != right) return left > right;
        } else if (x.weight != y.weight) {
            return x.weight > y.weight;
        }
        // Equal fractions such as 2/4 and 1/2 reach this point, and the pair held by more units
        // goes first.
        if (x.both != y.both) return x.both > y.both;
        if (x.source != y.source) return x.source < y.source;
        return x.target < y.target;
    };
    // A minimum weight makes the limit irrelevant, since weaker pairs were dropped above;
    // otherwise the cap keeps the sort's middle iterator inside `order`.
    const std::size_t kept = choice.minWeight ? order.size() : std::min(choice.limit, order.size());
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(kept), order.end(),
                      stronger);
    std::vector<CCooccurrenceEdge> chosen;
    chosen.reserve(kept);
    for (std::size_t k = 0; k < kept; ++k) chosen.push_back(edges[order[k]]);
    return chosen;
}

std::vector<CCooccurrenceEdge> StrongestEdges(const CCooccurrenceCounts& counts, std::size_t limit)
{
    return ChooseEdges(counts, {CooccurrenceCoefficient::Jaccard, limit, std::nullopt});
}

}  // namespace veldane
