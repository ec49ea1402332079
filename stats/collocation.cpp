// SPDX-License-Identifier: GPL-3.0-or-later

#include "stats/collocation.h"

#include <algorithm>
#include <cmath>

#include "stats/wide_integer.h"

namespace veldane {

namespace {

}  // namespace

// Counts the tokens around each occurrence of a node and turns such counts into association
// scores. AddWindowCounts adds to `counts` without clearing it, so one array can gather several
// documents; the left and right counts of a keyword together give the cooccurrence that
// CollocationScores takes.
void AddWindowCounts(std::span<const std::uint32_t> stream, std::uint32_t node, std::size_t left,
                     std::size_t right, std::span<CWindowCount> counts)
{
    const std::size_t size = stream.size();
    for (std::size_t i = 0; i < size; ++i) {
        if (stream[i] != node) continue;
        // Clamping before subtracting keeps the unsigned index from wrapping: i = 1 with left = 5
        // starts at 0.
        for (std::size_t j = i - std::min(i, left); j < i; ++j) ++counts[stream[j]].left;
        const std::size_t end = i + 1 + std::min(size - i - 1, right);
        for (std::size_t j = i + 1; j < end; ++j) ++counts[stream[j]].right;
    }
}

CCollocationScores CollocationScores(std::int64_t cooccurrence, std::int64_t nodeFrequency,
                                     std::int64_t collocateFrequency, std::int64_t corpusSize)
{
    // The products are taken exactly and rounded once, as the formulas read.
    const auto exact = [](CWideInteger value) { return static_cast<double>(value); };
    const double o = static_cast<double>(cooccurrence);
    const double expected = exact(static_cast<CWideInteger>(nodeFrequency) * collocateFrequency) /
                            static_cast<double>(corpusSize);
    // A 64-bit cube would overflow from a cooccurrence of 2,097,152 (2^21) on.
    const CWideInteger cube = static_cast<CWideInteger>(cooccurrence) * cooccurrence * cooccurrence;
    CCollocationScores scores;
    scores.mi = std::log2(o / expected);
    scores.mi3 = std::log2(exact(cube) / expected);
    scores.t = (o - expected) / std::sqrt(o);
    // The ceiling is 14, reached when both keywords occur only together: 2 O / (O + O) = 1.
    scores.logDice =
        14 +
        std::log2(2 * o / exact(static_cast<CWideInteger>(nodeFrequency) + collocateFrequency));
    return scores;
}

}  // namespace veldane
