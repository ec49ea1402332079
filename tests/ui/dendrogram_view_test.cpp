// SPDX-License-Identifier: GPL-3.0-or-later
// The dendrogram on the offscreen platform: its lines in the clusters' colours by their
// pixels, the labels in the dendrogram's order inside the picture and apart, the cut, a click
// on a label, the tree as Newick (RunCluster's, as veldane-cli's) and its merge table, and the
// options panel.
#include "ui/workbench/dendrogram_view.h"

#include <set>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "app/statistics/multivariate_runner.h"
#include "tests/ui/picture_environment.h"
#include "ui/kit/qt_text.h"
#include "ui/workbench/cluster_options_panel.h"
#include "ui/workbench/picture_style.h"

namespace veldane {

namespace {

// Five words merged by hand as hclust writes it: 1 = {a, b} at 1, 2 = {c, d} at 2,
// 3 = {e} + 2 at 3, 4 = 1 + 3 at 5. hclust's order puts each merge's first member first:
// 4 -> 1 (a, b), 3 -> e, 2 (c, d): a, b, e, c, d. Cut into 2: {a, b} and {c, d, e}.
CDendrogram SampleTree()
{
    CDendrogram tree;
    tree.labels = {QStringLiteral("図書館"), QStringLiteral("本棚"), QStringLiteral("駅前"),
                   QStringLiteral("電車"), QStringLiteral("O'Neil")};
    tree.merges = {{-1, -2, 1.0}, {-3, -4, 2.0}, {-5, 2, 3.0}, {1, 3, 5.0}};
    tree.order = {0, 1, 4, 2, 3};
    tree.clusters = {1, 1, 2, 2, 2};
    return tree;
}

QImage Render(CDendrogramView& view)
{
    QImage image(view.PictureRect().size().toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    view.Scene().render(&painter, QRectF(image.rect()), view.PictureRect());
    return image;
}

TEST(DendrogramViewTest, LinesInTheClustersColours)
{
    CDendrogramView view;
    view.SetDendrogram(SampleTree());
    const QImage image = Render(view);
    const std::set<QRgb> colours = {CategoryColour(1).rgb(), CategoryColour(2).rgb(),
                                    qRgb(90, 90, 90)};
    // Both clusters' branches and the grey join above the cut.
    EXPECT_EQ(ColoursPresent(image, colours), colours);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(view.LeafColour(i),
                  CategoryColour(SampleTree().clusters[static_cast<std::size_t>(i)]));
    // The cut lies halfway between the heights 3 and 5: at 4 of the tree's 5, right of the
    // cluster {c, d, e}'s join (at 3) and left of the root's (at 5).
    ASSERT_TRUE(view.CutX().has_value());
    const qreal leafX = view.LabelRect(0).right() + 10;
    EXPECT_NEAR(*view.CutX(), leafX + 4.0 / 5.0 * 560, 1.0);
}

TEST(DendrogramViewTest, LabelsInOrderInsideAndApart)
{
    CDendrogramView view;
    view.SetDendrogram(SampleTree());
    const std::vector<int> order = {0, 1, 4, 2, 3};
    for (std::size_t p = 0; p < order.size(); ++p) {
        SCOPED_TRACE(p);
        const QRectF label = view.LabelRect(order[p]);
        EXPECT_TRUE(view.PictureRect().contains(label));
        if (p > 0) {
            const QRectF above = view.LabelRect(order[p - 1]);
            EXPECT_LT(above.center().y(), label.center().y());
            EXPECT_FALSE(Overlap(above, label));
        }
    }
}

TEST(DendrogramViewTest, ClickOnALabel)
{
    CDendrogramView view;
    view.resize(900, 400);
    view.show();
    view.SetDendrogram(SampleTree());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Fitted to the width: a label keeps its size however many words there are.
    EXPECT_NEAR(view.transform().m11(), (view.viewport()->width() - 4) / view.PictureRect().width(),
                1e-9);
    QSignalSpy activated(&view, &CDendrogramView::LeafActivated);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                      view.mapFromScene(view.LabelRect(2).center()));
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).toString(), QStringLiteral("駅前"));
}

// SampleTree as RunCluster gives it.
struct CSampleResult {
    std::vector<std::u16string> texts = {u"図書館", u"本棚", u"駅前", u"電車", u"O'Neil"};
    CClusterResult result;
    CSampleResult()
    {
        for (const std::u16string& text : texts) result.rows.push_back({text, {}, 1, 1, {}});
        for (const CDendrogramMerge& merge : SampleTree().merges)
            result.tree.merges.push_back({merge.first, merge.second, merge.height});
        result.tree.order = SampleTree().order;
        result.clusters = SampleTree().clusters;
    }
};

TEST(DendrogramViewTest, NewickAndMergeTable)
{
    const CSampleResult sample;
    CDendrogramView view;
    view.SetResult(sample.result);
    // Branches: {a, b} joins the root (5) from 1: 4, its words 1 each; {e, c, d} from 3: 2, e
    // 3; {c, d} from 2 under 3: 1, its words 2 each.
    EXPECT_EQ(view.Newick(), "(('図書館':1,'本棚':1):4,('O''Neil':3,('駅前':2,'電車':2):1):2);\n");
    EXPECT_EQ(view.MergeTableCsv(),
              "step,first,second,height,first_label,second_label\r\n"
              "1,-1,-2,1,図書館,本棚\r\n"
              "2,-3,-4,2,駅前,電車\r\n"
              "3,-5,2,3,O'Neil,#2\r\n"
              "4,1,3,5,#1,#3\r\n");
    // A tree set without a result has no Newick text.
    view.SetDendrogram(SampleTree());
    EXPECT_EQ(view.Newick(), "");
}

