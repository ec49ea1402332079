// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QImage>
#include <QRect>
#include <QRgb>

namespace veldane {

// Reading a screenshot of the window by its pixels: colour runs down a column, the striping
// of the list's rows, and glyphs of text told apart from the empty boxes that a missing font
// draws.

// A vertical run of pixels of one colour.
struct CColourRun {
    int top = 0;
    int height = 0;
    QRgb colour = 0;
};

// The runs of equal colour in column x, from top to bottom.
std::vector<CColourRun> ColourRunsDown(const QImage& image, int x);

// Looks down column x of a list for this pattern: a row of some colour that is neither
// `stripe` nor white (the selected first row), then a row of `stripe`, then a white row, then
// `stripe` again, all of one height. Returns the second row's run, or nullopt.
std::optional<CColourRun> FindStripedSecondRow(const QImage& image, int x, QRgb stripe);

// A glyph: the ink of one group of touching columns, cut to its bounding box.
struct CGlyph {
    int width = 0;
    int height = 0;
    std::vector<bool> ink;  // row by row

    bool operator==(const CGlyph&) const = default;
};

// The glyphs formed by the pixels that satisfy `isInk` inside `area`: columns with ink that
// touch each other make one glyph.
std::vector<CGlyph> GlyphsIn(const QImage& image, const QRect& area,
                             const std::function<bool(QRgb)>& isInk);

// Whether a glyph has ink inside its box, away from its outline: an empty box drawn for a
// missing character has none.
bool HasInnerInk(const CGlyph& glyph);

// How many of the glyphs differ from each other.
int CountDistinct(const std::vector<CGlyph>& glyphs);

// Whether the glyphs look like real text: at least `minimum` of them, at least two distinct
// ones, and some with ink inside their boxes.
bool LooksLikeText(const std::vector<CGlyph>& glyphs, int minimum);

}  // namespace veldane
