// SPDX-License-Identifier: GPL-3.0-or-later
// The placement of the pictures' labels: inside the picture, over no other label and no mark.
#include "ui/workbench/label_placement.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/ui/picture_environment.h"

namespace veldane {

namespace {

bool MeetsCircle(const QRectF& rect, QPointF centre, qreal radius)
{
    const qreal dx = centre.x() - std::clamp(centre.x(), rect.left(), rect.right());
    const qreal dy = centre.y() - std::clamp(centre.y(), rect.top(), rect.bottom());
    return dx * dx + dy * dy < radius * radius;
}

// Checks the three promises for every placed label.
void ExpectClean(const std::vector<CLabelRequest>& requests,
                 const std::vector<std::optional<QRectF>>& labels, const QRectF& bounds)
{
    ASSERT_EQ(labels.size(), requests.size());
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (!labels[i]) continue;
        SCOPED_TRACE("label " + std::to_string(i));
        EXPECT_TRUE(bounds.contains(*labels[i]));
        EXPECT_DOUBLE_EQ(labels[i]->width(), requests[i].size.width());
        for (std::size_t j = 0; j < labels.size(); ++j) {
            if (j != i && labels[j]) {
                EXPECT_FALSE(Overlap(*labels[i], *labels[j])) << j;
            }
            EXPECT_FALSE(MeetsCircle(*labels[i], requests[j].anchor, requests[j].radius)) << j;
        }
    }
}

struct CPlacementCase {
    const char* name;
    std::vector<CLabelRequest> requests;
    QRectF bounds;
    std::vector<bool> placed;          // which labels find a place
    std::optional<QRectF> firstLabel;  // where the first goes, when it matters
};

TEST(LabelPlacementTest, PlacesInsideWithoutOverlap)
{
    const QRectF bounds(0, 0, 200, 100);
    const std::vector<CPlacementCase> cases = {
        // Room on the right: the label starts 2 past the circle (10 + 5 + 2), centred on y.
        {"right of its mark",
         {{QPointF(10, 50), 5, QSizeF(40, 10)}},
         bounds,
         {true},
         QRectF(17, 45, 40, 10)},
        // At the right edge the right place is outside: it goes left (195 - 5 - 2 - 40 = 148).
        {"left at the right edge",
         {{QPointF(195, 50), 5, QSizeF(40, 10)}},
         bounds,
         {true},
         QRectF(148, 45, 40, 10)},
        // At the top right corner, left is cut at the top too (y 2 - 5 < 0): below it goes,
        // centred on x (180 - 20) and 2 under the circle (2 + 5 + 2 = 9).
        {"below at the top corner",
         {{QPointF(180, 2), 5, QSizeF(40, 10)}},
         bounds,
         {true},
         QRectF(160, 9, 40, 10)},
        // Wider than the picture: left out rather than cut off.
        {"too wide", {{QPointF(100, 50), 5, QSizeF(250, 10)}}, bounds, {false}, std::nullopt},
        // Two marks at the same place: the second label goes to the other side.
        {"two on one place",
         {{QPointF(100, 50), 4, QSizeF(40, 10)}, {QPointF(100, 50), 4, QSizeF(40, 10)}},
         bounds,
         {true, true},
         QRectF(106, 45, 40, 10)},
    };
    for (const CPlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto labels = PlaceLabels(c.requests, c.bounds);
        ExpectClean(c.requests, labels, c.bounds);
        for (std::size_t i = 0; i < c.placed.size(); ++i)
            EXPECT_EQ(labels[i].has_value(), c.placed[i]) << i;
        if (c.firstLabel) {
            ASSERT_TRUE(labels[0]);
            EXPECT_EQ(*labels[0], *c.firstLabel);
        }
    }
}

TEST(LabelPlacementTest, CrowdedMarksKeepEveryPromise)
{
    // A 10 x 6 grid of marks 30 apart with labels wider than the gaps: many labels must move
    // or be left out, and none may break a promise.
    std::vector<CLabelRequest> requests;
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 10; ++column)
            requests.push_back({QPointF(15 + 30 * column, 15 + 30 * row),
                                qreal(3 + (row + column) % 5), QSizeF(36 + 4 * (column % 3), 12)});
    const QRectF bounds(0, 0, 300, 180);
    const auto labels = PlaceLabels(requests, bounds);
    ExpectClean(requests, labels, bounds);
    int placed = 0;
    for (const auto& label : labels) placed += label.has_value();
    // Some labels are placed, and the first (the most important) always is.
    EXPECT_GT(placed, 10);
    EXPECT_TRUE(labels[0].has_value());
}

TEST(LabelPlacementTest, LeadersForLabelsPushedAway)
{
    // Nine labels round one mark: the eight places of the first ring, then the second ring.
    std::vector<CLabelRequest> requests(9, {QPointF(100, 100), 4, QSizeF(20, 10)});
    const QRectF bounds(0, 0, 200, 200);
    const auto labels = PlaceLabels(requests, bounds);
    ExpectClean(requests, labels, bounds);
    ASSERT_TRUE(labels[0] && labels[8]);
    // The first lies 2 beyond the circle (no leader); its nearest point is (106, 100).
    EXPECT_EQ(NearestPoint(*labels[0], requests[0].anchor), QPointF(106, 100));
    EXPECT_FALSE(NeedsLeader(requests[0], *labels[0]));
    // The ninth is a ring out (4 + 2 + 10 = 16 from the centre): a leader joins it.
    EXPECT_TRUE(NeedsLeader(requests[8], *labels[8]));
}

}  // namespace

}  // namespace veldane
