// SPDX-License-Identifier: GPL-3.0-or-later
// The concordance: its model against veldane-cli kwic's lines for the same options, the orders
// by tokens, the keyword in red, and a double-click that opens the document at the occurrence.
#include "ui/workbench/concordance_view.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QTextBlock>

#include "tests/support/temp_dir.h"
#include "tests/ui/wb_concordance_support.h"
#include "ui/kit/qt_text.h"
#include "ui/workbench/document_viewer.h"

namespace veldane {
namespace {

using wbtest::CliLines;
using wbtest::RunConcordance;
using wbtest::SourcePath;

// A row as veldane-cli kwic --locations writes it: path:line:column, left, keyword, right.
std::string RowAsCliLine(const CConcordanceModel& model, int row)
{
    const CKwicResult& result = model.Result();
    const CKwicOccurrence& occurrence = result.occurrences[*model.OccurrenceOfRow(row)];
    const auto cell = [&](int column) {
        return model.data(model.index(row, column)).toString().toStdString();
    };
    return model.data(model.index(row, CConcordanceModel::ColumnDocument), Qt::ToolTipRole)
               .toString()
               .toStdString() +
           ":" + cell(CConcordanceModel::ColumnLine) + ":" + std::to_string(occurrence.column) +
           "\t" + cell(CConcordanceModel::ColumnLeft) + "\t" +
           cell(CConcordanceModel::ColumnKeyword) + "\t" + cell(CConcordanceModel::ColumnRight);
}

TEST(ConcordanceModelTest, RowsAreTheCliLinesForTheSameOptions)
{
    const struct {
        const char* name;
        std::vector<std::string> paths;
        TokenUnit tokens;
        std::u16string keyword;
        std::vector<std::string> cliOptions;
    } cases[] = {
        {"keywords of a folder",
         {SourcePath("samples/corpus")},
         TokenUnit::Keyword,
         u"カフェ",
         {"-r"}},
        {"words of a folder",
         {SourcePath("samples/corpus")},
         TokenUnit::Word,
         u"駅",
         {"-r", "--tokens", "word"}},
        {"words of a UTF-16 file",
         {SourcePath("samples/library.txt")},
         TokenUnit::Word,
         u"本",
         {"--tokens", "word"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CConcordanceModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.SetResult(RunConcordance(c.paths, c.tokens, c.keyword));
        std::vector<std::string> arguments = {"kwic", "--locations"};
        arguments.insert(arguments.end(), c.cliOptions.begin(), c.cliOptions.end());
        arguments.push_back(ToQString(c.keyword).toStdString());
        arguments.insert(arguments.end(), c.paths.begin(), c.paths.end());
        const std::vector<std::string> expected = CliLines(arguments);
        ASSERT_FALSE(expected.empty());
        std::vector<std::string> rows;
        for (int row = 0; row < model.rowCount(); ++row) rows.push_back(RowAsCliLine(model, row));
        EXPECT_EQ(rows, expected);
        // Every order is a reordering of the same rows, with the tester watching the layout.
        model.SetOrder({KwicSide::Right, 3});
        model.SetOrder({KwicSide::Left, 2});
        EXPECT_EQ(model.rowCount(), static_cast<int>(expected.size()));
    }
}

TEST(ConcordanceModelTest, OrdersByTheTokensNearTheKeyword)
{
    // 駅 in the sample corpus, its word to the left and to the right (worked out from the
    // texts; hiragana runs are no words): museum 2:1 (二階, 美術館), station 1:1 (none, 朝),
    // station 1:17 (図書館, 北口), station 2:18 (カフェ, 近).
    CConcordanceModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.SetResult(RunConcordance({SourcePath("samples/corpus")}, TokenUnit::Word, u"駅"));
    const auto lines = [&model] {
        std::vector<std::string> places;
        for (int row = 0; row < model.rowCount(); ++row) {
            places.push_back(
                model.data(model.index(row, CConcordanceModel::ColumnLine))
                    .toString()
                    .toStdString() +
                ":" +
                std::to_string(model.Result().occurrences[*model.OccurrenceOfRow(row)].column));
        }
        return places;
    };
    ASSERT_EQ(lines(), (std::vector<std::string>{"2:1", "1:1", "1:17", "2:18"}));
    const struct {
        const char* name;
        CConcordanceOrder order;
        std::vector<std::string> lines;
    } cases[] = {
        // The missing token first, then by code units: カ U+30AB < 二 U+4E8C < 図 U+56F3.
        {"one token left", {KwicSide::Left, 1}, {"1:1", "2:18", "2:1", "1:17"}},
        // 北 U+5317 < 朝 U+671D < 美 U+7F8E < 近 U+8FD1.
        {"one token right", {KwicSide::Right, 1}, {"1:17", "1:1", "2:1", "2:18"}},
        {"the text's order again", {std::nullopt, 1}, {"2:1", "1:1", "1:17", "2:18"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model.SetOrder(c.order);
        EXPECT_EQ(lines(), c.lines);
    }
}

TEST(ConcordanceViewTest, KeywordRedSelectionFollowsTheOrderDoubleClickOpensTheDocument)
{
    CConcordanceView view;
    view.resize(900, 300);
    const CKwicResult result =
        RunConcordance({SourcePath("samples/corpus")}, TokenUnit::Word, u"駅");
    CReadingOptions reading;
    reading.tokens = TokenUnit::Word;
    view.SetLines(result, reading);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const CConcordanceModel& model = view.Model();
    EXPECT_EQ(model.data(model.index(0, CConcordanceModel::ColumnKeyword), Qt::ForegroundRole)
                  .value<QColor>(),
              CConcordanceModel::KeywordColor());

    // The third occurrence selected stays selected when the rows are sorted.
    view.SelectOccurrence(2);
    view.OrderBox().setCurrentIndex(1);  // one token left
    EXPECT_EQ(view.Model().Order(), (CConcordanceOrder{KwicSide::Left, 1}));
    EXPECT_EQ(view.SelectedOccurrence(), std::optional<std::size_t>(2));
    wbtest::SavePicture(view, QStringLiteral("workbench-concordance"));

    std::optional<std::size_t> activated;
    QObject::connect(&view, &CConcordanceView::OccurrenceActivated,
                     [&activated](std::size_t occurrence) { activated = occurrence; });
    const int row = *model.RowOfOccurrence(3);
    QTableView& table = view.Table();
    const QRect cell = table.visualRect(model.index(row, CConcordanceModel::ColumnKeyword));
    // QTest's double-click of a widget is the second press alone: the first click before it.
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(activated, std::optional<std::size_t>(3));
    // The document is read on a worker; the viewer comes once it is.
    EXPECT_TRUE(view.OpeningDocument());
    ASSERT_TRUE(QTest::qWaitFor([&view] { return !view.OpeningDocument(); }, 60000));
    const QList<CDocumentViewer*> viewers = view.findChildren<CDocumentViewer*>();
    ASSERT_EQ(viewers.size(), 1);
    // station.txt 2:18: the file's third 駅.
    EXPECT_EQ(viewers.front()->MarkedText(), QStringLiteral("駅"));
    EXPECT_EQ(viewers.front()->MarkedPosition(), result.occurrences[3].position);
}

TEST(DocumentViewerTest, MarksTheSpanOfTheNormalisedTextWithItsLineBreaks)
{
    // Read as NFKC, ㍿ is four units, so the second line's 東京タワー moves by three; CR LF
    // and a lone CR each keep their units in the pane.
    CTempDir dir;
    const std::string path = dir.Write("crlf.txt", "㍿は\r\n東京タワー。\r東京タワー。");
    CKwicRequest request = ConcordanceRequest({}, {}, u"東京タワー");
    request.source.files.emplace();
    request.source.files->push_back({path});
    request.reading.encoding = Encoding::Utf8;
    request.reading.normalization = Normalization::Nfkc;
    IRunObserver observer;
    const CRunOutcome<CKwicResult> outcome = RunKwic(request, observer);
    ASSERT_TRUE(outcome.Ok());
    ASSERT_EQ(outcome.result->occurrences.size(), 2u);
    CConcordanceView view;
    view.SetLines(*outcome.result, request.reading);
    const struct {
        const char* name;
        std::size_t occurrence;
        std::int64_t position;  // 株式会社 0-3, は 4, CR 5, LF 6, 東京タワー 7, 。 12, CR 13
        int line;
    } cases[] = {{"after CR LF", 0, 7, 2}, {"after a lone CR", 1, 14, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(view.OpenOccurrence(c.occurrence));
        CDocumentViewer* viewer = view.findChildren<CDocumentViewer*>().back();
        EXPECT_EQ(viewer->MarkedPosition(), c.position);
        EXPECT_EQ(viewer->MarkedText(), QStringLiteral("東京タワー"));
        EXPECT_EQ(viewer->TextPane().textCursor().blockNumber() + 1, c.line);
        if (c.occurrence == 1) {
            viewer->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer));
            wbtest::SavePicture(*viewer, QStringLiteral("workbench-document"));
        }
        viewer->close();
    }
}

TEST(DocumentViewerTest, AVeryLongTextShowsTheStretchAroundTheOccurrence)
{
    CDocumentViewer viewer;
    const auto size = static_cast<std::size_t>(CDocumentViewer::kMaxShownUnits) * 2;
    std::u16string text(size, u'あ');
    const std::size_t position = size - 10;
    text.replace(position, 2, u"東京");
    viewer.ShowOccurrence(QStringLiteral("long"), text, static_cast<std::int64_t>(position), 2);
    EXPECT_EQ(viewer.ShownFrom(),
              static_cast<std::int64_t>(size) - CDocumentViewer::kMaxShownUnits);
    EXPECT_EQ(viewer.MarkedText(), QStringLiteral("東京"));
}

}  // namespace
}  // namespace veldane
