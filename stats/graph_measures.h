// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace veldane {

// Measures of an undirected weighted graph (a co-occurrence network): communities, the minimum
// spanning forest, a layout and centralities of its nodes. Communities, layouts, betweenness and
// eigenvector centrality are igraph's (0.10); the spanning forest is Prim's. Plain functions of
// a node count and edges; no files, no front end.

// An undirected edge between nodes source != target of weight in (0, 1], a graph holding each
// pair at most once.
struct CWeightedEdge {
    std::uint32_t source = 0;
    std::uint32_t target = 0;
    double weight = 0;
};

// How communities are found.
enum class CommunityMethod {
    FastGreedy,       // greedy modularity (Clauset, Newman and Moore 2004), weighted, cut at
                      // the highest modularity
    Walktrap,         // random walks of 4 steps (Pons and Latapy 2005), weighted
    Louvain,          // multilevel modularity (Blondel et al. 2008), weighted, resolution 1
    Leiden,           // Leiden (Traag et al. 2019) on modularity, weighted, resolution 1,
                      // beta 0.01, iterated until the partition is stable
    EdgeBetweenness,  // Girvan and Newman (2002) on the unweighted graph (igraph would read
                      // weights as lengths), cut at its highest unweighted modularity
    None,
};

// The communities of a graph: community[n] of node n numbered from 1 by size (the largest
// first, ties by their lowest node), 0 for a node without an edge (in no community); and the
// modularity of that partition over the weighted graph (Newman 2004, resolution 1).
struct CCommunities {
    std::vector<std::uint32_t> community;
    std::optional<double> modularity;  // none with no edge or with CommunityMethod::None
};

// The communities of the graph of `nodes` nodes and `edges` by `method`, Louvain and Leiden
// drawing from igraph's generator seeded with `seed`. With no edge or CommunityMethod::None,
// every node in none and no modularity. Throws std::bad_alloc.
CCommunities FindCommunities(std::size_t nodes, std::span<const CWeightedEdge> edges,
                             CommunityMethod method, std::uint64_t seed);

// Whether each edge belongs to the minimum spanning forest of the graph on lengths
// 1 - weight: Prim's algorithm grown from each node not yet reached in node order, among edges
// of equal length the first in `edges` taken first.
std::vector<bool> MinimumSpanningForest(std::size_t nodes, std::span<const CWeightedEdge> edges);

// How nodes are placed.
enum class GraphLayout {
    FruchtermanReingold,  // forces (Fruchterman and Reingold 1991), attraction by weight,
                          // 500 iterations from random places drawn with the seed, start
                          // temperature sqrt(nodes), repulsion over igraph's grid (nearby
                          // nodes only: 500 nodes in about 20 ms, not 170)
    KamadaKawai,          // springs (Kamada and Kawai 1989) on the unweighted distances,
                          // from the nodes evenly on a circle
    None,
};

struct CPoint {
    double x = 0;
    double y = 0;
};

// The places of the graph's nodes by `layout`, each axis scaled to [0, 1] (0.5 where all nodes
// share a coordinate); empty for GraphLayout::None. The same graph and seed give the same
// places. Throws std::bad_alloc.
std::vector<CPoint> LayoutGraph(std::size_t nodes, std::span<const CWeightedEdge> edges,
                                GraphLayout layout, std::uint64_t seed);

// Centralities of each node: degree (its edges), betweenness (the shortest paths between
// other pairs that pass through it, each pair counted once, on the unweighted graph, a pair
// of k shortest paths giving 1/k to each), eigenvector (the weighted adjacency's leading
// eigenvector, scaled to a largest value of 1; 0 for every node without an edge and, in a
// graph of several components, igraph's values).
struct CCentralities {
    std::vector<std::int64_t> degree;
    std::vector<double> betweenness;
    std::vector<double> eigenvector;
};

// The centralities of every node of the graph. Throws std::bad_alloc.
CCentralities Centralities(std::size_t nodes, std::span<const CWeightedEdge> edges);

}  // namespace veldane
