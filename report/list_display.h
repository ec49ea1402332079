// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/keyword.h"

namespace veldane {

// What the keyword list shows besides its cells, and the text that its rows copy as. No Qt.

// Background of row `row` (counted from 0) in 0x00BBGGRR form: even rows white, odd rows a
// light blue (red 238, green 243, blue 253). Only the lowest bit of the row is tested.
inline constexpr std::uint32_t kEvenRowBackground = 0x00FFFFFF;
inline constexpr std::uint32_t kOddRowBackground = 0x00FDF3EE;
constexpr std::uint32_t RowBackground(std::int64_t row) noexcept
{
    return (row & 1) != 0 ? kOddRowBackground : kEvenRowBackground;
}

// The position box text "%d/%d": the first selected row + 1 (0 when `firstSelected` is -1)
// and the row count.
std::u16string PositionText(int firstSelected, int rowCount);

// The copy text of the given rows of `shown`, in the order given: for each row its first
// `columnCount` cell texts (CellText) separated by "\t" and followed by "\n". Rows outside
// `shown` are skipped. No rows give the empty text.
std::u16string BuildRowsCopyText(std::span<const CKeyword* const> shown, std::span<const int> rows,
                                 int columnCount);

}  // namespace veldane
