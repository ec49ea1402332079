// SPDX-License-Identifier: GPL-3.0-or-later
// The co-occurrence network's picture drawn from RunNetwork's result of the sample text, on the
// offscreen platform: its pixels, labels, glyphs, dragging, clicks, tooltips and GraphML.
#include "ui/workbench/network_view.h"

#include <map>
#include <set>

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <QXmlStreamReader>

#include "tests/ui/picture_environment.h"
#include "ui/kit/qt_text.h"
#include "ui/workbench/network_options_panel.h"
#include "ui/workbench/picture_style.h"

namespace veldane {

namespace {

// A node whose centre no other node's circle covers, so that a click there reaches it.
int UncoveredNode(const CNetworkView& view, int from = 0)
{
    // The search begins at `from`, but each candidate is measured against all nodes, including
    // those before it. The extra 2 units keep a click off a neighbour's rim when the centre is
    // rounded to a whole pixel. The result is -1 when every candidate is covered, so callers check
    // it before use.
    for (int i = from; i < view.NodeCount(); ++i) {
        bool covered = false;
        for (int j = 0; j < view.NodeCount(); ++j) {
            const QPointF d = view.NodeCentre(i) - view.NodeCentre(j);
            if (j != i && std::hypot(d.x(), d.y()) < view.NodeRadius(j) + 2) covered = true;
        }
        if (!covered) return i;
    }
    return -1;
}

// Paints the scene itself at one pixel per scene unit, whatever the view's zoom or window size, so
// scene coordinates can be used as pixel coordinates in the image.
QImage Render(CNetworkView& view)
{
    const QRectF picture = view.PictureRect();
    QImage image(picture.size().toSize(), QImage::Format_RGB32);
    // A new QImage holds uninitialised memory; without the fill, leftover pixels could pass for
    // one of the colours looked for.
    image.fill(Qt::white);
    QPainter painter(&image);
    view.Scene().render(&painter, QRectF(image.rect()), picture);
    return image;
}

// Being a set, it counts colours and not communities: two communities drawn in the same colour
// give one entry.
std::set<QRgb> CommunityColours(const CNetworkResult& result)
{
    std::set<QRgb> colours;
    for (const CGraphNodeMeasures& node : result.measures.nodes)
        colours.insert(CategoryColour(node.community).rgb());
    return colours;
}

TEST(NetworkViewTest, DrawsNodesInTheirCommunitiesColours)
{
    const CNetworkResult result = TopicNetwork();
    const std::set<QRgb> expected = CommunityColours(result);
    ASSERT_GT(expected.size(), 2u);  // communities of the sample, and grey for the isolated
    CNetworkView view;
    view.resize(800, 600);
    view.SetNetwork(result);
    ASSERT_EQ(view.NodeCount(), 22);
    for (int i = 0; i < view.NodeCount(); ++i) {
        SCOPED_TRACE(ToU16String(view.NodeText(i)).size());
        EXPECT_EQ(
            view.NodeColour(i).rgb(),
            CategoryColour(result.measures.nodes[static_cast<std::size_t>(i)].community).rgb());
    }
    // Rendered, and as the window shows it (the widget grabbed), more than one community's
    // colour is there.
    EXPECT_GT(ColoursPresent(Render(view), expected).size(), 1u);
    // The grab passes through the view's own transform and viewport, which Render leaves out, so
    // it also shows that the scene is visible in the widget.
    view.show();
    EXPECT_GT(ColoursPresent(view.grab().toImage(), expected).size(), 1u);
}

// Radii are in scene units and the legend is rendered from the scene, so this test needs no shown
// window.
TEST(NetworkViewTest, NodeAreaFollowsFrequencyAndCentralityColours)
{
    const CNetworkResult result = TopicNetwork();
    CNetworkView view;
    view.SetNetwork(result);
    // The most frequent nodes (12) have the largest radius, 24; the least frequent (2) 5.
    EXPECT_DOUBLE_EQ(view.NodeRadius(0), 24);
    // Taking the first and last index as the extremes relies on the network listing its nodes by
    // falling frequency.
    EXPECT_DOUBLE_EQ(view.NodeRadius(view.NodeCount() - 1), 5);
    view.SetColouring(NodeColouring::Degree);
    // The scale's band under the nodes: 34 units more, with both ends of the scale.
    EXPECT_EQ(view.PictureRect(), QRectF(0, 0, 960, 754));
    // Only the band is cut out, from y 720 to 754, so a node above it that has an end colour of
    // the scale can't satisfy the check.
    const QImage legend = Render(view).copy(0, 720, 960, 34);
    const std::set<QRgb> ends = {ScaleColour(0).rgb(), ScaleColour(1).rgb()};
    EXPECT_EQ(ColoursPresent(legend, ends), ends);
    // Only the two ends are checked: nodes sharing the highest degree get the scale's top colour
    // and nodes without edges its bottom colour. Degrees in between are not compared.
    std::int64_t highest = 0;
    for (const auto& node : result.measures.nodes) highest = std::max(highest, node.degree);
    for (int i = 0; i < view.NodeCount(); ++i) {
        const auto degree = result.measures.nodes[static_cast<std::size_t>(i)].degree;
        if (degree == highest) {
            EXPECT_EQ(view.NodeColour(i).rgb(), ScaleColour(1).rgb());
        }
        if (degree == 0) {
            EXPECT_EQ(view.NodeColour(i).rgb(), ScaleColour(0).rgb());
        }
    }
    view.SetColouring(NodeColouring::Community);
    EXPECT_EQ(view.PictureRect(), QRectF(0, 0, 960, 720));
}

TEST(NetworkViewTest, EdgesByWeightAndTheForestMarked)
{
    const CNetworkResult result = TopicNetwork();
    CNetworkView view;
    view.SetNetwork(result);
    ASSERT_FALSE(result.edges.empty());
    // The iterators are turned into indices by subtracting begin(), which works because EdgePen
    // numbers the edges in the order of result.edges.
    const auto [low, high] = std::minmax_element(
        result.edges.begin(), result.edges.end(),
        [](const CGraphEdge& a, const CGraphEdge& b) { return a.weight < b.weight; });
    // With all weights equal there would be no weakest and strongest edge to tell apart, and the
    // pen checks below would contradict each other.
    ASSERT_LT(low->weight, high->weight);
    const auto lowest = static_cast<int>(low - result.edges.begin());
    const auto highest = static_cast<int>(high - result.edges.begin());
    // The weakest edge 0.6 wide in grey 190, the strongest 4.5 wide in grey 40.
    EXPECT_DOUBLE_EQ(view.EdgePen(lowest).widthF(), 0.6);
    EXPECT_EQ(view.EdgePen(lowest).color(), QColor(190, 190, 190));
    EXPECT_DOUBLE_EQ(view.EdgePen(highest).widthF(), 4.5);
    EXPECT_EQ(view.EdgePen(highest).color(), QColor(40, 40, 40));
    // These record that both kinds of edge occurred. Without them the loop would also pass on a
    // network whose edges all lie in the forest, and the dashed style would go untested.
    bool forest = false;
    bool other = false;
    for (std::size_t e = 0; e < result.edges.size(); ++e) {
        const Qt::PenStyle style = view.EdgePen(static_cast<int>(e)).style();
        EXPECT_EQ(style, result.edges[e].mst ? Qt::SolidLine : Qt::DashLine) << e;
        (result.edges[e].mst ? forest : other) = true;
    }
    EXPECT_TRUE(forest && other);
    // With the marking off, the edges outside the forest must lose their dashes as well.
    view.SetMarkSpanningForest(false);
    for (std::size_t e = 0; e < result.edges.size(); ++e)
        EXPECT_EQ(view.EdgePen(static_cast<int>(e)).style(), Qt::SolidLine) << e;
}

TEST(NetworkViewTest, WheelZoomsWithinBounds)
{
    CNetworkView view;
    view.resize(480, 360);
    view.show();
    view.SetNetwork(TopicNetwork());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // m11 is the horizontal scale. The scale that fits the picture into the window counts as zoom
    // 1, so the checks below divide by it and don't depend on the window's size.
    const double fit = view.transform().m11();
    const QPointF centre(240, 180);
    // An angle delta of 120 is one notch of an ordinary wheel: Qt counts in eighths of a degree,
    // and 120 / 8 = 15 degrees.
    QWheelEvent wheel(centre, view.viewport()->mapToGlobal(centre), {}, QPoint(0, 120),
                      Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &wheel);
    // One notch: 1.15 times.
    EXPECT_NEAR(view.transform().m11() / fit, 1.15, 1e-9);
    // The zoom stands at 1.15 here, so the request would lead to 1150; it is held at the upper
    // bound of 16.
    view.ZoomBy(1000);
    EXPECT_DOUBLE_EQ(view.Zoom(), 16);
    EXPECT_NEAR(view.transform().m11() / fit, 16, 1e-9);
    // Fitting drops the accumulated zoom instead of multiplying it further, so the scale returns
    // to the first one.
    view.FitPicture();
    EXPECT_NEAR(view.transform().m11(), fit, 1e-9);
}

TEST(NetworkViewTest, LabelsInsideApartAndInTheFont)
{
    const CNetworkResult result = TopicNetwork();
    CNetworkView view;
    view.SetNetwork(result);
    const QRectF picture = view.PictureRect();
    int shown = 0;
    for (int i = 0; i < view.NodeCount(); ++i) {
        SCOPED_TRACE(i);
        const auto label = view.LabelRect(i);
        // A label that found no room has no rectangle and is left out of the comparison, both here
        // and as the other label.
        if (!label) continue;
        ++shown;
        EXPECT_TRUE(picture.contains(*label));
        for (int j = 0; j < view.NodeCount(); ++j) {
            if (j == i) continue;
            const auto other = view.LabelRect(j);
            if (other) {
                EXPECT_FALSE(Overlap(*label, *other)) << j;
            }
        }
    }
    // Keeps the loop from passing on skipped labels alone: of 22 nodes at least 12 must show
    // theirs.
    EXPECT_GT(shown, view.NodeCount() / 2);
    // Every character of every label is a glyph of IPAGothic itself.
    const QFont font = PictureFont(13);
    // QFontInfo names the font that was really matched, while QFont would only repeat the family
    // asked for. A missing font would be substituted and show up here.
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("IPAGothic"));
    const QFontMetrics metrics(font);
    for (int i = 0; i < view.NodeCount(); ++i)
        for (const char32_t c : view.NodeText(i).toUcs4())
            EXPECT_TRUE(metrics.inFontUcs4(c)) << i << " U+" << std::hex << unsigned(c);
}

TEST(NetworkViewTest, DraggedNodeStaysUntilTheNextNetwork)
{
    const CNetworkResult result = TopicNetwork();
    CNetworkView view;
    view.resize(960, 720);
    view.show();
    view.SetNetwork(result);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // A press on a covered centre would grab the neighbour on top, and the centre compared below
    // would not move.
    const int node = UncoveredNode(view);
    ASSERT_GE(node, 0);
    const QPointF before = view.NodeCentre(node);
    const QPoint from = view.mapFromScene(before);
    const QPoint to = from + QPoint(-60, 40);
    QSignalSpy activated(&view, &CNetworkView::NodeActivated);
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, from);
    // The event is built by hand to say that the left button is held during the move: no button
    // changes state, so the button is NoButton, while the buttons held are LeftButton.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), view.viewport()->mapToGlobal(QPointF(to)),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(view.viewport(), &move);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, to);
    const QPointF after = view.NodeCentre(node);
    EXPECT_NE(after, before);
    // The distance is compared in scene units, since the view may be scaled. The tolerance of 1
    // allows for the mouse positions being whole pixels.
    EXPECT_NEAR(after.x() - before.x(), view.mapToScene(to).x() - view.mapToScene(from).x(), 1);
    EXPECT_EQ(activated.count(), 0);  // a drag is no click
    // Dragged into a corner and beyond, the circle stays whole inside the picture.
    view.MoveNode(0, QPointF(-500, -500));
    // The centre is held one radius from each edge, so a target of (-500, -500) ends at (r, r),
    // where the circle touches the left and top edges.
    EXPECT_EQ(view.NodeCentre(0), QPointF(view.NodeRadius(0), view.NodeRadius(0)));
    for (int i = 0; i < view.NodeCount(); ++i)
        for (int j = i + 1; j < view.NodeCount(); ++j)
            if (view.LabelRect(i) && view.LabelRect(j)) {
                // Checked again after the moves, because labels that were apart at the old places
                // could collide at the new ones.
                EXPECT_FALSE(Overlap(*view.LabelRect(i), *view.LabelRect(j))) << i << " " << j;
            }
    // Setting even the same network discards moved places and goes back to those in the result, so
    // the centre must be exactly the earlier one.
    view.SetNetwork(result);
    EXPECT_EQ(view.NodeCentre(node), before);
}

