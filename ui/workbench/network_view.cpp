// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/workbench/network_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSimpleTextItem>
#include <QPen>
#include <QWheelEvent>

#include "app/statistics/network_runner.h"
#include "ui/kit/qt_text.h"
#include "ui/workbench/label_placement.h"
#include "ui/workbench/picture_style.h"

namespace veldane {

namespace {

// The picture: 4:3 at a size that reads well on screen and in print; nodes from 5 to 24 units
// of radius, the margin keeping the largest whole inside.
constexpr qreal kPictureWidth = 960;
constexpr qreal kPictureHeight = 720;
constexpr qreal kMinRadius = 5;
constexpr qreal kMaxRadius = 24;
// 30 units: a layout position on the border still leaves 6 units between the largest circle and
// the picture's edge.
constexpr qreal kMargin = kMaxRadius + 6;
constexpr int kLabelPixels = 13;
// The band under the nodes' area that holds the scale of a centrality's colours: ten steps of
// 18 units from its lowest to its highest value.
constexpr qreal kLegendBand = 34;
constexpr int kLegendSteps = 10;
constexpr qreal kLegendStep = 18;
constexpr int kLegendPixels = 12;
// Edges from 0.6 to 4.5 units wide and from light grey (190) to near black (40).
constexpr qreal kMinEdgeWidth = 0.6;
constexpr qreal kMaxEdgeWidth = 4.5;
constexpr int kLightEdge = 190;
constexpr int kDarkEdge = 40;

// Where `value` lies between `low` and `high`, in [0, 1]; 1 when they are equal, so that a
// network of equal weights or frequencies draws every item at its strongest.
double Fraction(double value, double low, double high)
{
    // For 15 between 10 and 20 this is 0.5. The test also keeps equal ends from dividing zero by
    // zero.
    return high > low ? (value - low) / (high - low) : 1.0;
}

// A node's circle: moved by a drag, kept inside the picture, and telling the view of moves and
// clicks (a press and release without a move).
class CNodeItem : public QGraphicsEllipseItem {
public:
    // The ellipse is drawn about the item's own origin, so pos() is the node's centre, which edges
    // and labels rely on. The bounds shrink by the radius because they limit the centre: a node of
    // radius 24 may stand at x from 24 to 936.
    CNodeItem(CNetworkView& view, int node, qreal radius, QRectF bounds)
        : QGraphicsEllipseItem(-radius, -radius, 2 * radius, 2 * radius),
          m_view(view),
          m_node(node),
          m_bounds(bounds.adjusted(radius, radius, -radius, -radius))
    {
        setFlag(ItemIsMovable);
        // Without this flag itemChange is not told of positions, so nodes could leave the picture
        // and their edges would stay behind.
        setFlag(ItemSendsGeometryChanges);
        setAcceptHoverEvents(true);
        setCursor(Qt::PointingHandCursor);
        setZValue(2);
    }

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override
    {
        // Sent before the move; the point returned is the one the item takes. It holds for setPos
        // as well as for drags, so MoveNode is kept inside too.
        if (change == ItemPositionChange) {
            const QPointF p = value.toPointF();
            return QPointF(std::clamp(p.x(), m_bounds.left(), m_bounds.right()),
                           std::clamp(p.y(), m_bounds.top(), m_bounds.bottom()));
        }
        // Sent once the new position is stored, so the view reads the right pos() when it redraws
        // the edges.
        if (change == ItemPositionHasChanged) m_view.OnMovedNode(m_node);
        return QGraphicsEllipseItem::itemChange(change, value);
    }
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override
    {
        // Kept so that the release can tell a click from a drag.
        m_pressedAt = pos();
        QGraphicsEllipseItem::mousePressEvent(event);
    }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override
    {
        QGraphicsEllipseItem::mouseReleaseEvent(event);
        // Positions are compared, not mouse travel: pulling a node against the border it already
        // touches, or dragging it exactly back, still counts as a click.
        if (event->button() == Qt::LeftButton && pos() == m_pressedAt) m_view.OnClickedNode(m_node);
    }

private:
    CNetworkView& m_view;
    int m_node;
    QRectF m_bounds;  // of the centre
    QPointF m_pressedAt;
};

}  // namespace

CNetworkView::CNetworkView(QWidget* parent) : CPictureView(parent)
{
    Scene().setSceneRect(0, 0, kPictureWidth, kPictureHeight);
    setAccessibleName(QStringLiteral("共起ネットワーク"));
    setToolTipDuration(-1);
}

CNetworkView::~CNetworkView() = default;

QRectF CNetworkView::NodeArea()
{
    return QRectF(0, 0, kPictureWidth, kPictureHeight);
}

QPointF CNetworkView::SceneOf(double x, double y) const
{
    // Layout coordinates run from 0 to 1 with y upwards, the scene's y downwards, hence the
    // subtraction: (0, 0) goes to (30, 690), (0.5, 0.5) to (480, 360) and (1, 1) to (930, 30).
    return QPointF(kMargin + x * (kPictureWidth - 2 * kMargin),
                   kPictureHeight - kMargin - y * (kPictureHeight - 2 * kMargin));
}

CPoint CNetworkView::LayoutOf(QPointF scene) const
{
    // Rounded to the 6 decimals that the layout and the GraphML writer keep.
    const auto round6 = [](double v) { return std::round(v * 1e6) / 1e6; };
    // The inverse of SceneOf. A small node can be dragged into the margin, so results may lie a
    // little outside 0 to 1: a node of radius 5 at the left edge, x = 5, gives (5 - 30) / 900 =
    // -0.027778.
    return CPoint{round6((scene.x() - kMargin) / (kPictureWidth - 2 * kMargin)),
                  round6((kPictureHeight - kMargin - scene.y()) / (kPictureHeight - 2 * kMargin))};
}

void CNetworkView::Clear()
{
    // The scene deletes its items here, so the pointers in m_legend, m_nodes and m_edges are dead
    // from now on and the lists are emptied without using them. The colouring and the forest
    // marking stay for the next network.
    Scene().clear();
    Scene().setSceneRect(NodeArea());
    m_legend.clear();  // deleted with the scene's items
    m_nodes.clear();
    m_edges.clear();
    m_measures = {};
}

void CNetworkView::SetNetwork(const CNetworkResult& result)
{
    Clear();
    m_measures = result.measures;
    const std::size_t n = result.network.nodes.size();
    // Gives every node an entry even when fewer were measured, as the code below and GraphMl index
    // this list by node.
    m_measures.nodes.resize(n);
    if (!result.measures.layout) {
        // No layout asked for: the nodes evenly on a circle, in node order from the top.
        for (std::size_t i = 0; i < n; ++i) {
            // Starts at the top and goes clockwise: of four nodes the first is at (0.5, 1), the
            // second at (1, 0.5). With no nodes the loop does not run, so n is never a zero
            // divisor.
            const double angle = std::numbers::pi / 2 - 2 * std::numbers::pi *
                                                            static_cast<double>(i) /
                                                            static_cast<double>(n);
            m_measures.nodes[i].x = 0.5 + 0.5 * std::cos(angle);
            m_measures.nodes[i].y = 0.5 + 0.5 * std::sin(angle);
        }
    }
    m_nodes.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const CKeywordRow& row = result.network.nodes[i];
        CNode& node = m_nodes[i];
        // The node owns a copy of its text, so labels, tool tips and the export do not need the
        // row afterwards.
        node.text = std::u16string(row.text);
        node.kind = row.kind;
        node.frequency = row.frequency;
        node.documents = row.documents;
        node.measures = m_measures.nodes[i];
    }
    m_edges.resize(result.edges.size());
    for (std::size_t e = 0; e < result.edges.size(); ++e) m_edges[e].edge = result.edges[e];
    Build();
    FitPicture();
}

