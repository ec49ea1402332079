// SPDX-License-Identifier: GPL-3.0-or-later
// Checks a screenshot of the window taken after a file was analyzed and the first row was
// selected: the second row of the list is striped light blue, its keyword is drawn in real
// glyphs, and the keyword in the text pane is red in real glyphs (not the empty boxes of a
// missing font). Exit code 0 when all hold, 1 otherwise, with the reasons on stderr.
#include <cstdio>

#include <QImage>
#include <QString>

#include "tests/ui/screen_pixels.h"

namespace veldane {

namespace {

bool IsRed(QRgb pixel)
{
    return qRed(pixel) >= 200 && qGreen(pixel) <= 90 && qBlue(pixel) <= 90;
}

bool IsDark(QRgb pixel)
{
    return qRed(pixel) < 128 && qGreen(pixel) < 128 && qBlue(pixel) < 128;
}

int Fail(const char* reason)
{
    std::fprintf(stderr, "screen check: %s\n", reason);
    return 1;
}

}  // namespace

}  // namespace veldane

int main(int argc, char** argv)
{
    using namespace veldane;
    if (argc != 2) return Fail("usage: veldane_screen_check SCREENSHOT.png");
    const QImage image =
        QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) return Fail("the screenshot cannot be read");

    // The list's left edge, inside its frame, where the centred texts do not reach.
    std::optional<CColourRun> secondRow;
    for (int x = 3; x <= 12 && !secondRow; ++x) {
        secondRow = FindStripedSecondRow(image, x, qRgb(238, 243, 253));
    }
    if (!secondRow) return Fail("no list whose second row is striped 0x00FDF3EE");

    // The keyword of the second row, in the keyword column (360 pixels wide, at the left).
    const QRect rowArea(0, secondRow->top, 350, secondRow->height);
    if (!LooksLikeText(GlyphsIn(image, rowArea, IsDark), 2)) {
        return Fail("the second row's keyword is not drawn in real glyphs");
    }

    // The red keyword in the text pane: the box around all red pixels.
    QRect red;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (IsRed(image.pixel(x, y))) red |= QRect(x, y, 1, 1);
        }
    }
    if (red.isEmpty()) return Fail("no red text");
    if (red.top() <= secondRow->top) return Fail("red text above the text pane");
    // The first line of the listing: one row of text high from the topmost red pixel.
    const QRect firstLine(red.left(), red.top(), red.width(), secondRow->height);
    if (!LooksLikeText(GlyphsIn(image, firstLine, IsRed), 2)) {
        return Fail("the red keyword is not drawn in real glyphs");
    }

    std::printf("screen check: second row striped at y=%d (height %d), red keyword at (%d, %d)\n",
                secondRow->top, secondRow->height, red.left(), red.top());
    return 0;
}
