// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>
#include <QString>

#include "input/text_reader.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace veldane {

// The dialog that opens a table (CSV, TSV, XLSX) as a corpus: the first rows of the table, the
// choice of its text column (each row's cell in it is a document) and the variables that the
// other columns become.
class CTableOpenDialog : public QDialog {
    Q_OBJECT

public:
    // Reads the first rows of `path` with `read` (CSV and TSV) to show them.
    CTableOpenDialog(const QString& path, const CReadOptions& read, QWidget* parent = nullptr);

    // The text column chosen: its header's name; empty when the table could not be read.
    QString TextColumn() const;
    // The sheet of an XLSX workbook (empty: the first).
    QString Sheet() const;
    // Why the table could not be read, or empty.
    QString Error() const { return m_error; }

    QComboBox* TextColumnBox() const noexcept { return m_column; }
    QTableWidget* Preview() const noexcept { return m_preview; }
    QLabel* Variables() const noexcept { return m_variables; }

private:
    void Reload();
    void UpdateVariables();

    QString m_path;
    CReadOptions m_read;
    QString m_error;
    QLineEdit* m_sheet;
    QComboBox* m_column;
    QTableWidget* m_preview;
    QLabel* m_variables;
    QLabel* m_message;
};

}  // namespace veldane
