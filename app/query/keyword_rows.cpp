// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/query/keyword_rows.h"

#include <cstdint>
#include <span>

namespace veldane {

// Turns the indices that SelectKeywords returns into report rows, taking the keywords from one of
// two lists. When positions are wanted and the analysis keeps occurrences, filtering and reading
// both use its keyword records; otherwise both use its counts. Each row with positions views a
// list stored beside it in the set, so the two must be kept together.
CKeywordRowSet SelectKeywordRows(const CAnalysis& analysis, const CKeywordQuery& query,
                                 bool positions)
{
    CKeywordRowSet set;
    if (positions && !analysis.Options().keepOccurrences) {
        // The positions kept without records, beside the counts.
        const std::vector<CKeywordCount>& counts = analysis.Counts();
        const std::vector<std::uint32_t> selected =
            SelectKeywords(std::span<const CKeywordCount>(counts), query);
        // Lists are numbered by row, not by keyword: with selected = {7, 2}, positions[0] belongs
        // to keyword 7.
        set.positions.resize(selected.size());
        set.rows.reserve(selected.size());
        for (std::size_t i = 0; i < selected.size(); ++i) {
            const CKeywordCount& count = counts[selected[i]];
            const CKeywordPositions places = analysis.Positions(selected[i]);
            set.positions[i].reserve(places.size());
            for (const std::int32_t position : places) set.positions[i].push_back({0, position});
            // The list is complete before the row views it, since a later push_back could move its
            // elements.
            set.rows.push_back({count.text, count.kind, count.frequency, 1, set.positions[i]});
        }
        return set;
    }
    if (positions) {
        const std::vector<CKeyword>& keywords = analysis.Keywords();
        // These indices hold for `keywords` only, so the loop below must read that same list.
        const std::vector<std::uint32_t> selected =
            SelectKeywords(std::span<const CKeyword>(keywords), query);
        set.positions.resize(selected.size());
        set.rows.reserve(selected.size());
        for (std::size_t i = 0; i < selected.size(); ++i) {
            const CKeyword& keyword = keywords[selected[i]];
            set.positions[i].reserve(keyword.GetOccurrences().size());
            for (const COccurrence& occurrence : keyword.GetOccurrences())
                set.positions[i].push_back({0, occurrence.position});
            set.rows.push_back({keyword.GetText(), keyword.GetKind(), keyword.GetFrequency(), 1,
                                set.positions[i]});
        }
        return set;
    }
    // Without positions the counts serve, which every analysis has, with or without records.
    const std::vector<CKeywordCount>& counts = analysis.Counts();
    const std::vector<std::uint32_t> selected =
        SelectKeywords(std::span<const CKeywordCount>(counts), query);
    set.rows.reserve(selected.size());
    for (const std::uint32_t index : selected) {
        const CKeywordCount& count = counts[index];
        // Here set.positions stays empty, so it has no entry to match a row.
        set.rows.push_back({count.text, count.kind, count.frequency, 1, {}});
    }
    return set;
}

}  // namespace veldane
