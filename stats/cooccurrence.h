// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace veldane {

// Co-occurrence of nodes (keywords numbered from 0) in units of text (lines or documents): how
// many units hold each node and each pair of nodes, and the edges of the strongest pairs by
// their Jaccard coefficient or another association coefficient of the units.

class CCooccurrenceCounts {
public:
    // Counts over `nodes` nodes. The pair counts are a triangular array while it is small (up
    // to about 2,900 nodes), else a hash table of the pairs that occur.
    explicit CCooccurrenceCounts(std::size_t nodes);

    std::size_t Nodes() const noexcept { return m_units.size(); }

    // Counts one unit that holds the nodes `held`: distinct node numbers below Nodes(),
    // ascending.
    void AddUnit(std::span<const std::uint32_t> held);

    // Adds the counts of `other`, over as many nodes.
    void Merge(const CCooccurrenceCounts& other);

    // The units that hold node `node`.
    std::int64_t Units(std::uint32_t node) const noexcept { return m_units[node]; }
    // The units that hold both nodes `a` and `b` (a != b, in either order).
    std::int64_t Both(std::uint32_t a, std::uint32_t b) const noexcept;

    // Calls visit(a, b, both) for every pair a < b held together by at least one unit, in no
    // defined order.
    template <typename Visit>
    void ForEachPair(Visit&& visit) const
    {
        if (m_dense) {
            std::size_t cell = 0;
            for (std::uint32_t b = 1; b < m_units.size(); ++b)
                for (std::uint32_t a = 0; a < b; ++a, ++cell)
                    if (m_cells[cell] != 0) visit(a, b, m_cells[cell]);
        } else {
            for (const auto& [key, both] : m_pairs)
                visit(static_cast<std::uint32_t>(key >> 32), static_cast<std::uint32_t>(key), both);
        }
    }

private:
    // The cell of the pair a < b: row b holds the pairs of b with every lower node.
    static std::size_t Cell(std::uint32_t a, std::uint32_t b) noexcept
    {
        return std::size_t{b} * (b - 1) / 2 + a;
    }

    std::vector<std::int64_t> m_units;
    bool m_dense = true;
    std::vector<std::int64_t> m_cells;
    std::unordered_map<std::uint64_t, std::int64_t> m_pairs;  // (a << 32 | b) -> both
};

// The coefficients of association of two nodes a and b over units, with A and B the units
// that hold each and |A∩B| those that hold both.
enum class CooccurrenceCoefficient {
    Jaccard,  // |A∩B| / |A∪B| (Jaccard 1901)
    Dice,     // 2|A∩B| / (|A| + |B|) (Dice 1945)
    Simpson,  // |A∩B| / min(|A|, |B|) (Simpson 1943, the overlap coefficient)
    Cosine,   // |A∩B| / sqrt(|A| |B|) (Ochiai 1957, the cosine of the units' indicator vectors)
};

// The coefficient `coefficient` of two nodes held by `unitsA` and `unitsB` units, `both` of
// them together (0 < both <= min(unitsA, unitsB)).
double CooccurrenceWeight(CooccurrenceCoefficient coefficient, std::int64_t both,
                          std::int64_t unitsA, std::int64_t unitsB) noexcept;

// An edge between nodes source < target: the units that hold both, that hold either,
// jaccard = both / either (Jaccard 1901), and weight, the coefficient the edges were chosen by
// (jaccard unless told otherwise).
struct CCooccurrenceEdge {
    std::uint32_t source = 0;
    std::uint32_t target = 0;
    std::int64_t both = 0;
    std::int64_t either = 0;
    double jaccard = 0;
    double weight = 0;

    friend bool operator==(const CCooccurrenceEdge&, const CCooccurrenceEdge&) = default;
};

// The `limit` pairs held together by at least one unit with the highest Jaccard coefficient,
// in that order: ties by both descending, then by source, then by target ascending. The
// coefficients are compared as exact fractions.
std::vector<CCooccurrenceEdge> StrongestEdges(const CCooccurrenceCounts& counts, std::size_t limit);

// Which edges a network keeps: by `coefficient`, the `limit` strongest pairs, or with
// minWeight set every pair whose coefficient (as a double) is at least minWeight.
struct CEdgeChoice {
    CooccurrenceCoefficient coefficient = CooccurrenceCoefficient::Jaccard;
    std::size_t limit = 60;
    std::optional<double> minWeight;  // in place of limit
};

// The edges that `choice` keeps of the pairs held together by at least one unit, strongest
// first: by the coefficient, compared exactly (Jaccard, Dice and Simpson as fractions, cosine
// by its square as a fraction), ties by both descending, then by source, then by target
// ascending. With the Jaccard coefficient and a limit, StrongestEdges.
std::vector<CCooccurrenceEdge> ChooseEdges(const CCooccurrenceCounts& counts,
                                           const CEdgeChoice& choice);

}  // namespace veldane
