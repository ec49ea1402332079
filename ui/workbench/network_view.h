// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QColor>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QString>

#include "report/graph_writer.h"
#include "ui/workbench/picture_view.h"

class QGraphicsEllipseItem;
class QGraphicsItem;
class QGraphicsLineItem;
class QGraphicsSimpleTextItem;

namespace veldane {

// Declared alone, so that this header never brings the runners' headers after Qt's keywords.
struct CNetworkResult;
struct CPoint;

// The co-occurrence network of a run drawn on a picture of its own size (PictureRect): each
// node a circle where the run's layout put it, its area by the keyword's frequency, its colour
// by its community (CategoryColour) or by one of its centralities (ScaleColour, from the
// lowest to the highest of the network); each edge a line, wider and darker as its
// weight is higher, the minimum spanning forest's edges solid and the others dashed when the
// forest is marked; labels beside their nodes, never over each other nor outside the picture
// (PlaceLabels, most frequent first; a label with no free place is left out, one pushed
// away from its node joined to it by a thin line). The wheel zooms,
// dragging the ground pans, dragging a node moves it (until the next network), hovering shows
// a node's frequency, community and centralities, and a click on a node emits NodeActivated.

// What the nodes' colours show.
enum class NodeColouring { Community, Degree, Betweenness, Eigenvector };

class CNetworkView : public CPictureView {
    Q_OBJECT

public:
    explicit CNetworkView(QWidget* parent = nullptr);
    ~CNetworkView() override;

    // Shows `result` (its nodes' texts copied, so the result need not outlive the view), the
    // nodes where its layout put them (evenly on a circle when it has no layout); moved nodes
    // go back to the layout.
    void SetNetwork(const CNetworkResult& result);
    // Clears the picture.
    void Clear();

    // Colours the nodes by `colouring`; by a centrality, a band under the nodes (the picture
    // grows by it) shows the scale from the network's lowest value to its highest.
    void SetColouring(NodeColouring colouring);
    NodeColouring Colouring() const noexcept { return m_colouring; }
    // Whether the spanning forest's edges are drawn solid and the others dashed (on at first).
    void SetMarkSpanningForest(bool mark);

    // The network as GraphML (report/graph_writer) with each node's community and centralities,
    // each edge's place in the spanning forest, and the places that the picture shows (moved
    // nodes where they were moved to), in [0, 1] with y upwards as the layout gives them. Empty
    // without a network.
    std::string GraphMl() const;

    // What the picture shows of node `node` (in node order): its centre and radius in scene
    // coordinates, colour, label rectangle (nullopt when left out) and text.
    int NodeCount() const noexcept { return static_cast<int>(m_nodes.size()); }
    QPointF NodeCentre(int node) const;
    qreal NodeRadius(int node) const;
    QColor NodeColour(int node) const;
    std::optional<QRectF> LabelRect(int node) const;
    QString NodeText(int node) const;
    QString NodeToolTip(int node) const;
    // The pen of edge `edge` (in the result's order).
    QPen EdgePen(int edge) const;
    // Moves node `node`'s centre to `centre` as a drag does (kept inside the picture).
    void MoveNode(int node, QPointF centre);

    // Called by a node's item: it was moved (centre in scene coordinates) or clicked.
    void OnMovedNode(int node);
    void OnClickedNode(int node);

Q_SIGNALS:
    // A click on the node of keyword `text` (for its concordance).
    void NodeActivated(const QString& text);

protected:
private:
    struct CNode {
        std::u16string text;
        CharClass kind = CharClass::Other;
        std::int64_t frequency = 0;
        std::int64_t documents = 0;
        CGraphNodeMeasures measures;
        qreal radius = 0;
        QGraphicsEllipseItem* item = nullptr;
        QGraphicsSimpleTextItem* label = nullptr;
        QGraphicsLineItem* leader = nullptr;  // to a label placed away from the node
    };
    struct CEdge {
        CGraphEdge edge;
        QGraphicsLineItem* item = nullptr;
    };

    // The scene place of a layout place in [0, 1] (y upwards) and back.
    QPointF SceneOf(double x, double y) const;
    CPoint LayoutOf(QPointF scene) const;
    void Build();
    void Recolour();
    void RestyleEdges();
    void PlaceNodeLabels();
    void DrawLegend(double low, double high);
    // Where the nodes and their labels lie: the picture without the legend's band.
    static QRectF NodeArea();
    void UpdateEdges(int node);

    std::vector<CNode> m_nodes;
    std::vector<CEdge> m_edges;
    std::vector<QGraphicsItem*> m_legend;  // the scale's items, when colouring by a centrality
    CGraphMeasures m_measures;             // of the run, places as the layout gave them
    NodeColouring m_colouring = NodeColouring::Community;
    bool m_markForest = true;
    bool m_building = false;
};

}  // namespace veldane
