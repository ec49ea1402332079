// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace veldane {

// Collocation of a node keyword with the keywords near it: the counts of a window of tokens
// around each of its occurrences, and the association measures over them.

// How often a keyword stands in the windows around the node: on their left and right sides.
struct CWindowCount {
    std::int64_t left = 0;
    std::int64_t right = 0;
};

// Adds the windows of the node's occurrences in one document to `counts` (indexed by keyword
// id): `stream` holds the ids of the document's tokens in position order, and each token whose
// id is `node` has a window of the `left` tokens before it and the `right` tokens after it,
// shorter at the document's ends. Each slot of each window adds 1 to the count of the id in it
// on its side; another occurrence of the node counts as the node's own collocate. Every id in
// `stream` must index `counts`.
void AddWindowCounts(std::span<const std::uint32_t> stream, std::uint32_t node, std::size_t left,
                     std::size_t right, std::span<CWindowCount> counts);

// The association of a collocate c with the node over O (node occurrence, window slot) pairs
// that hold c, f_n and f_c their frequencies and N the corpus size, with E = f_n f_c / N:
// mi = log2(O / E) (Church and Hanks 1990), mi3 = log2(O^3 / E) (Daille 1994),
// t = (O - E) / sqrt(O) (Church et al. 1991), logDice = 14 + log2(2 O / (f_n + f_c))
// (Rychlý 2008).
struct CCollocationScores {
    double mi = 0;
    double mi3 = 0;
    double t = 0;
    double logDice = 0;
};

// The measures above; f_n, f_c and N must be at least 1. With O = 0 every measure is minus
// infinity (which the reports write as an empty cell).
CCollocationScores CollocationScores(std::int64_t cooccurrence, std::int64_t nodeFrequency,
                                     std::int64_t collocateFrequency, std::int64_t corpusSize);

}  // namespace veldane
