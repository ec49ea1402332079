// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <set>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>

#include "app/statistics/network_runner.h"

namespace veldane {

// What the tests of the workbench's pictures share: an application on the offscreen platform
// (made once, before the first test), a network of a text of our own, and checks of rendered
// pixels.

// A text of our own in four topics, and its network as `veldane-cli network --nodes 24
// --edges 50` makes it: 22 nodes in four communities.
std::u16string TopicText();
// Line `first` to `end` (from 0, at most 12) of topic `topic` (0 to 3) of TopicText.
std::u16string TopicLines(std::size_t topic, std::size_t first, std::size_t end);
// Four files in `folder`, topic1.txt to topic4.txt (UTF-8): each a topic's 12 lines and the
// next topic's first 3; their paths.
std::vector<std::string> WriteTopicFiles(const QString& folder);

// veldane-cli of the build.
inline QString CliPath()
{
    return QStringLiteral(VELDANE_CLI_PATH);
}
CNetworkResult TopicNetwork();

// The colours among `colours` that some pixel of `image` has exactly.
std::set<QRgb> ColoursPresent(const QImage& image, const std::set<QRgb>& colours);

// The number of pixels of `image` that are darker than mid grey (lines, text, points).
long long DarkPixels(const QImage& image);

// Checks that every character of `label` is a glyph of the pictures' font (IPAGothic itself).
void ExpectGlyphsInPictureFont(const QString& label);

// Checks that each of `labels` lies inside `picture` and no two overlap.
void ExpectInsideAndApart(const std::vector<QRectF>& labels, const QRectF& picture);

// Whether a and b share more than an edge.
bool Overlap(const QRectF& a, const QRectF& b);

// Runs `program` with `arguments` and returns what it printed (UTF-8); empty when it could not
// run or failed.
QString RunProgram(const QString& program, const QStringList& arguments);

}  // namespace veldane