TEST(NetworkViewTest, ClickActivatesAndHoverTellsFrequencyAndCommunity)
{
    const CNetworkResult result = TopicNetwork();
    CNetworkView view;
    view.resize(960, 720);
    view.show();
    view.SetNetwork(result);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QSignalSpy activated(&view, &CNetworkView::NodeActivated);
    // Starting at 3 passes over the first nodes, so a view that reported node 0 for any click
    // would fail the text comparison.
    const int node = UncoveredNode(view, 3);
    ASSERT_GE(node, 0);
    const auto n = static_cast<std::size_t>(node);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                      view.mapFromScene(view.NodeCentre(node)));
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).toString(), ToQString(result.network.nodes[n].text));
    // What hovering shows is the node's item's tooltip.
    const QString tip = view.NodeToolTip(node);
    // itemAt takes viewport coordinates and returns the topmost item there, which is another
    // reason for choosing an uncovered node.
    auto* item = view.itemAt(view.mapFromScene(view.NodeCentre(node)));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->toolTip(), tip);
    EXPECT_TRUE(tip.contains(QStringLiteral("頻度: %1").arg(result.network.nodes[n].frequency)));
    EXPECT_TRUE(
        tip.contains(QStringLiteral("コミュニティ: %1").arg(result.measures.nodes[n].community)));
}

