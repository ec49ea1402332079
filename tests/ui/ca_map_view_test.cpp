// SPDX-License-Identifier: GPL-3.0-or-later
// The correspondence-analysis map on the offscreen platform: its points by their pixels, one
// scale for both axes, the axes' titles, the labels inside and apart, the choice of
// dimensions, a click on a row, RunCa's result drawn and its table as veldane-cli's, and the
// options panel.
#include "ui/workbench/ca_map_view.h"

#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "app/statistics/multivariate_runner.h"
#include "tests/ui/picture_environment.h"
#include "ui/workbench/ca_options_panel.h"

namespace veldane {

namespace {

// Coordinates of our own in three dimensions (the map draws what it is given): six words
// and three documents, one word far out so that the others crowd.
CCaMap SampleMap()
{
    CCaMap map;
    map.rows = {
        {QStringLiteral("図書館"), {-1.2, 0.4, 0.1}},
        {QStringLiteral("本棚"), {-1.1, 0.5, -0.2}},
        {QStringLiteral("駅前"), {0.9, 0.8, 0.3}},
        {QStringLiteral("電車"), {1.0, 0.7, -0.1}},
        {QStringLiteral("台所"), {0.2, -1.3, 0.0}},
        {QStringLiteral("野菜,\"旬\""), {0.25, -1.25, 0.6}},
    };
    map.columns = {
        {QStringLiteral("library.txt"), {-1.0, 0.3, 0.0}},
        {QStringLiteral("station.txt"), {0.8, 0.6, 0.1}},
        {QStringLiteral("kitchen.txt"), {0.1, -1.0, -0.1}},
    };
    map.percents = {55.25, 30.5, 14.25};
    return map;
}

QImage Render(CCaMapView& view)
{
    QImage image(view.PictureRect().size().toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    view.Scene().render(&painter, QRectF(image.rect()), view.PictureRect());
    return image;
}

TEST(CaMapViewTest, DrawsRowsAndColumnsOnOneScale)
{
    CCaMapView view;
    view.SetMap(SampleMap());
    // The row dots (blue) and the column squares (red) are in the picture.
    const std::set<QRgb> colours = {qRgb(0x1f, 0x4e, 0x9c), qRgb(0xc0, 0x39, 0x2b)};
    EXPECT_EQ(ColoursPresent(Render(view), colours), colours);
    // One scale: 図書館 (-1.2, 0.4) to 駅前 (0.9, 0.8) is 2.1 across and 0.4 up, so the scene
    // distances stand in the ratio 2.1 : 0.4 (y grows downwards on the scene).
    const QPointF a = view.RowPoint(0);
    const QPointF b = view.RowPoint(2);
    EXPECT_NEAR((b.x() - a.x()) / (a.y() - b.y()), 2.1 / 0.4, 1e-9);
    EXPECT_EQ(view.AxisTitle(0), QStringLiteral("次元1 (55.3%)"));
    EXPECT_EQ(view.AxisTitle(1), QStringLiteral("次元2 (30.5%)"));
}

TEST(CaMapViewTest, LabelsInsideAndApart)
{
    CCaMapView view;
    view.SetMap(SampleMap());
    std::vector<QRectF> labels;
    for (int r = 0; r < 6; ++r)
        if (view.RowLabel(r)) labels.push_back(*view.RowLabel(r));
    for (int c = 0; c < 3; ++c)
        if (view.ColumnLabel(c)) labels.push_back(*view.ColumnLabel(c));
    // Nine points with room around them: every label finds a place.
    ASSERT_EQ(labels.size(), 9u);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(view.PictureRect().contains(labels[i]));
        for (std::size_t j = i + 1; j < labels.size(); ++j)
            EXPECT_FALSE(Overlap(labels[i], labels[j]));
    }
}

TEST(CaMapViewTest, OtherDimensions)
{
    CCaMapView view;
    view.SetMap(SampleMap());
    view.SetAxes(0, 2);
    EXPECT_EQ(view.AxisTitle(1), QStringLiteral("次元3 (14.3%)"));
    // In dimension 3 本棚 (-0.2) lies below 図書館 (0.1).
    EXPECT_GT(view.RowPoint(1).y(), view.RowPoint(0).y());
    view.SetAxes(0, 3);  // not kept: ignored
    EXPECT_EQ(view.AxisY(), 2);
}

TEST(CaMapViewTest, ClickOnARowActivatesIt)
{
    CCaMapView view;
    view.resize(900, 720);
    view.show();
    view.SetMap(SampleMap());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QSignalSpy activated(&view, &CCaMapView::RowActivated);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.mapFromScene(view.RowPoint(4)));
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).toString(), QStringLiteral("台所"));
}

