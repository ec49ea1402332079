// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace veldane {

// Agglomerative hierarchical clustering of items (keywords numbered from 0 in frequency order)
// by their distances over units of text, giving what R's hclust gives: the merge table, the
// heights, the order of the leaves, and the clusters of a cut. Plain numbers.

// The distance between two items' vectors over the units.
enum class ClusterDistance {
    Jaccard,  // on presence: 1 - |A and B| / |A or B|
    Dice,     // 1 - 2 |A and B| / (|A| + |B|)
    Simpson,  // 1 - |A and B| / min(|A|, |B|)
    Cosine,   // on counts: 1 - a.b / (|a| |b|)
    Euclid,   // on counts standardised per item to mean 0 and sd 1 (sample sd, as R's scale())
};

// How the distance of two clusters follows from their members'.
enum class ClusterMethod {
    Ward,      // Ward's criterion on squared distances, heights their square roots (ward.D2)
    Average,   // the mean of the members' distances (UPGMA)
    Complete,  // the largest of them
};

// An item's count in one unit.
struct CUnitCount {
    std::uint32_t unit = 0;
    double count = 0;  // > 0
};

// The n x n distances (row after row, 0 on the diagonal) of `items` (each a list of the units
// that hold it, by unit ascending, no unit twice) over `units` units in all. An item held by
// no unit has distance 1 on presence and cosine to every other (0/0 taken as no overlap); an
// item with the same count in every unit (sd 0) is standardised to zeros for euclid.
std::vector<double> ItemDistances(std::span<const std::vector<CUnitCount>> items, std::size_t units,
                                  ClusterDistance distance);

// One merge: its two members as R's hclust writes them (a singleton as -(item + 1), an
// earlier merge as its 1-based number; a singleton before a merge, two singletons or two
// merges in ascending order) and its height.
struct CMerge {
    std::int64_t first = 0;
    std::int64_t second = 0;
    double height = 0;
};

struct CClustering {
    std::vector<CMerge> merges;        // n - 1 of them, in the order made
    std::vector<std::uint32_t> order;  // the items in the dendrogram's order (hclust's $order)
};

// The clustering of n items (n >= 1) of distances `distances` (n x n, symmetric) by
// `method`. Each step merges the closest pair of clusters (Lance-Williams updates); a cluster
// is known by its lowest item, and of equal distances the pair first in the scan of i < j
// (i, then j ascending) wins, as R's hclust Fortran does.
CClustering Cluster(std::span<const double> distances, std::size_t n, ClusterMethod method);

// The cluster (from 1) of each item when the tree of `clustering` over n items is cut into
// `clusters` groups (1 <= clusters <= n), as R's cutree(k = clusters): the clusters are
// numbered by their first item in item order.
std::vector<std::uint32_t> CutTree(const CClustering& clustering, std::size_t n,
                                   std::size_t clusters);

}  // namespace veldane