void CNetworkView::Build()
{
    // Placing an item already reports a move. Until every label and edge line exists, OnMovedNode
    // has to ignore it, or it would follow pointers that are not set yet.
    m_building = true;
    // The lowest and highest are dereferenced below, which needs at least one node.
    if (!m_nodes.empty()) {
        const auto [low, high] = std::minmax_element(
            m_nodes.begin(), m_nodes.end(),
            [](const CNode& a, const CNode& b) { return a.frequency < b.frequency; });
        const double fLow = static_cast<double>(low->frequency);
        const double fHigh = static_cast<double>(high->frequency);
        for (std::size_t i = 0; i < m_nodes.size(); ++i) {
            CNode& node = m_nodes[i];
            // The area, not the radius, grows with the frequency.
            const double t = Fraction(static_cast<double>(node.frequency), fLow, fHigh);
            // Interpolates between the squared radii: halfway between the lowest and highest
            // frequency the radius is the root of 25 + 0.5 * 551, about 17.3, not the 14.5 of a
            // straight line.
            node.radius = std::sqrt(kMinRadius * kMinRadius +
                                    t * (kMaxRadius * kMaxRadius - kMinRadius * kMinRadius));
            auto* item = new CNodeItem(*this, static_cast<int>(i), node.radius, NodeArea());
            item->setPen(QPen(QColor(60, 60, 60), 0.8));
            Scene().addItem(item);
            // The margin is wider than the largest radius, so positions from 0 to 1 pass the
            // item's limits unchanged.
            item->setPos(SceneOf(node.measures.x, node.measures.y));
            node.item = item;
            node.label = new CPictureLabel(ToQString(node.text), kLabelPixels);
            Scene().addItem(node.label);
            node.label->setBrush(QColor(20, 20, 20));
            node.label->setZValue(3);
            // Labels lie above the nodes; taking no buttons, they let a press through to a node
            // beneath.
            node.label->setAcceptedMouseButtons(Qt::NoButton);
            node.leader = Scene().addLine(QLineF(), QPen(QColor(120, 120, 120), 0.6));
            node.leader->setZValue(1.5);
            // Hidden until PlaceNodeLabels finds that the label stands far enough away to need it.
            node.leader->setVisible(false);
            item->setToolTip(NodeToolTip(static_cast<int>(i)));
        }
    }
    for (CEdge& edge : m_edges) {
        // Only an empty line for now: UpdateEdges gives it its ends, RestyleEdges its pen.
        edge.item = Scene().addLine(QLineF());
        edge.item->setZValue(1);
    }
    // All items exist now, so moves may be followed again. The moves ignored above are made up for
    // by the calls below, which draw the edges and place the labels from the final positions.
    m_building = false;
    for (std::size_t i = 0; i < m_nodes.size(); ++i) UpdateEdges(static_cast<int>(i));
    RestyleEdges();
    Recolour();
    PlaceNodeLabels();
}

