// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <set>
#include <string>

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
CNetworkResult TopicNetwork();

// The colours among `colours` that some pixel of `image` has exactly.
std::set<QRgb> ColoursPresent(const QImage& image, const std::set<QRgb>& colours);

// The number of pixels of `image` that are darker than mid grey (lines, text, points).
long long DarkPixels(const QImage& image);

// Whether a and b share more than an edge.
bool Overlap(const QRectF& a, const QRectF& b);

// Runs `program` with `arguments` and returns what it printed (UTF-8); empty when it could not
// run or failed.
QString RunProgram(const QString& program, const QStringList& arguments);

}  // namespace veldane
