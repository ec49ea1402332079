// SPDX-License-Identifier: GPL-3.0-or-later
// The list control on the offscreen platform: what it asks its model for when its rows are
// sorted or replaced, and where its selection stays.
#include <set>

#include <QTest>

#include "app/window/row_source.h"
#include "ui/kit/list_view_control.h"

namespace veldane {

namespace {

// Rows that are only a number; they can be replaced or "sorted" with the observer told.
class CCountedRows final : public IRowSource {
public:
    std::size_t RowCount() const noexcept override { return m_count; }
    void SetRowObserver(IRowObserver* observer) noexcept override { m_observer = observer; }

    void SetCount(std::size_t count)
    {
        if (m_observer != nullptr) m_observer->RowsAboutToBeReset();
        m_count = count;
        if (m_observer != nullptr) m_observer->RowsReset();
    }
    void Sort()
    {
        if (m_observer != nullptr) m_observer->RowsAboutToBeSorted();
        if (m_observer != nullptr) m_observer->RowsSorted();
    }

private:
    std::size_t m_count = 0;
    IRowObserver* m_observer = nullptr;
};

}  // namespace

class ListViewControlTest : public QObject {
    Q_OBJECT

    // Scrolls to the last row and tells whether the list places it in sight.
    static bool LastRowCanBeShown(CListViewControl& list)
    {
        const QModelIndex last = list.model()->index(list.GetItemCount() - 1, 0);
        list.scrollTo(last);
        const QRect rect = list.visualRect(last);
        return rect.isValid() && list.viewport()->rect().intersects(rect) &&
               list.indexAt(rect.center()) == last;
    }

private slots:
    void sortingAsksAgainForTheRowsInViewOnly()
    {
        CCountedRows rows;
        CListViewControl list;
        list.InsertColumn(QStringLiteral("キーワード"), Qt::AlignHCenter, 100);
        list.InsertColumn(QStringLiteral("頻度"), Qt::AlignHCenter, 40);
        std::set<int> askedRows;
        list.Model()->SetDisplayInfoHandler([&](int row, int /*column*/) {
            askedRows.insert(row);
            return QString::number(row);
        });
        list.Model()->SetRowSource(&rows);
        list.resize(200, 150);
        rows.SetCount(100000);
        QCOMPARE(list.GetItemCount(), 100000);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QCoreApplication::processEvents();
        // A few rows fit into 150 pixels; none of the others is asked for.
        QVERIFY(!askedRows.empty());
        QVERIFY(*askedRows.rbegin() < 50);
        askedRows.clear();
        QCoreApplication::processEvents();
        QVERIFY(askedRows.empty());

        list.SelectItem(1);
        int itemChanges = 0;
        connect(&list, &CListViewControl::itemChanged, this, [&] { ++itemChanges; });
        rows.Sort();
        QTRY_VERIFY(!askedRows.empty());
        QCOMPARE(*askedRows.begin(), 0);
        QVERIFY(*askedRows.rbegin() < 50);
        // The selection stays on its row, and no change of it is reported.
        QCOMPARE(list.GetFirstSelectedItem(), 1);
        QCOMPARE(list.currentIndex().row(), 1);
        QCOMPARE(itemChanges, 0);

        // Replaced rows are asked for in the same way, and the selection is gone.
        askedRows.clear();
        rows.SetCount(200000);
        QTRY_VERIFY(!askedRows.empty());
        QVERIFY(*askedRows.rbegin() < 50);
        QCOMPARE(list.GetFirstSelectedItem(), -1);
        QCOMPARE(list.GetItemCount(), 200000);
        QVERIFY(LastRowCanBeShown(list));

        // Rows replaced by as many others and sorted before the list has laid them out: it
        // lays them out whole.
        rows.SetCount(200000);
        rows.Sort();
        QCoreApplication::processEvents();
        QCOMPARE(list.GetItemCount(), 200000);
        QVERIFY(LastRowCanBeShown(list));
        rows.Sort();
        QCoreApplication::processEvents();
        QVERIFY(LastRowCanBeShown(list));
        list.Model()->SetRowSource(nullptr);
    }
};

}  // namespace veldane

QTEST_MAIN(veldane::ListViewControlTest)
#include "list_view_control_test.moc"
