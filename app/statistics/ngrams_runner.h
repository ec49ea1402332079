// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "app/query/keyword_query.h"
#include "app/statistics/measure_result.h"
#include "app/statistics/ngrams.h"
#include "app/statistics/run.h"

namespace veldane {

// The n-grams of a corpus as one run: each worker counting the n-grams of its documents while
// their analyses are at hand, the counts merged, and the table with its rows chosen and
// ordered. No Qt.

struct CNgramsRequest {
    CCorpusSource source;
    CReadingOptions reading;  // reading.tokens: what the n-grams are made of
    std::size_t minN = 2;     // the n-grams of minN to maxN tokens, 1 <= minN <= maxN <= 10
    std::size_t maxN = 2;
    // The rows shown (their filters test the joined text) and their top; the runner prepares
    // it. Its sort orders by text, frequency or documents, ties in the table's order.
    CKeywordQuery filters;
    std::string sort;  // "n", or empty: filters.sort, else frequency
    bool ascending = false;
    // The table's rows made as they are written (CMeasureTable::rowSource) when filters test
    // nothing and the order is by frequency, so that the rows and their texts are never held
    // all at once; else, and when false, the whole table. For a front end that only writes it.
    bool rowsWhenWritten = false;
};

// The sort keys of n-grams: text, n, frequency and documents.
std::span<const std::string_view> NgramSortNames() noexcept;

// Lists, reads and analyses the request's documents (files or texts) and makes the table of
// their n-grams (CNgramCounts::Table): rows in the order of their first occurrences in the
// corpus, with the layout frequency and documents and the column n; order holds the rows that
// filters, sort and top choose, by frequency descending by default (ties by first occurrence);
// sizes are those of the tokens (their occurrences, distinct texts and the documents counted);
// jsonHead is "files" and "sizes"; with request.rowsWhenWritten the table may be a row source
// instead (the same rows, written the same). Fails with RunErrorKind::Usage for n outside
// 1 <= minN <= maxN <= 10; Failure with the read failure of a stop-word file that cannot be read;
// Input for a path or file that cannot be listed or read (unless reading.keepGoing); Cancelled when
// the token was set. Throws std::bad_alloc.
CRunOutcome<CMeasureResult> RunNgrams(const CNgramsRequest& request, IRunObserver& observer,
                                      const CCancelToken* cancel = nullptr);

}  // namespace veldane
