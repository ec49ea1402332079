// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/collocates.h"
#include "app/cooccurrence_network.h"
#include "app/corpus_files.h"
#include "app/corpus_run.h"
#include "app/keyword_output.h"
#include "app/keyword_query.h"
#include "report/graph_writer.h"
#include "stats/term_scores.h"

namespace veldane {

// The outputs of term scores, collocates and the co-occurrence network of a corpus run, in the
// formats of the front ends without a window (report/ writes each format; this assembles them).
// Each renumbers the result's documents when some files were not analysed, as CorpusOutput
// does. No Qt.

// How the rows of a table are chosen and ordered: the display filters of `filters` (its sort
// unused), the column named `sort` (empty: the table's default) in the direction `ascending`
// (unset: measures and numbers descending, text and kind ascending), and filters.top.
struct CTableOrder {
    const CKeywordQuery& filters;
    std::string_view sort;
    std::optional<bool> ascending;
};

// The term table of the run's merged rows (TermTable) in options.format; json is
// {"files": [...], "keywords": [...]}. The scores are over every row, whatever the filters.
std::string TermsOutput(const CKeywordOutputOptions& options, CTableOrder order, LrCount count,
                        std::span<const CCorpusFile> files, CCorpusResult& result);

// The collocate table of the node of `counts` (taken over the same run) with O >=
// `minCooccurrence`, in options.format; json is {"node": ..., "size": N, "files": [...],
// "keywords": [...]}. nullopt when the run holds no keyword whose text is the node.
std::optional<std::string> CollocatesOutput(const CKeywordOutputOptions& options, CTableOrder order,
                                            const CCollocateCounts& counts,
                                            std::int64_t minCooccurrence,
                                            std::span<const CCorpusFile> files,
                                            CCorpusResult& result);

// The network of the `nodes` most frequent keywords that `filters` select and their `edges`
// strongest pairs over the units of `units` (taken over the same run), in `format`.
std::string NetworkOutput(GraphFormat format, const CKeywordQuery& filters, std::size_t nodes,
                          std::size_t edges, std::span<const CUnitKeywords> units,
                          std::span<const CCorpusFile> files, CCorpusResult& result);

// The edges of a network as the graph writers take them.
std::vector<CGraphEdge> GraphEdges(const CCooccurrenceNetwork& network);

}  // namespace veldane
