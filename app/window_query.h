#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/keyword_query.h"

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
// columns sorted since.
class CWindowQuery {
public:
    // Takes the filter controls' contents after any of them changed. The sort goes, so that
    // the rows are in the list's order again; the direction flags stay.
    void SetFilter(CFilterControls filter);

    // A click on the header of list column `column`: flips the column's direction flag and
    // returns its new value, so that the first click gives 0, descending. Columns 0 to 3 (text,
    // kind, length, frequency) then sort by their key in that direction, the keywords that it
    // finds equal keeping the order of the sorts before; other columns give 0 and change
    // nothing.
    std::int32_t ClickColumn(int column);

    const CFilterControls& Filter() const noexcept { return m_filter; }
    // The direction flags as the clicks left them.
    const SortDirections& SortAscending() const noexcept { return m_sortAscending; }

    // The query of the controls as they stand. The search string is tested in the mode that
    // MatchModeFromText reads from the match-mode text; a text that names no mode lets no
    // keyword pass. A condition's selected index -1 (nothing selected) or 0 (the empty item)
    // sets no condition, 1 a minimum, 2 a maximum of its value text as ConvertValueText reads
    // it, and any other index lets no keyword pass; lengths compare with it as unsigned 32-bit
    // numbers (so -1 is 2^32 - 1), frequencies as signed ones. The sort is the last clicked
    // column's key in its flag's direction, then the keys of the columns clicked before it,
    // latest first, each in the direction of its flag.
    CKeywordQuery Query() const;

private:
    CFilterControls m_filter;
    SortDirections m_sortAscending = kInitialSortDirections;
    // The columns clicked since the filter's last change, the latest first, each once: a later
    // click on a column decides every tie that an earlier one would.
    std::vector<int> m_sortColumns;
};

}  // namespace veldane
