// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/corpus/corpus.h"
#include "app/statistics/measure_result.h"
#include "app/statistics/run.h"
#include "stats/term_scores.h"

namespace veldane {

// The term scores of a corpus (Nakagawa & Mori's LR and FLR of each keyword over the units it
// is made of) as the front ends without a window give them. No Qt.

struct CTermsRequest {
    CCorpusSource source;       // read when `corpus` is null
    CCorpus* corpus = nullptr;  // not owned; a corpus already analysed, in place of `source`
    CReadingOptions reading;
    LrCount count = LrCount::Token;
    // The display filters and the top of the rows shown; its stop words and search are made
    // ready by the runner (PrepareQuery).
    CKeywordQuery filters;
    // The numeric column the rows are ordered by (TermSortNames); empty: filters.sort when it
    // has one, else flr. A name of no numeric column orders by flr.
    std::string sort;
    bool ascending = false;
    // Takes the analysis of a run over one file, which the rows view, when given (the command
    // line keeps it to the exit); else the result's storage keeps it.
    std::function<void(std::unique_ptr<CAnalysis>)> keepAnalysis;
};

// Runs the term scores as `request` says: the corpus's files read and analysed (AnalyzeRows),
// or the corpus's rows, their scores over every row whatever the filters (TermTable), the
// rows shown in their order, and the JSON head {"files": [...]} with the files analysed.
// Fails with Failure for a stop-word file that cannot be read, Input when a file cannot be
// listed or read without keepGoing, Cancelled when the token was set. Throws std::bad_alloc.
CRunOutcome<CMeasureResult> RunTerms(const CTermsRequest& request, IRunObserver& observer,
                                     const CCancelToken* cancel = nullptr);

}  // namespace veldane
