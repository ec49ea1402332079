// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <vector>

#include <QString>
#include <QTreeView>

#include "ui/kit/virtual_list_model.h"

class QKeyEvent;

namespace veldane {

// A report-style virtual list: columns with a clickable header, whole rows selected, several
// rows at once, every row the same height. It shows the rows of a CVirtualListModel that it
// owns, whose row source the owner sets; when the rows are reset the selection is cleared, when
// they are sorted it stays on the same row numbers, and in either case only the rows in sight
// are asked for again.
// It reports header clicks, key-downs and selection changes as signals; it sorts nothing and
// copies nothing by itself.
class CListViewControl : public QTreeView {
    Q_OBJECT

public:
    explicit CListViewControl(QWidget* parent = nullptr);

    CVirtualListModel* Model() const noexcept { return m_model; }

    // Appends a column: heading, alignment of heading and cells, width in pixels (0 hides it
    // from sight but keeps it in the list).
    void InsertColumn(const QString& heading, Qt::Alignment alignment, int width);
    // The number of columns of the header.
    int GetHeaderItemCount() const;

    // The number of rows: those of the model's row source.
    int GetItemCount() const;

    // The lowest selected row, or -1.
    int GetFirstSelectedItem() const;
    // The selected rows in ascending order.
    std::vector<int> GetSelectedItems() const;
    // The text of a cell as the list shows it.
    QString GetItemText(int row, int column) const;
    // Selects exactly `row` and makes it current (for start-up options and tests).
    void SelectItem(int row);

    // Forgets the rows' layout, as the tree view does, when the model is reset or replaced.
    void reset() override;

signals:
    // A column header was clicked.
    void columnClick(int column);
    // A key went down while the list had the focus, before the list handled it. `control`
    // tells whether the Control key was held at that moment (or is the key itself).
    void keyDown(int key, bool control);
    // The set of selected rows changed.
    void itemChanged();

protected:
    // Lays out the rows for the view. After the rows only changed places (the model's layout
    // change with the vertical sort hint, the row count the same as at the last layout), the
    // layout still holds, as every row has the same height and no children: the view repaints
    // the rows in sight instead of laying out every row again.
    void doItemsLayout() override;
    void keyPressEvent(QKeyEvent* event) override;
    // Typing letters does not search the rows: the list holds no texts to search.
    void keyboardSearch(const QString& search) override;

private:
    CVirtualListModel* m_model;
    // The row count at the last full layout; -1 when the rows have changed since.
    int m_laidOutRows = -1;
    // Whether the rows only changed places since the last layout.
    bool m_rowsOnlyMoved = false;
};

}  // namespace veldane
