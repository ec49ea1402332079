#pragma once

#include <functional>
#include <vector>

#include <QAbstractTableModel>
#include <QColor>
#include <QString>

namespace veldane {

// The model of a virtual list: it holds only the number of rows and the column headings. Every
// cell text and row background is asked for when the view needs it, through two handlers that
// the owner sets, so a list of any length fills at once and holds no text.
class CVirtualListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // Answers the text of (row, column); called only for rows below the item count.
    using DisplayInfoHandler = std::function<QString(int row, int column)>;
    // Answers the background of a row.
    using CustomDrawHandler = std::function<QColor(int row)>;

    explicit CVirtualListModel(QObject* parent = nullptr);

    // Appends a column with its heading and the alignment of heading and cells.
    void InsertColumn(const QString& heading, Qt::Alignment alignment);
    // Sets the number of rows. Existing rows are forgotten: the views clear their selection.
    void SetItemCount(int count);
    int GetItemCount() const noexcept { return m_itemCount; }

    void SetDisplayInfoHandler(DisplayInfoHandler handler) { m_displayInfo = std::move(handler); }
    void SetCustomDrawHandler(CustomDrawHandler handler) { m_customDraw = std::move(handler); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct CColumn {
        QString heading;
        Qt::Alignment alignment;
    };

    std::vector<CColumn> m_columns;
    int m_itemCount = 0;
    DisplayInfoHandler m_displayInfo;
    CustomDrawHandler m_customDraw;
};

}  // namespace veldane
