// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/measure_query.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace veldane {

namespace {

// -1, 0 or 1 as `a` sorts before, with or after `b` by `key`.
int Compare(double a, double b, const CMeasureSortKey& key) noexcept
{
    // NaN stands for an empty cell. It must be handled before any `<` or `==`, since NaN compares
    // false with every number and would leave the sort without a consistent order.
    const bool aEmpty = std::isnan(a);
    const bool bEmpty = std::isnan(b);
    // Returned before the direction is read, so empty cells come last both ascending and
    // descending; two empty cells tie.
    if (aEmpty || bEmpty) return aEmpty == bEmpty ? 0 : (aEmpty ? 1 : -1);
    // Only whether the value is above 0 counts: 5 and 2 tie, as do 0 and -3, leaving the next key
    // or the incoming order to decide.
    if (key.positive) {
        a = a > 0 ? 1 : 0;
        b = b > 0 ? 1 : 0;
    }
    if (a == b) return 0;
    const bool aFirst = key.ascending ? a < b : a > b;
    return aFirst ? -1 : 1;
}

}  // namespace

std::vector<std::uint32_t> FilterMeasureRows(const CMeasureTable& table,
                                             const CKeywordQuery& filters)
{
    // Works on a copy, so the caller's query stays intact. `top` must be cleared here: cutting
    // before the measure order is known would drop rows that belong at the front.
    CKeywordQuery query = filters;
    query.sort = KeywordSortKey::None;
    query.top.reset();
    query.within.reset();
    return SelectKeywords(std::span<const CKeywordRow>(table.rows), query);
}

void OrderMeasureRows(std::vector<std::uint32_t>& selected, const CMeasureTable& table,
                      std::span<const CMeasureSortKey> keys, std::optional<std::size_t> top)
{
    if (keys.size() == 1 && selected.size() > 1) {
        // One key: the values sorted beside their places, which std::sort keeps stable as the
        // last key; reading each value from the table would cost a cache miss per comparison.
        const std::size_t width = table.columns.size();
        std::vector<std::pair<double, std::uint32_t>> keyed(selected.size());
        // Values lie row by row: with 4 columns, row 3 and column 2 is at 3 * 4 + 2 = 14. The
        // second member is the place in `selected`, not the table row.
        for (std::size_t i = 0; i < selected.size(); ++i)
            keyed[i] = {table.values[selected[i] * width + keys[0].column],
                        static_cast<std::uint32_t>(i)};
        std::sort(keyed.begin(), keyed.end(), [&](const auto& left, const auto& right) {
            const int order = Compare(left.first, right.first, keys[0]);
            return order != 0 ? order < 0 : left.second < right.second;
        });
        // Places are turned back into rows in a new vector, as `selected` is still being read.
        // Rows {7, 2, 5} with values 1, 3, 2 descending give places 1, 2, 0, so {2, 5, 7}.
        std::vector<std::uint32_t> sorted(selected.size());
        for (std::size_t i = 0; i < keyed.size(); ++i) sorted[i] = selected[keyed[i].second];
        selected = std::move(sorted);
    } else if (!keys.empty() && selected.size() > 1) {
        const std::size_t width = table.columns.size();
        const double* values = table.values.data();
        std::stable_sort(selected.begin(), selected.end(),
                         [&](std::uint32_t left, std::uint32_t right) {
                             // The first key that tells the rows apart decides; when none does,
                             // the stable sort keeps their incoming order.
                             for (const CMeasureSortKey& key : keys) {
                                 const int order = Compare(values[left * width + key.column],
                                                           values[right * width + key.column], key);
                                 if (order != 0) return order < 0;
                             }
                             return false;
                         });
    }
    // Cut only after sorting, and also when there was nothing to sort; a `top` beyond the size
    // keeps all rows.
    if (top && *top < selected.size()) selected.resize(*top);
}

std::vector<std::uint32_t> SelectMeasureRows(const CMeasureTable& table, const CMeasureQuery& query)
{
    // Without measure keys the query goes on whole, its own sort and `top` included.
    if (query.keys.empty())
        return SelectKeywords(std::span<const CKeywordRow>(table.rows), query.filters);
    std::vector<std::uint32_t> selected = FilterMeasureRows(table, query.filters);
    OrderMeasureRows(selected, table, query.keys, query.filters.top);
    return selected;
}

}  // namespace veldane
