// SPDX-License-Identifier: GPL-3.0-or-later
// Checks the screenshots that `veldane --workbench FOLDER --screenshot STEM.png` took of each
// tab, by their pixels: the words' table holds text whose glyphs are drawn (no empty boxes),
// the concordance's keyword column is red, the network's nodes are in more than one
// community colour, the dispersion plot has its bars, the map its points and the dendrogram
// its coloured branches. Exits 0 when all hold, else prints
// what failed and exits 1.
// Usage: veldane_workbench_screen_check STEM
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QString>

#include "tests/ui/screen_pixels.h"

namespace {

int failures = 0;

void Check(bool ok, const char* what)
{
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
    if (!ok) ++failures;
}

// The hue buckets (of 30 degrees) of the saturated pixels in `area`, with their pixel counts.
std::map<int, int> SaturatedHues(const QImage& image, const QRect& area)
{
    std::map<int, int> hues;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor colour = QColor::fromRgb(image.pixel(x, y));
            if (colour.hsvSaturationF() > 0.35 && colour.valueF() > 0.3 && colour.hsvHue() >= 0)
                ++hues[colour.hsvHue() / 30];
        }
    }
    return hues;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: veldane_workbench_screen_check STEM\n");
        return 2;
    }
    const QString stem = QString::fromLocal8Bit(argv[1]);
    const auto load = [&](const char* tab) {
        QImage image(stem + u'-' + QString::fromLatin1(tab) + QStringLiteral(".png"));
        return image.convertToFormat(QImage::Format_RGB32);
    };

    const QImage words = load("words");
    Check(words.width() >= 800 && words.height() >= 500, "the words tab's picture is taken");
    if (!words.isNull()) {
        // The table's first column (right of the left docks) holds Japanese words, one line of
        // text per row: the glyphs of each band of ink between blank pixel rows.
        const QRect column(words.width() * 37 / 100, words.height() * 15 / 100,
                           words.width() * 10 / 100, words.height() * 45 / 100);
        const auto isInk = [](QRgb rgb) { return qGray(rgb) < 100; };
        std::vector<veldane::CGlyph> glyphs;
        int bandTop = -1;
        for (int y = column.top(); y <= column.bottom() + 1; ++y) {
            bool ink = false;
            for (int x = column.left(); x <= column.right() && y <= column.bottom(); ++x)
                ink = ink || isInk(words.pixel(x, y));
            if (ink && bandTop < 0) bandTop = y;
            if (!ink && bandTop >= 0) {
                if (y - bandTop >= 8) {
                    const QRect band(column.left(), bandTop, column.width(), y - bandTop);
                    for (veldane::CGlyph& glyph : veldane::GlyphsIn(words, band, isInk))
                        glyphs.push_back(std::move(glyph));
                }
                bandTop = -1;
            }
        }
        Check(veldane::LooksLikeText(glyphs, 20), "the words' table shows text with its glyphs");
    }

    const QImage concordance = load("concordance");
    if (!concordance.isNull()) {
        int red = 0;
        for (int y = 0; y < concordance.height(); ++y)
            for (int x = concordance.width() / 4; x < concordance.width(); ++x) {
                const QColor c = QColor::fromRgb(concordance.pixel(x, y));
                if (c.red() > 150 && c.green() < 90 && c.blue() < 90) ++red;
            }
        Check(red > 30, "the concordance's keyword is drawn in red");
    } else {
        Check(false, "the concordance tab's picture is taken");
    }

    const QImage network = load("network");
    if (!network.isNull()) {
        // The picture is the right half of the tab, below its tab bar and above its buttons.
        const QRect picture(network.width() / 2, network.height() / 8, network.width() / 2 - 4,
                            network.height() * 3 / 4);
        int colours = 0;
        for (const auto& [hue, count] : SaturatedHues(network, picture))
            if (count >= 40) ++colours;
        Check(colours >= 2, "the network's nodes are in more than one community colour");
    } else {
        Check(false, "the network tab's picture is taken");
    }

    const QImage dispersion = load("dispersion");
    if (!dispersion.isNull()) {
        // Right of the documents' labels.
        const QRect plot(dispersion.width() * 42 / 100, dispersion.height() / 8,
                         dispersion.width() * 56 / 100, dispersion.height() * 3 / 4);
        // The bars are a pale tint, the ticks dark.
        int bar = 0;
        int tick = 0;
        for (int y = plot.top(); y <= plot.bottom(); ++y) {
            for (int x = plot.left(); x <= plot.right(); ++x) {
                const int grey = qGray(dispersion.pixel(x, y));
                if (grey < 250 && grey >= 180) ++bar;
                if (grey < 120) ++tick;
            }
        }
        Check(bar > 5000, "the dispersion plot draws a bar per document");
        Check(tick > 5, "the dispersion plot draws its ticks");
    } else {
        Check(false, "the dispersion tab's picture is taken");
    }
    // The map's rows are blue dots and its columns red squares; the dendrogram's branches are
    // lines in their clusters' colours.
    const QImage ca = load("ca");
    if (!ca.isNull()) {
        const QRect picture(ca.width() / 2, ca.height() / 8, ca.width() / 2 - 4,
                            ca.height() * 3 / 4);
        int blue = 0;
        int red = 0;
        for (int y = picture.top(); y <= picture.bottom(); ++y) {
            for (int x = picture.left(); x <= picture.right(); ++x) {
                const QColor c = QColor::fromRgb(ca.pixel(x, y));
                if (c.hsvSaturationF() < 0.4 || c.valueF() < 0.3) continue;
                if (c.hsvHue() >= 190 && c.hsvHue() <= 260) ++blue;
                if (c.hsvHue() <= 15 || c.hsvHue() >= 345) ++red;
            }
        }
        Check(blue > 30 && red > 30, "the map shows its rows and columns");
    } else {
        Check(false, "the map's picture is taken");
    }
    const QImage clusters = load("clusters");
    if (!clusters.isNull()) {
        const QRect picture(clusters.width() / 2, clusters.height() / 8, clusters.width() / 2 - 4,
                            clusters.height() * 3 / 4);
        int colours = 0;
        for (const auto& [hue, count] : SaturatedHues(clusters, picture))
            if (count >= 20) ++colours;
        Check(colours >= 2, "the dendrogram's branches are in more than one cluster colour");
    } else {
        Check(false, "the dendrogram's picture is taken");
    }
    return failures == 0 ? 0 : 1;
}
