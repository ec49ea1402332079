// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/workbench/label_placement.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace veldane {

namespace {

// The gap between a mark and its label, and the rings of places tried farther out: each a
// label's height beyond the last, so that a crowded mark still finds a free place near it.
constexpr qreal kGap = 2;
constexpr int kRings = 4;

bool Overlap(const QRectF& a, const QRectF& b)
{
    return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() &&
           b.top() < a.bottom();
}

bool MeetsCircle(const QRectF& rect, QPointF centre, qreal radius)
{
    if (radius <= 0)
        return centre.x() > rect.left() && centre.x() < rect.right() && centre.y() > rect.top() &&
               centre.y() < rect.bottom();
    const qreal dx = centre.x() - std::clamp(centre.x(), rect.left(), rect.right());
    const qreal dy = centre.y() - std::clamp(centre.y(), rect.top(), rect.bottom());
    return dx * dx + dy * dy < radius * radius;
}

bool Inside(const QRectF& rect, const QRectF& bounds)
{
    return rect.left() >= bounds.left() && rect.right() <= bounds.right() &&
           rect.top() >= bounds.top() && rect.bottom() <= bounds.bottom();
}

}  // namespace

std::vector<std::optional<QRectF>> PlaceLabels(std::span<const CLabelRequest> requests,
                                               const QRectF& bounds)
{
    std::vector<std::optional<QRectF>> labels(requests.size());
    std::vector<QRectF> placed;
    placed.reserve(requests.size());
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const CLabelRequest& request = requests[i];
        const qreal w = request.size.width();
        const qreal h = request.size.height();
        const qreal x = request.anchor.x();
        const qreal y = request.anchor.y();
        for (int ring = 0; ring < kRings && !labels[i]; ++ring) {
            const qreal d = request.radius + kGap + ring * h;
            // The diagonal places keep the label's corner at the same distance from the mark.
            const qreal c = d * std::sqrt(0.5);
            const std::array<QRectF, 8> candidates = {
                QRectF(x + d, y - h / 2, w, h),     QRectF(x - d - w, y - h / 2, w, h),
                QRectF(x - w / 2, y - d - h, w, h), QRectF(x - w / 2, y + d, w, h),
                QRectF(x + c, y - c - h, w, h),     QRectF(x - c - w, y - c - h, w, h),
                QRectF(x + c, y + c, w, h),         QRectF(x - c - w, y + c, w, h),
            };
            for (const QRectF& candidate : candidates) {
                if (!Inside(candidate, bounds)) continue;
                const bool hitsLabel =
                    std::any_of(placed.begin(), placed.end(),
                                [&](const QRectF& other) { return Overlap(candidate, other); });
                if (hitsLabel) continue;
                const bool hitsMark =
                    std::any_of(requests.begin(), requests.end(), [&](const CLabelRequest& mark) {
                        return MeetsCircle(candidate, mark.anchor, mark.radius);
                    });
                if (hitsMark) continue;
                labels[i] = candidate;
                placed.push_back(candidate);
                break;
            }
        }
    }
    return labels;
}

QPointF NearestPoint(const QRectF& label, QPointF anchor)
{
    return QPointF(std::clamp(anchor.x(), label.left(), label.right()),
                   std::clamp(anchor.y(), label.top(), label.bottom()));
}

bool NeedsLeader(const CLabelRequest& request, const QRectF& label)
{
    const QPointF d = NearestPoint(label, request.anchor) - request.anchor;
    // The first ring puts a label kGap beyond the mark (its corners a little farther).
    return std::hypot(d.x(), d.y()) > request.radius + 2 * kGap + 1;
}

}  // namespace veldane
