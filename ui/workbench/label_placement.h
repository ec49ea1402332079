// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <span>
#include <vector>

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace veldane {

// Where the labels of the workbench's pictures go: beside their marks, never over one another
// nor over another mark, and inside the picture. Plain geometry in the pictures' coordinates.

// One label to place: the mark it names (a circle of `radius` about `anchor`; 0 for a point)
// and the size of its text.
struct CLabelRequest {
    QPointF anchor;
    qreal radius = 0;
    QSizeF size;
};

// The rectangle of each label (labels[i] of requests[i]), chosen in the order of the requests
// (put the most important first): the first of the places around its mark (right, left,
// above, below, the four corners, then the same farther out) that lies inside `bounds`, meets
// no label placed before it and no mark's circle (its own included). A label with no such
// place is left out (nullopt), so the picture never shows labels over each other or cut off.
std::vector<std::optional<QRectF>> PlaceLabels(std::span<const CLabelRequest> requests,
                                               const QRectF& bounds);

// The point of `label` nearest to `anchor`, and whether the label lies so far from its mark
// (beyond the first ring of places) that a leader line should join them.
QPointF NearestPoint(const QRectF& label, QPointF anchor);
bool NeedsLeader(const CLabelRequest& request, const QRectF& label);

}  // namespace veldane
