// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/workbench/table_open_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/corpus/table_preview.h"

namespace veldane {

namespace {

// The rows of the table shown.
constexpr std::size_t kPreviewRows = 20;

}  // namespace

// The dialog shows no preview until Reload runs, so the constructor builds the widgets, lays them
// out, connects them and then calls Reload once as its last step.
CTableOpenDialog::CTableOpenDialog(const QString& path, const CReadOptions& read, QWidget* parent)
    : QDialog(parent),
      m_path(path),
      m_read(read),
      m_sheet(new QLineEdit(this)),
      m_column(new QComboBox(this)),
      m_preview(new QTableWidget(this)),
      m_variables(new QLabel(this)),
      m_message(new QLabel(this))
{
    setWindowTitle(QStringLiteral("表を開く: ") + QFileInfo(path).fileName());
    setAccessibleName(windowTitle());
    m_sheet->setAccessibleName(QStringLiteral("シート"));
    m_sheet->setPlaceholderText(QStringLiteral("最初のシート"));
    // A sheet name can be typed only for an .xlsx path, matched without regard to case. For CSV
    // and TSV the disabled box stays empty, so Sheet() returns an empty string.
    m_sheet->setEnabled(path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive));
    m_column->setAccessibleName(QStringLiteral("本文の列"));
    m_preview->setAccessibleName(QStringLiteral("表の最初の行"));
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_variables->setAccessibleName(QStringLiteral("変数になる列"));
    m_variables->setWordWrap(true);
    m_message->setAccessibleName(QStringLiteral("表の読み込みの結果"));
    m_message->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("開く"));
    buttons->button(QDialogButtonBox::Ok)->setAccessibleName(QStringLiteral("開く"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(QStringLiteral("キャンセル"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("シート"), m_sheet);
    form->addRow(QStringLiteral("本文の列"), m_column);
    form->addRow(QStringLiteral("変数"), m_variables);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_preview, 1);
    layout->addWidget(m_message);
    layout->addWidget(buttons);
    resize(760, 480);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // editingFinished fires on Enter or when the box loses focus, so the file is not read again
    // for each letter typed.
    connect(m_sheet, &QLineEdit::editingFinished, this, &CTableOpenDialog::Reload);
    connect(m_column, &QComboBox::currentIndexChanged, this, &CTableOpenDialog::UpdateVariables);
    Reload();
}

// Empty after a failed read even if the box still holds items. The window's OpenTable takes an
// empty name as a reason to open nothing.
QString CTableOpenDialog::TextColumn() const
{
    return m_error.isEmpty() ? m_column->currentText() : QString();
}

QString CTableOpenDialog::Sheet() const
{
    return m_sheet->text().trimmed();
}

// Reads the first rows again and rebuilds the preview, the column box, the message and the
// variables from that one result. m_error is set first because the message and TextColumn() depend
// on it.
void CTableOpenDialog::Reload()
{
    const QByteArray sheet = Sheet().toUtf8();
    const CTablePreview preview =
        PreviewTableFile(QFile::encodeName(m_path).toStdString(),
                         std::string(sheet.constData(), static_cast<std::size_t>(sheet.size())),
                         m_read, kPreviewRows);
    m_error = QString::fromUtf8(preview.error.data(), static_cast<qsizetype>(preview.error.size()));
    QStringList header;
    for (const std::u16string& name : preview.header)
        header.append(QString::fromStdU16String(name));
    // clear() removes the cells and the header labels but keeps the table's dimensions. The counts
    // must be set before the labels and the cells, since an item outside the current size is not
    // placed.
    m_preview->clear();
    m_preview->setColumnCount(static_cast<int>(header.size()));
    m_preview->setRowCount(static_cast<int>(preview.rows.size()));
    m_preview->setHorizontalHeaderLabels(header);
    for (std::size_t row = 0; row < preview.rows.size(); ++row) {
        // The loop runs over the row's own cells, so a row shorter than the header leaves its last
        // columns empty.
        for (std::size_t column = 0; column < preview.rows[row].size(); ++column) {
            QString cell = QString::fromStdU16String(preview.rows[row][column]);
            // A long text is shown by its beginning; the whole cell is its tooltip.
            auto* item = new QTableWidgetItem(cell.left(80));
            // The tooltip itself stops at 2000 characters.
            item->setToolTip(cell.left(2000));
            m_preview->setItem(static_cast<int>(row), static_cast<int>(column), item);
        }
    }
    // The text column is the one with the longest cells, unless the user chose before.
    const QString chosen = m_column->currentText();
    // Without the block, clearing and filling the box would call UpdateVariables on half-built
    // lists; it runs once at the end instead.
    m_column->blockSignals(true);
    m_column->clear();
    m_column->addItems(header);
    // Lengths are summed over the preview rows. With the rows (1, abcde) and (2, xyz) column 0
    // totals 2 and column 1 totals 8, so column 1 is taken. Ties keep the leftmost column, and a
    // preview of empty cells keeps column 0.
    int longest = 0;
    std::size_t longestLength = 0;
    for (std::size_t column = 0; column < preview.header.size(); ++column) {
        std::size_t length = 0;
        for (const std::vector<std::u16string>& row : preview.rows)
            if (column < row.size()) length += row[column].size();
        if (length > longestLength) {
            longestLength = length;
            longest = static_cast<int>(column);
        }
    }
    // The name current before the reload wins if the new header has it, whether it was picked by
    // hand or by length.
    const int previous = header.indexOf(chosen);
    m_column->setCurrentIndex(previous >= 0 ? previous : longest);
    m_column->blockSignals(false);
    m_message->setText(m_error.isEmpty() ? QStringLiteral("%1 行（最初の %2 行を表示）")
                                               .arg(preview.rowCount)
                                               .arg(preview.rows.size())
                                         : QStringLiteral("読めませんでした: ") + m_error);
    UpdateVariables();
}

// Lists the columns other than the chosen one, in header order: for text, year and author with
// text chosen it shows year and author.
void CTableOpenDialog::UpdateVariables()
{
    QStringList variables;
    for (int i = 0; i < m_column->count(); ++i)
        if (i != m_column->currentIndex()) variables.append(m_column->itemText(i));
    m_variables->setText(variables.isEmpty() ? QStringLiteral("なし")
                                             : variables.join(QStringLiteral("、")));
}

}  // namespace veldane
