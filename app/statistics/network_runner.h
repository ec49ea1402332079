// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/query/keyword_query.h"
#include "app/statistics/cooccurrence_network.h"
#include "app/statistics/corpus_sizes.h"
#include "app/statistics/run.h"
#include "report/graph_writer.h"
#include "report/keyword_row.h"
#include "stats/cooccurrence.h"
#include "stats/graph_measures.h"

namespace veldane {

// The co-occurrence network of a corpus as one run: of one document, from its analysis alone
// (only the nodes' occurrences are read); of several, each worker keeping which keywords each
// unit of its documents holds, the nodes chosen once the counts are merged; then the measures
// of the graph of the edges kept: the minimum spanning forest, the communities, a layout and
// the centralities. No Qt.

// "jaccard", "dice", "simpson", "cosine".
std::span<const std::string_view> CooccurrenceCoefficientNames() noexcept;
// The coefficient named exactly by `name`; nullopt for any other text.
std::optional<CooccurrenceCoefficient> ParseCooccurrenceCoefficient(std::string_view name) noexcept;

// "fast-greedy", "walktrap", "louvain", "leiden", "edge-betweenness", "none".
std::span<const std::string_view> CommunityMethodNames() noexcept;
// The community method named exactly by `name`; nullopt for any other text.
std::optional<CommunityMethod> ParseCommunityMethod(std::string_view name) noexcept;

// "fr", "kk", "none".
std::span<const std::string_view> GraphLayoutNames() noexcept;
// The layout named exactly by `name`; nullopt for any other text.
std::optional<GraphLayout> ParseGraphLayout(std::string_view name) noexcept;

struct CNetworkRequest {
    CCorpusSource source;
    CReadingOptions reading;
    CKeywordQuery filters;  // the keywords that may be nodes (its sort and top are not used)
    std::size_t nodes = 100;
    std::size_t edges = 60;
    CooccurrenceUnit unit = CooccurrenceUnit::Line;
    CooccurrenceCoefficient coefficient = CooccurrenceCoefficient::Jaccard;
    std::optional<double> minWeight;  // the edges of at least this weight, in place of `edges`
    CommunityMethod communities = CommunityMethod::FastGreedy;
    GraphLayout layout = GraphLayout::FruchtermanReingold;
    std::uint64_t seed = 1;     // of Louvain, Leiden and Fruchterman-Reingold
    bool mstOnly = false;       // keep the edges of the minimum spanning forest alone
    bool dropIsolated = false;  // leave out the nodes without a kept edge
    // The merged rows of the source's documents, when the front end holds them (a Corpus):
    // several documents are then read only for their units. They must outlive the result.
    // Texts, but for one, need them.
    std::optional<std::span<const CKeywordRow>> rows;
};

struct CNetworkResult {
    CCooccurrenceNetwork network;
    std::vector<CGraphEdge> edges;  // network's edges as the graph writers take them, with mst
    // Each node's community, place and centralities, the modularity; communities and layout
    // set as the request asks, mst left to the front end.
    CGraphMeasures measures;
    std::vector<std::string> notes;  // one line each, such as for a network with no edge
    std::vector<std::string> paths;  // the files analysed, in input order
    CStatisticSizes sizes;           // of the corpus whose units were read
    // Owns what the nodes' texts view (an analysis or merged counts), unless the request's rows
    // do.
    std::shared_ptr<const void> storage;
};

// Lists, reads and analyses the request's documents and makes their network: the `nodes` most
// frequent keywords that filters select and their `edges` strongest pairs over the units by the
// coefficient (or those of at least minWeight), BuildNetworkOfAnalysis for one document,
// BuildNetwork of the merged rows for several, which give the same graph. Then each edge's
// place in the minimum spanning forest on 1 - weight; with mstOnly the forest's edges alone;
// with dropIsolated the nodes that have an edge alone (in their order); and on the edges left,
// the communities (none and a note when no edge is left), the layout with places rounded to
// 6 decimals, and the centralities (eigenvector rounded to 6 decimals). Fails with
// RunErrorKind::Failure and the read failure of a stop-word file that cannot be read, Usage for
// several texts without rows, Input for a path or file that cannot be listed or read (unless
// reading.keepGoing), Cancelled when the token was set. Throws std::bad_alloc.
CRunOutcome<CNetworkResult> RunNetwork(const CNetworkRequest& request, IRunObserver& observer,
                                       const CCancelToken* cancel = nullptr);

}  // namespace veldane
