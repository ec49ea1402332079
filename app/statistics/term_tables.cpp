// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/statistics/term_tables.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "base/background_task.h"
#include "base/large_buffer.h"

namespace veldane {

namespace {

// Tables are filled in parts of at least kRowsPerPart rows, and in no more than kMostParts.
constexpr std::size_t kMostParts = 8;

// After a keyword's own four keys come the numeric columns of TermTable, spelled as there; a
// column renamed in one place must be renamed in the other. The column units is left out because
// it holds text.
constexpr std::string_view kTermSortNames[] = {"text", "kind", "length", "frequency", "lr", "flr"};
// The names from cooccurrence on are the columns of CollocateTable in their order.
constexpr std::string_view kCollocateSortNames[] = {"text",         "kind", "length",  "frequency",
                                                    "cooccurrence", "left", "right",   "mi",
                                                    "mi3",          "t",    "log_dice"};

}  // namespace

// Counts go in with one entry per row in row order, so index r means the same keyword in `rows`,
// in `neighbours` and in the table. Values lie row by row, three to a row: row 2 fills values 6, 7
// and 8.
CMeasureTable TermTable(std::vector<CKeywordRow> rows, LrCount count)
{
    CLargeVector<CTermCount> counts;
    counts.reserve(rows.size());
    for (const CKeywordRow& row : rows) counts.push_back({row.text, row.frequency});
    const CUnitNeighbours neighbours(counts, count);
    CMeasureTable table;
    table.columns = {{.name = "units", .text = true}, {.name = "lr"}, {.name = "flr"}};
    ReserveLarge(table.values, 3 * rows.size());
    // Sized before the fill, so that parts running at the same time write to separate slots and no
    // vector grows under them.
    table.values.resize(3 * rows.size());
    ReserveLarge(table.texts, rows.size());
    table.texts.resize(rows.size());
    const auto fill = [&](std::size_t begin, std::size_t end) {
        for (std::size_t r = begin; r < end; ++r) {
            table.texts[r] = JoinedTermUnits(rows[r].text, neighbours.UnitsAt(r));
            const CTermScore score = neighbours.ScoreAt(r);
            // The slot of the text column units, whose content is in table.texts. It holds no
            // number but keeps the stride at three.
            table.values[3 * r] = std::numeric_limits<double>::quiet_NaN();
            table.values[3 * r + 1] = score.lr;
            table.values[3 * r + 2] = score.flr;
        }
    };
    // A long table's rows in parts (at most eight) at the same time.
    RunOverRanges(rows.size(), PartsFor(rows.size(), kRowsPerPart, kMostParts),
                  [&](std::size_t, std::size_t begin, std::size_t end) { fill(begin, end); });
    // Handed over last, because the fill reads the texts of `rows`.
    table.rows = std::move(rows);
    return table;
}

// Each row appends its seven values in the order of the columns, so the value of column c in row r
// is at 7 * r + c: mi (column 3) of row 1 is at 10. A column added to one list must be added to
// the other at the same place.
CMeasureTable CollocateTable(std::span<const CCollocateRow> collocates)
{
    CMeasureTable table;
    table.columns = {{.name = "cooccurrence", .integer = true},
                     {.name = "left", .integer = true},
                     {.name = "right", .integer = true},
                     {.name = "mi"},
                     {.name = "mi3"},
                     {.name = "t"},
                     {.name = "log_dice"}};
    table.rows.reserve(collocates.size());
    table.values.reserve(table.columns.size() * collocates.size());
    for (const CCollocateRow& c : collocates) {
        table.rows.push_back(c.keyword);
        for (const double value : {static_cast<double>(c.cooccurrence), static_cast<double>(c.left),
                                   static_cast<double>(c.right), c.scores.mi, c.scores.mi3,
                                   c.scores.t, c.scores.logDice})
            table.values.push_back(value);
    }
    return table;
}

std::span<const std::string_view> TermSortNames() noexcept
{
    return kTermSortNames;
}

std::span<const std::string_view> CollocateSortNames() noexcept
{
    return kCollocateSortNames;
}

// Works on a copy of `filters`, so the caller's query keeps its own sort and `within`.
std::optional<CMeasureQuery> TableQuery(const CMeasureTable& table, const CKeywordQuery& filters,
                                        std::string_view sort, bool ascending,
                                        std::string_view defaultSort)
{
    CMeasureQuery query;
    query.filters = filters;
    query.filters.within.reset();
    // No key is added here: the order is left to filters.sort, which the copy still carries.
    if (sort.empty() && filters.sort != KeywordSortKey::None) return query;
    // For a TermTable, "lr" finds column 1 and is accepted, while "units" finds column 0 and is
    // refused as text.
    const std::optional<std::size_t> column = table.ColumnIndex(sort.empty() ? defaultSort : sort);
    if (!column || table.columns[*column].text) return std::nullopt;
    // Cleared so that the column key alone sets the order.
    query.filters.sort = KeywordSortKey::None;
    query.keys.push_back({.column = *column, .ascending = ascending});
    return query;
}

}  // namespace veldane
