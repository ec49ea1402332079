// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/workbench/table_tab.h"

#include <utility>

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include "ui/workbench/bar_chart.h"

namespace veldane {

namespace {

// A filter over the table model that leaves the sorting to it.
class CTableProxy : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    // A click on a header makes the view sort its model, which is the proxy, and this passes the
    // call to the source model. The proxy then only hides rows and keeps the order of the source.
    // A source model must be set before the first sort.
    void sort(int column, Qt::SortOrder order) override { sourceModel()->sort(column, order); }
};

}  // namespace

// Wires the chain from model to proxy to view, then the filter, the export and the optional chart.
// m_chart stays null when no chart column is given, which UpdateChart checks.
CTableTab::CTableTab(const QString& name, QWidget* options, const QString& chartColumn,
                     int chartRows, QWidget* parent)
    : QWidget(parent),
      m_model(new CResultTableModel(this)),
      m_proxy(new CTableProxy(this)),
      m_view(new QTableView(this)),
      m_filter(new QLineEdit(this)),
      m_note(new QLabel(this)),
      m_chartColumn(chartColumn),
      m_chartRows(chartRows)
{
    setAccessibleName(name);
    // The source is set before the view gets the proxy, because enabling sorting on the view
    // further down already calls sort(), which uses the source model.
    m_proxy->setSourceModel(m_model);
    m_proxy->setSortRole(Qt::UserRole);
    m_proxy->setFilterKeyColumn(0);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);

    m_filter->setPlaceholderText(QStringLiteral("絞り込み（語の一部）"));
    m_filter->setAccessibleName(name + QStringLiteral("の絞り込み"));
    m_filter->setClearButtonEnabled(true);
    auto* exportButton = new QPushButton(QStringLiteral("表を書き出す..."), this);
    exportButton->setAccessibleName(name + QStringLiteral("の表を書き出す"));

    m_view->setModel(m_proxy);
    m_view->setAccessibleName(name + QStringLiteral("の表"));
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    // The runner's order until a column is clicked.
    m_view->horizontalHeader()->setSortIndicator(-1, Qt::DescendingOrder);
    // Enabling sorting sorts at once by the header's indicator; section -1, set just before, means
    // no column and so the natural order.
    m_view->setSortingEnabled(true);
    m_note->setAccessibleName(name + QStringLiteral("の件数"));

    auto* tableSide = new QWidget(this);
    auto* tableLayout = new QVBoxLayout(tableSide);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    top->addWidget(m_filter, 1);
    top->addWidget(exportButton);
    tableLayout->addLayout(top);
    tableLayout->addWidget(m_view, 1);
    tableLayout->addWidget(m_note);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    if (options != nullptr) splitter->addWidget(options);
    splitter->addWidget(tableSide);
    // The index is looked up because it depends on the options panel: the table is at 0 without
    // one and at 1 with one. Extra width is shared 3 to 2 between table and chart.
    splitter->setStretchFactor(splitter->indexOf(tableSide), 3);
    if (!m_chartColumn.isEmpty()) {
        m_chart = new CBarChart(this);
        splitter->addWidget(m_chart);
        splitter->setStretchFactor(splitter->indexOf(m_chart), 2);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(splitter);

    // The text is matched as a plain string, so characters such as * or . have no special meaning.
    connect(m_filter, &QLineEdit::textChanged, m_proxy,
            &QSortFilterProxyModel::setFilterFixedString);
    connect(exportButton, &QPushButton::clicked, this, &CTableTab::OnExport);
    // Activation can come from any column; the text sent is from column 0 of the same row.
    connect(m_view, &QTableView::activated, this, [this](const QModelIndex& index) {
        Q_EMIT RowActivated(m_proxy->index(index.row(), 0).data().toString());
    });
    // The selection model belongs to the model set on the view, so this connection must come after
    // setModel.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { Q_EMIT SelectionChanged(SelectedText()); });
    // The chart shows the top rows as they are shown: after a filter or a sort too.
    connect(m_proxy, &QAbstractItemModel::layoutChanged, this, &CTableTab::UpdateChart);
    connect(m_proxy, &QAbstractItemModel::modelReset, this, &CTableTab::UpdateChart);
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, &CTableTab::UpdateChart);
    connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, &CTableTab::UpdateChart);
}

