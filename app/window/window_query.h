// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "app/query/keyword_query.h"

namespace veldane {

// The window's keyword list as a query: what its filter controls hold and what its column
// headers were clicked give one CKeywordQuery (CWindowQuery::Query), with the window's own
// readings of them. No Qt.

// The contents of the filter controls.
struct CFilterControls {
    std::u16string search;          // the search edit's text
    std::u16string matchModeText;   // the text of the selected match-mode item
    int lengthCondition = -1;       // selected index of the length condition list
    std::u16string lengthValue;     // the length value edit's text
    int frequencyCondition = -1;    // selected index of the frequency condition list
    std::u16string frequencyValue;  // the frequency value edit's text
};

// Sort direction flags of the list's four columns: 1 ascending, 0 descending. All start at 1.
using SortDirections = std::array<std::int32_t, 4>;
inline constexpr SortDirections kInitialSortDirections = {1, 1, 1, 1};

// The filter controls' contents as of their last change, the columns' direction flags and the
// column clicked last since that change.
class CWindowQuery {
public:
    // Takes the filter controls' contents after any of them changed. The sort goes, so that
    // the rows are in the list's order again; the direction flags stay.
    void SetFilter(CFilterControls filter);

    // A click on the header of list column `column`: flips the column's direction flag and
    // returns its new value, so that the first click gives 0, descending. Columns 0 to 3 (text,
    // kind, length, frequency) then sort the rows by their key in that direction; other columns
    // give 0 and change nothing.
    std::int32_t ClickColumn(int column);

    const CFilterControls& Filter() const noexcept { return m_filter; }
    // The direction flags as the clicks left them.
    const SortDirections& SortAscending() const noexcept { return m_sortAscending; }

    // The query of the controls as they stand, for a list that shows `shown`: the indices of
    // the keywords that the query gave last, in its order (kept in the result as a view).
    //
    // Until a column is clicked after the filter's last change, the query is the filter's, in
    // the list's order. The search string is tested in the mode that MatchModeFromText reads
    // from the match-mode text; a text that names no mode lets no keyword pass. A condition's
    // selected index -1 (nothing selected) or 0 (the empty item) sets no condition, 1 a
    // minimum, 2 a maximum of its value text as ConvertValueText reads it, and any other index
    // lets no keyword pass; lengths compare with it as unsigned 32-bit numbers (so -1 is
    // 2^32 - 1), frequencies as signed ones.
    //
    // After a click the query sorts the rows shown (which passed the unchanged filter) by the
    // last clicked column's key in its flag's direction; the rows that it finds equal keep the
    // order that they are shown in, which earlier clicks may have given.
    CKeywordQuery Query(std::span<const std::uint32_t> shown) const;

private:
    CFilterControls m_filter;
    SortDirections m_sortAscending = kInitialSortDirections;
    int m_sortColumn = -1;  // the column clicked last since the filter's change, or -1
};

}  // namespace veldane
