// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/workbench/concordance_view.h"

#include <memory>
#include <numeric>
#include <utility>

#include <QComboBox>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "app/corpus/input_reading.h"
#include "ui/kit/qt_text.h"
#include "ui/workbench/document_viewer.h"

namespace veldane {

namespace {

// The orders of the order box, in its order.
const CConcordanceOrder kOrders[] = {
    {std::nullopt, 1},    {KwicSide::Left, 1},  {KwicSide::Left, 2},  {KwicSide::Left, 3},
    {KwicSide::Right, 1}, {KwicSide::Right, 2}, {KwicSide::Right, 3},
};

// Cuts a long left context at its far end, so that the text next to the keyword stays seen.
class CLeftContextDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The elide mode is set after the base class has filled the option, so that nothing done there
    // can replace it.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->textElideMode = Qt::ElideLeft;
    }
};

// Without a side the token count has no meaning and is ignored; {Left, 2} gives 左 2 語.
QString OrderName(const CConcordanceOrder& order)
{
    if (!order.side) return QStringLiteral("出現順");
    return (*order.side == KwicSide::Left ? QStringLiteral("左 %1 語") : QStringLiteral("右 %1 語"))
        .arg(order.tokens);
}

// A document's name in the table: the file's name, or a document's label (a line, a row) as
// it is.
QString DocumentName(const CCorpusFile& file)
{
    const QString path = QString::fromStdString(file.path);
    // fileName() keeps what follows the last slash, so a label that holds a slash would lose its
    // beginning there.
    return file.read ? path : QFileInfo(path).fileName();
}

}  // namespace

CKwicRequest ConcordanceRequest(CCorpusSource source, CReadingOptions reading,
                                std::u16string keyword)
{
    CKwicRequest request;
    request.source = std::move(source);
    request.reading = std::move(reading);
    request.keyword = std::move(keyword);
    // With the maximum of context tokens in the result, SetOrder can sort by any entry of the
    // order box without running the search again.
    request.contextTokens = kMaxKwicContextTokens;
    return request;
}

QColor CConcordanceModel::KeywordColor()
{
    return {0xD0, 0x00, 0x00};
}

CConcordanceModel::CConcordanceModel(QObject* parent) : QAbstractTableModel(parent) {}

// The result, the order and both row tables change between the begin and the end of the reset, so
// a view never reads rows that belong to the former result. The reset also drops the table's
// selection.
void CConcordanceModel::SetResult(CKwicResult result, CConcordanceOrder order)
{
    beginResetModel();
    m_result = std::move(result);
    m_order = order;
    MakeOrder();
    endResetModel();
}