// The GraphML's node data: each node's id and its keys' values.
std::map<QString, std::map<QString, QString>> GraphMlNodes(const std::string& graphMl)
{
    // The document is read once from front to back. A node enters the map with its first data
    // element, so a node without data would be missing from the size compared by the caller.
    std::map<QString, std::map<QString, QString>> nodes;
    std::map<QString, QString> keyNames;  // id -> attr.name
    QXmlStreamReader xml(QByteArray::fromStdString(graphMl));
    QString node;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("key"))
            keyNames[xml.attributes().value(QLatin1String("id")).toString()] =
                xml.attributes().value(QLatin1String("attr.name")).toString();
        else if (xml.name() == QLatin1String("node"))
            node = xml.attributes().value(QLatin1String("id")).toString();
        else if (xml.name() == QLatin1String("edge"))
            node.clear();
        else if (xml.name() == QLatin1String("data") && !node.isEmpty()) {
            // The data elements name their key by id, so the key declarations must come before the
            // nodes for this lookup to find a name. Data under an edge never get here, because the
            // edge's start clears the current node.
            const QString key = keyNames[xml.attributes().value(QLatin1String("key")).toString()];
            nodes[node][key] = xml.readElementText();
        }
    }
    // The loop also ends at malformed XML, since atEnd is true after an error; this check tells a
    // broken document from a complete one.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return nodes;
}

