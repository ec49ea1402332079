// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/statistics/network_runner.h"

#include <utility>

#include "app/corpus/corpus_rows.h"
#include "app/statistics/document_runs.h"
#include "text/normalization.h"

namespace veldane {

namespace {

// The edges of a network as the graph writers take them.
std::vector<CGraphEdge> GraphEdges(const CCooccurrenceNetwork& network)
{
    std::vector<CGraphEdge> edges;
    edges.reserve(network.edges.size());
    for (const CCooccurrenceEdge& edge : network.edges)
        edges.push_back({edge.source, edge.target, edge.jaccard, edge.both});
    return edges;
}

// The network of the `nodes` most frequent keywords of the run that `filters` select and their
// `edges` strongest pairs over the units of `units` (taken over the same run).
CCooccurrenceNetwork MakeNetwork(const CKeywordQuery& filters, std::size_t nodes, std::size_t edges,
                                 std::span<const CUnitKeywords> units, const CRunRows& run)
{
    return BuildNetwork(NetworkNodes(run.rows, filters, nodes), units, edges);
}

}  // namespace

CRunOutcome<CNetworkResult> RunNetwork(const CNetworkRequest& request, IRunObserver& observer,
                                       const CCancelToken* cancel)
{
    CRunOutcome<CNetworkResult> outcome;
    CKeywordQuery filters = request.filters;
    CStopWords stopWords;
    outcome.error = PrepareQuery(filters, request.reading, stopWords);
    if (!outcome.Ok()) return outcome;
    const std::vector<std::u16string>* texts =
        request.source.texts ? &*request.source.texts : nullptr;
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
    if (texts != nullptr) files.resize(texts->size());
    const CAnalysisOptions analysis{.tokens = request.reading.tokens,
                                    .keepOccurrences = false,
                                    .makeSegmentedText = false,
                                    .keepPositions = true};
    CRunReporter reporter(files, request.reading, observer, cancel);
    CNetworkResult result;
    if (files.size() == 1) {
        // One document: its rows are known with its analysis, so only the nodes' occurrences
        // are read.
        auto run = std::make_shared<CRunRows>();
        if (texts != nullptr) {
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
        if (run->analysis) {
            result.network = BuildNetworkOfAnalysis(*run->analysis, run->rows, filters,
                                                    request.nodes, request.edges, request.unit);
        }
        result.paths = run->paths;
        result.sizes.corpus = SizesOfRows(run->rows, run->analysis ? 1 : 0);
        result.storage = std::move(run);
    } else {
        // Each worker keeps which keywords each unit of its documents holds; the nodes are
        // known only once the counts are merged.
        std::vector<CUnitKeywords> partials(DocumentWorkers(request.reading, texts != nullptr),
                                            CUnitKeywords(request.unit));
        const CAnalysedHook keep = [&partials](std::size_t, unsigned worker,
                                               const CAnalysis& document) {
            partials[worker].AddDocument(document);
        };
        if (request.rows) {
            AnalyzeDocuments(files, texts, request.reading, analysis, reporter, keep);
            if (texts == nullptr) {
                for (const CCorpusFile& file : files) result.paths.push_back(file.path);
            }
            if (reporter.Error().kind == RunErrorKind::None) {
                result.network = BuildNetwork(NetworkNodes(*request.rows, filters, request.nodes),
                                              partials, request.edges);
            }
            result.sizes.corpus =
                SizesOfRows(*request.rows, static_cast<std::int64_t>(files.size()));
        } else {
            auto run = std::make_shared<CRunRows>(
                AnalyzeRows(files, CorpusRunOptions(request.reading, analysis), reporter.OnDone(),
                            reporter.OnProgress(), keep));
            if (reporter.Error().kind == RunErrorKind::None)
                result.network = MakeNetwork(filters, request.nodes, request.edges, partials, *run);
            result.paths = run->paths;
            result.sizes.corpus =
                SizesOfRows(run->rows, static_cast<std::int64_t>(result.paths.size()));
            result.storage = std::move(run);
        }
    }
    outcome.error = reporter.Error();
    outcome.failures = reporter.TakeFailures();
    if (!outcome.Ok()) return outcome;
    result.edges = GraphEdges(result.network);
    outcome.result = std::move(result);
    return outcome;
}

}  // namespace veldane
