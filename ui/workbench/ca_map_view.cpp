// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/workbench/ca_map_view.h"

#include <algorithm>
#include <cmath>

#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QMouseEvent>
#include <QPen>
#include <QWheelEvent>

#include "app/output/multivariate_output.h"
#include "app/statistics/multivariate_runner.h"
#include "ui/kit/qt_text.h"
#include "ui/workbench/label_placement.h"
#include "ui/workbench/picture_style.h"

namespace veldane {

namespace {

// The picture; bands at the top and bottom for the axes' titles; the points kept 60 units
// inside the labels' area so that a label finds room on either side of a point at the edge.
constexpr qreal kWidth = 900;
constexpr qreal kHeight = 720;
constexpr qreal kTitleBand = 28;
constexpr qreal kInset = 60;
constexpr qreal kRowRadius = 3.5;
constexpr qreal kColumnHalf = 5;  // half the side of a column's square
constexpr int kLabelPixels = 13;
constexpr int kTitlePixels = 14;
constexpr qreal kClickReach = 6;  // how far from a dot a click still hits it
const QColor kRowColour(0x1f, 0x4e, 0x9c);
const QColor kColumnColour(0xc0, 0x39, 0x2b);

// The area between the two title bands: 900 by 664 units, starting at y = 28.
QRectF LabelBounds()
{
    return QRectF(0, kTitleBand, kWidth, kHeight - 2 * kTitleBand);
}

// A dimension the point has no coordinate for reads as 0, so a map without dimensions puts its
// points at the origin instead of reading past the vector.
double Coordinate(const CCaMapPoint& point, int dimension)
{
    const auto d = static_cast<std::size_t>(dimension);
    return d < point.coordinates.size() ? point.coordinates[d] : 0.0;
}

}  // namespace

CCaMapView::CCaMapView(QWidget* parent) : CPictureView(parent)
{
    // A fixed scene rectangle keeps the picture's extent from following the items that each Draw
    // puts in.
    Scene().setSceneRect(0, 0, kWidth, kHeight);
    setAccessibleName(QStringLiteral("対応分析の布置図"));
}

// Copies the result into plain labels and coordinates. Each loop stops at the shorter of the
// analysis's count and the matching list, so a point is made only where it has a name too.
CCaMap CaMapOf(const CCaResult& result, bool documentColumns)
{
    const CCorrespondence& analysis = result.analysis;
    const std::size_t kept = analysis.kept;
    CCaMap map;
    for (std::size_t k = 0; k < kept && k < analysis.dimensions.size(); ++k)
        map.percents.push_back(analysis.dimensions[k].percent);
    const auto point = [kept](QString label, const std::vector<double>& coordinates,
                              std::size_t i) {
        // The coordinates lie flat, `kept` values per point: with kept = 3, point 2 takes elements
        // 6, 7 and 8. The vector must hold at least that many, as nothing here checks it.
        const auto first = coordinates.begin() + static_cast<std::ptrdiff_t>(i * kept);
        return CCaMapPoint{std::move(label),
                           std::vector<double>(first, first + static_cast<std::ptrdiff_t>(kept))};
    };
    for (std::size_t r = 0; r < analysis.rows && r < result.rows.size(); ++r)
        map.rows.push_back(point(ToQString(result.rows[r].text), analysis.rowCoordinates, r));
    for (std::size_t c = 0; c < analysis.columns && c < result.columnNames.size(); ++c) {
        // Names are bytes read as UTF-8. When the columns are documents, the directory part is
        // cut, which shortens the label and the tooltip alike.
        const std::string& bytes = result.columnNames[c];
        const QString name = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
        map.columns.push_back(point(documentColumns ? QFileInfo(name).fileName() : name,
                                    analysis.columnCoordinates, c));
    }
    return map;
}

void CCaMapView::SetResult(const CCaResult& result, bool documentColumns)
{
    // SetMap has to come first because it clears m_data; the other order would lose the CSV.
    SetMap(CaMapOf(result, documentColumns));
    m_data = CaOutput(OutputFormat::Csv, true, result);
}

// Starts on the first two dimensions. With a single dimension both axes show it, and the points
// fall on a diagonal.
void CCaMapView::SetMap(const CCaMap& map)
{
    m_map = map;
    m_data.clear();
    m_x = 0;
    m_y = map.percents.size() > 1 ? 1 : 0;
    Draw();
    FitPicture();
}

// Axes are zero-based, and a pair with either one out of range is ignored as a whole. Unlike
// SetMap, this does not fit the picture again, so the current zoom stays.
void CCaMapView::SetAxes(int x, int y)
{
    const int kept = static_cast<int>(m_map.percents.size());
    if (x < 0 || y < 0 || x >= kept || y >= kept) return;
    m_x = x;
    m_y = y;
    Draw();
}

// Axis 0 is the horizontal one, any other value the vertical one. Dimensions are shown from 1: m_x
// = 0 with 41.26 percent gives "次元1 (41.3%)".
QString CCaMapView::AxisTitle(int axis) const
{
    const int dimension = axis == 0 ? m_x : m_y;
    const auto d = static_cast<std::size_t>(dimension);
    const double percent = d < m_map.percents.size() ? m_map.percents[d] : 0.0;
    return QStringLiteral("次元%1 (%2%)").arg(dimension + 1).arg(percent, 0, 'f', 1);
}

void CCaMapView::Draw()
{
    // Clearing deletes the old items, and the four lists are sized to the map before the early
    // return, so their indexes match its rows and columns even when nothing is drawn.
    Scene().clear();
    m_rowPoints.assign(m_map.rows.size(), {});
    m_columnPoints.assign(m_map.columns.size(), {});
    m_rowLabels.assign(m_map.rows.size(), std::nullopt);
    m_columnLabels.assign(m_map.columns.size(), std::nullopt);
    if (m_map.rows.empty() && m_map.columns.empty()) return;

    double minX = 0, maxX = 0, minY = 0, maxY = 0;  // the origin always in view
    for (const auto* points : {&m_map.rows, &m_map.columns}) {
        for (const CCaMapPoint& point : *points) {
            minX = std::min(minX, Coordinate(point, m_x));
            maxX = std::max(maxX, Coordinate(point, m_x));
            minY = std::min(minY, Coordinate(point, m_y));
            maxY = std::max(maxY, Coordinate(point, m_y));
        }
    }
    const QRectF plot = LabelBounds().adjusted(kInset, kInset / 2, -kInset, -kInset / 2);
    // One scale for both axes, the points' extent centred in the plot.
    const double spanX = std::max(maxX - minX, 1e-12);
    // The floor avoids dividing by zero when all points share a coordinate. If both spans are zero
    // the scale is huge, but every offset from the middle is 0, so the points land in the centre.
    const double spanY = std::max(maxY - minY, 1e-12);
    // The smaller ratio wins, so distances compare equally in both directions: the plot is 780 by
    // 604, and spans of 2 and 1 give min(390, 604) = 390 units per unit.
    const double scale = std::min(plot.width() / spanX, plot.height() / spanY);
    const QPointF centre = plot.center();
    const double midX = (minX + maxX) / 2;
    const double midY = (minY + maxY) / 2;
    // The y term is subtracted because scene coordinates grow downwards.
    const auto place = [&](double x, double y) {
        return QPointF(centre.x() + (x - midX) * scale, centre.y() - (y - midY) * scale);
    };

    QPen axisPen(QColor(150, 150, 150), 1, Qt::DashLine);
    const QPointF origin = place(0, 0);
    Scene().addLine(
        QLineF(plot.left() - kInset / 2, origin.y(), plot.right() + kInset / 2, origin.y()),
        axisPen);
    Scene().addLine(
        QLineF(origin.x(), plot.top() - kInset / 4, origin.x(), plot.bottom() + kInset / 4),
        axisPen);
    // The titles in their bands: x's at the bottom right, y's at the top left.
    QGraphicsSimpleTextItem* xTitle =
        Scene().addSimpleText(AxisTitle(0), PictureFont(kTitlePixels));
    xTitle->setPos(kWidth - 8 - xTitle->boundingRect().width(),
                   kHeight - kTitleBand + (kTitleBand - xTitle->boundingRect().height()) / 2);
    QGraphicsSimpleTextItem* yTitle =
        Scene().addSimpleText(AxisTitle(1), PictureFont(kTitlePixels));
    yTitle->setPos(8, (kTitleBand - yTitle->boundingRect().height()) / 2);

    // Both lists grow together in addLabel, columns first and then rows; the loop after
    // PlaceLabels relies on that order to tell them apart.
    std::vector<CLabelRequest> requests;
    std::vector<QGraphicsSimpleTextItem*> labels;
    const auto addLabel = [&](const QString& text, QPointF at, qreal radius, QColor colour) {
        auto* label = new CPictureLabel(text, kLabelPixels);
        // The scene takes ownership of the label, so the pointers kept in `labels` hold until the
        // next clear.
        Scene().addItem(label);
        label->setBrush(colour.darker(130));
        // Labels lie above the marks at 2, which lie above the axes and leader lines at the
        // default 0.
        label->setZValue(3);
        requests.push_back({at, radius, label->boundingRect().size()});
        labels.push_back(label);
    };
    for (std::size_t c = 0; c < m_map.columns.size(); ++c) {
        const QPointF at =
            place(Coordinate(m_map.columns[c], m_x), Coordinate(m_map.columns[c], m_y));
        m_columnPoints[c] = at;
        auto* square = Scene().addRect(at.x() - kColumnHalf, at.y() - kColumnHalf, 2 * kColumnHalf,
                                       2 * kColumnHalf, QPen(Qt::NoPen), kColumnColour);
        square->setZValue(2);
        square->setToolTip(m_map.columns[c].label);
        // The square's corners reach kColumnHalf * sqrt(2) from its centre.
        addLabel(m_map.columns[c].label, at, kColumnHalf * std::sqrt(2.0), kColumnColour);
    }
    for (std::size_t r = 0; r < m_map.rows.size(); ++r) {
        const QPointF at = place(Coordinate(m_map.rows[r], m_x), Coordinate(m_map.rows[r], m_y));
        m_rowPoints[r] = at;
        auto* dot = Scene().addEllipse(at.x() - kRowRadius, at.y() - kRowRadius, 2 * kRowRadius,
                                       2 * kRowRadius, QPen(Qt::NoPen), kRowColour);
        dot->setZValue(2);
        dot->setToolTip(m_map.rows[r].label);
        addLabel(m_map.rows[r].label, at, kRowRadius, kRowColour);
    }
    const auto rects = PlaceLabels(requests, LabelBounds());
    for (std::size_t i = 0; i < rects.size(); ++i) {
        // A label that got no place is hidden; its text can still be read from the mark's tooltip.
        labels[i]->setVisible(rects[i].has_value());
        if (rects[i]) labels[i]->setPos(rects[i]->topLeft());
        // A label pushed away from its point by others is joined to it by a thin line.
        if (rects[i] && NeedsLeader(requests[i], *rects[i]))
            Scene().addLine(QLineF(requests[i].anchor, NearestPoint(*rects[i], requests[i].anchor)),
                            QPen(QColor(150, 150, 150), 0.6));
        // With 3 columns, index 2 is the last column and index 5 is row 2.
        if (i < m_map.columns.size())
            m_columnLabels[i] = rects[i];
        else
            m_rowLabels[i - m_map.columns.size()] = rects[i];
    }
}

std::string CCaMapView::CoordinatesCsv() const
{
    // Empty until SetResult has run, and again after a map is set directly with SetMap.
    return m_data;
}

// A scene position from the last Draw. This and the three getters below do not check the index,
// which must be within the map's rows or columns.
QPointF CCaMapView::RowPoint(int row) const
{
    return m_rowPoints[static_cast<std::size_t>(row)];
}

QPointF CCaMapView::ColumnPoint(int column) const
{
    return m_columnPoints[static_cast<std::size_t>(column)];
}

// Empty when the label found no place and is hidden.
std::optional<QRectF> CCaMapView::RowLabel(int row) const
{
    return m_rowLabels[static_cast<std::size_t>(row)];
}

std::optional<QRectF> CCaMapView::ColumnLabel(int column) const
{
    return m_columnLabels[static_cast<std::size_t>(column)];
}

void CCaMapView::mousePressEvent(QMouseEvent* event)
{
    // Kept in the view's pixels, so that the release can tell a click from a drag.
    m_pressedAt = event->position().toPoint();
    QGraphicsView::mousePressEvent(event);
}

void CCaMapView::mouseReleaseEvent(QMouseEvent* event)
{
    QGraphicsView::mouseReleaseEvent(event);
    // Only a left release on the very pixel of the press counts as a click; a drag activates
    // nothing.
    if (event->button() != Qt::LeftButton || event->position().toPoint() != m_pressedAt) return;
    const QPointF at = mapToScene(m_pressedAt);
    // The nearest row dot within reach (in screen pixels, whatever the zoom).
    const double reach = kClickReach / std::max(transform().m11(), 1e-6);
    int nearest = -1;
    double best = reach;
    // Starting `best` at the reach rules out farther dots, and a dot exactly at the reach still
    // counts. On a tie the later row wins. At zoom 2 the reach is 3 scene units, at zoom 0.5 it is
    // 12.
    for (std::size_t r = 0; r < m_rowPoints.size(); ++r) {
        const QPointF d = m_rowPoints[r] - at;
        const double distance = std::hypot(d.x(), d.y());
        if (distance <= best) {
            best = distance;
            nearest = static_cast<int>(r);
        }
    }
    // m_rowPoints and m_map.rows share their indexes. Column squares are not searched, so clicking
    // one emits nothing unless a row dot is within reach.
    if (nearest >= 0) Q_EMIT RowActivated(m_map.rows[static_cast<std::size_t>(nearest)].label);
}

}  // namespace veldane
