// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "app/query/keyword_query.h"
#include "app/statistics/measure_result.h"
#include "app/statistics/run.h"
#include "report/keyword_row.h"

namespace veldane {

// The collocates of a node keyword over a corpus as one run: the node normalised as the texts
// are, each worker counting the windows of its documents while their analyses are at hand,
// the counts merged, and the table of collocates with its rows chosen and ordered. No Qt.

struct CCollocatesRequest {
    CCorpusSource source;
    CReadingOptions reading;
    std::u16string node;  // as given; the runner normalises it to reading.normalization
    std::size_t left = 5;
    std::size_t right = 5;
    std::int64_t minCooccurrence = 1;  // 0: every keyword, those never in a window too
    CKeywordQuery filters;             // the rows shown and their top; the runner prepares it
    std::string sort;                  // a numeric column; empty: filters.sort, else log_dice
    bool ascending = false;
    // The merged rows of the source's documents, when the front end holds them (a Corpus):
    // the documents are then read only for the windows. They must outlive the result, which
    // then keeps no storage of its own. Texts need them.
    std::optional<std::span<const CKeywordRow>> rows;
};

// Lists, reads and analyses the request's documents and makes their table of collocates
// (CollocateRows, CollocateTable): order holds the rows that filters, sort and top choose
// (by log_dice descending by default); jsonHead is "node", "size" (the corpus size N) and
// "files". Fails with RunErrorKind::Failure and NoKeywordMessage when no keyword of the
// corpus is the node, or with the read failure of a stop-word file that cannot be read;
// Usage for texts without rows; Input for a path or file that cannot be listed or read
// (unless reading.keepGoing); Cancelled when the token was set. Throws std::bad_alloc.
CRunOutcome<CMeasureResult> RunCollocates(const CCollocatesRequest& request, IRunObserver& observer,
                                          const CCancelToken* cancel = nullptr);

}  // namespace veldane
