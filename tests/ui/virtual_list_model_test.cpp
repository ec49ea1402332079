// SPDX-License-Identifier: GPL-3.0-or-later
// The virtual list model under Qt's model tester: its answers for cells and rows, and the model
// signals with which it follows its row source, the keyword document among them.
#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QTest>

#include "app/window/keyword_document.h"
#include "ui/kit/qt_text.h"
#include "ui/kit/virtual_list_model.h"

namespace veldane {

namespace {

// Rows that are only a number, changed on request with the observer told.
class CCountedRows final : public IRowSource {
public:
    std::size_t RowCount() const noexcept override { return m_count; }
    void SetRowObserver(IRowObserver* observer) noexcept override { m_observer = observer; }
    IRowObserver* Observer() const noexcept { return m_observer; }

    void SetCount(std::size_t count)
    {
        if (m_observer != nullptr) m_observer->RowsAboutToBeReset();
        m_count = count;
        if (m_observer != nullptr) m_observer->RowsReset();
    }

private:
    std::size_t m_count = 0;
    IRowObserver* m_observer = nullptr;
};

// The ascending order of list column `column` between two keywords by a plain comparison of its
// key: texts by code units, kinds and frequencies as signed numbers, lengths as unsigned ones.
// <0, 0 or >0.
int AscendingOrder(const CKeyword& a, const CKeyword& b, int column)
{
    const auto order = [](auto x, auto y) {
        return static_cast<int>(x > y) - static_cast<int>(x < y);
    };
    switch (column) {
        case 0:
            return std::u16string_view(a.GetText()).compare(b.GetText());
        case 1:
            return order(KindNumber(a.GetKind()), KindNumber(b.GetKind()));
        case 2:
            return order(a.GetLength(), b.GetLength());
        default:
            return order(a.GetFrequency(), b.GetFrequency());
    }
}

// Records the document's messages; the texts here need none.
class CRecordingFeedback final : public ILoadFeedback {
public:
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    void ShowMessage(std::u16string_view text, std::u16string_view /*caption*/) override
    {
        messages.emplace_back(text);
    }
    std::vector<std::u16string> messages;
};

const QString kSampleText = QStringLiteral(
    "春の朝、図書館で旅行記を読みました。\n"
    "旅行記には峠の茶屋が出てきます。峠の茶屋で休みます。\r\n"
    "宿場町の人々と宿場町の暮らし。ABC123とXYZ。街道。街道。図書館。");

}  // namespace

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
        CCountedRows rows;
        model.SetRowSource(&rows);
        QVERIFY(rows.Observer() != nullptr);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        rows.SetCount(100000);
        QCOMPARE(resets.count(), 1);
        QCOMPARE(model.rowCount(), 100000);
        QCOMPARE(model.GetItemCount(), 100000);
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

        // Without a source there are no rows, and the old source is told nothing more.
        model.SetRowSource(nullptr);
        QCOMPARE(rows.Observer(), nullptr);
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(resets.count(), 2);
    }

    void countsAtMostIntMaxRows()
    {
        CVirtualListModel model;
        CCountedRows rows;
        rows.SetCount(std::size_t{INT_MAX} + 5);
        model.SetRowSource(&rows);
        QCOMPARE(model.rowCount(), INT_MAX);
        model.SetRowSource(nullptr);
    }

    void followsTheKeywordDocument_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("sortColumn");
        QTest::newRow("every keyword, by frequency") << kSampleText << QString() << 3;
        QTest::newRow("every keyword, by text") << kSampleText << QString() << 0;
        QTest::newRow("filtered, by length") << kSampleText << QStringLiteral("宿場") << 2;
        QTest::newRow("filtered to nothing, by kind") << kSampleText << QStringLiteral("無") << 1;
        QTest::newRow("text without keywords") << QStringLiteral("。") << QString() << 3;
        QTest::newRow("empty text") << QString() << QString() << 0;
    }

    void followsTheKeywordDocument()
    {
        QFETCH(QString, text);
        QFETCH(QString, search);
        QFETCH(int, sortColumn);
        CRecordingFeedback feedback;
        CKeywordDocument document(feedback);
        CVirtualListModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        for (int column = 0; column < 4; ++column) {
            model.InsertColumn(QString::number(column), Qt::AlignHCenter);
        }
        model.SetDisplayInfoHandler(
            [&](int row, int column) { return ToQString(document.CellText(row, column)); });
        model.SetRowSource(&document);

        QSignalSpy aboutToReset(&model, &QAbstractItemModel::modelAboutToBeReset);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy aboutToLayout(&model, &QAbstractItemModel::layoutAboutToBeChanged);
        QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);
        // What the model shows at each reset, and whether the records were still there.
        std::vector<int> rowsAtReset;
        std::vector<bool> recordsAtReset;
        connect(&model, &QAbstractItemModel::modelReset, this, [&] {
            rowsAtReset.push_back(model.rowCount());
            recordsAtReset.push_back(!document.Analyzer().GetKeywords().empty());
        });

        // A first analysis, shown, then a second one: the rows go before the records.
        CFilterControls filter;
        filter.matchModeText = u"部分一致検索";
        QVERIFY(document.Analyze(ToU16String(kSampleText)));
        document.Refresh(filter);
        const bool hadRecords = !document.Analyzer().GetKeywords().empty();
        rowsAtReset.clear();
        recordsAtReset.clear();
        QVERIFY(document.Analyze(ToU16String(text)));
        QVERIFY(!rowsAtReset.empty());
        QCOMPARE(rowsAtReset.front(), 0);
        QCOMPARE(recordsAtReset.front(), hadRecords);
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(aboutToReset.count(), resets.count());

        // A refresh is one reset, after which every row shows its keyword.
        resets.clear();
        filter.search = ToU16String(search);
        document.Refresh(filter);
        QCOMPARE(resets.count(), 1);
        const int rows = model.rowCount();
        QCOMPARE(rows, static_cast<int>(document.RowCount()));
        for (int row = 0; row < rows; ++row) {
            QCOMPARE(model.index(row, 0).data().toString(),
                     ToQString(document.ShownKeywords()[static_cast<std::size_t>(row)]->GetText()));
        }

        // A sort moves the rows: a change of layout, no reset. A persistent index keeps its
        // row, which now shows the keyword sorted into it.
        resets.clear();
        const QPersistentModelIndex last(model.index(rows - 1, 0));
        const bool sorted = document.SortByColumn(sortColumn);
        QCOMPARE(sorted, rows > 0);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(aboutToLayout.count(), sorted ? 1 : 0);
        QCOMPARE(layouts.count(), sorted ? 1 : 0);
        if (sorted) {
            QCOMPARE(layouts.front().at(1).value<QAbstractItemModel::LayoutChangeHint>(),
                     QAbstractItemModel::VerticalSortHint);
            QCOMPARE(last.row(), rows - 1);
            QCOMPARE(last.data().toString(), ToQString(document.ShownKeywords().back()->GetText()));
            // The first click sorts descending.
            const std::vector<const CKeyword*>& shown = document.ShownKeywords();
            for (std::size_t row = 1; row < shown.size(); ++row) {
                QVERIFY(AscendingOrder(*shown[row - 1], *shown[row], sortColumn) >= 0);
            }
        }
        QVERIFY(feedback.messages.empty());
        model.SetRowSource(nullptr);
    }
};

}  // namespace veldane

QTEST_GUILESS_MAIN(veldane::VirtualListModelTest)
#include "virtual_list_model_test.moc"
