// SPDX-License-Identifier: GPL-3.0-or-later

#include "stats/graph_measures.h"

#include <igraph.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <new>
#include <numeric>
#include <queue>
#include <tuple>

namespace veldane {

namespace {

// While alive, igraph's errors return their codes instead of ending the process, and its
// warnings (an eigenvector of a disconnected graph) are not printed; the handlers before are
// put back after.
class CQuietIgraph {
public:
    // igraph's setters return the handler they replace, which is kept for the destructor. Callers
    // create this object before their CIgraph, so the quiet handlers stay in place until the graph
    // is destroyed.
    CQuietIgraph()
        : m_error(igraph_set_error_handler(igraph_error_handler_ignore)),
          m_warning(igraph_set_warning_handler(igraph_warning_handler_ignore))
    {
    }
    ~CQuietIgraph()
    {
        igraph_set_error_handler(m_error);
        igraph_set_warning_handler(m_warning);
    }
    // A copy would put the earlier handlers back a second time, possibly while another object
    // still needs the quiet ones.
    CQuietIgraph(const CQuietIgraph&) = delete;
    CQuietIgraph& operator=(const CQuietIgraph&) = delete;

private:
    igraph_error_handler_t* m_error;
    igraph_warning_handler_t* m_warning;
};

// Whether an igraph call succeeded; throws std::bad_alloc when it ran out of memory. The graphs
// given are valid, so another error leaves the measure out rather than ending the run.
bool Succeeded(igraph_error_t error)
{
    // Running out of memory is the one error that leaves as an exception; callers see the others
    // as false and fall back to default values.
    if (error == IGRAPH_ENOMEM) throw std::bad_alloc();
    return error == IGRAPH_SUCCESS;
}

// igraph's vectors and matrices, owned.
struct CRealVector {
    // The elements start at 0, which the Leiden strengths rely on. If init fails the constructor
    // throws, so the destructor does not run on an uninitialised vector.
    explicit CRealVector(igraph_integer_t size)
    {
        if (!Succeeded(igraph_vector_init(&value, size))) throw std::bad_alloc();
    }
    ~CRealVector() { igraph_vector_destroy(&value); }
    CRealVector(const CRealVector&) = delete;
    CRealVector& operator=(const CRealVector&) = delete;
    igraph_vector_t value;
};

// The integer counterpart, for edge ends and memberships. Size 0 is enough for a result, as igraph
// resizes it.
struct CIntegerVector {
    explicit CIntegerVector(igraph_integer_t size)
    {
        if (!Succeeded(igraph_vector_int_init(&value, size))) throw std::bad_alloc();
    }
    ~CIntegerVector() { igraph_vector_int_destroy(&value); }
    CIntegerVector(const CIntegerVector&) = delete;
    CIntegerVector& operator=(const CIntegerVector&) = delete;
    igraph_vector_int_t value;
};

// Starts at 0 x 0 because igraph sizes the matrix when it writes the coordinates into it.
struct CRealMatrix {
    CRealMatrix()
    {
        if (!Succeeded(igraph_matrix_init(&value, 0, 0))) throw std::bad_alloc();
    }
    ~CRealMatrix() { igraph_matrix_destroy(&value); }
    CRealMatrix(const CRealMatrix&) = delete;
    CRealMatrix& operator=(const CRealMatrix&) = delete;
    igraph_matrix_t value;
};

// Holds the merges of a hierarchy, one row per merge, as igraph fills them in.
struct CIntegerMatrix {
    CIntegerMatrix()
    {
        if (!Succeeded(igraph_matrix_int_init(&value, 0, 0))) throw std::bad_alloc();
    }
    ~CIntegerMatrix() { igraph_matrix_int_destroy(&value); }
    CIntegerMatrix(const CIntegerMatrix&) = delete;
    CIntegerMatrix& operator=(const CIntegerMatrix&) = delete;
    igraph_matrix_int_t value;
};

// The membership after the merges of a hierarchy (walktrap, edge betweenness) up to the step
// of the highest modularity (modularity[k] after k merges; the first of equal highs), or false.
bool CutAtHighestModularity(const CIntegerMatrix& merges, const CRealVector& modularity,
                            igraph_integer_t nodes, igraph_vector_int_t* membership)
{
    const igraph_integer_t steps = igraph_vector_size(&modularity.value);
    if (steps == 0) return false;
    igraph_integer_t best = 0;
    // The strict comparison keeps the earliest high and so the fewest merges: for -0.2, 0.1, 0.3,
    // 0.3 the cut is after 2 merges.
    for (igraph_integer_t k = 1; k < steps; ++k)
        if (VECTOR(modularity.value)[k] > VECTOR(modularity.value)[best]) best = k;
    // No more merges can be replayed than the matrix has rows.
    best = std::min(best, igraph_matrix_int_nrow(&merges.value));
    return Succeeded(
        igraph_community_to_membership(&merges.value, nodes, best, membership, nullptr));
}

// The undirected igraph graph of `nodes` nodes and `edges`, and the edges' weights in order.
class CIgraph {
public:
    // igraph numbers edges in the order given, so edge e of the graph is edges[e] and its weight
    // is entry e of m_weights. If igraph_create fails, the destructor does not run and only the
    // vectors are released.
    CIgraph(std::size_t nodes, std::span<const CWeightedEdge> edges)
        : m_weights(static_cast<igraph_integer_t>(edges.size()))
    {
        // The ends lie in pairs: the edges 0-1 and 1-2 become 0, 1, 1, 2.
        CIntegerVector ends(static_cast<igraph_integer_t>(2 * edges.size()));
        for (std::size_t e = 0; e < edges.size(); ++e) {
            VECTOR(ends.value)[2 * e] = edges[e].source;
            VECTOR(ends.value)[2 * e + 1] = edges[e].target;
            VECTOR(m_weights.value)[e] = edges[e].weight;
        }
        if (!Succeeded(igraph_create(&m_graph, &ends.value, static_cast<igraph_integer_t>(nodes),
                                     IGRAPH_UNDIRECTED)))
            throw std::bad_alloc();
    }
    ~CIgraph() { igraph_destroy(&m_graph); }
    CIgraph(const CIgraph&) = delete;
    CIgraph& operator=(const CIgraph&) = delete;

