// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/ui/screen_pixels.h"

#include <algorithm>

namespace veldane {

// Reduces an image to two simpler forms and judges those. A column of pixels becomes a list of
// colour runs, in which row striping is matched as four neighbouring runs of one height. An area
// becomes a list of glyph bitmaps, split at columns without ink, which pass as text by their
// number, variety and inner ink. A column outside the image, or an area that misses it, gives an
// empty list.
std::vector<CColourRun> ColourRunsDown(const QImage& image, int x)
{
    std::vector<CColourRun> runs;
    if (x < 0 || x >= image.width()) return runs;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb colour = image.pixel(x, y) | 0xFF000000u;
        if (!runs.empty() && runs.back().colour == colour) {
            ++runs.back().height;
        } else {
            runs.push_back({y, 1, colour});
        }
    }
    return runs;
}

std::optional<CColourRun> FindStripedSecondRow(const QImage& image, int x, QRgb stripe)
{
    // The runs carry full alpha, so the stripe must too, or a colour passed without alpha would
    // match none of them.
    stripe |= 0xFF000000u;
    const QRgb white = qRgb(255, 255, 255);
    const std::vector<CColourRun> runs = ColourRunsDown(image, x);
    // `i` is the candidate second row, with one run before it and two after. Adding to `i` avoids
    // the unsigned wrap of `size() - 2` on short lists.
    for (std::size_t i = 1; i + 2 < runs.size(); ++i) {
        const CColourRun& selected = runs[i - 1];
        const CColourRun& second = runs[i];
        const CColourRun& third = runs[i + 1];
        const CColourRun& fourth = runs[i + 2];
        const int height = second.height;
        if (second.colour != stripe || height < 6) continue;
        if (selected.colour == stripe || selected.colour == white || selected.height != height) {
            continue;
        }
        if (third.colour != white || third.height != height) continue;
        if (fourth.colour != stripe || fourth.height != height) continue;
        return second;
    }
    return std::nullopt;
}

std::vector<CGlyph> GlyphsIn(const QImage& image, const QRect& area,
                             const std::function<bool(QRgb)>& isInk)
{
    const QRect box = area.intersected(image.rect());
    std::vector<CGlyph> glyphs;
    auto columnHasInk = [&](int x) {
        for (int y = box.top(); y <= box.bottom(); ++y) {
            if (isInk(image.pixel(x, y))) return true;
        }
        return false;
    };
    int x = box.left();
    while (x <= box.right()) {
        if (!columnHasInk(x)) {
            ++x;
            continue;
        }
        const int left = x;
        while (x <= box.right() && columnHasInk(x)) ++x;
        const int right = x - 1;
        // The bounds start crossed over, so the first ink pixel sets both; the group has ink in
        // every column, so one is sure to be found.
        int top = box.bottom();
        int bottom = box.top();
        for (int cx = left; cx <= right; ++cx) {
            for (int y = box.top(); y <= box.bottom(); ++y) {
                if (!isInk(image.pixel(cx, y))) continue;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        CGlyph glyph;
        glyph.width = right - left + 1;
        glyph.height = bottom - top + 1;
        for (int y = top; y <= bottom; ++y) {
            for (int cx = left; cx <= right; ++cx) glyph.ink.push_back(isInk(image.pixel(cx, y)));
        }
        glyphs.push_back(std::move(glyph));
    }
    return glyphs;
}

// In a 10 x 12 glyph this looks at columns 2 to 7 and rows 2 to 9. A glyph at most four pixels
// wide or high has no such area and gives false.
bool HasInnerInk(const CGlyph& glyph)
{
    // Two pixels in from the outline, so that a box drawn two pixels thick stays empty.
    for (int y = 2; y < glyph.height - 2; ++y) {
        for (int x = 2; x < glyph.width - 2; ++x) {
            if (glyph.ink[static_cast<std::size_t>(y * glyph.width + x)]) return true;
        }
    }
    return false;
}

int CountDistinct(const std::vector<CGlyph>& glyphs)
{
    std::vector<const CGlyph*> distinct;
    for (const CGlyph& glyph : glyphs) {
        const bool seen = std::any_of(distinct.begin(), distinct.end(),
                                      [&](const CGlyph* other) { return *other == glyph; });
        if (!seen) distinct.push_back(&glyph);
    }
    return static_cast<int>(distinct.size());
}

bool LooksLikeText(const std::vector<CGlyph>& glyphs, int minimum)
{
    if (static_cast<int>(glyphs.size()) < minimum) return false;
    // Equal boxes stop here, as one distinct shape; thin hollow boxes of different sizes get past
    // and fail the inner ink test below.
    if (CountDistinct(glyphs) < 2) return false;
    return std::any_of(glyphs.begin(), glyphs.end(), HasInnerInk);
}

}  // namespace veldane