void CNetworkView::Recolour()
{
    // Without nodes there is no range of values to take; the chosen colouring is only remembered
    // until the next Build.
    if (m_nodes.empty()) return;
    const auto value = [this](const CNode& node) -> double {
        switch (m_colouring) {
            case NodeColouring::Degree:
                return static_cast<double>(node.measures.degree);
            case NodeColouring::Betweenness:
                return node.measures.betweenness;
            case NodeColouring::Eigenvector:
                return node.measures.eigenvector;
            case NodeColouring::Community:
                break;
        }
        // Communities are categories, not amounts: the range becomes 0 to 0 and is not used for
        // their colours.
        return 0;
    };
    double low = value(m_nodes.front());
    double high = low;
    for (const CNode& node : m_nodes) {
        low = std::min(low, value(node));
        high = std::max(high, value(node));
    }
    for (CNode& node : m_nodes) {
        // With degrees from 2 to 6, a node of degree 3 takes the colour at 0.25. When all values
        // are equal the scale's lowest colour is used, unlike Fraction, which would give the
        // highest.
        const QColor colour =
            m_colouring == NodeColouring::Community
                ? CategoryColour(node.measures.community)
                : ScaleColour(high > low ? (value(node) - low) / (high - low) : 0);
        node.item->setBrush(colour);
    }
    DrawLegend(low, high);
}

