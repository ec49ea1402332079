// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <memory>
#include <vector>

#include <QString>
#include <QWidget>

#include "ui/workbench/result_table.h"

class QLabel;
class QLineEdit;
class QSortFilterProxyModel;
class QTableView;

namespace veldane {

class CBarChart;

// A tab of the workbench that shows a runner's table: its options beside it (a panel of the
// tab's own), a filter box over the first column, a sortable view, the export of the rows shown
// (CSV, TSV, XLSX) and, when the tab has one, a bar chart of the top rows of one column.
class CTableTab : public QWidget {
    Q_OBJECT

public:
    // `options` (may be null) goes to the left of the table; with `chartColumn` not empty a bar
    // chart of that column's values for the first `chartRows` rows shown stands at the right.
    CTableTab(const QString& name, QWidget* options, const QString& chartColumn, int chartRows,
              QWidget* parent = nullptr);

    // Shows `table` (null: none); the filter and the sort stay as they are.
    void SetTable(std::shared_ptr<const CResultTable> table);
    const std::shared_ptr<const CResultTable>& Table() const noexcept;
    // Sets the column of the bar chart (it is redrawn).
    void SetChartColumn(const QString& column);

    // A line under the table: why there are no rows, or how many there are.
    void SetNote(const QString& note);

    // The places among the table's rows of the rows shown, in the order shown.
    std::vector<qsizetype> ShownRows() const;
    // The text of the first column of the row selected, or empty.
    QString SelectedText() const;

    // Writes the rows shown into `path` in `format`; the reason it failed, or empty.
    QString Export(TableExportFormat format, const QString& path) const;

    QTableView* View() const noexcept { return m_view; }
    QLineEdit* Filter() const noexcept { return m_filter; }
    CBarChart* Chart() const noexcept { return m_chart; }
    QSortFilterProxyModel* Proxy() const noexcept { return m_proxy; }

Q_SIGNALS:
    // A row was double-clicked or Enter pressed on it: its first cell's text.
    void RowActivated(const QString& text);
    // The row selected changed: its first cell's text (empty: none).
    void SelectionChanged(const QString& text);

private:
    void OnExport();
    void UpdateChart();

    CResultTableModel* m_model;
    QSortFilterProxyModel* m_proxy;
    QTableView* m_view;
    QLineEdit* m_filter;
    QLabel* m_note;
    CBarChart* m_chart = nullptr;
    QString m_chartColumn;
    int m_chartRows;
};

}  // namespace veldane