    const igraph_t* Graph() const noexcept { return &m_graph; }
    const igraph_vector_t* Weights() const noexcept { return &m_weights.value; }

private:
    igraph_t m_graph;
    CRealVector m_weights;
};

// The number of edges at each node.
std::vector<std::int64_t> Degrees(std::size_t nodes, std::span<const CWeightedEdge> edges)
{
    // Each edge counts at both of its ends, so the degrees add up to twice the number of edges; 0
    // marks a node that FindCommunities and Centralities treat as isolated.
    std::vector<std::int64_t> degree(nodes, 0);
    for (const CWeightedEdge& edge : edges) {
        ++degree[edge.source];
        ++degree[edge.target];
    }
    return degree;
}

// igraph's membership by `method`, or false when igraph failed.
bool Membership(const CIgraph& graph, std::span<const CWeightedEdge> edges, CommunityMethod method,
                std::uint64_t seed, igraph_vector_int_t* membership)
{
    const igraph_t* g = graph.Graph();
    const igraph_vector_t* weights = graph.Weights();
    // igraph's default generator keeps its state between calls, so it is seeded before each run to
    // make the same input and seed give the same communities.
    igraph_rng_seed(igraph_rng_default(), seed);
    switch (method) {
        case CommunityMethod::FastGreedy:
            return Succeeded(igraph_community_fastgreedy(g, weights, nullptr, nullptr, membership));
        // igraph returns a hierarchy of merges, not one partition, so the cut is chosen here. The
        // 4 is the length of the random walks, and the cut runs only when igraph has filled both
        // results.
        case CommunityMethod::Walktrap: {
            CIntegerMatrix merges;
            CRealVector modularity(0);
            return Succeeded(igraph_community_walktrap(g, weights, 4, &merges.value,
                                                       &modularity.value, nullptr)) &&
                   CutAtHighestModularity(merges, modularity, igraph_vcount(g), membership);
        }
        case CommunityMethod::Louvain:
            return Succeeded(
                igraph_community_multilevel(g, weights, 1.0, membership, nullptr, nullptr));
        case CommunityMethod::Leiden: {
            // Modularity as Leiden's quality: node weights the nodes' strengths and the
            // resolution 1 / (2m), m the total weight, as igraph's own modularity objective.
            const igraph_integer_t count = igraph_vcount(g);
            // For edges 0-1 of weight 0.5 and 1-2 of weight 0.25 the strengths are 0.5, 0.75 and
            // 0.25, the total is 0.75 and the resolution 1 / 1.5.
            CRealVector strength(count);
            double total = 0;
            for (const CWeightedEdge& edge : edges) {
                VECTOR(strength.value)[edge.source] += edge.weight;
                VECTOR(strength.value)[edge.target] += edge.weight;
                total += edge.weight;
            }
            igraph_integer_t clusters = 0;
            igraph_real_t quality = 0;
            // The negative iteration count makes igraph repeat until an iteration changes nothing
            // more, and false makes it start from single nodes, not from the contents of
            // `membership`.
            return Succeeded(igraph_community_leiden(g, weights, &strength.value, 1.0 / (2 * total),
                                                     0.01, false, -1, membership, &clusters,
                                                     &quality));
        }
        // No weights are passed, so both the edge removals and the modularity that picks the cut
        // treat all edges alike. The modularity FindCommunities reports afterwards does use the
        // weights.
        case CommunityMethod::EdgeBetweenness: {
            CIntegerMatrix merges;
            CRealVector modularity(0);
            return Succeeded(igraph_community_edge_betweenness(g, nullptr, nullptr, &merges.value,
                                                               nullptr, &modularity.value, nullptr,
                                                               false, nullptr)) &&
                   CutAtHighestModularity(merges, modularity, igraph_vcount(g), membership);
        }
        case CommunityMethod::None:
            break;
    }
    return false;
}

}  // namespace

// Runs the chosen method, then replaces igraph's community numbers by ones that depend only on the
// partition: 1 for the largest community, 2 for the next, and 0 for nodes in none. If the method
// fails, every node stays at 0.
CCommunities FindCommunities(std::size_t nodes, std::span<const CWeightedEdge> edges,
                             CommunityMethod method, std::uint64_t seed)
{
    CCommunities communities;
    communities.community.assign(nodes, 0);
    if (edges.empty() || method == CommunityMethod::None) return communities;
    const CQuietIgraph quiet;
    const CIgraph graph(nodes, edges);
    CIntegerVector membership(0);
    if (!Membership(graph, edges, method, seed, &membership.value)) return communities;
    // The loops below read one membership entry per node, so a result of another length is not
    // used.
    if (igraph_vector_int_size(&membership.value) != static_cast<igraph_integer_t>(nodes))
        return communities;
    igraph_real_t modularity = 0;
    // A failure here leaves only the modularity at its default; the communities are still
    // numbered.
    if (Succeeded(igraph_modularity(graph.Graph(), &membership.value, graph.Weights(), 1.0, false,
                                    &modularity)))
        communities.modularity = modularity;
    // igraph's communities of the nodes with an edge, by size descending, then by their lowest
    // node; a node without an edge is in none.
    const std::vector<std::int64_t> degree = Degrees(nodes, edges);
    struct CGroup {
        std::size_t size = 0;
        std::size_t first = 0;
        std::uint32_t number = 0;
    };
    // Indexed by igraph's community number; there cannot be more communities than nodes.
    std::vector<CGroup> groups(nodes);
    // Counting down makes the last write to `first` the lowest node of the group. The test comes
    // before the decrement, so the unsigned index ends correctly after node 0.
    for (std::size_t n = nodes; n-- > 0;) {
        // Isolated nodes are left out, so a community made up only of them keeps size 0 and uses
        // up no number.
        if (degree[n] == 0) continue;
        CGroup& group = groups[static_cast<std::size_t>(VECTOR(membership.value)[n])];
        ++group.size;
        group.first = n;
    }
    std::vector<std::size_t> order;
    for (std::size_t g = 0; g < groups.size(); ++g)
        if (groups[g].size > 0) order.push_back(g);
    // Groups share no node, so their lowest nodes differ and no tie is left. With igraph's
    // membership 0, 0, 1, 1, 1 the second group comes first, and the nodes get 2, 2, 1, 1, 1.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (groups[a].size != groups[b].size) return groups[a].size > groups[b].size;
        return groups[a].first < groups[b].first;
    });
    for (std::size_t k = 0; k < order.size(); ++k)
        groups[order[k]].number = static_cast<std::uint32_t>(k + 1);
    for (std::size_t n = 0; n < nodes; ++n) {
        if (degree[n] > 0)
            communities.community[n] =
                groups[static_cast<std::size_t>(VECTOR(membership.value)[n])].number;
    }
    return communities;
}

