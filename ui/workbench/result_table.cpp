// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/workbench/result_table.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>
#include <utility>

#include <QFile>

#include "app/output/keyword_output.h"
#include "app/output/xlsx_output.h"

namespace veldane {

// Cuts a measure result's TSV into cells, shows them through an item model that can sort them, and
// writes chosen rows to files. MakeResultTable scans the text once and records offsets and
// numbers, which the model then reads without parsing again. Sorting moves no cells: it permutes
// m_rows, which maps a shown row to a table row. A table row is in turn a place in result->order,
// and ExportResultTable goes through that order to give the writers their rows.
QStringView CResultTable::Cell(qsizetype row, qsizetype column) const noexcept
{
    const std::size_t at = static_cast<std::size_t>(row * Columns() + column);
    // With the text "a\tb\n" and two columns the starts are 0, 2, 4: cell 1 begins at 2 and ends
    // at 4 - 1 = 3, which is "b". The last cell has a successor too, thanks to the extra entry;
    // row and column are not checked.
    const qsizetype begin = cellStarts[at];
    // The next cell begins after this one's tab or line end.
    const qsizetype end = cellStarts[at + 1] - 1;
    return QStringView(text).mid(begin, end - begin);
}

// Walks the text cell by cell, looking for a tab after each column but the last and for a line end
// after that one. It therefore relies on the writer putting no tab or line end inside a cell.
std::shared_ptr<const CResultTable> MakeResultTable(std::shared_ptr<const CMeasureResult> result)
{
    auto table = std::make_shared<CResultTable>();
    CKeywordOutputOptions options;
    options.format = OutputFormat::Tsv;
    options.header = true;
    const std::string tsv =
        MeasureOutput(options, result->table, result->order, result->layout, result->jsonHead);
    // Offsets are counted in this string's UTF-16 units, not in the bytes of the TSV.
    QString all = QString::fromUtf8(tsv.data(), static_cast<qsizetype>(tsv.size()));
    const qsizetype headerEnd = all.indexOf(u'\n');
    table->header = all.left(headerEnd).split(u'\t');
    table->text = all.mid(headerEnd + 1);
    // Moved only now, because the writer above still reads through `result`; it is null from here
    // on.
    table->result = std::move(result);
    const qsizetype columns = table->header.size();
    // Columns start as numeric and lose that at their first non-empty cell that is no number, so a
    // column of empty cells alone stays numeric.
    table->numeric.assign(static_cast<std::size_t>(columns), true);
    const QString& text = table->text;
    qsizetype begin = 0;
    while (begin < text.size()) {
        for (qsizetype column = 0; column < columns; ++column) {
            table->cellStarts.push_back(begin);
            const char16_t end = column + 1 < columns ? u'\t' : u'\n';
            qsizetype stop = text.indexOf(QChar(end), begin);
            // When the last line has no line end, `begin` becomes size + 1 below, so that Cell()
            // can still subtract one for a separator.
            if (stop < 0) stop = text.size();
            bool ok = false;
            const QStringView cell = QStringView(text).mid(begin, stop - begin);
            const double value = cell.toDouble(&ok);
            table->values.push_back(ok ? value : std::numeric_limits<double>::quiet_NaN());
            if (!ok && !cell.isEmpty()) table->numeric[static_cast<std::size_t>(column)] = false;
            begin = stop + 1;
        }
    }
    // For "a\t1\nb\t2\n" the starts are 0, 2, 4, 6 and this 8, so Rows() is (5 - 1) / 2 = 2. With
    // no rows this is the only entry and Rows() is 0.
    table->cellStarts.push_back(begin);
    return table;
}

QString ExportResultTable(const CResultTable& table, std::span<const qsizetype> rows,
                          TableExportFormat format, const QString& path)
{
    const CMeasureResult& result = *table.result;
    std::vector<std::uint32_t> order;
    order.reserve(rows.size());
    // Rows 2, 0 with a result order of 5, 3, 9 give 9, 5. The places are the table's, so rows
    // taken from a sorted model must first pass through TableRow().
    for (const qsizetype row : rows) order.push_back(result.order[static_cast<std::size_t>(row)]);
    if (format == TableExportFormat::Xlsx) {
        const std::string reason = WriteMeasureXlsx(result.table, order, result.layout,
                                                    QFile::encodeName(path).toStdString());
        return QString::fromStdString(reason);
    }
    CKeywordOutputOptions options;
    options.format = format == TableExportFormat::Csv ? OutputFormat::Csv : OutputFormat::Tsv;
    options.header = true;
    const std::string bytes = MeasureOutput(options, result.table, order, result.layout);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return file.errorString();
    // The flush belongs to the test: write() may only fill the buffer, and a full disk then shows
    // when it is emptied.
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()) ||
        !file.flush())
        return file.errorString();
    return {};
}