TEST(CaMapViewTest, ResultOfRunCaAndItsDataAsTheCli)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CCaRequest request;
    request.source.paths = WriteTopicFiles(dir.path());
    IRunObserver observer;
    auto outcome = RunCa(request, observer);
    ASSERT_TRUE(outcome.Ok()) << outcome.error.message;
    const CCaResult& result = *outcome.result;
    CCaMapView view;
    view.SetResult(result, true);
    // Every row and column of the result is drawn where its coordinates say: on one scale,
    // so the scene's offsets between any two points stand as their coordinates' do.
    const std::size_t kept = result.analysis.kept;
    ASSERT_GE(kept, 2u);
    const auto& rc = result.analysis.rowCoordinates;
    const auto& cc = result.analysis.columnCoordinates;
    const QPointF r0 = view.RowPoint(0);
    const QPointF c0 = view.ColumnPoint(0);
    const double scale = (c0.x() - r0.x()) / (cc[0] - rc[0]);
    for (std::size_t r = 0; r < result.rows.size(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_NEAR(view.RowPoint(static_cast<int>(r)).x() - r0.x(), scale * (rc[r * kept] - rc[0]),
                    1e-6);
        EXPECT_NEAR(r0.y() - view.RowPoint(static_cast<int>(r)).y(),
                    scale * (rc[r * kept + 1] - rc[1]), 1e-6);
    }
    // The documents' columns by their files' names.
    EXPECT_EQ(CaMapOf(result, true).columns[0].label, QStringLiteral("topic1.txt"));
    EXPECT_EQ(CaMapOf(result, false).columns[0].label,
              QString::fromStdString(request.source.paths[0]));
    EXPECT_EQ(view.AxisTitle(0),
              QStringLiteral("次元1 (%1%)").arg(result.analysis.dimensions[0].percent, 0, 'f', 1));
    // The labels shown lie inside and apart, in the font's own glyphs.
    std::vector<QRectF> labels;
    const CCaMap map = CaMapOf(result, true);
    for (std::size_t r = 0; r < map.rows.size(); ++r) {
        ExpectGlyphsInPictureFont(map.rows[r].label);
        if (view.RowLabel(static_cast<int>(r)))
            labels.push_back(*view.RowLabel(static_cast<int>(r)));
    }
    for (std::size_t c = 0; c < map.columns.size(); ++c)
        if (view.ColumnLabel(static_cast<int>(c)))
            labels.push_back(*view.ColumnLabel(static_cast<int>(c)));
    EXPECT_GT(labels.size(), map.rows.size() / 2);
    ExpectInsideAndApart(labels, view.PictureRect());
    // The data behind the map is veldane-cli's table of the same files.
    QStringList arguments = {QStringLiteral("ca"), QStringLiteral("--format"),
                             QStringLiteral("csv"), QStringLiteral("--header")};
    for (const std::string& path : request.source.paths) arguments << QString::fromStdString(path);
    const QString cli = RunProgram(CliPath(), arguments);
    ASSERT_FALSE(cli.isEmpty());
    EXPECT_EQ(QString::fromStdString(view.CoordinatesCsv()), cli);
    // A map set without a result has no table to export.
    view.SetMap(SampleMap());
    EXPECT_EQ(view.CoordinatesCsv(), "");
}

TEST(CaOptionsPanelTest, RequestAndAxes)
{
    CCaOptionsPanel panel;
    panel.SetVariables({QStringLiteral("年代"), QStringLiteral("性別")});
    CCaRequest wanted;
    wanted.rows = 25;
    wanted.select = CaRowChoice::Frequency;
    wanted.cells = CaCells::Documents;
    wanted.scaling = CaScaling::Symmetric;
    wanted.dimensions = 3;
    wanted.groupBy = "性別";
    panel.SetRequest(wanted);
    QSignalSpy requested(&panel, &CCaOptionsPanel::RequestChanged);
    panel.findChild<QPushButton*>()->click();
    ASSERT_EQ(requested.count(), 1);
    const auto got = requested.at(0).at(0).value<CCaRequest>();
    EXPECT_EQ(got.rows, 25u);
    EXPECT_EQ(got.select, CaRowChoice::Frequency);
    EXPECT_EQ(got.cells, CaCells::Documents);
    EXPECT_EQ(got.scaling, CaScaling::Symmetric);
    EXPECT_EQ(got.dimensions, 3u);
    EXPECT_EQ(got.groupBy, "性別");
    // Each document again: no groupBy.
    wanted.groupBy.clear();
    panel.SetRequest(wanted);
    EXPECT_EQ(panel.Request().groupBy, "");
    // The axes list a result's dimensions; listing them tells nothing, choosing one does.
    QSignalSpy axes(&panel, &CCaOptionsPanel::AxesChanged);
    panel.SetDimensions({55.25, 30.5, 14.25});
    EXPECT_EQ(axes.count(), 0);
    QComboBox* y = nullptr;
    for (auto* combo : panel.findChildren<QComboBox*>())
        if (combo->accessibleName() == QStringLiteral("縦軸の次元")) y = combo;
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->itemText(2), QStringLiteral("次元3 (14.3%)"));
    y->setCurrentIndex(2);
    ASSERT_EQ(axes.count(), 1);
    EXPECT_EQ(axes.at(0).at(0).toInt(), 0);
    EXPECT_EQ(axes.at(0).at(1).toInt(), 2);
    for (QWidget* child : panel.findChildren<QWidget*>()) {
        if (child->parentWidget() == &panel && !qobject_cast<QLabel*>(child)) {
            EXPECT_FALSE(child->accessibleName().isEmpty()) << child->metaObject()->className();
        }
    }
}

}  // namespace

}  // namespace veldane