void CNetworkView::DrawLegend(double low, double high)
{
    // Deleting an item also takes it out of its scene. The list must hold live items only, which
    // is why Clear empties it after the scene has deleted them.
    for (QGraphicsItem* item : m_legend) delete item;
    m_legend.clear();
    if (m_colouring == NodeColouring::Community || m_nodes.empty()) {
        // Takes back the band that an earlier centrality scale had added.
        Scene().setSceneRect(NodeArea());
        return;
    }
    // The scene grows downwards from 720 to 754 units; the nodes' area stays as it is, so no node
    // or label has to move.
    Scene().setSceneRect(NodeArea().adjusted(0, 0, 0, kLegendBand));
    // Indexed by the enumerator's number, so the names must follow the order of NodeColouring.
    static const QString kNames[] = {QString(), QStringLiteral("次数中心性"),
                                     QStringLiteral("媒介中心性"),
                                     QStringLiteral("固有ベクトル中心性")};
    // Adds one text centred on the height `middle` and returns its width, by which the caller
    // moves on to the right.
    const auto text = [this](const QString& words, qreal x, qreal middle) {
        auto* item = new CPictureLabel(words, kLegendPixels);
        Scene().addItem(item);
        item->setPos(x, middle - item->boundingRect().height() / 2);
        m_legend.push_back(item);
        return item->boundingRect().width();
    };
    const qreal middle = kPictureHeight + kLegendBand / 2;
    qreal x = kMargin;
    x += text(kNames[static_cast<int>(m_colouring)] + QStringLiteral(":"), x, middle) + 8;
    x += text(QString::number(low, 'g', 4), x, middle) + 6;
    for (int step = 0; step < kLegendSteps; ++step) {
        // Divided by one less than the number of steps, so the first box shows the colour at 0 and
        // the tenth exactly the one at 1.
        const QColor colour = ScaleColour(static_cast<double>(step) / (kLegendSteps - 1));
        QGraphicsRectItem* box = Scene().addRect(x, middle - 6, kLegendStep, 12, Qt::NoPen, colour);
        m_legend.push_back(box);
        x += kLegendStep;
    }
    text(QString::number(high, 'g', 4), x + 6, middle);
}

void CNetworkView::RestyleEdges()
{
    // As in Build, the lowest and highest need at least one element.
    if (m_edges.empty()) return;
    const auto [low, high] = std::minmax_element(
        m_edges.begin(), m_edges.end(),
        [](const CEdge& a, const CEdge& b) { return a.edge.weight < b.edge.weight; });
    const double wLow = low->edge.weight;
    const double wHigh = high->edge.weight;
    for (CEdge& edge : m_edges) {
        const double t = Fraction(edge.edge.weight, wLow, wHigh);
        // The grey falls as the weight rises: with weights from 0.2 to 0.6, an edge of 0.4 gets
        // grey 115 and a width of 2.55.
        const int grey = static_cast<int>(std::lround(kLightEdge + t * (kDarkEdge - kLightEdge)));
        QPen pen(QColor(grey, grey, grey), kMinEdgeWidth + t * (kMaxEdgeWidth - kMinEdgeWidth));
        pen.setCapStyle(Qt::RoundCap);
        // Edges outside the spanning forest are dashed while it is marked; otherwise every line is
        // solid.
        if (m_markForest && !edge.edge.mst) pen.setStyle(Qt::DashLine);
        edge.item->setPen(pen);
    }
}

void CNetworkView::UpdateEdges(int node)
{
    const auto index = static_cast<std::uint32_t>(node);
    for (CEdge& edge : m_edges) {
        if (edge.edge.source != index && edge.edge.target != index) continue;
        // The line joins the two centres; its ends are hidden because the nodes are drawn above
        // the edges. Both nodes' items must exist, so Build calls this only after its loops.
        edge.item->setLine(
            QLineF(m_nodes[edge.edge.source].item->pos(), m_nodes[edge.edge.target].item->pos()));
    }
}

void CNetworkView::PlaceNodeLabels()
{
    // The most frequent keywords claim their places first (ties in node order).
    std::vector<std::size_t> order(m_nodes.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // PlaceLabels serves its requests in order, so when space is short the rarer keywords go
    // without a label.
    std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
        return m_nodes[a].frequency > m_nodes[b].frequency;
    });
    std::vector<CLabelRequest> requests;
    requests.reserve(order.size());
    for (std::size_t i : order) {
        const CNode& node = m_nodes[i];
        // The requests are in sorted order: requests[k] and rects[k] belong to node order[k], not
        // to node k.
        requests.push_back({node.item->pos(), node.radius, node.label->boundingRect().size()});
    }
    // Only the nodes' area is offered, so no label runs into the colour scale below it.
    const auto rects = PlaceLabels(requests, NodeArea());
    for (std::size_t k = 0; k < order.size(); ++k) {
        const CNode& node = m_nodes[order[k]];
        // A label without a free place is hidden, not deleted, and may come back the next time the
        // labels are placed.
        node.label->setVisible(rects[k].has_value());
        if (rects[k]) node.label->setPos(rects[k]->topLeft());
        // A label pushed away from its node by others is joined to it by a thin line.
        const bool leader = rects[k] && NeedsLeader(requests[k], *rects[k]);
        node.leader->setVisible(leader);
        if (leader)
            node.leader->setLine(
                QLineF(requests[k].anchor, NearestPoint(*rects[k], requests[k].anchor)));
    }
}

