// SPDX-License-Identifier: GPL-3.0-or-later

#include "stats/cooccurrence.h"

#include <algorithm>

#include "stats/wide_integer.h"

namespace veldane {

namespace {

// The most cells of the triangular array: 2^22 (32 MB of counts), up to about 2,900 nodes.
constexpr std::size_t kMostDenseCells = std::size_t{1} << 22;

}  // namespace

// The storage is chosen once, from the node count alone, so two objects over equally many nodes
// store pairs the same way, which Merge relies on. 2,896 nodes need 4,191,960 cells and use the
// array; 2,897 need 4,194,856 and use the hash table.
CCooccurrenceCounts::CCooccurrenceCounts(std::size_t nodes) : m_units(nodes, 0)
{
    const std::size_t cells = nodes < 2 ? 0 : nodes * (nodes - 1) / 2;
    m_dense = cells <= kMostDenseCells;
    if (m_dense) m_cells.assign(cells, 0);
}

void CCooccurrenceCounts::AddUnit(std::span<const std::uint32_t> held)
{
    for (std::size_t j = 0; j < held.size(); ++j) {
        const std::uint32_t b = held[j];
        ++m_units[b];
        if (m_dense) {
            // Ascending input makes each earlier node a column of row b. For held = {1, 3}, row 3
            // starts at cell 3 and the pair lands in cell 4; unsorted input would count towards
            // another pair.
            std::int64_t* row = m_cells.data() + Cell(0, b);
            for (std::size_t i = 0; i < j; ++i) ++row[held[i]];
        } else {
            for (std::size_t i = 0; i < j; ++i) ++m_pairs[std::uint64_t{held[i]} << 32 | b];
        }
    }
}

void CCooccurrenceCounts::Merge(const CCooccurrenceCounts& other)
{
    // `other` is indexed by this object's sizes without a check, so the node counts must match.
    for (std::size_t n = 0; n < m_units.size(); ++n) m_units[n] += other.m_units[n];
    if (m_dense) {
        for (std::size_t c = 0; c < m_cells.size(); ++c) m_cells[c] += other.m_cells[c];
    } else {
        for (const auto& [key, both] : other.m_pairs) m_pairs[key] += both;
    }
}

std::int64_t CCooccurrenceCounts::Both(std::uint32_t a, std::uint32_t b) const noexcept
{
    if (a > b) std::swap(a, b);
    if (m_dense) return m_cells[Cell(a, b)];
    // A lookup with find adds no entry for a pair that never occurred.
    const auto it = m_pairs.find(std::uint64_t{a} << 32 | b);
    return it == m_pairs.end() ? 0 : it->second;
}

std::vector<CCooccurrenceEdge> StrongestEdges(const CCooccurrenceCounts& counts, std::size_t limit)
{
    std::vector<CCooccurrenceEdge> edges;
    counts.ForEachPair([&](std::uint32_t a, std::uint32_t b, std::int64_t both) {
        // Units holding both nodes are in both counts, so they are taken off once: 5 + 4 - 3 = 6,
        // a coefficient of 0.5.
        const std::int64_t either = counts.Units(a) + counts.Units(b) - both;
        edges.push_back(
            {a, b, both, either, static_cast<double>(both) / static_cast<double>(either)});
    });
    const auto stronger = [](const CCooccurrenceEdge& x, const CCooccurrenceEdge& y) {
        // x.both / x.either against y.both / y.either, without rounding.
        const CWideInteger left = static_cast<CWideInteger>(x.both) * y.either;
        // Cross-multiplying keeps the order because `either` is at least 1. 1/3 and 2/6 both give
        // 6, and the pair with both = 2 then goes first.
        const CWideInteger right = static_cast<CWideInteger>(y.both) * x.either;
        if (left != right) return left > right;
        if (x.both != y.both) return x.both > y.both;
        // Comparing the node numbers last leaves no two edges tied, so the hash table's order
        // cannot affect the result.
        if (x.source != y.source) return x.source < y.source;
        return x.target < y.target;
    };
    // A limit above the number of pairs keeps them all, sorted.
    const std::size_t kept = std::min(limit, edges.size());
    std::partial_sort(edges.begin(), edges.begin() + static_cast<std::ptrdiff_t>(kept), edges.end(),
                      stronger);
    edges.resize(kept);
    return edges;
}

}  // namespace veldane
