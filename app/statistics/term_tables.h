// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "app/query/measure_query.h"
#include "app/statistics/collocates.h"
#include "report/measure_table.h"
#include "stats/term_scores.h"

namespace veldane {

// The tables of term scores and of collocates as the reports print them (measure tables), and
// the names by which their rows are sorted. No Qt.

// The merged rows with their term scores over the rows themselves: the columns units (the
// units joined with a space), lr and flr.
CMeasureTable TermTable(std::vector<CKeywordRow> rows, LrCount count);

// The collocates with the columns cooccurrence, left, right, mi, mi3, t and log_dice.
CMeasureTable CollocateTable(std::span<const CCollocateRow> collocates);

// The keys that --sort takes for each table: text, kind, length and frequency (a keyword's own
// keys), then the table's numeric columns; by default terms sort by flr and collocates by
// log_dice.
std::span<const std::string_view> TermSortNames() noexcept;
std::span<const std::string_view> CollocateSortNames() noexcept;
inline constexpr std::string_view kTermDefaultSort = "flr";
inline constexpr std::string_view kCollocateDefaultSort = "log_dice";

// The query of `table`'s rows: `filters`, sorted by the numeric column named `sort` in the
// direction `ascending` (descending when false), stable, and cut to filters.top; with an empty
// `sort`, by filters.sort when it has one (a keyword's own key, in filters.ascending), else by
// the column `defaultSort`. nullopt when `sort` names no numeric column of the table.
std::optional<CMeasureQuery> TableQuery(const CMeasureTable& table, const CKeywordQuery& filters,
                                        std::string_view sort, bool ascending,
                                        std::string_view defaultSort);

}  // namespace veldane