void CNetworkView::OnMovedNode(int node)
{
    if (m_building) return;
    UpdateEdges(node);
    // All labels are placed anew, not just this node's, since its circle may now cover another
    // label's place or have freed one. During a drag this happens at every step.
    PlaceNodeLabels();
}

void CNetworkView::OnClickedNode(int node)
{
    // Listeners get the keyword's text, not its index, which holds only for the network shown.
    Q_EMIT NodeActivated(NodeText(node));
}

void CNetworkView::MoveNode(int node, QPointF centre)
{
    // Takes the same way as a drag: the item limits the point to the picture, then reports the
    // move, which redraws edges and labels. NodeCentre may thus differ from `centre`. The index is
    // not checked, here or in the getters below.
    m_nodes[static_cast<std::size_t>(node)].item->setPos(centre);
}

void CNetworkView::SetColouring(NodeColouring colouring)
{
    m_colouring = colouring;
    // Changes only the fills and the scale; nodes, edges and labels stay where they are.
    Recolour();
}

void CNetworkView::SetMarkSpanningForest(bool mark)
{
    m_markForest = mark;
    RestyleEdges();
}

QPointF CNetworkView::NodeCentre(int node) const
{
    return m_nodes[static_cast<std::size_t>(node)].item->pos();
}

qreal CNetworkView::NodeRadius(int node) const
{
    return m_nodes[static_cast<std::size_t>(node)].radius;
}

QColor CNetworkView::NodeColour(int node) const
{
    return m_nodes[static_cast<std::size_t>(node)].item->brush().color();
}

std::optional<QRectF> CNetworkView::LabelRect(int node) const
{
    const QGraphicsSimpleTextItem* label = m_nodes[static_cast<std::size_t>(node)].label;
    // Hidden means that PlaceNodeLabels found no free place for it.
    if (!label->isVisible()) return std::nullopt;
    return label->sceneBoundingRect();
}

QPen CNetworkView::EdgePen(int edge) const
{
    return m_edges[static_cast<std::size_t>(edge)].item->pen();
}

QString CNetworkView::NodeText(int node) const
{
    return ToQString(m_nodes[static_cast<std::size_t>(node)].text);
}

QString CNetworkView::NodeToolTip(int node) const
{
    const CNode& n = m_nodes[static_cast<std::size_t>(node)];
    // Community 0 stands for a node in no community.
    const QString community =
        n.measures.community == 0 ? QStringLiteral("なし") : QString::number(n.measures.community);
    return QStringLiteral(
               "%1\n頻度: %2\nコミュニティ: %3\n次数: %4\n媒介中心性: %5\n固有ベクトル中心性: %6")
        .arg(ToQString(n.text))
        .arg(n.frequency)
        .arg(community)
        .arg(n.measures.degree)
        .arg(n.measures.betweenness, 0, 'g', 6)
        .arg(n.measures.eigenvector, 0, 'f', 6);
}

std::string CNetworkView::GraphMl() const
{
    if (m_nodes.empty()) return {};
    std::vector<CKeywordRow> rows(m_nodes.size());
    std::vector<CGraphEdge> edges(m_edges.size());
    // A copy, so that the positions written below do not change the measures the view keeps.
    CGraphMeasures measures = m_measures;
    // Set even when no layout was computed, because every node has a place on screen: from the
    // layout, the circle or a drag.
    measures.layout = true;
    measures.mst = true;
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        const CNode& node = m_nodes[i];
        rows[i] = CKeywordRow{node.text, node.kind, node.frequency, node.documents, {}};
        // The item's present position is exported, so nodes moved by hand are written where they
        // now stand.
        const CPoint place = LayoutOf(node.item->pos());
        measures.nodes[i].x = place.x;
        measures.nodes[i].y = place.y;
    }
    for (std::size_t e = 0; e < m_edges.size(); ++e) edges[e] = m_edges[e].edge;
    return BuildGraph(GraphFormat::GraphMl, rows, edges, measures);
}

}  // namespace veldane