void CConcordanceModel::SetOrder(CConcordanceOrder order)
{
    if (order == m_order) return;
    // This signal must come before the persistent indexes are listed: a selection model turns its
    // selection into persistent indexes when it receives it, and those have to be among the ones
    // moved below.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<std::size_t> occurrences;
    occurrences.reserve(static_cast<std::size_t>(before.size()));
    // Rows are translated to occurrences while m_rows still holds the old order; after MakeOrder
    // the old rows could no longer be resolved.
    for (const QModelIndex& index : before) occurrences.push_back(m_rows[index.row()]);
    m_order = order;
    MakeOrder();
    QModelIndexList after;
    after.reserve(before.size());
    // Each occurrence is looked up in the new order. If the rows go from 0, 1, 2 to 2, 0, 1,
    // m_rowOf becomes 1, 2, 0, so an index that stood on row 1 (occurrence 1) moves to row 2.
    for (qsizetype i = 0; i < before.size(); ++i)
        after.push_back(index(m_rowOf[occurrences[i]], before[i].column()));
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Fills m_rows (row to occurrence) and its inverse m_rowOf from m_result and m_order. It must run
// after either of these changes, inside a model reset or layout change, since it notifies no view
// itself.
void CConcordanceModel::MakeOrder()
{
    const std::vector<CKwicOccurrence>& occurrences = m_result.occurrences;
    if (m_order.side) {
        m_rows = KwicTokenOrder(occurrences, *m_order.side, m_order.tokens);
    } else {
        m_rows.resize(occurrences.size());
        // The result's own order: row n shows occurrence n.
        std::iota(m_rows.begin(), m_rows.end(), std::size_t{0});
    }
    // The inverse is sized by the rows but indexed by occurrence, so m_rows has to hold each
    // occurrence exactly once.
    m_rowOf.assign(m_rows.size(), 0);
    for (std::size_t row = 0; row < m_rows.size(); ++row)
        m_rowOf[m_rows[row]] = static_cast<int>(row);
}

std::optional<std::size_t> CConcordanceModel::OccurrenceOfRow(int row) const
{
    // An invalid QModelIndex has row -1, so callers may pass index.row() unchecked.
    if (row < 0 || static_cast<std::size_t>(row) >= m_rows.size()) return std::nullopt;
    return m_rows[static_cast<std::size_t>(row)];
}

std::optional<int> CConcordanceModel::RowOfOccurrence(std::size_t occurrence) const
{
    // After Clear the table is empty, so every occurrence gives std::nullopt.
    if (occurrence >= m_rowOf.size()) return std::nullopt;
    return m_rowOf[occurrence];
}

int CConcordanceModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows: a valid parent is a cell, and Qt expects 0 for it.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int CConcordanceModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CConcordanceModel::data(const QModelIndex& index, int role) const
{
    // Rejects an index of another model, one out of range and one with a parent, so the row can be
    // used below to index m_rows without another test.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // The row goes through m_rows, since the result itself is never reordered.
    const CKwicOccurrence& occurrence = m_result.occurrences[m_rows[index.row()]];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            switch (index.column()) {
                case ColumnDocument:
                    // An occurrence whose document number lies outside the result's files shows an
                    // empty cell; the tooltip makes the same test.
                    return occurrence.document < m_result.files.size()
                               ? DocumentName(m_result.files[occurrence.document])
                               : QString();
                case ColumnLine:
                    return static_cast<qulonglong>(occurrence.line);
                case ColumnLeft:
                    return ToQString(occurrence.context.left);
                case ColumnKeyword:
                    return ToQString(occurrence.context.match);
                case ColumnRight:
                    return ToQString(occurrence.context.right);
                default:
                    return {};
            }
        // The document column shows just a file's name, so the full path, which tells files of the
        // same name apart, is given here.
        case Qt::ToolTipRole:
            if (index.column() == ColumnDocument && occurrence.document < m_result.files.size())
                return QString::fromStdString(m_result.files[occurrence.document].path);
            return {};
        case Qt::TextAlignmentRole:
            switch (index.column()) {
                case ColumnLine:
                    return QVariant(Qt::AlignRight | Qt::AlignVCenter);
                case ColumnLeft:
                    return QVariant(Qt::AlignRight | Qt::AlignVCenter);
                case ColumnKeyword:
                    return QVariant(Qt::AlignHCenter | Qt::AlignVCenter);
                default:
                    return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
            }
        case Qt::ForegroundRole:
            if (index.column() == ColumnKeyword) return KeywordColor();
            return {};
        default:
            return {};
    }
}

QVariant CConcordanceModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case ColumnDocument:
            return QStringLiteral("文書");
        case ColumnLine:
            return QStringLiteral("行");
        case ColumnLeft:
            return QStringLiteral("左文脈");
        case ColumnKeyword:
            return QStringLiteral("キーワード");
        case ColumnRight:
            return QStringLiteral("右文脈");
        default:
            return {};
    }
}

