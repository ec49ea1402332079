// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "app/query/keyword_query.h"
#include "report/measure_table.h"

namespace veldane {

// Which rows of a table of keyword rows with measure columns (report/measure_table.h) a front
// end prints, and in what order: the display filters of keyword lists, then a sort by measure
// columns, then a cut after the first rows. No Qt.

// One key of a sort by a measure column.
struct CMeasureSortKey {
    std::size_t column = 0;  // an index into the table's columns
    bool ascending = false;  // else descending, the default of measures
    // Compares only whether the value is above 0: rows above 0 before the others (after them
    // when ascending), as a keyword list puts its positive keywords first.
    bool positive = false;
};

// Every part is optional.
struct CMeasureQuery {
    // The display filters (search with its match mode, lengths, frequencies, documents, kinds,
    // stop words) and the cut (top). Its sort orders the rows only when `keys` is empty.
    CKeywordQuery filters;
    std::vector<CMeasureSortKey> keys;  // the first key first; later keys break its ties
};

// The indices of the rows of `table` that pass the display filters of `filters` (its sort,
// top and `within` unused), in the table's order.
std::vector<std::uint32_t> FilterMeasureRows(const CMeasureTable& table,
                                             const CKeywordQuery& filters);

// Sorts `selected` (indices into table.rows) by `keys` and cuts it to its first `top` rows. The
// sort is stable: rows that every key finds equal keep their order in `selected`. A NaN (an
// empty measure) sorts after every number in either direction; NaNs are equal.
void OrderMeasureRows(std::vector<std::uint32_t>& selected, const CMeasureTable& table,
                      std::span<const CMeasureSortKey> keys, std::optional<std::size_t> top);

// The rows that `query` selects, in its order: FilterMeasureRows, then OrderMeasureRows by its
// keys and filters.top; without keys, SelectKeywords of the rows with filters as they are (its
// sort by text, kind, length, frequency or documents, and its top).
std::vector<std::uint32_t> SelectMeasureRows(const CMeasureTable& table,
                                             const CMeasureQuery& query);

}  // namespace veldane