// Prim's algorithm: grows a tree from the lowest unreached node, always along the shortest edge
// that leaves it, and starts again for each connected component. The result has one flag per edge,
// in the order of `edges`.
std::vector<bool> MinimumSpanningForest(std::size_t nodes, std::span<const CWeightedEdge> edges)
{
    std::vector<bool> inForest(edges.size(), false);
    std::vector<std::vector<std::uint32_t>> incident(nodes);
    for (std::size_t e = 0; e < edges.size(); ++e) {
        incident[edges[e].source].push_back(static_cast<std::uint32_t>(e));
        incident[edges[e].target].push_back(static_cast<std::uint32_t>(e));
    }
    // The edges that leave the tree grown so far, the shortest first, then the first in order.
    using CCandidate = std::tuple<double, std::uint32_t, std::uint32_t>;  // length, edge, to
    // std::greater turns the queue into a smallest-first one. Tuples compare by length, then by
    // edge index, so equal lengths always resolve the same way.
    std::priority_queue<CCandidate, std::vector<CCandidate>, std::greater<>> candidates;
    std::vector<bool> reached(nodes, false);
    const auto reach = [&](std::uint32_t node) {
        reached[node] = true;
        for (const std::uint32_t e : incident[node]) {
            const std::uint32_t other = edges[e].source == node ? edges[e].target : edges[e].source;
            // The length is 1 - weight, so strong edges are short and the forest prefers them.
            if (!reached[other]) candidates.emplace(1.0 - edges[e].weight, e, other);
        }
    };
    // The queue is empty whenever a tree is complete, so no candidate carries over to the next
    // one. An isolated node forms a tree without edges.
    for (std::uint32_t start = 0; start < nodes; ++start) {
        if (reached[start]) continue;
        reach(start);
        while (!candidates.empty()) {
            const auto [length, e, to] = candidates.top();
            candidates.pop();
            // A node may be queued through several edges, and only the first one popped counts. In
            // a triangle with weights 0.9 (0-1), 0.5 (1-2) and 0.4 (0-2), the last edge comes up
            // when node 2 is already reached and is skipped.
            if (reached[to]) continue;
            inForest[e] = true;
            reach(to);
        }
    }
    return inForest;
}

