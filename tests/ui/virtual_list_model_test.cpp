// The virtual list model under Qt's model tester, and its answers for cells and rows.
#include <QAbstractItemModelTester>
#include <QBrush>
#include <QSignalSpy>
#include <QTest>

#include "ui/kit/virtual_list_model.h"

namespace veldane {

class VirtualListModelTest : public QObject {
    Q_OBJECT

private slots:
    void answersThroughItsHandlers()
    {
        CVirtualListModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.InsertColumn(QStringLiteral("キーワード"), Qt::AlignHCenter);
        model.InsertColumn(QStringLiteral("頻度"), Qt::AlignHCenter);
        int requests = 0;
        model.SetDisplayInfoHandler([&](int row, int column) {
            ++requests;
            return QStringLiteral("%1,%2").arg(row).arg(column);
        });
        model.SetCustomDrawHandler(
            [](int row) { return row % 2 ? QColor(Qt::blue) : QColor(Qt::white); });

        QCOMPARE(model.rowCount(), 0);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        model.SetItemCount(100000);
        QCOMPARE(resets.count(), 1);
        QCOMPARE(model.rowCount(), 100000);
        QCOMPARE(model.columnCount(), 2);
        QCOMPARE(model.rowCount(model.index(0, 0)), 0);
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("頻度"));

        requests = 0;
        QCOMPARE(model.index(99999, 1).data().toString(), QStringLiteral("99999,1"));
        QCOMPARE(requests, 1);
        QCOMPARE(model.index(3, 0).data(Qt::BackgroundRole).value<QBrush>().color(),
                 QColor(Qt::blue));
        QCOMPARE(model.index(3, 0).data(Qt::TextAlignmentRole).toInt(),
                 static_cast<int>(Qt::AlignHCenter | Qt::AlignVCenter));
        QVERIFY(!model.index(100000, 0).isValid());

        model.SetItemCount(-5);
        QCOMPARE(model.rowCount(), 0);
    }
};

}  // namespace veldane

QTEST_GUILESS_MAIN(veldane::VirtualListModelTest)
#include "virtual_list_model_test.moc"