CResultTableModel::CResultTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void CResultTableModel::SetTable(std::shared_ptr<const CResultTable> table)
{
    beginResetModel();
    m_table = std::move(table);
    m_rows.resize(m_table ? static_cast<std::size_t>(m_table->Rows()) : 0);
    std::iota(m_rows.begin(), m_rows.end(), qsizetype{0});
    // The reset has to end before sort() below sends its own layout signals.
    endResetModel();
    // A table that comes anew keeps the order chosen.
    if (m_sortColumn >= 0) sort(m_sortColumn, m_sortOrder);
}

void CResultTableModel::sort(int column, Qt::SortOrder order)
{
    // Kept even when there is no table, so that the next SetTable applies the choice.
    m_sortColumn = column;
    m_sortOrder = order;
    if (!m_table) return;
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Read after the signal, because receivers may create persistent indexes in answer to it.
    const QModelIndexList persistent = persistentIndexList();
    std::vector<qsizetype> persistentRows;
    // Noted as table rows while m_rows still holds the old order; afterwards the shown rows would
    // point elsewhere.
    for (const QModelIndex& index : persistent) persistentRows.push_back(TableRow(index.row()));

    // Starting from the table's order, not the last sort's, is what leaves equal cells in the
    // table's order; for column -1 this is already the result.
    std::iota(m_rows.begin(), m_rows.end(), qsizetype{0});
    if (column >= 0 && column < m_table->Columns()) {
        const CResultTable& table = *m_table;
        const bool descending = order == Qt::DescendingOrder;
        if (table.numeric[static_cast<std::size_t>(column)]) {
            // Empty cells below every number.
            const auto value = [&](qsizetype row) {
                // NaN compares false with everything, which would break the strict weak ordering
                // that stable_sort requires.
                const double v = table.Value(row, column);
                return std::isnan(v) ? -std::numeric_limits<double>::infinity() : v;
            };
            std::stable_sort(m_rows.begin(), m_rows.end(), [&](qsizetype a, qsizetype b) {
                // Descending swaps the operands instead of reversing the result, so ties stay in
                // order: 3, 5, 3 gives rows 1, 0, 2, where a reversal would give 1, 2, 0.
                return descending ? value(b) < value(a) : value(a) < value(b);
            });
        } else {
            const auto less = [&](qsizetype a, qsizetype b) {
                const QStringView x = table.Cell(a, column);
                const QStringView y = table.Cell(b, column);
                return std::lexicographical_compare(x.utf16(), x.utf16() + x.size(), y.utf16(),
                                                    y.utf16() + y.size());
            };
            std::stable_sort(m_rows.begin(), m_rows.end(), [&](qsizetype a, qsizetype b) {
                return descending ? less(b, a) : less(a, b);
            });
        }
    }
    // The selection and the current row follow their rows.
    std::vector<int> shownOf(m_rows.size());
    // Inverts the permutation: m_rows of 2, 0, 1 gives shownOf 1, 2, 0.
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        shownOf[static_cast<std::size_t>(m_rows[i])] = static_cast<int>(i);
    QModelIndexList moved;
    for (int i = 0; i < persistent.size(); ++i)
        moved.append(
            index(shownOf[static_cast<std::size_t>(persistentRows[i])], persistent[i].column()));
    changePersistentIndexList(persistent, moved);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int CResultTableModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() || !m_table ? 0 : static_cast<int>(m_table->Rows());
}

int CResultTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_table ? 0 : static_cast<int>(m_table->Columns());
}

QVariant CResultTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_table || index.row() >= m_table->Rows() ||
        index.column() >= m_table->Columns())
        return {};
    const qsizetype row = TableRow(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return m_table->Cell(row, index.column()).toString();
        case Qt::UserRole:
            if (m_table->numeric[static_cast<std::size_t>(index.column())]) {
                const double value = m_table->Value(row, index.column());
                // Empty cells sort below every number.
                return std::isnan(value) ? -std::numeric_limits<double>::infinity() : value;
            }
            return m_table->Cell(row, index.column()).toString();
        case Qt::TextAlignmentRole:
            return m_table->numeric[static_cast<std::size_t>(index.column())]
                       ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                       : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
    }
}

QVariant CResultTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || !m_table) return {};
    // Numbers the places shown, so the numbers run from 1 down the view however the rows are
    // sorted.
    if (orientation == Qt::Vertical) return section + 1;
    if (section < 0 || section >= m_table->Columns()) return {};
    return m_table->header[section];
}

}  // namespace veldane
