// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "res/dialog_template.h"

namespace veldane {

// Conversion of dialog units to pixels. No Qt: the window measures its font and passes the
// numbers in.

// The base units of a dialog font in pixels: `x` is the average character width (a horizontal
// dialog unit is x / 4 pixels), `y` the character height (a vertical unit is y / 8 pixels).
struct CDialogBaseUnits {
    int x = 0;
    int y = 0;
};

// A rectangle in pixels.
struct CPixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Base units from the font's measures: `alphabetWidth` is the width of the 52 letters "A" to
// "Z" and "a" to "z" set in one line; the average is rounded half up. `height` is the font's
// character height.
CDialogBaseUnits MakeDialogBaseUnits(int alphabetWidth, int height) noexcept;

// value * numerator / denominator, rounded half away from zero (denominator > 0).
int MulDivRound(int value, int numerator, int denominator) noexcept;

// The pixel rectangle of a rectangle in dialog units. The left and right edges (and the top
// and bottom edges) are converted on their own, so rectangles that touch in dialog units touch
// in pixels.
CPixelRect DialogRectToPixels(const CDialogRect& rect, const CDialogBaseUnits& units) noexcept;

}  // namespace veldane
