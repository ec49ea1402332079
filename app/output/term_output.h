// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/corpus/corpus_files.h"
#include "app/corpus/corpus_run.h"
#include "app/output/keyword_output.h"
#include "app/query/keyword_query.h"
#include "app/statistics/collocates.h"
#include "app/statistics/cooccurrence_network.h"
#include "report/graph_writer.h"
#include "stats/term_scores.h"

namespace veldane {

// Term scores, collocates and the co-occurrence network of a corpus run, in the formats of the
// front ends without a window (report/ writes each format; this assembles them). No Qt.

// The merged rows of a run and what they view.
struct CRunRows {
    std::vector<CKeywordRow> rows;   // in the counting's order, as CCorpusCounts::Rows
    std::vector<std::string> paths;  // the files analysed, in input order
    bool stopped = false;            // onDone ended the run; the rows are then incomplete
    CCorpusCounts counts;
    std::unique_ptr<CAnalysis> analysis;  // of a run over one file, whose rows it holds
};

// Reads and analyses `files` as AnalyzeCorpus does (with its `onDone`, `onProgress` and
// `onAnalysed`, which sees the counts of several files in no defined order) and returns their
// merged rows, each file's documents numbered among the files analysed. A single file's rows
// are its analysis's counts, without the merge, in the same order. Throws std::bad_alloc.
CRunRows AnalyzeRows(std::span<const CCorpusFile> files, const CCorpusRunOptions& options,
                     const std::function<bool(std::size_t, const CReadResult&)>& onDone,
                     const std::function<void(const CCorpusProgress&)>& onProgress = {},
                     const CAnalysedHook& onAnalysed = {});

// How the rows of a table are chosen and ordered (TableQuery): the display filters and top of
// `filters`, by the numeric column named `sort` in the direction `ascending`, or by
// filters.sort, or by the table's default column.
struct CTableOrder {
    const CKeywordQuery& filters;
    std::string_view sort;
    bool ascending = false;
};

// Hands the term table of a run's rows (TermTable), taken over, in options.format to `sink`, in
// pieces as WriteMeasureOutput makes them; json is {"files": [...], "keywords": [...]} with
// `paths`, the files analysed. The scores are over every row, whatever the filters. False when
// the sink stopped it.
bool WriteTermsOutput(const CKeywordOutputOptions& options, CTableOrder order, LrCount count,
                      std::vector<CKeywordRow> rows, std::span<const std::string> paths,
                      const JsonSink& sink);

// The collocate table of the node of `counts` (taken over the same run) with O >=
// `minCooccurrence`, in options.format; json is {"node": ..., "size": N, "files": [...],
// "keywords": [...]}. nullopt when the run holds no keyword whose text is the node.
std::optional<std::string> CollocatesOutput(const CKeywordOutputOptions& options, CTableOrder order,
                                            const CCollocateCounts& counts,
                                            std::int64_t minCooccurrence, const CRunRows& run);

// The network of the `nodes` most frequent keywords of the run that `filters` select and their
// `edges` strongest pairs over the units of `units` (taken over the same run).
CCooccurrenceNetwork MakeNetwork(const CKeywordQuery& filters, std::size_t nodes, std::size_t edges,
                                 std::span<const CUnitKeywords> units, const CRunRows& run);

// The edges of a network as the graph writers take them.
std::vector<CGraphEdge> GraphEdges(const CCooccurrenceNetwork& network);

}  // namespace veldane
