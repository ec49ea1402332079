// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/workbench/dendrogram_view.h"

#include <algorithm>
#include <cmath>

#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QMouseEvent>
#include <QPen>
#include <QWheelEvent>

#include "app/output/multivariate_output.h"
#include "app/statistics/multivariate_runner.h"
#include "report/decimal.h"
#include "ui/kit/qt_text.h"
#include "ui/workbench/picture_style.h"

namespace veldane {

namespace {

// A row per word, a little taller than a label; margins; the tree's width; the axis' band
// below the rows (ticks, their numbers and its title); the right margin holds half the last
// tick's number.
constexpr qreal kRow = 20;
constexpr qreal kTop = 14;
constexpr qreal kMargin = 10;
constexpr qreal kTreeWidth = 560;
constexpr qreal kAxisBand = 52;
constexpr qreal kRightMargin = 40;
constexpr int kLabelPixels = 13;
constexpr int kTicks = 5;
constexpr qreal kLineWidth = 1.6;
const QColor kAbove(90, 90, 90);  // the branches above the cut

// Quotes a cell only when it holds a comma, a quote or a line break, and doubles the quotes
// inside: a"b becomes "a""b". Working byte by byte is sound in UTF-8, where these ASCII characters
// never occur inside a longer sequence.
void AppendCsvCell(std::string& out, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    if (!utf8.contains(',') && !utf8.contains('"') && !utf8.contains('\r') &&
        !utf8.contains('\n')) {
        out.append(utf8.constData(), static_cast<std::size_t>(utf8.size()));
        return;
    }
    out += '"';
    for (const char c : utf8) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace

CDendrogramView::CDendrogramView(QWidget* parent) : CPictureView(parent)
{
    setAccessibleName(QStringLiteral("デンドログラム"));
    // A row per word makes a tall picture: fitted to the width, its labels stay readable.
    SetFitWidth(true);
}

// Checks the sizes and indices on which `Draw` and `MergeTableCsv` rely when they index without
// tests of their own. The empty case comes first because `n - 1` would wrap around for zero words.
bool CDendrogramView::Valid() const
{
    const std::size_t n = m_tree.labels.size();
    if (n == 0 || m_tree.merges.size() != n - 1 || m_tree.order.size() != n ||
        m_tree.clusters.size() != n)
        return false;
    std::vector<bool> seen(n);
    for (const std::uint32_t item : m_tree.order) {
        // The range test must precede the lookup in `seen`. With n entries, none out of range and
        // none repeated, the order is a permutation, so each word gets exactly one row.
        if (item >= n || seen[item]) return false;
        seen[item] = true;
    }
    for (std::size_t m = 0; m < m_tree.merges.size(); ++m) {
        for (const std::int64_t member : {m_tree.merges[m].first, m_tree.merges[m].second}) {
            // A merge may refer only to words or to merges made before it. For the third merge (m
            // = 2) and 4 words, the members allowed are -4 to -1 and 1 to 2; the first merge can
            // join words only.
            if (member == 0 || member > static_cast<std::int64_t>(m) ||
                -member > static_cast<std::int64_t>(n))
                return false;
        }
    }
    return true;
}

// The rows keep their order, because a row's index is the item number that the order, the clusters
// and the negative merge members refer to.
CDendrogram DendrogramOf(const CClusterResult& result)
{
    CDendrogram tree;
    for (const CKeywordRow& row : result.rows) tree.labels.push_back(ToQString(row.text));
    for (const CMerge& merge : result.tree.merges)
        tree.merges.push_back({merge.first, merge.second, merge.height});
    tree.order = result.tree.order;
    tree.clusters = result.clusters;
    return tree;
}

void CDendrogramView::SetResult(const CClusterResult& result)
{
    SetDendrogram(DendrogramOf(result));
    // The Newick text is set after `SetDendrogram`, which clears it, and only if the tree was
    // accepted: a rejected one leaves no labels.
    if (!m_tree.labels.empty()) m_newick = ClusterNewick(result);
}

void CDendrogramView::SetDendrogram(const CDendrogram& dendrogram)
{
    m_tree = dendrogram;
    m_newick.clear();
    // A tree that fails the check is replaced by an empty one, so the drawing, the CSV and the
    // click test all see no words.
    if (!Valid()) m_tree = {};
    Draw();
    // Fitting comes after `Draw`, which sets the scene rectangle for the new tree.
    FitPicture();
}

// Works from the leaves to the root: the labels are measured to find where the tree starts, the
// words get their rows, then each merge is placed from its two members. The cut must be known
// before the branches are drawn, since it decides where their colour changes.
void CDendrogramView::Draw()
{
    // Clearing deletes the old items. The rectangles, leaf colours and cut are reset with them, so
    // that the accessors and the click test match the new tree.
    Scene().clear();
    const std::size_t n = m_tree.labels.size();
    m_labelRects.assign(n, {});
    m_leafColours.assign(n, {});
    m_cutX.reset();
    if (n == 0) {
        Scene().setSceneRect(0, 0, kTreeWidth, kRow);
        return;
    }

    std::vector<QGraphicsSimpleTextItem*> labels(n);
    qreal labelWidth = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // The labels are created at the origin first, because the widest one decides `leafX`; they
        // are moved to their rows further down.
        labels[i] = Scene().addSimpleText(m_tree.labels[i], PictureFont(kLabelPixels));
        labelWidth = std::max(labelWidth, labels[i]->boundingRect().width());
    }
    const qreal leafX = kMargin + labelWidth + kMargin;
    double maxHeight = 0;
    for (const CDendrogramMerge& merge : m_tree.merges)
        maxHeight = std::max(maxHeight, merge.height);
    // Avoids a division by zero in `xOf` for a single word or when no merge has a positive height.
    if (maxHeight <= 0) maxHeight = 1;
    // The highest merge lands at the tree's right edge: with a maximum of 8, a height of 2 lies
    // 140 to the right of `leafX`, a quarter of 560.
    const auto xOf = [&](double height) { return leafX + height / maxHeight * kTreeWidth; };
    const qreal rowsBottom = kTop + static_cast<qreal>(n) * kRow;
    Scene().setSceneRect(0, 0, leafX + kTreeWidth + kRightMargin, rowsBottom + kAxisBand);

    // Each member's place and its cluster when the whole member lies in one (0 otherwise):
    // the words first, then the merges in the order made.
    struct CMember {
        QPointF at;
        std::uint32_t cluster = 0;
    };
    std::vector<CMember> words(n);
    for (std::size_t p = 0; p < n; ++p) {
        const std::uint32_t item = m_tree.order[p];
        // The half row centres a word in its row: the first is at y = 24, the second at y = 44.
        words[item].at = QPointF(leafX, kTop + (static_cast<qreal>(p) + 0.5) * kRow);
        words[item].cluster = m_tree.clusters[item];
        const QRectF box = labels[item]->boundingRect();
        labels[item]->setPos(leafX - kMargin - box.width(), words[item].at.y() - box.height() / 2);
        // Taken after `setPos`, so the rectangle is in scene coordinates, as the click test needs.
        m_labelRects[item] = labels[item]->sceneBoundingRect();
        m_leafColours[item] = CategoryColour(m_tree.clusters[item]);
    }
    std::vector<CMember> merges(m_tree.merges.size());
    // Turns a signed member number into its place: -1 is `words[0]`, 3 is `merges[2]`. Both
    // vectors have their full size already, so the references returned stay valid while merges are
    // filled in.
    const auto member = [&](std::int64_t id) -> const CMember& {
        return id < 0 ? words[static_cast<std::size_t>(-id - 1)]
                      : merges[static_cast<std::size_t>(id - 1)];
    };
    const auto pen = [](std::uint32_t cluster) {
        QPen p(cluster ? CategoryColour(cluster) : kAbove, kLineWidth);
        // Flat caps end a line exactly at its end point, so the coloured and the grey piece of a
        // branch do not overlap at the cut.
        p.setCapStyle(Qt::FlatCap);
        return p;
    };
    // The cut that leaves k clusters lies between the (k - 1)-th highest merge and the next.
    const std::uint32_t k = *std::max_element(m_tree.clusters.begin(), m_tree.clusters.end());
    if (k >= 2 && n >= 2) {
        std::vector<double> heights;
        for (const CDendrogramMerge& merge : m_tree.merges) heights.push_back(merge.height);
        std::sort(heights.begin(), heights.end());
        // For 5 words, 2 clusters and sorted heights 1, 2, 4 and 7, `above` is 3, so the cut lies
        // at 5.5, between 4 and 7.
        const std::size_t above = n - k;  // the lowest merge above the cut
        // Should a cluster number exceed the number of words, the unsigned subtraction wraps to a
        // huge value and no cut is set.
        if (above < heights.size()) {
            // With as many clusters as words no merge lies below the cut, which then falls halfway
            // between 0 and the lowest merge.
            const double below = above > 0 ? heights[above - 1] : 0.0;
            m_cutX = xOf((below + heights[above]) / 2);
        }
    }

    // A member's branch in its cluster's colour up to the cut, grey above it.
    const auto branch = [&](const CMember& child, qreal x) {
        const qreal y = child.at.y();
        // Only a branch that starts left of the cut and ends right of it is split. Others are
        // drawn in one piece, which is also what happens when there is a single cluster and so no
        // cut.
        if (child.cluster && m_cutX && child.at.x() < *m_cutX && *m_cutX < x) {
            Scene().addLine(QLineF(child.at, QPointF(*m_cutX, y)), pen(child.cluster));
            Scene().addLine(QLineF(*m_cutX, y, x, y), pen(0));
        } else {
            Scene().addLine(QLineF(child.at, QPointF(x, y)), pen(child.cluster));
        }
    };
    // The merges must be taken in the order made, as a later one reads the place and cluster of an
    // earlier one.
    for (std::size_t m = 0; m < m_tree.merges.size(); ++m) {
        const CDendrogramMerge& merge = m_tree.merges[m];
        const CMember& a = member(merge.first);
        const CMember& b = member(merge.second);
        const qreal x = xOf(merge.height);
        merges[m].at = QPointF(x, (a.at.y() + b.at.y()) / 2);
        // Members of different clusters give 0, and 0 is passed on to every merge above, so those
        // stay grey.
        merges[m].cluster = a.cluster == b.cluster ? a.cluster : 0;
        branch(a, x);
        branch(b, x);
        Scene().addLine(QLineF(x, a.at.y(), x, b.at.y()), pen(merges[m].cluster));
    }

    if (m_cutX) {
        const QPen cut(QColor(200, 40, 40), 1, Qt::DashLine);
        // The raised z value keeps the dashed line above the branches, which have the default of
        // 0.
        Scene().addLine(QLineF(*m_cutX, kTop / 2, *m_cutX, rowsBottom), cut)->setZValue(1);
    }

    // The axis of heights under the tree.
    const QPen axisPen(QColor(60, 60, 60), 1);
    const qreal axisY = rowsBottom + 6;
    Scene().addLine(QLineF(leafX, axisY, leafX + kTreeWidth, axisY), axisPen);
    for (int t = 0; t < kTicks; ++t) {
        // Dividing by one less than the number of ticks puts the first at 0 and the last at the
        // maximum: for 8 they read 0, 2, 4, 6 and 8.
        const double height = maxHeight * t / (kTicks - 1);
        const qreal x = xOf(height);
        Scene().addLine(QLineF(x, axisY, x, axisY + 4), axisPen);
        auto* number = Scene().addSimpleText(QString::number(height, 'g', 3), PictureFont(11));
        number->setPos(x - number->boundingRect().width() / 2, axisY + 6);
    }
    auto* title = Scene().addSimpleText(QStringLiteral("併合の高さ"), PictureFont(12));
    title->setPos(leafX + (kTreeWidth - title->boundingRect().width()) / 2, axisY + 24);
}

std::string CDendrogramView::Newick() const
{
    return m_newick;
}

std::string CDendrogramView::MergeTableCsv() const
{
    if (m_tree.labels.empty()) return {};
    std::string out = "step,first,second,height,first_label,second_label\r\n";
    // A merge is named by its number, which is the value of its own `step` column, so "#3" points
    // to the line of step 3.
    const auto name = [&](std::int64_t id) {
        return id < 0 ? m_tree.labels[static_cast<std::size_t>(-id - 1)]
                      : QStringLiteral("#%1").arg(id);
    };
    for (std::size_t m = 0; m < m_tree.merges.size(); ++m) {
        const CDendrogramMerge& merge = m_tree.merges[m];
        out += std::to_string(m + 1) + ',' + std::to_string(merge.first) + ',' +
               std::to_string(merge.second) + ',';
        AppendShortestDouble(out, merge.height);
        out += ',';
        AppendCsvCell(out, name(merge.first));
        out += ',';
        AppendCsvCell(out, name(merge.second));
        out += "\r\n";
    }
    return out;
}

// `item` counts in the order of the labels, not of the rows drawn, and must be below the number of
// words shown.
QRectF CDendrogramView::LabelRect(int item) const
{
    return m_labelRects[static_cast<std::size_t>(item)];
}

QColor CDendrogramView::LeafColour(int item) const
{
    return m_leafColours[static_cast<std::size_t>(item)];
}

std::optional<qreal> CDendrogramView::CutX() const
{
    return m_cutX;
}

void CDendrogramView::mousePressEvent(QMouseEvent* event)
{
    m_pressedAt = event->position().toPoint();
    QGraphicsView::mousePressEvent(event);
}

void CDendrogramView::mouseReleaseEvent(QMouseEvent* event)
{
    QGraphicsView::mouseReleaseEvent(event);
    // Only a release on the very pixel of the press counts as a click, so dragging the picture
    // activates no word.
    if (event->button() != Qt::LeftButton || event->position().toPoint() != m_pressedAt) return;
    // The label rectangles are in scene coordinates, so the point has to be mapped through the
    // current zoom and scroll position.
    const QPointF at = mapToScene(m_pressedAt);
    for (std::size_t i = 0; i < m_labelRects.size(); ++i)
        if (m_labelRects[i].contains(at)) Q_EMIT LeafActivated(m_tree.labels[i]);
}

}  // namespace veldane
