// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/query/keyword_query.h"
#include "app/statistics/group_counts.h"
#include "app/statistics/measure_result.h"

namespace veldane {

// A crosstab of keywords by the groups of a corpus's documents: each keyword's count in each
// group, its share of the group, Pearson's chi-square over the keyword's 2 x G table (holding
// it or not, by group), its p, Cramér's V and each group's adjusted standardised residual. No
// Qt.

// What a crosstab counts.
enum class CrosstabBy {
    Frequency,  // occurrences, against the groups' tokens
    Documents,  // documents holding the keyword, against the groups' documents
};

// "frequency", "documents".
std::span<const std::string_view> CrosstabByNames() noexcept;
std::optional<CrosstabBy> ParseCrosstabBy(std::string_view name) noexcept;

// The default number of keywords of a crosstab.
inline constexpr std::size_t kCrosstabTop = 60;

// The text of the crosstab's first row, which holds the groups' sizes: no keyword can be
// written so, as brackets stand apart from letters.
inline constexpr std::u16string_view kCrosstabTotalText = u"(total)";

// More groups than this get a note: most of their expected counts are small.
inline constexpr std::size_t kCrosstabManyGroups = 100;

// The crosstab of the rows of `counts` that `filters` passes (its stop words and search made
// ready; its sort and top are not used), the `top` most frequent of them (ties in the rows'
// order), after a first row kCrosstabTotalText (kind unknown, frequency the corpus's tokens)
// holding each group's size. Columns, for each group g with value V: "count:V" (integer: the
// keyword's frequency in g, or by documents the documents of g holding it), "percent:V" (100
// count / the group's size: its tokens, or documents), "residual:V" (AdjustedResiduals); then
// "chi2", "p" and "cramers_v" (ContingencyTest); the total row's residuals and tests are
// empty. Each V is written in UTF-8. The rows view the counts' texts. Throws std::bad_alloc.
CMeasureTable CrosstabTable(const CGroupCounts& counts, CrosstabBy by, const CKeywordQuery& filters,
                            std::size_t top);

// The crosstab's JSON document: {"variable": NAME, "by": BY, "groups": [...] (AppendGroupsJson),
// "keywords": [{"text", "kind" (its number, null unknown), "length", "frequency", "groups":
// {V: {"count", "percent", "residual"}, ...}, "chi2", "p", "cramers_v"}, ...], "sizes": {...}},
// the total row first; an empty measure is null. `table` is CrosstabTable's, `sizesJson` the
// member "sizes" (AppendSizesJson). Ends with a line feed.
std::string CrosstabJson(const CMeasureTable& table, const CGroupCounts& counts, CrosstabBy by,
                         std::string_view sizesJson);

}  // namespace veldane
