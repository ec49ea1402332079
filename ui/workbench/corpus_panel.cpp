// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/workbench/corpus_panel.h"

#include <utility>

#include <QColor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/workbench/help_pages.h"

namespace veldane {

namespace {

// The fixed columns: the label first, then the variables, then these.
enum : int { kSizeColumn, kEncodingColumn, kStatusColumn, kTrailingColumns };

}  // namespace

CCorpusModel::CCorpusModel(QObject* parent) : QAbstractTableModel(parent) {}

// Everything is dropped inside one model reset, so an attached view rereads rows, columns and
// headers together. The variable columns and the document set have to go at the same time, because
// the header lookup follows the former into the latter.
void CCorpusModel::Clear()
{
    beginResetModel();
    m_variableColumns.clear();
    m_documents.reset();
    m_documentOfLabel.clear();
    m_entries.clear();
    m_failures = 0;
    m_bytes = 0;
    endResetModel();
}

// Rebuilds the label index and the variable columns but leaves the rows alone: entries already
// added stay and take their values from the new set at the next `data` call. A null pointer is
// accepted and leaves no variable columns.
void CCorpusModel::SetDocuments(std::shared_ptr<const CDocumentSet> documents)
{
    beginResetModel();
    m_documents = std::move(documents);
    m_variableColumns.clear();
    m_documentOfLabel.clear();
    if (m_documents) {
        for (std::size_t i = 0; i < m_documents->documents.size(); ++i) {
            const std::string& label = m_documents->documents[i].label;
            // A label that occurs twice keeps only its last document, since QHash's `insert`
            // replaces the value of an existing key.
            m_documentOfLabel.insert(
                QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size())), i);
        }
        // Places in `variables` are stored, not names, because the same number later picks the
        // value out of a document's `values`. If the path variable comes first of three, the
        // columns hold 1 and 2.
        for (std::size_t i = 0; i < m_documents->variables.size(); ++i)
            if (m_documents->variables[i] != kPathVariable) m_variableColumns.push_back(i);
    }
    endResetModel();
}

void CCorpusModel::AddEntries(std::vector<CCorpusEntry> entries)
{
    // Qt requires the last inserted row not to lie before the first, which an empty batch would
    // break.
    if (entries.empty()) return;
    const int first = static_cast<int>(m_entries.size());
    // Both bounds are inclusive: with 3 rows present and 2 arriving, rows 3 to 4 are announced.
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(entries.size()) - 1);
    for (CCorpusEntry& entry : entries) {
        // Both counters are updated before the entry is moved away on the last step, as its error
        // text may be gone afterwards.
        if (!entry.error.isEmpty()) ++m_failures;
        // The size is -1 when unknown, and adding that would lower the total.
        if (entry.size > 0) m_bytes += entry.size;
        m_entries.push_back(std::move(entry));
    }
    endInsertRows();
}

int CCorpusModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: under a valid parent there are no rows, as Qt expects of a model that is
    // not a tree.
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

int CCorpusModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1 + static_cast<int>(m_variableColumns.size()) + kTrailingColumns;
}

QVariant CCorpusModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const CCorpusEntry& entry = m_entries[static_cast<std::size_t>(index.row())];
    const int variables = static_cast<int>(m_variableColumns.size());
    const int column = index.column();
    // This has to come before the role filter below, which would return nothing for the colour. It
    // turns the whole row red, not only the status cell.
    if (role == Qt::ForegroundRole && !entry.error.isEmpty()) return QColor(Qt::darkRed);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    if (column == 0) return entry.label;
    if (column <= variables) {
        // A file that could not be read has no document, hence no values.
        const auto found = m_documentOfLabel.constFind(entry.label);
        if (!m_documents || found == m_documentOfLabel.constEnd()) return {};
        const std::vector<std::u16string>& values = m_documents->documents[*found].values;
        const std::size_t variable = m_variableColumns[static_cast<std::size_t>(column - 1)];
        // A document may carry fewer values than there are variables; the cell is then blank.
        return variable < values.size() ? QString::fromStdU16String(values[variable]) : QString();
    }
    // With 2 variables, columns 3, 4 and 5 become 0, 1 and 2, the order of the enum. `headerData`
    // uses the same shift, so the two must change together.
    switch (column - variables - 1) {
        case kSizeColumn:
            // A size of 0 is shown as a number; only a negative, unknown one is left blank.
            return entry.size >= 0 ? QLocale().toString(entry.size) : QString();
        case kEncodingColumn:
            return entry.encoding;
        case kStatusColumn:
            return entry.error.isEmpty() ? QStringLiteral("読み込み済み") : entry.error;
        default:
            return {};
    }
}

QVariant CCorpusModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return section + 1;
    const int variables = static_cast<int>(m_variableColumns.size());
    if (section == 0) return QStringLiteral("文書");
    if (section <= variables) {
        // `m_documents` needs no null test here: a section gets this far only if there are
        // variable columns, and those exist only while a document set is held.
        const std::string& name =
            m_documents->variables[m_variableColumns[static_cast<std::size_t>(section - 1)]];
        return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    }
    switch (section - variables - 1) {
        case kSizeColumn:
            return QStringLiteral("バイト");
        case kEncodingColumn:
            return QStringLiteral("文字コード");
        case kStatusColumn:
            return QStringLiteral("状態");
        default:
            return {};
    }
}

CCorpusPanel::CCorpusPanel(QWidget* parent)
    : QWidget(parent),
      m_model(new CCorpusModel(this)),
      m_view(new QTableView(this)),
      m_totals(new QLabel(this))
{
    setAccessibleName(QStringLiteral("コーパス"));
    m_view->setModel(m_model);
    m_view->setAccessibleName(QStringLiteral("文書の一覧"));
    // A long path is shown by its end, the file's name.
    m_view->setTextElideMode(Qt::ElideLeft);
    m_view->setWordWrap(false);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_totals->setAccessibleName(QStringLiteral("コーパスの合計"));
    m_totals->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_view, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_totals, 1);
    bottom->addWidget(MakeHelpButton(HelpTopic::Corpus, this), 0, Qt::AlignTop);
    layout->addLayout(bottom);
    UpdateTotals();
}

// The text is a snapshot of the model's counters, with no connection to its signals, so this has
// to be called again after rows are added or cleared.
void CCorpusPanel::UpdateTotals(long long tokens, long long types)
{
    const QLocale locale;
    // The entries include the failed ones: 10 entries with 2 failures are shown as 8 read and 2
    // unreadable.
    const std::size_t all = m_model->Entries().size();
    const std::size_t failed = m_model->Failures();
    QString text = QStringLiteral("文書 %1（読めなかったもの %2）、%3 バイト")
                       .arg(locale.toString(static_cast<qulonglong>(all - failed)),
                            locale.toString(static_cast<qulonglong>(failed)),
                            locale.toString(m_model->Bytes()));
    if (tokens >= 0) text += QStringLiteral("、延べ語数 %1").arg(locale.toString(tokens));
    if (types >= 0) text += QStringLiteral("、異なり語数 %1").arg(locale.toString(types));
    m_totals->setText(text);
}

}  // namespace veldane
