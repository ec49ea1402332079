// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/query/keyword_query.h"
#include "app/statistics/crosstab.h"
#include "app/statistics/group_counts.h"
#include "app/statistics/measure_result.h"
#include "app/statistics/run.h"

namespace veldane {

// The crosstab run of the front ends: a corpus read with each document's counts, grouped by a
// variable, and its crosstab (CrosstabTable). No Qt.

struct CCrosstabRequest {
    CCorpusSource source;
    CReadingOptions reading;  // its stop words filter the rows shown
    std::string groupBy;      // the variable whose values are the groups
    CrosstabBy by = CrosstabBy::Frequency;
    CKeywordQuery filters;           // the rows that may be shown; its sort and top are not used
    std::size_t top = kCrosstabTop;  // the most frequent rows shown
    // The groups of the source's files when the front end holds their variables (see
    // ReadGroupCounts); else they are made of groupBy.
    std::optional<CDocumentGroups> groups;
};

struct CCrosstabResult {
    // The table (the total row first, then the rows in order; `order` all of them), the layout
    // of text, kind, length and frequency, the sizes of the corpus and the files analysed.
    CMeasureResult measure;
    std::shared_ptr<const CGroupCounts> counts;  // the groups and their sizes
    CrosstabBy by = CrosstabBy::Frequency;
    // What a reader should know of the table, one line each without the program's name (more
    // than kCrosstabManyGroups groups).
    std::vector<std::string> notes;
};

// Reads the corpus of `request` counted by the groups of request.groupBy (ReadGroupCounts) and
// makes its crosstab: the rows that the filters pass, the `top` most frequent, with the measures
// of CrosstabTable. Fails as ReadGroupCounts does, and with Failure when the stop-word file
// cannot be read. Throws std::bad_alloc.
CRunOutcome<CCrosstabResult> RunCrosstab(const CCrosstabRequest& request, IRunObserver& observer,
                                         const CCancelToken* cancel = nullptr);

// The JSON document of a crosstab run (CrosstabJson with its sizes).
std::string CrosstabResultJson(const CCrosstabResult& result);

}  // namespace veldane
