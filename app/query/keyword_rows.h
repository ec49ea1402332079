// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <vector>

#include "app/query/keyword_query.h"
#include "engine/keyword_analyzer.h"
#include "report/keyword_row.h"

namespace veldane {

// Rows of keywords as the reports print them, and the positions that they view.
struct CKeywordRowSet {
    std::vector<CKeywordRow> rows;
    std::vector<std::vector<CDocumentPosition>> positions;  // storage of the rows' positions
};

// The keywords of one analysis (one document, number 0) that `query` selects, as rows in the
// query's order, each in 1 document; with `positions` (the analysis must keep occurrences or
// positions) each with its positions in text order. The rows view the analysis's texts: they stay
// valid while the analysis lives, and the set may move. Throws std::bad_alloc.
CKeywordRowSet SelectKeywordRows(const CAnalysis& analysis, const CKeywordQuery& query,
                                 bool positions);

}  // namespace veldane