CConcordanceView::CConcordanceView(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("コンコーダンス"));
    m_model = new CConcordanceModel(this);
    auto* orderLabel = new QLabel(QStringLiteral("並べ替え(&O):"), this);
    m_orderBox = new QComboBox(this);
    m_orderBox->setAccessibleName(QStringLiteral("並べ替え"));
    // Entry i of the box is kOrders[i], which OnSelChangeOrder relies on. The first entry becomes
    // the current one and equals the model's initial order, so the two agree from the start.
    for (const CConcordanceOrder& order : kOrders) m_orderBox->addItem(OrderName(order));
    orderLabel->setBuddy(m_orderBox);
    m_countLabel = new QLabel(this);
    m_countLabel->setAccessibleName(QStringLiteral("出現数"));
    m_table = new QTableView(this);
    m_table->setAccessibleName(QStringLiteral("コンコーダンスの行"));
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // With one row at most selected, SelectedOccurrence need only look at the first.
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    // Fixed rows keep the default height, so the table need not measure the contents of a long
    // concordance.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* header = m_table->horizontalHeader();
    // The contexts share the width left over, so the keyword column stays in the middle.
    header->setSectionResizeMode(CConcordanceModel::ColumnDocument, QHeaderView::Interactive);
    header->setSectionResizeMode(CConcordanceModel::ColumnLine, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(CConcordanceModel::ColumnLeft, QHeaderView::Stretch);
    header->setSectionResizeMode(CConcordanceModel::ColumnKeyword, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(CConcordanceModel::ColumnRight, QHeaderView::Stretch);
    header->resizeSection(CConcordanceModel::ColumnDocument, 120);
    // The view does not take ownership of a delegate; the table as its parent deletes it.
    m_table->setItemDelegateForColumn(CConcordanceModel::ColumnLeft,
                                      new CLeftContextDelegate(m_table));

    auto* bar = new QHBoxLayout;
    bar->addWidget(orderLabel);
    bar->addWidget(m_orderBox);
    bar->addStretch(1);
    bar->addWidget(m_countLabel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(m_table, 1);
    // Connected last: filling the box above thus calls no slot, and the table has its selection
    // model only since setModel.
    ConnectMessageMap();
    ShowCount();
}

void CConcordanceView::ConnectMessageMap()
{
    // clang-format off
    connect(m_orderBox, &QComboBox::currentIndexChanged, this, &CConcordanceView::OnSelChangeOrder);
    // Activated: a double-click, or Enter on the current row.
    connect(m_table,    &QTableView::activated,          this, &CConcordanceView::OnActivatedRow);
    // This connection belongs to the present selection model. Another setModel on the table would
    // replace that model, and the connection would have to be made again.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged,
            this, &CConcordanceView::OnChangedSelection);
    // clang-format on
}

void CConcordanceView::SetLines(const CKwicResult& result, const CReadingOptions& reading)
{
    // Kept for opening documents later: an occurrence's position fits the text only when it is
    // read again with the same options.
    m_reading = reading;
    // The present order is passed on because the default argument would return to the result's
    // order while the box still showed another.
    m_model->SetResult(result, m_model->Order());
    ShowCount();
}

void CConcordanceView::Clear()
{
    m_model->SetResult({}, m_model->Order());
    ShowCount();
}

// Goes from the occurrence to its row in the current order. Selecting a row that was not selected
// also runs OnChangedSelection, so a caller receives OccurrenceSelected for its own call.
void CConcordanceView::SelectOccurrence(std::size_t occurrence)
{
    const std::optional<int> row = m_model->RowOfOccurrence(occurrence);
    if (!row) return;
    const QModelIndex index = m_model->index(*row, CConcordanceModel::ColumnKeyword);
    m_table->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Centred, so that the neighbouring lines on both sides are seen too.
    m_table->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

std::optional<std::size_t> CConcordanceView::SelectedOccurrence() const
{
    // selectedRows lists rows selected over all their columns, which the SelectRows behaviour of
    // the table ensures.
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    if (rows.isEmpty()) return std::nullopt;
    return m_model->OccurrenceOfRow(rows.front().row());
}

// Reads the document on the calling thread and returns when the viewer or the message is up, so a
// large file holds up the window; StartOpenOccurrence avoids this. An occurrence out of range
// gives false without a message.
bool CConcordanceView::OpenOccurrence(std::size_t occurrence)
{
    const CKwicResult& result = m_model->Result();
    if (occurrence >= result.occurrences.size()) return false;
    const CKwicOccurrence& found = result.occurrences[occurrence];
    if (found.document >= result.files.size()) return false;
    const CCorpusFile& file = result.files[found.document];
    return ShowDocument(file, ReadKwicDocument(file, m_reading), found);
}

bool CConcordanceView::StartOpenOccurrence(std::size_t occurrence)
{
    const CKwicResult& result = m_model->Result();
    if (occurrence >= result.occurrences.size()) return false;
    // Copied, not referenced as in OpenOccurrence: the handler below runs after this method has
    // returned, when SetLines or Clear may have replaced the model's result.
    const CKwicOccurrence found = result.occurrences[occurrence];
    if (found.document >= result.files.size()) return false;
    const CCorpusFile file = result.files[found.document];
    // A count, not a flag, because several documents may be read at once. It is raised here and
    // lowered in the handler, both on the window's thread.
    ++m_opening;
    // The worker reads copies of the file and the options: new lines may come meanwhile.
    auto* watcher = new QFutureWatcher<CReadResult>(this);
    // Connected before setFuture, so that even a read that ends at once is reported. The watcher
    // is a child of the view: if the view goes first, the handler does not run and the text is
    // dropped.
    connect(watcher, &QFutureWatcher<CReadResult>::finished, this, [this, watcher, file, found] {
        watcher->deleteLater();
        // Lowered before the document is shown and whatever the read's status, so a failed read
        // does not leave OpeningDocument true.
        --m_opening;
        // Taken over, not copied: the text of a large file is hundreds of MB.
        const CReadResult read = watcher->future().takeResult();
        // The result can be ignored, since ShowDocument has already told the user of a failure.
        static_cast<void>(ShowDocument(file, read, found));
    });
    watcher->setFuture(
        QtConcurrent::run([file, reading = m_reading] { return ReadKwicDocument(file, reading); }));
    return true;
}

// The common end of both ways to open a document. It must run on the window's thread, as it
// creates widgets.
bool CConcordanceView::ShowDocument(const CCorpusFile& file, const CReadResult& read,
                                    const CKwicOccurrence& occurrence)
{
    if (read.status != ReadStatus::Ok) {
        // Opened without an event loop of its own.
        auto* box =
            new QMessageBox(QMessageBox::Warning, QStringLiteral("文書"),
                            QString::fromStdString(ReadFailureMessage(InputName(file.path), read)),
                            QMessageBox::Ok, this);
        // open() returns at once, so the box has to delete itself when closed.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
        return false;
    }
    auto* viewer = new CDocumentViewer(this);
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    // The mark starts at the occurrence's position and is as long as its matched text; both refer
    // to the text as the run read it, which is why the reading options are kept with the lines.
    viewer->ShowOccurrence(DocumentName(file), read.text, occurrence.position,
                           static_cast<std::int64_t>(occurrence.context.match.size()));
    viewer->show();
    return true;
}

void CConcordanceView::OnSelChangeOrder(int index)
{
    // A combo box reports -1 when it has no current entry.
    if (index < 0 || index >= static_cast<int>(std::size(kOrders))) return;
    m_model->SetOrder(kOrders[index]);
    // The selection has followed its occurrence to the new row, but the table may be scrolled
    // elsewhere; selecting it again brings it back into view.
    if (const std::optional<std::size_t> selected = SelectedOccurrence())
        SelectOccurrence(*selected);
}

void CConcordanceView::OnActivatedRow(const QModelIndex& index)
{
    const std::optional<std::size_t> occurrence = m_model->OccurrenceOfRow(index.row());
    if (!occurrence) return;
    // Emitted before the read starts. A slot may replace the lines meanwhile, so
    // StartOpenOccurrence tests the number again against the result it then finds.
    Q_EMIT OccurrenceActivated(*occurrence);
    static_cast<void>(StartOpenOccurrence(*occurrence));
}

// An emptied selection emits nothing, so listeners keep the last occurrence they were told.
void CConcordanceView::OnChangedSelection()
{
    if (const std::optional<std::size_t> selected = SelectedOccurrence())
        Q_EMIT OccurrenceSelected(*selected);
}

void CConcordanceView::ShowCount()
{
    // Taken from the model's rows, so it has to be called after each SetResult; 12 rows give 12 件.
    m_countLabel->setText(QStringLiteral("%1 件").arg(m_model->rowCount()));
}

}  // namespace veldane
