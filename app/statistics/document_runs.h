// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <span>
#include <string>
#include <vector>

#include "app/corpus/corpus_run.h"
#include "app/statistics/run.h"

namespace veldane {

// The documents of a run read and analysed for a statistic that looks at each analysis and
// keeps nothing else of it (the windows of collocates, the units of a network), for runners
// whose front end holds the merged rows already. No Qt.

// Reads and analyses `files` (as reading says, each analysis keeping `analysis`), or, when
// `texts` is given, each of the texts (normalised as reading says) on the same workers, and
// calls `hook` with each analysis as AnalyzeCorpus's onAnalysed does. Each
// document's outcome goes to `reporter` (made over `files`, or over as many files as there are
// texts), which may stop the run. The number of workers that `hook` sees is Workers().
// Throws std::bad_alloc.
void AnalyzeDocuments(std::span<const CCorpusFile> files, const std::vector<std::u16string>* texts,
                      const CReadingOptions& reading, CAnalysisOptions analysis,
                      CRunReporter& reporter, const CAnalysedHook& hook);

// The workers of AnalyzeDocuments: those of the run's options, for files and texts alike.
unsigned DocumentWorkers(const CReadingOptions& reading, bool texts);

}  // namespace veldane
