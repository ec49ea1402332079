// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <QAbstractTableModel>
#include <QWidget>

#include "app/statistics/kwic_runner.h"

class QComboBox;
class QLabel;
class QTableView;

namespace veldane {

// The concordance of the workbench: the occurrences of a keyword that RunKwic found, one row
// each, the keyword in a column of its own between its left and right contexts, in the order of
// the text or of 1 to 3 tokens on one side; a double-click opens the document at the
// occurrence.

// The request of a concordance run over `source` read as `reading`: the occurrences of the
// keyword record `keyword` in position order, 30 units of context a side (as veldane-cli kwic
// gives them) and the tokens the orders need.
CKwicRequest ConcordanceRequest(CCorpusSource source, CReadingOptions reading,
                                std::u16string keyword);

// The order of the concordance's rows: the occurrences' order in the result (the text's, with
// a request of sort Position), or by the first `tokens` (1 to kMaxKwicContextTokens) tokens on
// `side`.
struct CConcordanceOrder {
    std::optional<KwicSide> side;  // empty: the result's order
    std::size_t tokens = 1;

    bool operator==(const CConcordanceOrder&) const = default;
};

// The rows of a kwic result: columns document, line, left context, keyword, right context. The
// keyword is red and centred, the left context aligned to the right so that every keyword
// stands in one place. Rows are occurrences in the current order; an occurrence is named by its
// place in the result.
class CConcordanceModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { ColumnDocument, ColumnLine, ColumnLeft, ColumnKeyword, ColumnRight, ColumnCount };

    // The colour of the keyword column's text.
    static QColor KeywordColor();

    explicit CConcordanceModel(QObject* parent = nullptr);

    // Shows the occurrences of `result` (taken over) in `order`; a reset of the model.
    void SetResult(CKwicResult result, CConcordanceOrder order = {});
    // Puts the rows in `order` (a layout change: selections follow their occurrences).
    void SetOrder(CConcordanceOrder order);
    const CConcordanceOrder& Order() const noexcept { return m_order; }
    const CKwicResult& Result() const noexcept { return m_result; }

    // The occurrence (its place in the result) shown in `row`, and the row of an occurrence;
    // std::nullopt out of range.
    std::optional<std::size_t> OccurrenceOfRow(int row) const;
    std::optional<int> RowOfOccurrence(std::size_t occurrence) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    void MakeOrder();

    CKwicResult m_result;
    CConcordanceOrder m_order;
    std::vector<std::size_t> m_rows;  // the occurrence of each row
    std::vector<int> m_rowOf;         // the row of each occurrence
};

// The concordance tab's view: the order chosen above the table of a CConcordanceModel. A
// double-click (or Enter) on a row tells the occurrence and opens the document viewer on it.
class CConcordanceView : public QWidget {
    Q_OBJECT

public:
    explicit CConcordanceView(QWidget* parent = nullptr);

    // Shows `result` (a kwic run's, with its context tokens) of documents read as `reading`,
    // which the document viewer reads them as again; the order chosen stays.
    void SetLines(const CKwicResult& result, const CReadingOptions& reading);
    // Empties the table (a new corpus, a run that failed).
    void Clear();

    // Selects the row of `occurrence` (its place in the result) and scrolls it into view.
    void SelectOccurrence(std::size_t occurrence);
    // The occurrence of the row selected, if any.
    std::optional<std::size_t> SelectedOccurrence() const;

    // Opens the document of `occurrence` in a viewer with the occurrence marked; false (with a
    // message box) when the document cannot be read again.
    bool OpenOccurrence(std::size_t occurrence);
    // The same with the document read on a worker thread (a double-click, Enter): the window
    // answers meanwhile; the viewer, or a message, comes once it is read. False, and nothing
    // started, for an occurrence not in the result.
    bool StartOpenOccurrence(std::size_t occurrence);
    // Whether a document started by StartOpenOccurrence is still being read.
    bool OpeningDocument() const noexcept { return m_opening > 0; }

    CConcordanceModel& Model() noexcept { return *m_model; }
    QTableView& Table() noexcept { return *m_table; }
    QComboBox& OrderBox() noexcept { return *m_orderBox; }

Q_SIGNALS:
    // A row was double-clicked (or Enter pressed on it): its occurrence's place in the result.
    void OccurrenceActivated(std::size_t occurrence);
    // The row selected changed: its occurrence, or none.
    void OccurrenceSelected(std::size_t occurrence);

private:
    void ConnectMessageMap();
    void OnSelChangeOrder(int index);
    void OnActivatedRow(const QModelIndex& index);
    void OnChangedSelection();
    void ShowCount();
    // Shows the document `read` of `file` with `occurrence` marked, or why it was not read.
    bool ShowDocument(const CCorpusFile& file, const CReadResult& read,
                      const CKwicOccurrence& occurrence);

    CConcordanceModel* m_model;
    QComboBox* m_orderBox;
    QLabel* m_countLabel;
    QTableView* m_table;
    CReadingOptions m_reading;
    int m_opening = 0;  // documents being read for StartOpenOccurrence
};

}  // namespace veldane
