// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/corpus/corpus_counts.h"
#include "app/corpus/corpus_files.h"
#include "app/corpus/corpus_run.h"
#include "engine/keyword_analyzer.h"
#include "report/keyword_row.h"

namespace veldane {

// The merged keyword rows of a run over files, for the statistics that score the rows
// themselves (terms, collocates, the network). No Qt.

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

}  // namespace veldane
