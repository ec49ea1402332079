// The list control on the offscreen platform: what it asks its model for when it repaints.
#include <set>

#include <QTest>

#include "ui/kit/list_view_control.h"

namespace veldane {

class ListViewControlTest : public QObject {
    Q_OBJECT

private slots:
    void invalidatingAsksAgainForTheRowsInViewOnly()
    {
        CListViewControl list;
        list.InsertColumn(QStringLiteral("キーワード"), Qt::AlignHCenter, 100);
        list.InsertColumn(QStringLiteral("頻度"), Qt::AlignHCenter, 40);
        std::set<int> askedRows;
        list.Model()->SetDisplayInfoHandler([&](int row, int /*column*/) {
            askedRows.insert(row);
            return QString::number(row);
        });
        list.resize(200, 150);
        list.SetItemCount(100000);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QCoreApplication::processEvents();
        askedRows.clear();
        QCoreApplication::processEvents();
        QVERIFY(askedRows.empty());

        list.InvalidateItems();
        QTRY_VERIFY(!askedRows.empty());
        QCOMPARE(*askedRows.begin(), 0);
        // A few rows fit into 150 pixels; none of the others is asked for.
        QVERIFY(*askedRows.rbegin() < 50);
    }
};

}  // namespace veldane

QTEST_MAIN(veldane::ListViewControlTest)
#include "list_view_control_test.moc"
