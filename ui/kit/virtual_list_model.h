// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>
#include <vector>

#include <QAbstractTableModel>
#include <QColor>
#include <QString>

#include "app/window/row_source.h"

namespace veldane {

// The model of a virtual list: it holds the column headings and reads the number of rows from
// a row source (the keyword document), following its changes with the model's signals. Every
// cell text and row background is asked for when a view needs it, through two handlers that
// the owner sets, so a list of any length fills at once and holds no text.
//
// Rows are places: a persistent index keeps its row number when the source sorts its rows, so
// a view's selection and current row stay on the same row numbers and show other rows' cells.
class CVirtualListModel : public QAbstractTableModel, private IRowObserver {
    Q_OBJECT

public:
    // Answers the text of (row, column); called only for rows below the row count.
    using DisplayInfoHandler = std::function<QString(int row, int column)>;
    // Answers the background of a row.
    using CustomDrawHandler = std::function<QColor(int row)>;

    explicit CVirtualListModel(QObject* parent = nullptr);
    // Stops following the row source.
    ~CVirtualListModel() override;

    // Appends a column with its heading and the alignment of heading and cells.
    void InsertColumn(const QString& heading, Qt::Alignment alignment);
    // Shows the rows of `source` from now on (nullptr: no rows) and follows its changes until
    // another source is set: a reset of the rows resets the model, a sort of them changes its
    // layout. The views forget the old rows. `source` must outlive the model or be replaced
    // first.
    void SetRowSource(IRowSource* source);
    // The number of rows, at most INT_MAX.
    int GetItemCount() const noexcept;

    void SetDisplayInfoHandler(DisplayInfoHandler handler) { m_displayInfo = std::move(handler); }
    void SetCustomDrawHandler(CustomDrawHandler handler) { m_customDraw = std::move(handler); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct CColumn {
        QString heading;
        Qt::Alignment alignment;
    };

    void RowsAboutToBeReset() override;
    void RowsReset() override;
    void RowsAboutToBeSorted() override;
    void RowsSorted() override;

    std::vector<CColumn> m_columns;
    IRowSource* m_source = nullptr;
    DisplayInfoHandler m_displayInfo;
    CustomDrawHandler m_customDraw;
};

}  // namespace veldane
