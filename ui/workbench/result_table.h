// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include "app/statistics/measure_result.h"

namespace veldane {

// A runner's table as the workbench shows it: the header and cells of the TSV that veldane-cli
// writes for the same result (the same writer, so the window's rows are the command line's),
// each numeric cell also as a number for sorting, and the result itself for the export.
// Made on the worker thread; read only on the window's thread once made.
struct CResultTable {
    QStringList header;
    // The TSV text of the rows, and where each row's cells begin in it (cells are separated
    // by one tab): cellStarts[row * columns + column], plus one last entry, the text's end.
    QString text;
    std::vector<qsizetype> cellStarts;
    std::vector<bool> numeric;   // per column: every cell is a number (or empty)
    std::vector<double> values;  // row * columns + column; NaN for a text or an empty cell
    std::shared_ptr<const CMeasureResult> result;

    qsizetype Rows() const noexcept
    {
        return header.isEmpty() ? 0 : static_cast<qsizetype>(cellStarts.size() - 1) / header.size();
    }
    qsizetype Columns() const noexcept { return header.size(); }
    // The cell's text: a view into `text`.
    QStringView Cell(qsizetype row, qsizetype column) const noexcept;
    // The cell as a number (NaN when it is no number).
    double Value(qsizetype row, qsizetype column) const noexcept
    {
        return values[static_cast<std::size_t>(row * Columns() + column)];
    }
    // The column named `name` (its header's word), or -1.
    qsizetype ColumnIndex(const QString& name) const noexcept { return header.indexOf(name); }
};

// The table of `result`'s rows in its order, cells as WriteMeasureOutput writes TSV with a
// header. Throws std::bad_alloc.
std::shared_ptr<const CResultTable> MakeResultTable(std::shared_ptr<const CMeasureResult> result);

// The formats a table is exported in.
enum class TableExportFormat { Csv, Tsv, Xlsx };

// Writes the rows `rows` (places among table.Rows(), in the order written) of `table` into the
// file `path` as veldane-cli writes the format with a header row (UTF-8 CSV/TSV, or an XLSX
// workbook). Returns why it could not be written, empty when it was.
QString ExportResultTable(const CResultTable& table, std::span<const qsizetype> rows,
                          TableExportFormat format, const QString& path);

// The rows of a CResultTable as an item model: DisplayRole the cell's text, Qt::UserRole the
// cell as a number in numeric columns (else its text). It sorts itself (a stable sort of the
// table's order by the cells' numbers, or texts by their UTF-16 code units, as veldane-cli's
// --sort orders them), far faster than a proxy comparing QVariants.
class CResultTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit CResultTableModel(QObject* parent = nullptr);

    // Shows `table` in place of the table before (null: no rows).
    void SetTable(std::shared_ptr<const CResultTable> table);
    const std::shared_ptr<const CResultTable>& Table() const noexcept { return m_table; }
    // The place among the table's rows of the model's row `row`.
    qsizetype TableRow(int row) const noexcept { return m_rows[static_cast<std::size_t>(row)]; }

    // Orders the rows by `column` (-1: the table's order); equal cells keep the table's order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    std::shared_ptr<const CResultTable> m_table;
    std::vector<qsizetype> m_rows;  // the table's rows in the order shown
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

}  // namespace veldane
