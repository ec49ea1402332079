// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/query/measure_query.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "base/large_buffer.h"
#include "base/radix_sort.h"

namespace veldane {

namespace {

// -1, 0 or 1 as `a` sorts before, with or after `b` by `key`.
int Compare(double a, double b, const CMeasureSortKey& key) noexcept
{
    const bool aEmpty = std::isnan(a);
    const bool bEmpty = std::isnan(b);
    if (aEmpty || bEmpty) return aEmpty == bEmpty ? 0 : (aEmpty ? 1 : -1);
    if (key.positive) {
        a = a > 0 ? 1 : 0;
        b = b > 0 ? 1 : 0;
    }
    if (a == b) return 0;
    const bool aFirst = key.ascending ? a < b : a > b;
    return aFirst ? -1 : 1;
}

// A key's value as an unsigned number whose ascending order is the key's order: the order of
// doubles (the sign bit flipped for positive numbers, every bit for negative ones), turned
// round for a descending key, NaN after everything.
std::uint64_t OrderedKey(double value, const CMeasureSortKey& key) noexcept
{
    if (std::isnan(value)) return ~std::uint64_t{0};
    if (key.positive) {
        const std::uint64_t above = value > 0 ? 1 : 0;
        return key.ascending ? above : 1 - above;
    }
    if (value == 0) value = 0;  // -0 and 0 are equal
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const std::uint64_t ordered = (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t{1} << 63);
    // No number reaches NaN's key either way: the infinities are 0x000F... and 0xFFF0...
    return key.ascending ? ordered : ~ordered;
}

// A row's keys read once, so that the sort moves entries side by side instead of reading the
// table's rows far apart.
template <std::size_t Keys>
struct CSortEntry {
    std::array<std::uint64_t, Keys> keys;
    std::uint32_t row;
};

// Sorts `selected` by `keys`, ties in their order in `selected`: a stable radix sort by each key
// from the last to the first.
template <std::size_t Keys>
void SortByKeys(std::vector<std::uint32_t>& selected, const CMeasureTable& table,
                std::span<const CMeasureSortKey> keys)
{
    CLargeVector<CSortEntry<Keys>> entries(selected.size());
    for (std::size_t i = 0; i < selected.size(); ++i) {
        CSortEntry<Keys>& entry = entries[i];
        for (std::size_t k = 0; k < Keys; ++k)
            entry.keys[k] = OrderedKey(table.Value(selected[i], keys[k].column), keys[k]);
        entry.row = selected[i];
    }
    for (std::size_t k = Keys; k-- > 0;)
        RadixSort(entries, [k](const CSortEntry<Keys>& entry) { return entry.keys[k]; });
    for (std::size_t i = 0; i < entries.size(); ++i) selected[i] = entries[i].row;
}

}  // namespace

std::vector<std::uint32_t> FilterMeasureRows(const CMeasureTable& table,
                                             const CKeywordQuery& filters)
{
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
        SortByKeys<1>(selected, table, keys);
    } else if (keys.size() == 2 && selected.size() > 1) {
        SortByKeys<2>(selected, table, keys);
    } else if (!keys.empty() && selected.size() > 1) {
        const std::size_t width = table.columns.size();
        const double* values = table.values.data();
        std::stable_sort(selected.begin(), selected.end(),
                         [&](std::uint32_t left, std::uint32_t right) {
                             for (const CMeasureSortKey& key : keys) {
                                 const int order = Compare(values[left * width + key.column],
                                                           values[right * width + key.column], key);
                                 if (order != 0) return order < 0;
                             }
                             return false;
                         });
    }
    if (top && *top < selected.size()) selected.resize(*top);
}

std::vector<std::uint32_t> SelectMeasureRows(const CMeasureTable& table, const CMeasureQuery& query)
{
    if (query.keys.empty())
        return SelectKeywords(std::span<const CKeywordRow>(table.rows), query.filters);
    std::vector<std::uint32_t> selected = FilterMeasureRows(table, query.filters);
    OrderMeasureRows(selected, table, query.keys, query.filters.top);
    return selected;
}

}  // namespace veldane
