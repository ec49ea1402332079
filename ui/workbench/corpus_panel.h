// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QAbstractTableModel>
#include <QHash>
#include <QString>
#include <QWidget>

#include "app/corpus/documents.h"

class QLabel;
class QTableView;

namespace veldane {

// One document of the corpus as the corpus panel lists it once it is read.
struct CCorpusEntry {
    QString label;        // its path, or "path:line" for a line, a paragraph or a table's row
    long long size = -1;  // bytes of its file, when known
    QString encoding;     // the encoding it was read as; empty when it was not read
    QString error;        // why it could not be read; empty when it was
};

// The documents of the corpus: their label, variables, size, encoding and read error; rows are
// added as the files are read, the variables once the documents are listed.
class CCorpusModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit CCorpusModel(QObject* parent = nullptr);

    // Forgets every row and variable (a corpus opened anew).
    void Clear();
    // The documents listed, with their variables ("path" and "folder" too).
    void SetDocuments(std::shared_ptr<const CDocumentSet> documents);
    // Adds the documents read, in input order.
    void AddEntries(std::vector<CCorpusEntry> entries);

    const std::vector<CCorpusEntry>& Entries() const noexcept { return m_entries; }
    std::size_t Failures() const noexcept { return m_failures; }
    long long Bytes() const noexcept { return m_bytes; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    // The variables shown between the label and the size: every one but path.
    std::vector<std::size_t> m_variableColumns;
    std::shared_ptr<const CDocumentSet> m_documents;
    QHash<QString, std::size_t> m_documentOfLabel;  // a document's label -> its place
    std::vector<CCorpusEntry> m_entries;
    std::size_t m_failures = 0;
    long long m_bytes = 0;
};

// The corpus panel: the documents' table and a line of totals.
class CCorpusPanel : public QWidget {
    Q_OBJECT

public:
    explicit CCorpusPanel(QWidget* parent = nullptr);

    CCorpusModel* Model() const noexcept { return m_model; }
    QTableView* View() const noexcept { return m_view; }
    QLabel* Totals() const noexcept { return m_totals; }

    // Shows the totals: documents read, left out, bytes, and the corpus's tokens and types
    // when known (negative: not yet).
    void UpdateTotals(long long tokens = -1, long long types = -1);

private:
    CCorpusModel* m_model;
    QTableView* m_view;
    QLabel* m_totals;
};

}  // namespace veldane