TEST(NetworkViewTest, GraphMlHoldsCommunitiesPlacesAndForest)
{
    const CNetworkResult result = TopicNetwork();
    CNetworkView view;
    view.SetNetwork(result);
    auto nodes = GraphMlNodes(view.GraphMl());
    ASSERT_EQ(nodes.size(), result.network.nodes.size());
    for (std::size_t i = 0; i < result.network.nodes.size(); ++i) {
        // The node's text serves as its id, so the lookup needs texts that differ from node to
        // node.
        const QString id = ToQString(result.network.nodes[i].text);
        SCOPED_TRACE(i);
        const auto& m = result.measures.nodes[i];
        // Community 0 means none. An absent entry reads as a null string from the map and equals
        // QString(), so such a node may lack the value altogether.
        EXPECT_EQ(nodes[id][QStringLiteral("community")],
                  m.community ? QString::number(m.community) : QString());
        // The places are written with six decimals, which rounds by at most 0.0000005 and stays
        // within the tolerance.
        EXPECT_NEAR(nodes[id][QStringLiteral("x")].toDouble(), m.x, 1e-6);
        EXPECT_NEAR(nodes[id][QStringLiteral("y")].toDouble(), m.y, 1e-6);
    }
    EXPECT_NE(view.GraphMl().find("attr.name=\"mst\""), std::string::npos);
    // A node moved to the picture's centre is written at (0.5, 0.5).
    view.MoveNode(0, view.PictureRect().center());
    // The export must follow the node's present place and not the one in the result. The centre is
    // (480, 360), and with the margin of 30 that gives (480 - 30) / 900 = 0.5 and (360 - 30) / 660
    // = 0.5.
    nodes = GraphMlNodes(view.GraphMl());
    const QString first = ToQString(result.network.nodes[0].text);
    EXPECT_EQ(nodes[first][QStringLiteral("x")], QStringLiteral("0.500000"));
    EXPECT_EQ(nodes[first][QStringLiteral("y")], QStringLiteral("0.500000"));
}