std::vector<CPoint> LayoutGraph(std::size_t nodes, std::span<const CWeightedEdge> edges,
                                GraphLayout layout, std::uint64_t seed)
{
    std::vector<CPoint> points;
    if (layout == GraphLayout::None || nodes == 0) return points;
    // These centre points are also the answer when igraph fails, so the caller still gets one
    // point per node.
    points.assign(nodes, {0.5, 0.5});
    const CQuietIgraph quiet;
    const CIgraph graph(nodes, edges);
    CRealMatrix places;
    const auto count = static_cast<igraph_integer_t>(nodes);
    bool done = false;
    if (layout == GraphLayout::FruchtermanReingold) {
        igraph_rng_seed(igraph_rng_default(), seed);
        // Starts from random places, hence the seeding just before: false tells igraph to ignore
        // the contents of `places`. It runs 500 iterations with a starting temperature of
        // sqrt(nodes), and the weights strengthen the attraction along edges.
        done = Succeeded(igraph_layout_fruchterman_reingold(
            graph.Graph(), &places.value, false, 500, std::sqrt(static_cast<double>(nodes)),
            IGRAPH_LAYOUT_GRID, graph.Weights(), nullptr, nullptr, nullptr, nullptr));
    } else {
        // The circle supplies the starting places, which `true` tells the second call to use, so
        // this layout needs no seed. No weights are passed, so distances are counted in edges.
        done = Succeeded(igraph_layout_circle(graph.Graph(), &places.value, igraph_vss_all())) &&
               Succeeded(igraph_layout_kamada_kawai(graph.Graph(), &places.value, true, 50 * count,
                                                    0.0, static_cast<double>(nodes), nullptr,
                                                    nullptr, nullptr, nullptr, nullptr));
    }
    if (!done) return points;
    // Each axis scaled to [0, 1].
    for (int axis = 0; axis < 2; ++axis) {
        // Node 0 exists, because an empty graph returned at the top.
        double low = MATRIX(places.value, 0, axis);
        double high = low;
        for (igraph_integer_t n = 1; n < count; ++n) {
            low = std::min(low, MATRIX(places.value, n, axis));
            high = std::max(high, MATRIX(places.value, n, axis));
        }
        // Places -2, 0 and 6 become 0, 0.25 and 1. The two axes are stretched separately, so the
        // layout's proportions are not kept. If all nodes share one place on an axis, 0.5 avoids
        // dividing by 0.
        for (igraph_integer_t n = 0; n < count; ++n) {
            const double scaled =
                high > low ? (MATRIX(places.value, n, axis) - low) / (high - low) : 0.5;
            (axis == 0 ? points[static_cast<std::size_t>(n)].x
                       : points[static_cast<std::size_t>(n)].y) = scaled;
        }
    }
    return points;
}

