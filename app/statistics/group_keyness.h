// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>

#include "app/statistics/group_counts.h"
#include "app/statistics/keyness.h"
#include "report/measure_table.h"

namespace veldane {

// Keyness and dispersion of the keywords of a corpus by the groups of its documents. No Qt.

// The keyness of each group in turn (in the order of counts.names) against all the other
// documents: for group g the target's rows are the keywords its documents hold (a their
// frequency, or by documents the documents holding them), the reference's those the other
// documents hold (b the rest), c the group's tokens (or documents) and d the rest's, merged and
// measured as KeynessRows does a target and a reference read on their own, then chosen and
// ordered by `selection` (SelectKeynessRows; its top per group, its filters made ready). The
// table's rows are the groups' rows chosen, group after group, each in its order; its first
// column is the leading text column "group" (the group's value, written before the keyword),
// then KeynessRows's columns. A group
// whose comparison KeynessRows refuses (KeynessProblem) sets `problem` to "group VALUE: WHY"
// and gives an empty table. The rows view the counts' texts. Throws std::bad_alloc.
CMeasureTable GroupKeynessTable(const CGroupCounts& counts, KeynessBy by,
                                const CKeynessSelection& selection,
                                std::optional<std::string>& problem);

// The dispersion of each keyword of the counts over the groups in place of the documents:
// the rows of counts.rows in their order with the columns "range" (integer), "dp", "dp_norm"
// and "juilland_d" of DispersionMeasures, a group's size being its tokens. Throws
// std::bad_alloc.
CMeasureTable GroupDispersionTable(const CGroupCounts& counts);

}  // namespace veldane