TEST(NetworkViewTest, WithoutLayoutOrCommunitiesOnACircleInGrey)
{
    // With neither layout nor communities the result brings no places or groups of its own, so the
    // view has to fall back on its defaults.
    CNetworkRequest request;
    request.source.texts = std::vector<std::u16string>{TopicText()};
    request.nodes = 24;
    request.edges = 50;
    request.layout = GraphLayout::None;
    request.communities = CommunityMethod::None;
    IRunObserver observer;
    auto outcome = RunNetwork(request, observer);
    // The result is dereferenced below, so a failed run must stop the test here with its message.
    ASSERT_TRUE(outcome.Ok()) << outcome.error.message;
    CNetworkView view;
    view.SetNetwork(*outcome.result);
    ASSERT_EQ(view.NodeCount(), 22);
    // Evenly on the layout's unit circle, node 0 at the top, which the picture's 900 x 660 area
    // of centres (960 x 720 less 30 on each side) stretches to an ellipse of radii 450 and 330;
    // all in the grey of no community.
    const QPointF centre = view.PictureRect().center();
    const QPointF top = view.NodeCentre(0);
    EXPECT_NEAR(top.x(), centre.x(), 1e-9);
    // Scene y grows downwards, so the top of the ellipse has the smaller y.
    EXPECT_LT(top.y(), centre.y());
    for (int i = 0; i < view.NodeCount(); ++i) {
        SCOPED_TRACE(i);
        const QPointF d = view.NodeCentre(i) - centre;
        // The sum is 1 for a point on the ellipse: the top, at d = (0, -330), gives 0 + 1. This
        // checks that the nodes lie on the curve, not how they are spaced along it.
        EXPECT_NEAR(d.x() * d.x() / (450.0 * 450.0) + d.y() * d.y() / (330.0 * 330.0), 1, 1e-9);
        EXPECT_EQ(view.NodeColour(i).rgb(), CategoryColour(0).rgb());
    }
    // An empty network draws nothing and exports no GraphML.
    view.Clear();
    EXPECT_EQ(view.NodeCount(), 0);
    EXPECT_EQ(view.GraphMl(), "");
}

// A request is put into the controls and read back from the signal, so a field that is lost in
// either direction shows as a difference.
TEST(NetworkViewTest, PanelMakesTheRequestOfItsControls)
{
    CNetworkOptionsPanel panel;
    CNetworkRequest wanted;
    wanted.nodes = 25;
    wanted.minWeight = 0.25;
    wanted.unit = CooccurrenceUnit::Document;
    wanted.coefficient = CooccurrenceCoefficient::Cosine;
    wanted.communities = CommunityMethod::Leiden;
    wanted.layout = GraphLayout::KamadaKawai;
    wanted.seed = 42;
    wanted.mstOnly = true;
    panel.SetRequest(wanted);
    // The spy starts after SetRequest, so the count of 1 below belongs to the button alone.
    QSignalSpy requested(&panel, &CNetworkOptionsPanel::RequestChanged);
    // Without a name findChild takes the first push button it meets, so this relies on that being
    // the one that sends the request.
    auto* draw = panel.findChild<QPushButton*>();
    ASSERT_NE(draw, nullptr);
    draw->click();
    ASSERT_EQ(requested.count(), 1);
    const auto got = requested.at(0).at(0).value<CNetworkRequest>();
    EXPECT_EQ(got.nodes, 25u);
    EXPECT_EQ(got.minWeight, std::optional<double>(0.25));
    EXPECT_EQ(got.unit, CooccurrenceUnit::Document);
    EXPECT_EQ(got.coefficient, CooccurrenceCoefficient::Cosine);
    EXPECT_EQ(got.communities, CommunityMethod::Leiden);
    EXPECT_EQ(got.layout, GraphLayout::KamadaKawai);
    EXPECT_EQ(got.seed, 42u);
    EXPECT_TRUE(got.mstOnly);
    // This field was left at its default in the wanted request and must not be switched on along
    // with mstOnly.
    EXPECT_FALSE(got.dropIsolated);
    // Every control has an accessible name.
    for (QWidget* child : panel.findChildren<QWidget*>())
        if (child->parentWidget() == &panel && !qobject_cast<QLabel*>(child)) {
            // Only the panel's direct children are checked. Inner widgets, such as the line edit
            // within a spin box, have another parent, and labels are exempt.
            EXPECT_FALSE(child->accessibleName().isEmpty()) << child->metaObject()->className();
        }
}

}  // namespace

}  // namespace veldane
