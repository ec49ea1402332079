// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QRectF>
#include <QString>

#include "ui/workbench/picture_view.h"

namespace veldane {

// Declared alone, so that this header never brings the runners' headers after Qt's keywords.
struct CCaResult;

// The map of a correspondence analysis: the rows (tokens) as blue dots and the columns
// (documents or groups) as red squares in two of the solution's dimensions, on one scale for
// both axes (distances read alike across and up), the axes through the origin named with
// their share of the inertia, and labels beside their points, never over each other nor
// outside the picture (columns first, then rows in their order; a label with no free place is
// left out, one pushed away from its point joined to it by a thin line). The wheel zooms,
// dragging pans, a click on a row's dot emits RowActivated.

// What the map shows of a correspondence analysis (RunCa's result): each point's label and
// coordinates in the kept dimensions, and each kept dimension's percent of the total inertia.
struct CCaMapPoint {
    QString label;
    std::vector<double> coordinates;  // one per kept dimension
};

struct CCaMap {
    std::vector<CCaMapPoint> rows;     // in frequency order
    std::vector<CCaMapPoint> columns;  // documents or groups
    std::vector<double> percents;      // of each kept dimension, largest first
};

// The map of RunCa's result: each row labelled by its text, each column by its name (a group's
// name; with `documentColumns`, a document's file name, its path being long), the kept
// dimensions' percents of the total inertia.
CCaMap CaMapOf(const CCaResult& result, bool documentColumns);

class CCaMapView : public CPictureView {
    Q_OBJECT

public:
    explicit CCaMapView(QWidget* parent = nullptr);

    // Shows RunCa's result (CaMapOf) and keeps its table, as `veldane-cli ca --format csv
    // --header` writes it, for CoordinatesCsv; the result need not outlive the view.
    void SetResult(const CCaResult& result, bool documentColumns);
    // Shows `map` in dimensions 1 and 2 (or 1 alone twice when it keeps one).
    void SetMap(const CCaMap& map);
    // Shows dimensions x and y (from 0, below the kept dimensions; another is ignored).
    void SetAxes(int x, int y);
    int AxisX() const noexcept { return m_x; }
    int AxisY() const noexcept { return m_y; }

    // The data behind the map: the table of the result last set (SetResult) as CSV, the
    // inertia of each dimension, then the rows and the columns with their masses, inertias and
    // coordinates; empty when the map was set without a result.
    std::string CoordinatesCsv() const;

    // What the picture shows: a point's place in scene coordinates and its label's rectangle
    // (nullopt when left out), for rows and columns; the axes' titles.
    QPointF RowPoint(int row) const;
    QPointF ColumnPoint(int column) const;
    std::optional<QRectF> RowLabel(int row) const;
    std::optional<QRectF> ColumnLabel(int column) const;
    QString AxisTitle(int axis) const;  // 0: x, 1: y

Q_SIGNALS:
    // A click on the dot of the row labelled `label`.
    void RowActivated(const QString& label);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Draw();

    CCaMap m_map;
    int m_x = 0;
    int m_y = 1;
    std::string m_data;
    std::vector<QPointF> m_rowPoints;
    std::vector<QPointF> m_columnPoints;
    std::vector<std::optional<QRectF>> m_rowLabels;
    std::vector<std::optional<QRectF>> m_columnLabels;
    QPoint m_pressedAt;
};

}  // namespace veldane
