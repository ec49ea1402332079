// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/kit/list_view_control.h"

#include <algorithm>

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QKeySequence>

namespace veldane {

CListViewControl::CListViewControl(QWidget* parent)
    : QTreeView(parent), m_model(new CVirtualListModel(this))
{
    // This comes before the connections below, because setting a model also gives the view the
    // selection model whose changes are forwarded as itemChanged.
    setModel(m_model);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // The shortcut in doItemsLayout depends on equal heights: rows that trade places then leave
    // every row position unchanged.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setWordWrap(false);
    setDragEnabled(false);
    setAlternatingRowColors(false);
    header()->setSectionsClickable(true);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    // A minimum of 0 keeps the header from widening narrow columns beyond the width passed to
    // InsertColumn.
    header()->setMinimumSectionSize(0);
    header()->setSectionResizeMode(QHeaderView::Interactive);

    connect(m_model, &QAbstractItemModel::layoutAboutToBeChanged, this,
            [this](const QList<QPersistentModelIndex>& /*parents*/,
                   QAbstractItemModel::LayoutChangeHint hint) {
                // Decided before the change, while m_laidOutRows still describes the old rows;
                // doItemsLayout uses the answer up at the next layout.
                m_rowsOnlyMoved = hint == QAbstractItemModel::VerticalSortHint &&
                                  m_laidOutRows == m_model->rowCount();
            });
    // No row count equals -1, so the next layout runs in full. Comparing counts alone would miss
    // one row inserted and another removed.
    const auto forgetLayout = [this] { m_laidOutRows = -1; };
    connect(m_model, &QAbstractItemModel::rowsAboutToBeInserted, this, forgetLayout);
    connect(m_model, &QAbstractItemModel::rowsAboutToBeRemoved, this, forgetLayout);
    connect(m_model, &QAbstractItemModel::columnsAboutToBeInserted, this, forgetLayout);
    connect(m_model, &QAbstractItemModel::columnsAboutToBeRemoved, this, forgetLayout);
    connect(header(), &QHeaderView::sectionClicked, this, &CListViewControl::columnClick);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CListViewControl::itemChanged);
}

void CListViewControl::InsertColumn(const QString& heading, Qt::Alignment alignment, int width)
{
    // The model has to grow first: the header section resized below exists only once the column
    // does, and as the last one its index is columnCount() - 1.
    m_model->InsertColumn(heading, alignment);
    header()->setDefaultAlignment(Qt::AlignCenter);
    header()->resizeSection(m_model->columnCount() - 1, width);
}

int CListViewControl::GetHeaderItemCount() const
{
    return header()->count();
}

int CListViewControl::GetItemCount() const
{
    return m_model->GetItemCount();
}

void CListViewControl::reset()
{
    // Cleared before the base runs, so that a layout following the reset cannot take the shortcut,
    // even if the new rows are as many as the old.
    m_laidOutRows = -1;
    m_rowsOnlyMoved = false;
    QTreeView::reset();
}

void CListViewControl::doItemsLayout()
{
    const int rows = m_model->rowCount();
    // After a full layout of 500 rows, a sort that leaves 500 only repaints; with 501 the view
    // lays out again. The flag is dropped on both paths, so one sort excuses one layout.
    if (m_rowsOnlyMoved && rows == m_laidOutRows) {
        // The tree view keeps one item per row holding the row's model index; in a flat
        // table the index of row r is the same before and after the rows move, so only the
        // cells in sight are stale.
        m_rowsOnlyMoved = false;
        viewport()->update();
        return;
    }
    m_rowsOnlyMoved = false;
    QTreeView::doItemsLayout();
    m_laidOutRows = rows;
}

int CListViewControl::GetFirstSelectedItem() const
{
    int first = -1;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        if (!range.isValid()) continue;
        // Ranges come in no promised order, so every top is compared: 7 to 9 followed by 2 to 3
        // gives 2.
        if (first < 0 || range.top() < first) first = range.top();
    }
    return first;
}

std::vector<int> CListViewControl::GetSelectedItems() const
{
    std::vector<int> rows;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        if (!range.isValid()) continue;
        for (int row = range.top(); row <= range.bottom(); ++row) rows.push_back(row);
    }
    // Ranges 7 to 9 and 2 to 3 arrive as 7, 8, 9, 2, 3. Sorting must precede unique, which drops
    // only neighbouring duplicates.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

QString CListViewControl::GetItemText(int row, int column) const
{
    return m_model->data(m_model->index(row, column), Qt::DisplayRole).toString();
}

void CListViewControl::SelectItem(int row)
{
    const QModelIndex index = m_model->index(row, 0);
    // A row without a valid index leaves the selection and the current row as they were.
    if (!index.isValid()) return;
    // The index names only column 0; the Rows flag widens the selection to the whole row, and
    // ClearAndSelect drops the earlier one.
    selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

void CListViewControl::keyPressEvent(QKeyEvent* event)
{
    // Qt reports the Control key's own press without the Control modifier.
    const bool control =
        (event->modifiers() & Qt::ControlModifier) != 0 || event->key() == Qt::Key_Control;
    // Emitted before the base class acts, so a directly connected slot still sees the selection as
    // it was before an arrow key moves it.
    emit keyDown(event->key(), control);
    // The view's own copy would put one cell on the clipboard over the window's copy.
    if (event->matches(QKeySequence::Copy)) {
        // Accepting ends the key's journey here, so it is not passed on to the parent; the copy
        // keys have already been reported through keyDown.
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

// The base would match typed letters against cell texts and move the current row; the letters
// still reach keyDown.
void CListViewControl::keyboardSearch(const QString& /*search*/) {}

}  // namespace veldane
