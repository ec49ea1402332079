// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/ui/screen_pixels.h"

#include <gtest/gtest.h>

namespace veldane {

namespace {

// Checks the pixel readers on small images drawn in memory, so no window or font is needed. One
// test stacks coloured rows and looks for the striped second one; the other draws hollow boxes and
// boxes with strokes, cuts them into glyphs and compares the verdicts.
const QRgb kStripe = qRgb(238, 243, 253);
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kSelected = qRgb(48, 140, 198);

// A column of rows of the given colours, each `height` pixels, under a grey header.
QImage Rows(std::initializer_list<QRgb> colours, int height)
{
    QImage image(4, 10 + static_cast<int>(colours.size()) * height, QImage::Format_RGB32);
    image.fill(qRgb(200, 200, 200));
    int y = 10;
    for (QRgb colour : colours) {
        for (int i = 0; i < height; ++i, ++y) {
            for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, colour);
        }
    }
    return image;
}

TEST(FindStripedSecondRow, FindsTheStripeOnTheSecondRowOnly)
{
    // The header fills y 0 to 9 and the selected row 10 to 22, so the second row begins at 10 + 13
    // = 23.
    const auto found =
        FindStripedSecondRow(Rows({kSelected, kStripe, kWhite, kStripe, kWhite}, 13), 1, kStripe);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->top, 23);
    EXPECT_EQ(found->height, 13);
    EXPECT_FALSE(
        FindStripedSecondRow(Rows({kSelected, kWhite, kStripe, kWhite, kStripe}, 13), 1, kStripe));
    // The three stripe rows merge into one run 39 pixels high, which leaves three runs in all, too
    // few for the pattern.
    EXPECT_FALSE(
        FindStripedSecondRow(Rows({kSelected, kStripe, kStripe, kStripe}, 13), 1, kStripe));
    EXPECT_FALSE(FindStripedSecondRow(Rows({kSelected, kWhite, kWhite, kWhite}, 13), 1, kStripe));
}

// Draws a 10 x 12 glyph at x: a hollow box, with `inner` adding strokes inside it.
void DrawGlyph(QImage& image, int left, int inner)
{
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 10; ++x) {
            const bool outline = x == 0 || x == 9 || y == 0 || y == 11;
            // Each stroke crosses the area that HasInnerInk looks at, and each gives a different
            // bitmap.
            const bool stroke =
                (inner == 1 && y == 5) || (inner == 2 && x == 4) || (inner == 3 && x == y);
            if (outline || stroke) image.setPixel(left + x, 2 + y, qRgb(0, 0, 0));
        }
    }
}

bool IsDark(QRgb pixel)
{
    return qRed(pixel) < 128;
}

TEST(LooksLikeText, TellsGlyphsFromEmptyBoxes)
{
    QImage boxes(80, 16, QImage::Format_RGB32);
    boxes.fill(kWhite);
    // Steps of 14 leave four blank columns between boxes 10 wide, so they stay separate glyphs.
    for (int i = 0; i < 4; ++i) DrawGlyph(boxes, 2 + i * 14, 0);
    const std::vector<CGlyph> empty = GlyphsIn(boxes, boxes.rect(), IsDark);
    EXPECT_EQ(empty.size(), 4u);
    EXPECT_EQ(CountDistinct(empty), 1);
    EXPECT_FALSE(HasInnerInk(empty[0]));
    EXPECT_FALSE(LooksLikeText(empty, 2));

    QImage text(80, 16, QImage::Format_RGB32);
    text.fill(kWhite);
    // The first glyph, with `i` 0, is still a hollow box: one glyph with inner ink is enough for
    // the whole group.
    for (int i = 0; i < 4; ++i) DrawGlyph(text, 2 + i * 14, i);
    const std::vector<CGlyph> glyphs = GlyphsIn(text, text.rect(), IsDark);
    EXPECT_EQ(glyphs.size(), 4u);
    EXPECT_EQ(CountDistinct(glyphs), 4);
    EXPECT_TRUE(LooksLikeText(glyphs, 2));
    EXPECT_FALSE(LooksLikeText(glyphs, 5));
}

}  // namespace

}  // namespace veldane
