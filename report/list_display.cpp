// SPDX-License-Identifier: GPL-3.0-or-later

#include "report/list_display.h"

#include "report/decimal.h"
#include "report/keyword_table.h"

namespace veldane {

// Formats text for the keyword list: a position label, and the copy text of chosen rows, gathered
// in one string. Neither function keeps state between calls.
std::u16string PositionText(int firstSelected, int rowCount)
{
    std::u16string text;
    AppendDecimal(text, static_cast<long long>(firstSelected) + 1);
    text += u'/';
    AppendDecimal(text, rowCount);
    return text;
}

std::u16string BuildRowsCopyText(std::span<const CKeyword* const> shown, std::span<const int> rows,
                                 int columnCount)
{
    std::u16string out;
    for (int row : rows) {
        // A row given twice is copied twice; -1 or shown.size() is passed over.
        if (row < 0 || static_cast<std::size_t>(row) >= shown.size()) continue;
        AppendKeywordRow(out, *shown[static_cast<std::size_t>(row)], columnCount);
    }
    return out;
}

}  // namespace veldane
