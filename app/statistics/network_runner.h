// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/query/keyword_query.h"
#include "app/statistics/cooccurrence_network.h"
#include "app/statistics/corpus_sizes.h"
#include "app/statistics/run.h"
#include "report/graph_writer.h"
#include "report/keyword_row.h"

namespace veldane {

// The co-occurrence network of a corpus as one run: of one document, from its analysis alone
// (only the nodes' occurrences are read); of several, each worker keeping which keywords each
// unit of its documents holds, the nodes chosen once the counts are merged. No Qt.

struct CNetworkRequest {
    CCorpusSource source;
    CReadingOptions reading;
    CKeywordQuery filters;  // the keywords that may be nodes (its sort and top are not used)
    std::size_t nodes = 100;
    std::size_t edges = 60;
    CooccurrenceUnit unit = CooccurrenceUnit::Line;
    // The merged rows of the source's documents, when the front end holds them (a Corpus):
    // several documents are then read only for their units. They must outlive the result.
    // Texts, but for one, need them.
    std::optional<std::span<const CKeywordRow>> rows;
};

struct CNetworkResult {
    CCooccurrenceNetwork network;
    std::vector<CGraphEdge> edges;   // network's edges as the graph writers take them
    std::vector<std::string> paths;  // the files analysed, in input order
    CStatisticSizes sizes;           // of the corpus whose units were read
    // Owns what the nodes' texts view (an analysis or merged counts), unless the request's rows
    // do.
    std::shared_ptr<const void> storage;
};

// Lists, reads and analyses the request's documents and makes their network: the `nodes` most
// frequent keywords that filters select and their `edges` strongest pairs over the units
// (BuildNetworkOfAnalysis for one document, BuildNetwork of the merged rows for several, which
// give the same graph). Fails with RunErrorKind::Failure and the read failure of a stop-word
// file that cannot be read, Usage for several texts without rows, Input for a path or file
// that cannot be listed or read (unless reading.keepGoing), Cancelled when the token was set.
// Throws std::bad_alloc.
CRunOutcome<CNetworkResult> RunNetwork(const CNetworkRequest& request, IRunObserver& observer,
                                       const CCancelToken* cancel = nullptr);

}  // namespace veldane
