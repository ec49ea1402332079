// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>
#include <QString>

#include "app/corpus/table_preview.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace veldane {

// The dialog that opens a table (CSV, TSV, XLSX) as a corpus: the first rows of the table, the
// choice of its text column (each row's cell in it is a document) and the variables that the
// other columns become.
class CTableOpenDialog : public QDialog {
    Q_OBJECT

public:
    // Starts reading the first rows of `path` with `read` (CSV and TSV) on a worker thread to
    // show them; the dialog answers meanwhile, its progress bar running and 開く disabled.
    CTableOpenDialog(const QString& path, const CReadOptions& read, QWidget* parent = nullptr);

    // Whether the preview is being read (the file is read whole, to count its rows).
    bool Reading() const noexcept { return m_reading; }
    // Waits, handling events, until the preview has been read or `milliseconds` have passed;
    // true when it has.
    bool WaitForPreview(int milliseconds);

    // The text column chosen: its header's name; empty when the table could not be read (or
    // has not been yet).
    QString TextColumn() const;
    // The sheet of an XLSX workbook (empty: the first).
    QString Sheet() const;
    // Why the table could not be read, or empty.
    QString Error() const { return m_error; }

    QComboBox* TextColumnBox() const noexcept { return m_column; }
    QTableWidget* Preview() const noexcept { return m_preview; }
    QLabel* Variables() const noexcept { return m_variables; }
    QProgressBar* Progress() const noexcept { return m_progress; }
    QPushButton* OpenButton() const noexcept { return m_open; }

Q_SIGNALS:
    // The preview asked for last has been read and is shown.
    void PreviewShown();

private:
    void Reload();
    void ShowPreview(const CTablePreview& preview);
    void UpdateVariables();

    QString m_path;
    CReadOptions m_read;
    QString m_error;
    bool m_reading = false;
    int m_reload = 0;  // counts the previews asked for: an older one that ends is dropped
    QLineEdit* m_sheet;
    QComboBox* m_column;
    QTableWidget* m_preview;
    QLabel* m_variables;
    QLabel* m_message;
    QProgressBar* m_progress;
    QPushButton* m_open;
};

}  // namespace veldane
