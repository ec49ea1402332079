// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/kit/dialog_units.h"

#include <gtest/gtest.h>

namespace veldane {

namespace {

// Checks the arithmetic that turns dialog units into pixels: rounded division, base units from a
// font's measures, and rectangles whose edges are converted first, their sizes being the
// differences.
TEST(DialogUnits, ConvertEdgesWithTheFontsBaseUnits)
{
    EXPECT_EQ(MakeDialogBaseUnits(52 * 6, 12).x, 6);
    EXPECT_EQ(MakeDialogBaseUnits(52 * 6, 12).y, 12);
    EXPECT_EQ(MakeDialogBaseUnits(350, 13).x, 7);  // 350 / 26 = 13, rounded half up: 7
    EXPECT_EQ(MulDivRound(219, 12, 8), 329);       // 328.5 rounds up
    // -1.5 goes away from zero, as positive halves do.
    EXPECT_EQ(MulDivRound(-3, 1, 2), -2);
    const CDialogBaseUnits units{6, 12};
    const CPixelRect list = DialogRectToPixels({0, 0, 266, 219}, units);
    const CPixelRect pane = DialogRectToPixels({0, 219, 434, 106}, units);
    EXPECT_EQ(list.width, 399);
    // 219 * 12 / 8 = 328.5 becomes 329 on both sides, so neither gap nor overlap appears.
    EXPECT_EQ(list.y + list.height, pane.y);
    EXPECT_EQ(pane.y + pane.height, MulDivRound(325, 12, 8));
    const CPixelRect clear = DialogRectToPixels({320, 204, 27, 14}, units);
    EXPECT_EQ(clear.x, 480);
    EXPECT_EQ(clear.width, 41);  // 520.5 rounds to 521, minus 480
}

}  // namespace

}  // namespace veldane