TEST(DendrogramViewTest, ResultOfRunClusterAsTheCli)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CClusterRequest request;
    request.source.paths = WriteTopicFiles(dir.path());
    request.unit = CooccurrenceUnit::Line;
    request.words = 20;
    request.clusters = 4;
    IRunObserver observer;
    auto outcome = RunCluster(request, observer);
    ASSERT_TRUE(outcome.Ok()) << outcome.error.message;
    CDendrogramView view;
    view.SetResult(*outcome.result);
    QStringList arguments = {
        QStringLiteral("cluster"), QStringLiteral("--unit"),   QStringLiteral("line"),
        QStringLiteral("--words"), QStringLiteral("20"),       QStringLiteral("--clusters"),
        QStringLiteral("4"),       QStringLiteral("--format"), QStringLiteral("newick")};
    for (const std::string& path : request.source.paths) arguments << QString::fromStdString(path);
    const QString cli = RunProgram(CliPath(), arguments);
    ASSERT_FALSE(cli.isEmpty());
    EXPECT_EQ(QString::fromStdString(view.Newick()), cli);
    // Every word's label inside and apart, in the font's own glyphs.
    std::vector<QRectF> labels;
    for (std::size_t i = 0; i < outcome.result->rows.size(); ++i) {
        ExpectGlyphsInPictureFont(ToQString(outcome.result->rows[i].text));
        labels.push_back(view.LabelRect(static_cast<int>(i)));
    }
    ExpectInsideAndApart(labels, view.PictureRect());
    // Four clusters' colours on the picture.
    std::set<QRgb> colours;
    for (std::uint32_t c = 1; c <= 4; ++c) colours.insert(CategoryColour(c).rgb());
    EXPECT_EQ(ColoursPresent(Render(view), colours), colours);
    ASSERT_TRUE(view.CutX().has_value());
}

TEST(DendrogramViewTest, MalformedTreesLeaveThePictureEmpty)
{
    const struct {
        const char* name;
        CDendrogram tree;
    } cases[] = {
        {"no words", {}},
        {"a merge of a later merge",
         [] {
             auto t = SampleTree();
             t.merges[0].second = 2;
             return t;
         }()},
        {"an item past the words",
         [] {
             auto t = SampleTree();
             t.merges[0].first = -6;
             return t;
         }()},
        {"an item twice in the order",
         [] {
             auto t = SampleTree();
             t.order[1] = 0;
             return t;
         }()},
        {"clusters missing",
         [] {
             auto t = SampleTree();
             t.clusters.pop_back();
             return t;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDendrogramView view;
        view.SetDendrogram(c.tree);
        EXPECT_EQ(view.Newick(), "");
        EXPECT_EQ(DarkPixels(Render(view)), 0);
    }
    // One word is a tree of its own: its label alone.
    const std::u16string word = u"駅前";
    CClusterResult one;
    one.rows = {{word, {}, 1, 1, {}}};
    one.tree.order = {0};
    one.clusters = {1};
    CDendrogramView view;
    view.SetResult(one);
    EXPECT_EQ(view.Newick(), "'駅前';\n");
    EXPECT_GT(DarkPixels(Render(view)), 0);
}

TEST(ClusterOptionsPanelTest, Request)
{
    CClusterOptionsPanel panel;
    // The defaults are the cluster command's.
    const CClusterRequest defaults;
    EXPECT_EQ(panel.Request().words, defaults.words);
    EXPECT_EQ(panel.Request().unit, defaults.unit);
    EXPECT_EQ(panel.Request().clusters, defaults.clusters);
    CClusterRequest wanted;
    wanted.words = 30;
    wanted.unit = CooccurrenceUnit::Line;
    wanted.distance = ClusterDistance::Euclid;
    wanted.method = ClusterMethod::Complete;
    wanted.clusters = 4;
    panel.SetRequest(wanted);
    QSignalSpy requested(&panel, &CClusterOptionsPanel::RequestChanged);
    panel.findChild<QPushButton*>()->click();
    ASSERT_EQ(requested.count(), 1);
    const auto got = requested.at(0).at(0).value<CClusterRequest>();
    EXPECT_EQ(got.words, 30u);
    EXPECT_EQ(got.unit, CooccurrenceUnit::Line);
    EXPECT_EQ(got.distance, ClusterDistance::Euclid);
    EXPECT_EQ(got.method, ClusterMethod::Complete);
    EXPECT_EQ(got.clusters, 4u);
    for (QWidget* child : panel.findChildren<QWidget*>()) {
        if (child->parentWidget() == &panel && !qobject_cast<QLabel*>(child)) {
            EXPECT_FALSE(child->accessibleName().isEmpty()) << child->metaObject()->className();
        }
    }
}

}  // namespace

}  // namespace veldane
