// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

#include <QColor>
#include <QFont>
#include <QGraphicsSimpleTextItem>

namespace veldane {

// What the workbench's pictures share: the labels' font and the colours of categories
// (communities, clusters) and of values on a scale (centralities).

// The font of every label of the pictures: IPAGothic (fonts-ipafont-gothic) at `pixels` scene
// units, whose glyphs cover JIS X 0208 and more; a character beyond them is drawn from another
// installed font rather than as an empty box.
QFont PictureFont(int pixels);

// The colour of category `category` (from 1): twelve colours that tell apart on white and in
// grey print, then again from the first. Category 0 (none) is light grey.
QColor CategoryColour(std::uint32_t category);

// The colour of `value` in [0, 1] on a scale from pale yellow (0) through orange to dark red
// (1); values outside are clamped.
QColor ScaleColour(double value);

// A label of a picture: its text in PictureFont(pixels) on a ground of translucent white, so
// that the lines it lies over (edges, axes) do not cross its glyphs.
class CPictureLabel : public QGraphicsSimpleTextItem {
public:
    CPictureLabel(const QString& text, int pixels, QGraphicsItem* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
};

}  // namespace veldane
