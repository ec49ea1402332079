// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/kit/virtual_list_model.h"

#include <algorithm>
#include <climits>

#include <QBrush>

namespace veldane {

// Serves a table whose row count comes from an attached row source, while cell texts and row
// backgrounds come from two handlers called on demand. The source announces a reset or a sort
// twice, before and after it happens, and the private callbacks turn each pair into the matching
// pair of Qt model signals, which keeps views in step. The source is borrowed through a plain
// pointer, so the model withdraws its observer registration before it lets go of one.
CVirtualListModel::CVirtualListModel(QObject* parent) : QAbstractTableModel(parent) {}

CVirtualListModel::~CVirtualListModel()
{
    // Without this the source would call a destroyed observer at its next change.
    if (m_source != nullptr) m_source->SetRowObserver(nullptr);
}

void CVirtualListModel::InsertColumn(const QString& heading, Qt::Alignment alignment)
{
    // The new index is the old count: with two columns present, the third gets 2. Views must hear
    // of it before the vector grows.
    const int column = static_cast<int>(m_columns.size());
    beginInsertColumns({}, column, column);
    m_columns.push_back({heading, alignment});
    endInsertColumns();
}

void CVirtualListModel::SetRowSource(IRowSource* source)
{
    beginResetModel();
    // Detaching comes before attaching, so setting the same source again leaves the model
    // registered.
    if (m_source != nullptr) m_source->SetRowObserver(nullptr);
    m_source = source;
    if (m_source != nullptr) m_source->SetRowObserver(this);
    endResetModel();
}

int CVirtualListModel::GetItemCount() const noexcept
{
    if (m_source == nullptr) return 0;
    // The limit is applied in size_t, before the cast; a larger count could otherwise turn
    // negative as an int.
    return static_cast<int>(std::min<std::size_t>(m_source->RowCount(), INT_MAX));
}

int CVirtualListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : GetItemCount();
}

int CVirtualListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant CVirtualListModel::data(const QModelIndex& index, int role) const
{
    // This also rejects rows and columns outside the present counts, so the handlers and the
    // m_columns lookup below get numbers in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    switch (role) {
        case Qt::DisplayRole:
            return m_displayInfo ? m_displayInfo(index.row(), index.column()) : QString();
        case Qt::BackgroundRole:
            if (m_customDraw) return QBrush(m_customDraw(index.row()));
            return {};
        case Qt::TextAlignmentRole:
            return static_cast<int>(m_columns[static_cast<std::size_t>(index.column())].alignment |
                                    Qt::AlignVCenter);
        default:
            return {};
    }
}

QVariant CVirtualListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Rows have no headings. The section is a bare number that checkIndex cannot test, hence the
    // range check by hand.
    if (orientation != Qt::Horizontal || section < 0 ||
        section >= static_cast<int>(m_columns.size())) {
        return {};
    }
    const CColumn& column = m_columns[static_cast<std::size_t>(section)];
    switch (role) {
        case Qt::DisplayRole:
            return column.heading;
        case Qt::TextAlignmentRole:
            return static_cast<int>(column.alignment | Qt::AlignVCenter);
        default:
            return {};
    }
}

Qt::ItemFlags CVirtualListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void CVirtualListModel::RowsAboutToBeReset()
{
    beginResetModel();
}

void CVirtualListModel::RowsReset()
{
    endResetModel();
}

void CVirtualListModel::RowsAboutToBeSorted()
{
    // Unlike a reset, a layout change lets views keep their selection; RowsSorted must follow to
    // complete the pair.
    emit layoutAboutToBeChanged({}, VerticalSortHint);
}

void CVirtualListModel::RowsSorted()
{
    // The persistent indexes keep their rows: see the class comment.
    emit layoutChanged({}, VerticalSortHint);
}

}  // namespace veldane