// Degrees are counted directly, while the other two measures come from igraph. Both start as
// zeros, which remain if the graph has no edges or if that measure's call fails; one failing does
// not affect the other.
CCentralities Centralities(std::size_t nodes, std::span<const CWeightedEdge> edges)
{
    CCentralities centralities;
    centralities.degree = Degrees(nodes, edges);
    centralities.betweenness.assign(nodes, 0);
    centralities.eigenvector.assign(nodes, 0);
    if (edges.empty()) return centralities;
    const CQuietIgraph quiet;
    const CIgraph graph(nodes, edges);
    const auto count = static_cast<igraph_integer_t>(nodes);
    CRealVector betweenness(count);
    // Without weights, shortest paths are measured in number of edges.
    if (Succeeded(igraph_betweenness(graph.Graph(), &betweenness.value, igraph_vss_all(), false,
                                     nullptr))) {
        for (std::size_t n = 0; n < nodes; ++n)
            centralities.betweenness[n] = VECTOR(betweenness.value)[n];
    }
    CRealVector eigenvector(count);
    igraph_real_t value = 0;
    // The weights count here, and `true` scales the vector so that its largest entry is 1.
    if (Succeeded(igraph_eigenvector_centrality(graph.Graph(), &eigenvector.value, &value, false,
                                                true, graph.Weights(), nullptr))) {
        for (std::size_t n = 0; n < nodes; ++n) {
            // A node without an edge has none; a value of -0 or of rounding below 0 is 0.
            const double v = VECTOR(eigenvector.value)[n];
            // The negated comparison also turns a NaN into 0.
            centralities.eigenvector[n] = centralities.degree[n] == 0 || !(v > 0) ? 0.0 : v;
        }
    }
    return centralities;
}

}  // namespace veldane
