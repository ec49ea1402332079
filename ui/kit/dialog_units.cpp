// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/kit/dialog_units.h"

#include <cstdint>

namespace veldane {

CDialogBaseUnits MakeDialogBaseUnits(int alphabetWidth, int height) noexcept
{
    // The average of 52 letters, rounded half up: (width / 26 + 1) / 2.
    return {(alphabetWidth / 26 + 1) / 2, height};
}

int MulDivRound(int value, int numerator, int denominator) noexcept
{
    // The product is formed in 64 bits, since two large ints multiplied in 32 could overflow
    // before the division brings the result back into range.
    const std::int64_t product = static_cast<std::int64_t>(value) * numerator;
    const std::int64_t half = denominator / 2;
    // Division truncates towards zero, so half is added or subtracted by sign: 18 / 4 gives 20 / 4
    // = 5, -18 / 4 gives -5.
    const std::int64_t rounded =
        product >= 0 ? (product + half) / denominator : (product - half) / denominator;
    return static_cast<int>(rounded);
}

CPixelRect DialogRectToPixels(const CDialogRect& rect, const CDialogBaseUnits& units) noexcept
{
    // With units.x = 6, x 0 and width 3 span pixels 0 to 5, x 3 and width 3 span 5 to 9: equal
    // widths may differ by a pixel.
    const int left = MulDivRound(rect.x, units.x, 4);
    const int right = MulDivRound(rect.x + rect.width, units.x, 4);
    const int top = MulDivRound(rect.y, units.y, 8);
    const int bottom = MulDivRound(rect.y + rect.height, units.y, 8);
    return {left, top, right - left, bottom - top};
}

}  // namespace veldane
