// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/statistics/network_runner.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/corpus/corpus_rows.h"
#include "app/statistics/document_runs.h"
#include "text/normalization.h"

namespace veldane {

namespace {

// Builds a keyword co-occurrence network from a request and measures the graph it makes.
// RunNetwork prepares the filters, lists the documents and then takes one of two paths: a single
// document is analysed whole, while several leave their units in one partial per worker, which are
// joined once the nodes are chosen. MeasureNetwork then trims the edges and nodes and fills in the
// measures, so it must run last and only on a run without error. The name tables serve both the
// lists of names and the parsers.
constexpr std::string_view kCoefficientNames[] = {"jaccard", "dice", "simpson", "cosine"};
// Paired with the names by index, so an entry added or moved in one array must be added or moved
// in the other; the order is not checked by the compiler.
constexpr CooccurrenceCoefficient kCoefficients[] = {
    CooccurrenceCoefficient::Jaccard, CooccurrenceCoefficient::Dice,
    CooccurrenceCoefficient::Simpson, CooccurrenceCoefficient::Cosine};
constexpr std::string_view kCommunityNames[] = {"fast-greedy", "walktrap",         "louvain",
                                                "leiden",      "edge-betweenness", "none"};
constexpr CommunityMethod kCommunityMethods[] = {
    CommunityMethod::FastGreedy, CommunityMethod::Walktrap,        CommunityMethod::Louvain,
    CommunityMethod::Leiden,     CommunityMethod::EdgeBetweenness, CommunityMethod::None};
constexpr std::string_view kLayoutNames[] = {"fr", "kk", "none"};
constexpr GraphLayout kLayouts[] = {GraphLayout::FruchtermanReingold, GraphLayout::KamadaKawai,
                                    GraphLayout::None};

// Both arrays share one Count, so tables of different lengths do not compile. The match is exact
// and case-sensitive: "dice" is found at index 1 and gives the value at index 1, while "Dice"
// gives nullopt.
template <typename Value, std::size_t Count>
std::optional<Value> Named(const std::string_view (&names)[Count], const Value (&values)[Count],
                           std::string_view name) noexcept
{
    for (std::size_t i = 0; i < Count; ++i)
        if (names[i] == name) return values[i];
    return std::nullopt;
}

// The edges of a network as the graph writers take them.
std::vector<CGraphEdge> GraphEdges(const CCooccurrenceNetwork& network)
{
    std::vector<CGraphEdge> edges;
    edges.reserve(network.edges.size());
    // The order of the network's edges is kept, because MeasureNetwork addresses both lists by the
    // same index. The mst mark is not set here but there.
    for (const CCooccurrenceEdge& edge : network.edges)
        edges.push_back({edge.source, edge.target, edge.weight, edge.both});
    return edges;
}

// The network of the `nodes` most frequent keywords of the run that `filters` select and the
// pairs that `edges` chooses over the units of `units` (taken over the same run).
CCooccurrenceNetwork MakeNetwork(const CKeywordQuery& filters, std::size_t nodes,
                                 const CEdgeChoice& edges, std::span<const CUnitKeywords> units,
                                 const CRunRows& run)
{
    return BuildNetwork(NetworkNodes(run.rows, filters, nodes), units, edges);
}

// A value rounded to 6 decimals, as the writers print it, so that every front end gives the
// same number and the last bits of a machine's arithmetic do not show.
double Rounded(double value) noexcept
{
    // For example 0.12345678 becomes 123456.78, rounds to 123457 and gives 0.123457.
    const double rounded = std::round(value * 1e6) / 1e6;
    // A small negative value such as -0.0000001 rounds to minus zero, which compares equal to 0
    // and is replaced, so that no "-0" is printed.
    return rounded == 0 ? 0.0 : rounded;
}

// The spanning forest, the edges and nodes kept, and the measures of the graph they make.
void MeasureNetwork(const CNetworkRequest& request, CNetworkResult& result)
{
    // A reference into the result: the trimming below changes the network that the caller
    // receives.
    CCooccurrenceNetwork& network = result.network;
    std::vector<CWeightedEdge> weighted;
    weighted.reserve(network.edges.size());
    for (const CCooccurrenceEdge& edge : network.edges)
        weighted.push_back({edge.source, edge.target, edge.weight});
    // One flag for each edge, in the order of `weighted`, which is also that of network.edges and
    // result.edges.
    const std::vector<bool> forest = MinimumSpanningForest(network.nodes.size(), weighted);
    result.edges = GraphEdges(network);
    for (std::size_t e = 0; e < forest.size(); ++e) result.edges[e].mst = forest[e];
    if (request.mstOnly) {
        // The forest's edges are moved to the front in place. `kept` never passes `e`, so no edge
        // is overwritten before it is read: with flags 1, 0, 1 the edge 2 goes to place 1 and two
        // edges remain.
        std::size_t kept = 0;
        for (std::size_t e = 0; e < forest.size(); ++e) {
            if (!forest[e]) continue;
            network.edges[kept] = network.edges[e];
            result.edges[kept] = result.edges[e];
            weighted[kept] = weighted[e];
            ++kept;
        }
        // The three lists are cut to the same length, as the code below still walks them by one
        // index.
        network.edges.resize(kept);
        result.edges.resize(kept);
        weighted.resize(kept);
    }
    if (request.dropIsolated) {
        // The nodes with an edge, renumbered in their order.
        constexpr std::uint32_t kDropped = 0xFFFFFFFF;
        std::vector<std::uint32_t> number(network.nodes.size(), kDropped);
        // Zero only marks a node as used here; its real number is given in the next loop.
        for (const CWeightedEdge& edge : weighted) number[edge.source] = number[edge.target] = 0;
        std::uint32_t next = 0;
        std::vector<CKeywordRow> nodes;
        // With four nodes and the single edge 1-3, node 1 becomes 0, node 3 becomes 1, and the
        // edge is rewritten below as 0-1.
        for (std::size_t n = 0; n < number.size(); ++n) {
            if (number[n] == kDropped) continue;
            number[n] = next++;
            nodes.push_back(std::move(network.nodes[n]));
        }
        network.nodes = std::move(nodes);
        // The ends are node indices held in three copies, and all must follow the new numbering,
        // or they would point at the wrong node or past the last one. No end can be kDropped,
        // since the marks came from these same edges.
        for (std::size_t e = 0; e < weighted.size(); ++e) {
            for (auto* ends :
                 {&network.edges[e].source, &result.edges[e].source, &weighted[e].source}) {
                *ends = number[*ends];
            }
            for (auto* ends :
                 {&network.edges[e].target, &result.edges[e].target, &weighted[e].target}) {
                *ends = number[*ends];
            }
        }
    }
    // Taken after the nodes are dropped, so that it agrees with the renumbered ends in `weighted`.
    const std::size_t nodes = network.nodes.size();
    CGraphMeasures& measures = result.measures;
    measures.communities = request.communities != CommunityMethod::None;
    measures.layout = request.layout != GraphLayout::None;
    measures.nodes.assign(nodes, {});
    if (measures.communities) {
        const CCommunities communities =
            FindCommunities(nodes, weighted, request.communities, request.seed);
        for (std::size_t n = 0; n < nodes; ++n)
            measures.nodes[n].community = communities.community[n];
        measures.modularity = communities.modularity;
        // Noted only when communities were asked for; a request with None gets no note for an
        // empty graph.
        if (weighted.empty()) result.notes.push_back("the network has no edge: no communities");
    }
    if (measures.layout) {
        const std::vector<CPoint> points =
            LayoutGraph(nodes, weighted, request.layout, request.seed);
        for (std::size_t n = 0; n < nodes; ++n) {
            measures.nodes[n].x = Rounded(points[n].x);
            measures.nodes[n].y = Rounded(points[n].y);
        }
    }
    // Computed whatever the request asks, unlike the communities and the layout.
    const CCentralities centralities = Centralities(nodes, weighted);
    for (std::size_t n = 0; n < nodes; ++n) {
        measures.nodes[n].degree = centralities.degree[n];
        measures.nodes[n].betweenness = centralities.betweenness[n];
        measures.nodes[n].eigenvector = Rounded(centralities.eigenvector[n]);
    }
}

}  // namespace

std::span<const std::string_view> CooccurrenceCoefficientNames() noexcept
{
    // The span views a constant array of static duration, so it stays valid after the call.
    return kCoefficientNames;
}

std::optional<CooccurrenceCoefficient> ParseCooccurrenceCoefficient(std::string_view name) noexcept
{
    return Named(kCoefficientNames, kCoefficients, name);
}

std::span<const std::string_view> CommunityMethodNames() noexcept
{
    return kCommunityNames;
}

std::optional<CommunityMethod> ParseCommunityMethod(std::string_view name) noexcept
{
    return Named(kCommunityNames, kCommunityMethods, name);
}

std::span<const std::string_view> GraphLayoutNames() noexcept
{
    return kLayoutNames;
}

std::optional<GraphLayout> ParseGraphLayout(std::string_view name) noexcept
{
    return Named(kLayoutNames, kLayouts, name);
}

CRunOutcome<CNetworkResult> RunNetwork(const CNetworkRequest& request, IRunObserver& observer,
                                       const CCancelToken* cancel)
{
    CRunOutcome<CNetworkResult> outcome;
    // The request is const, so the query is prepared on a copy; the nodes must be chosen with this
    // copy, not with request.filters.
    CKeywordQuery filters = request.filters;
    CStopWords stopWords;
    outcome.error = PrepareQuery(filters, request.reading, stopWords);
    if (!outcome.Ok()) return outcome;
    // Null means that the documents are read from files; the branches below test this pointer to
    // tell the two kinds of source apart.
    const std::vector<std::u16string>* texts =
        request.source.texts ? &*request.source.texts : nullptr;
    // A single text passes without rows, because its rows are made from its own analysis below.
    if (texts != nullptr && texts->size() > 1 && !request.rows) {
        outcome.error = {RunErrorKind::Usage, "the network of texts needs their merged rows"};
        return outcome;
    }
    CSourceFiles listed = ListSourceFiles(request.source, request.reading, observer);
    if (listed.error.kind != RunErrorKind::None) {
        outcome.error = std::move(listed.error);
        return outcome;
    }
    std::vector<CCorpusFile> files = std::move(listed.files);
    // One entry for each text, so that the number of files chooses the branch below for texts as
    // well.
    if (texts != nullptr) files.resize(texts->size());
    const CAnalysisOptions analysis{.tokens = request.reading.tokens,
                                    .keepOccurrences = false,
                                    .makeSegmentedText = false,
                                    .keepPositions = true};
    CRunReporter reporter(files, request.reading, observer, cancel);
    const CEdgeChoice edges{request.coefficient, request.edges, request.minWeight};
    CNetworkResult result;
    // Rows given with the request are not used for a single document. An empty list takes the
    // other branch.
    if (files.size() == 1) {
        // One document: its rows are known with its analysis, so only the nodes' occurrences
        // are read.
        auto run = std::make_shared<CRunRows>();
        if (texts != nullptr) {
            // A copy, since normalization changes the text in place and the request's own must
            // stay as it is.
            std::u16string text = texts->front();
            static_cast<void>(Normalize(text, request.reading.normalization));
            run->analysis = std::make_unique<CAnalysis>(AnalyzeText(std::move(text), analysis));
            for (const CKeywordCount& count : run->analysis->Counts())
                run->rows.push_back({count.text, count.kind, count.frequency, 1, {}});
            static_cast<void>(reporter.OnDone()(0, {}));
        } else {
            *run = AnalyzeRows(files, CorpusRunOptions(request.reading, analysis),
                               reporter.OnDone(), reporter.OnProgress());
        }
        // Without an analysis the network stays empty and the corpus counts 0 documents.
        if (run->analysis) {
            result.network = BuildNetworkOfAnalysis(*run->analysis, run->rows, filters,
                                                    request.nodes, edges, request.unit);
        }
        result.paths = run->paths;
        result.sizes.corpus = SizesOfRows(run->rows, run->analysis ? 1 : 0);
        // The nodes' texts view what `run` owns, so it is handed over to live as long as the
        // result.
        result.storage = std::move(run);
    } else {
        // Each worker keeps which keywords each unit of its documents holds; the nodes are
        // known only once the counts are merged.
        std::vector<CUnitKeywords> partials(DocumentWorkers(request.reading, texts != nullptr),
                                            CUnitKeywords(request.unit));
        // Each call writes only to its own worker's partial, so workers running at once need no
        // lock. The worker number must be below the count that DocumentWorkers gave.
        const CAnalysedHook keep = [&partials](std::size_t, unsigned worker,
                                               const CAnalysis& document) {
            partials[worker].AddDocument(document);
        };
        if (request.rows) {
            AnalyzeDocuments(files, texts, request.reading, analysis, reporter, keep);
            if (texts == nullptr) {
                for (const CCorpusFile& file : files) result.paths.push_back(file.path);
            }
            // After an error the partials may cover only some of the documents, so no network is
            // made of them.
            if (reporter.Error().kind == RunErrorKind::None) {
                result.network = BuildNetwork(NetworkNodes(*request.rows, filters, request.nodes),
                                              partials, edges);
            }
            result.sizes.corpus =
                SizesOfRows(*request.rows, static_cast<std::int64_t>(files.size()));
        } else {
            // One pass gives both the merged rows and, through `keep`, the units; the nodes can be
            // chosen only when it has ended.
            auto run = std::make_shared<CRunRows>(
                AnalyzeRows(files, CorpusRunOptions(request.reading, analysis), reporter.OnDone(),
                            reporter.OnProgress(), keep));
            if (reporter.Error().kind == RunErrorKind::None)
                result.network = MakeNetwork(filters, request.nodes, edges, partials, *run);
            result.paths = run->paths;
            result.sizes.corpus =
                SizesOfRows(run->rows, static_cast<std::int64_t>(result.paths.size()));
            result.storage = std::move(run);
        }
    }
    outcome.error = reporter.Error();
    // Taken before the error is tested, so that a failed run also hands its failures to the
    // caller.
    outcome.failures = reporter.TakeFailures();
    if (!outcome.Ok()) return outcome;
    MeasureNetwork(request, result);
    outcome.result = std::move(result);
    return outcome;
}

}  // namespace veldane