// The note counts the rows of the whole table, not those left by the filter. The chart is
// refreshed explicitly at the end, in addition to the proxy's signals.
void CTableTab::SetTable(std::shared_ptr<const CResultTable> table)
{
    m_model->SetTable(std::move(table));
    const int rows = m_model->rowCount();
    SetNote(QStringLiteral("%1 行").arg(rows));
    m_view->resizeColumnToContents(0);
    UpdateChart();
}

const std::shared_ptr<const CResultTable>& CTableTab::Table() const noexcept
{
    return m_model->Table();
}

void CTableTab::SetChartColumn(const QString& column)
{
    m_chartColumn = column;
    UpdateChart();
}

void CTableTab::SetNote(const QString& note)
{
    m_note->setText(note);
}

// Two mappings are needed, since the proxy filters and the model sorts. If the model shows table
// rows 2, 0, 1 and the filter hides its middle row, the result is 2, 1.
std::vector<qsizetype> CTableTab::ShownRows() const
{
    std::vector<qsizetype> rows;
    rows.reserve(static_cast<std::size_t>(m_proxy->rowCount()));
    for (int row = 0; row < m_proxy->rowCount(); ++row)
        rows.push_back(m_model->TableRow(m_proxy->mapToSource(m_proxy->index(row, 0)).row()));
    return rows;
}

// Uses the current row, not the selection, and reads through the proxy, so the text is that of the
// row as shown.
QString CTableTab::SelectedText() const
{
    const QModelIndex current = m_view->selectionModel()->currentIndex();
    if (!current.isValid()) return {};
    return m_proxy->index(current.row(), 0).data().toString();
}

// Passes the whole table with the list of shown rows, so the written rows follow the filter and
// the sort.
QString CTableTab::Export(TableExportFormat format, const QString& path) const
{
    if (!Table()) return QStringLiteral("書き出す表がありません。");
    const std::vector<qsizetype> rows = ShownRows();
    return ExportResultTable(*Table(), rows, format, path);
}

void CTableTab::OnExport()
{
    if (!Table()) return;
    QString filter;
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("表を書き出す"), QString(),
        QStringLiteral("CSV (*.csv);;TSV (*.tsv);;Excel ブック (*.xlsx)"), &filter);
    if (path.isEmpty()) return;
    // CSV holds unless the name or the chosen filter says otherwise; XLSX is tested before TSV.
    // The name out with the TSV filter gives TSV.
    TableExportFormat format = TableExportFormat::Csv;
    if (path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive) || filter.contains(u"xlsx"))
        format = TableExportFormat::Xlsx;
    else if (path.endsWith(QStringLiteral(".tsv"), Qt::CaseInsensitive) || filter.contains(u"tsv"))
        format = TableExportFormat::Tsv;
    const QString error = Export(format, path);
    if (!error.isEmpty()) QMessageBox::warning(this, QStringLiteral("書き出せませんでした"), error);
}

// Takes the first m_chartRows rows in shown order, or fewer if the filter leaves fewer. Labels
// come from column 0 and values from the chart column.
void CTableTab::UpdateChart()
{
    if (m_chart == nullptr) return;
    std::vector<CBar> bars;
    const std::shared_ptr<const CResultTable>& table = Table();
    // -1 covers a missing table as well as an unknown column. The table is read only when the
    // column is found; otherwise the chart gets no bars and is emptied.
    const qsizetype column = table ? table->ColumnIndex(m_chartColumn) : -1;
    if (column >= 0) {
        for (int row = 0; row < m_proxy->rowCount() && row < m_chartRows; ++row) {
            const qsizetype source =
                m_model->TableRow(m_proxy->mapToSource(m_proxy->index(row, 0)).row());
            bars.push_back({table->Cell(source, 0).toString(), table->Value(source, column)});
        }
    }
    m_chart->SetBars(std::move(bars), m_chartColumn);
}

}  // namespace veldane
