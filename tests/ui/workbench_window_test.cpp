// SPDX-License-Identifier: GPL-3.0-or-later
// The corpus workbench on the offscreen platform, driven through its widgets as a user would:
// each tab's rows against veldane-cli's for the same options, the export, the table preview,
// the corpus panel with a file that cannot be read, and a cancelled run.
#include <cmath>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "ui/fonts.h"
#include "ui/main_app.h"
#include "ui/workbench/bar_chart.h"
#include "ui/workbench/ca_map_view.h"
#include "ui/workbench/concordance_view.h"
#include "ui/workbench/corpus_panel.h"
#include "ui/workbench/dendrogram_view.h"
#include "ui/workbench/dispersion_plot.h"
#include "ui/workbench/network_view.h"
#include "ui/workbench/picture_tab.h"
#include "ui/workbench/reading_panel.h"
#include "ui/workbench/result_table.h"
#include "ui/workbench/table_open_dialog.h"
#include "ui/workbench/table_tab.h"
#include "ui/workbench/workbench_window.h"

namespace veldane {

namespace {

// The two literals are joined at compile time, so the macro must be a quoted string.
// QStringLiteral needs no application object, which lets this be built before main runs.
const QString kSamples = QStringLiteral(VELDANE_SOURCE_DIR "/samples");

// What veldane-cli writes on standard output for `arguments` (UTF-8).
QByteArray Cli(const QStringList& arguments)
{
    // QProcess hands the arguments to the program without a shell, so Japanese words and paths
    // with spaces need no quoting.
    QProcess process;
    process.start(QStringLiteral(VELDANE_CLI_PATH), arguments);
    // Waits for up to two minutes. The exit code and the standard error are not looked at: a
    // command that fails shows itself through its output, and an empty output never equals
    // ShownTsv's text, which holds at least one line feed.
    process.waitForFinished(120000);
    return process.readAllStandardOutput();
}

// The rows a tab shows, as the TSV with a header that veldane-cli writes: the cells as the
// view's model gives them.
QByteArray ShownTsv(const CTableTab& tab)
{
    // The model is asked of the view and not of the tab's Table(), so the rows come filtered and
    // in the order on screen. The sorting tests depend on this.
    const QAbstractItemModel& model = *tab.View()->model();
    QStringList lines;
    QStringList header;
    // data() and headerData() without a role give the display text, so numbers are compared as
    // they are printed, digits included.
    for (int column = 0; column < model.columnCount(); ++column)
        header.append(model.headerData(column, Qt::Horizontal).toString());
    lines.append(header.join(u'\t'));
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column)
            cells.append(model.index(row, column).data().toString());
        lines.append(cells.join(u'\t'));
    }
    // The last line gets its line feed too, as on the command line: a header with no rows gives
    // "a\tb\n".
    return (lines.join(u'\n') + u'\n').toUtf8();
}

// Writes `bytes` into `path`.
void Write(const QString& path, const QByteArray& bytes)
{
    // The file is closed, and with that flushed, when it goes out of scope, so the bytes are on
    // disk once Write returns.
    QFile file(path);
    // A failed QVERIFY returns from this helper only. The test is marked as failed, but the
    // calling test runs on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Gives the whole file as bytes, or an empty array when it can't be opened, so a missing export
// fails the caller's comparison with a non-empty text.
QByteArray Read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

}  // namespace

// Qt Test runs the private slots as tests, and a slot named with _data fills the rows for the test
// of that name. The tests that compare rows share one order: set the options on a new window, open
// the paths, wait for the run, check that LastError is empty, then compare with what Cli gives for
// the same options. Tabs other than Words are selected after the first run and waited for again.
class WorkbenchWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the other slots. Both settings are global to the process and have to be in
    // place before the first window is built.
    void initTestCase()
    {
        // The recent corpora go to a settings folder of the tests.
        QStandardPaths::setTestModeEnabled(true);
        // The fonts of the program (IPAGothic for Japanese), as veldane sets them up.
        InstallFontSubstitutions();
    }

    // With --workbench every path is gathered in `paths`. Without it a single path lands in
    // `file`, and the workbench flag stays off.
    void startupOptionsOpenTheWorkbenchWithEveryPath()
    {
        const CStartupOptions options = ParseStartupOptions(
            {QStringLiteral("--workbench"), QStringLiteral("a"), QStringLiteral("b")});
        QCOMPARE(options.action, StartupAction::Run);
        QVERIFY(options.workbench);
        QCOMPARE(options.paths, QStringList({QStringLiteral("a"), QStringLiteral("b")}));
        const CStartupOptions plain = ParseStartupOptions({QStringLiteral("a")});
        QVERIFY(!plain.workbench);
        QCOMPARE(plain.file, QStringLiteral("a"));
    }

    // Each row states the same options twice: the columns up to groupBy are set on the window's
    // controls, and `cli` holds the arguments that must mean the same. A new row has to keep the
    // two in step.
    void wordsRowsAreTheCommandLines_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("documentsBy");  // the documents box's row
        QTest::addColumn<int>("minFrequency");
        QTest::addColumn<int>("parts");
        QTest::addColumn<QString>("normalization");
        QTest::addColumn<QString>("groupBy");
        QTest::addColumn<QStringList>("cli");
        const QString folder = kSamples + QStringLiteral("/corpus");
        const QString library = kSamples + QStringLiteral("/library.txt");
        // The neutral settings are 0, 0, 1, "none" and an empty group, for which the command line
        // gets no option at all. This row thus also checks that both sides share their defaults.
        QTest::newRow("a folder read recursively")
            << folder << 0 << 0 << 1 << QStringLiteral("none") << QString() << QStringList{folder};
        QTest::newRow("minimum frequency 2")
            << folder << 0 << 2 << 1 << QStringLiteral("none") << QString()
            << QStringList{QStringLiteral("--min-frequency"), QStringLiteral("2"), folder};
        // Row 1 of the documents box has to be the choice that --documents-by line names, so
        // reordering the box breaks this row. Normalization is changed as well, which tries two
        // options together.
        QTest::newRow("each line a document")
            << library << 1 << 0 << 1 << QStringLiteral("nfkc") << QString()
            << QStringList{QStringLiteral("--documents-by"), QStringLiteral("line"),
                           QStringLiteral("--normalize"), QStringLiteral("nfkc"), library};
        // The number of parts is set on the window itself, while the other reading options sit in
        // its reading panel.
        QTest::newRow("a file cut into four parts")
            << library << 0 << 0 << 4 << QStringLiteral("none") << QString()
            << QStringList{QStringLiteral("--parts"), QStringLiteral("4"), library};
        QTest::newRow("the groups of the folders")
            << folder << 0 << 0 << 1 << QStringLiteral("none") << QStringLiteral("folder")
            << QStringList{QStringLiteral("--group-by"), QStringLiteral("folder"), folder};
    }

    // Sets one row's options on a new window, runs the words' analysis and compares header and
    // rows, byte for byte, with `analyze`.
    void wordsRowsAreTheCommandLines()
    {
        QFETCH(QString, path);
        QFETCH(int, documentsBy);
        QFETCH(int, minFrequency);
        QFETCH(int, parts);
        QFETCH(QString, normalization);
        QFETCH(QString, groupBy);
        QFETCH(QStringList, cli);
        CWorkbenchWindow window;
        // The options are all set before OpenPaths, because that call starts the run with them.
        window.WordsGroupEdit()->setText(groupBy);
        CReadingPanel& reading = *window.ReadingPanel();
        reading.DocumentsBox()->setCurrentIndex(documentsBy);
        reading.MinFrequencyBox()->setValue(minFrequency);
        reading.NormalizationBox()->setCurrentText(normalization);
        window.PartsBox()->setValue(parts);
        window.OpenPaths({path});
        // Returns true when the runs have ended within the limit. Nothing may be read from the tab
        // before that.
        QVERIFY(window.WaitForRuns(60000));
        // Comparing with an empty string, where QVERIFY would do, makes a failure print the
        // window's message.
        QCOMPARE(window.LastError(), QString());
        // The tester checks the model's indexes, parents and counts now and again at its signals,
        // and reports a breach as a failure of this test.
        QAbstractItemModelTester tester(window.WordsTab()->View()->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QByteArray expected =
            Cli(QStringList{QStringLiteral("analyze"), QStringLiteral("--dispersion"),
                            QStringLiteral("--documents"), QStringLiteral("--header"),
                            QStringLiteral("-r"), QStringLiteral("--keep-going")} +
                cli);
        // More than one line feed means a header and at least one row, so two empty results can't
        // pass as equal.
        QVERIFY(expected.count('\n') > 1);
        QCOMPARE(ShownTsv(*window.WordsTab()), expected);
    }

    // Keyness within one corpus: the groups come from the folders, so no reference paths are set.
    void keynessByGroupIsTheCommandLines()
    {
        const QString folder = kSamples + QStringLiteral("/corpus");
        CWorkbenchWindow window;
        // Stands for --all below. Without it the two sides would be asked for different rows.
        window.AllRowsBox()->setChecked(true);
        window.KeynessGroupEdit()->setText(QStringLiteral("folder"));
        window.OpenPaths({folder});
        // The first wait ends the run that OpenPaths started. The second, after the tab is
        // selected, covers the run that fills the Keyness tab.
        QVERIFY(window.WaitForRuns(60000));
        window.Tabs()->setCurrentWidget(window.KeynessTab());
        QVERIFY(window.WaitForRuns(60000));
        QCOMPARE(window.LastError(), QString());
        const QByteArray expected =
            Cli({QStringLiteral("keyness"), QStringLiteral("--header"), QStringLiteral("-r"),
                 QStringLiteral("--keep-going"), QStringLiteral("--all"),
                 QStringLiteral("--group-by"), QStringLiteral("folder"), folder});
        QVERIFY(expected.count('\n') > 1);
        QCOMPARE(ShownTsv(*window.KeynessTab()), expected);
    }

    // `sort`, `negative`, `bonferroni` and `all` go to the controls, and `cli` holds the same
    // choice as arguments.
    void keynessRowsAreTheCommandLines_data()
    {
        QTest::addColumn<QString>("sort");
        QTest::addColumn<bool>("negative");
        QTest::addColumn<bool>("bonferroni");
        QTest::addColumn<bool>("all");
        QTest::addColumn<QStringList>("cli");
        QTest::newRow("every row by Log Ratio")
            << QStringLiteral("log_ratio") << false << false << true
            << QStringList{QStringLiteral("--all"), QStringLiteral("--sort"),
                           QStringLiteral("log_ratio")};
        QTest::newRow("negative keywords, Bonferroni")
            << QStringLiteral("ll") << true << true << false
            << QStringList{QStringLiteral("--negative"), QStringLiteral("--bonferroni")};
        // The window is told "ll" while the command line gets no --sort, so this row holds only as
        // long as ll is the command line's default order.
        QTest::newRow("the defaults")
            << QStringLiteral("ll") << false << false << false << QStringList();
    }

    // Compares a target corpus with a separate reference, then checks that the chart agrees with
    // the table.
    void keynessRowsAreTheCommandLines()
    {
        QFETCH(QString, sort);
        QFETCH(bool, negative);
        QFETCH(bool, bonferroni);
        QFETCH(bool, all);
        QFETCH(QStringList, cli);
        const QString target = kSamples + QStringLiteral("/corpus");
        const QString reference = kSamples + QStringLiteral("/library.txt");
        CWorkbenchWindow window;
        window.KeynessSortBox()->setCurrentText(sort);
        window.NegativeBox()->setChecked(negative);
        window.BonferroniBox()->setChecked(bonferroni);
        window.AllRowsBox()->setChecked(all);
        window.OpenPaths({target});
        QVERIFY(window.WaitForRuns(60000));
        // The reference is given before the Keyness tab is selected, so that the run for the tab
        // finds both sides of the comparison.
        window.SetReferencePaths({reference});
        window.Tabs()->setCurrentWidget(window.KeynessTab());
        QVERIFY(window.WaitForRuns(60000));
        QCOMPARE(window.LastError(), QString());
        const QByteArray expected =
            Cli(QStringList{QStringLiteral("keyness"), QStringLiteral("--header"),
                            QStringLiteral("-r"), QStringLiteral("--keep-going"), target,
                            QStringLiteral("--reference"), reference} +
                cli);
        // One line feed, the header's, is enough here: the filters of a row may rightly leave no
        // keyword. An empty output still fails.
        QVERIFY(expected.count('\n') >= 1);
        QCOMPARE(ShownTsv(*window.KeynessTab()), expected);
        // The chart shows the Log Ratio of the top rows, as the table has them.
        const CResultTable& table = *window.KeynessTab()->Table();
        // The reference is to the bars the chart holds, so the window must not run again before
        // the loop below ends.
        const std::vector<CBar>& bars = window.KeynessTab()->Chart()->Bars();
        // The chart stops at 20 bars: a table of 7 rows gives 7, one of 35 gives 20. Both numbers
        // are brought to qsizetype because std::min needs a single type.
        QCOMPARE(static_cast<qsizetype>(bars.size()), std::min<qsizetype>(table.Rows(), 20));
        // The column is found by its name, so a column added before it does no harm. The check
        // that follows stops a negative index from reaching Cell.
        const qsizetype logRatio = table.ColumnIndex(QStringLiteral("log_ratio"));
        QVERIFY(logRatio >= 0);
        // Bar i must belong to row i of the table, so this checks the order of the bars as well as
        // their contents.
        for (std::size_t i = 0; i < bars.size(); ++i) {
            QCOMPARE(bars[i].label, table.Cell(static_cast<qsizetype>(i), 0).toString());
            // The cell is read back from its text. QCOMPARE allows doubles a tiny relative
            // difference, so the last bits of the parsed number don't matter.
            QCOMPARE(bars[i].value,
                     table.Cell(static_cast<qsizetype>(i), logRatio).toString().toDouble());
        }
    }

    // No `cli` column is needed: the same four values go both to the boxes and into the arguments.
    void collocatesRowsAreTheCommandLines_data()
    {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<QString>("sort");
        QTest::newRow("five each side by logDice") << 5 << 5 << 1 << QStringLiteral("log_dice");
        // A window with one side of zero words, so left and right swapped anywhere on the way
        // would show.
        QTest::newRow("two left, none right, by MI") << 2 << 0 << 1 << QStringLiteral("mi");
        // Takes the minimum below the 1 of the other rows, so the box has to accept 0 and pass it
        // on.
        QTest::newRow("every keyword, by T-score") << 3 << 3 << 0 << QStringLiteral("t");
    }

    // Picks the node by selecting its word in the Words tab, as a user does, then compares the
    // Collocates tab with the command line.
    void collocatesRowsAreTheCommandLines()
    {
        QFETCH(int, left);
        QFETCH(int, right);
        QFETCH(int, minimum);
        QFETCH(QString, sort);
        const QString folder = kSamples + QStringLiteral("/corpus");
        CWorkbenchWindow window;
        window.OpenPaths({folder});
        QVERIFY(window.WaitForRuns(60000));
        // The node is the word selected in the Words tab.
        CTableTab& words = *window.WordsTab();
        // Searches column 0 from its first row for one exact match. value(0) of an empty list is
        // an invalid index, so a missing word fails the check below and can't crash the test.
        const QModelIndex cafe = words.View()
                                     ->model()
                                     ->match(words.View()->model()->index(0, 0), Qt::DisplayRole,
                                             QStringLiteral("カフェ"), 1, Qt::MatchExactly)
                                     .value(0);
        QVERIFY(cafe.isValid());
        // Selecting the row is what fills the node field, as the next line checks. It has to come
        // after the first run, since the table has no such row earlier.
        words.View()->setCurrentIndex(cafe);
        QCOMPARE(window.NodeEdit()->text(), QStringLiteral("カフェ"));
        // The limits and the order are set before the tab is selected, so that the run for the tab
        // uses them.
        window.LeftBox()->setValue(left);
        window.RightBox()->setValue(right);
        window.MinCooccurrenceBox()->setValue(minimum);
        window.CollocateSortBox()->setCurrentText(sort);
        window.Tabs()->setCurrentWidget(window.CollocatesTab());
        QVERIFY(window.WaitForRuns(60000));
        QCOMPARE(window.LastError(), QString());
        const QByteArray expected =
            Cli({QStringLiteral("collocates"), QStringLiteral("--header"), QStringLiteral("-r"),
                 QStringLiteral("--keep-going"), QStringLiteral("--left"), QString::number(left),
                 QStringLiteral("--right"), QString::number(right),
                 QStringLiteral("--min-cooccurrence"), QString::number(minimum),
                 QStringLiteral("--sort"), sort, QStringLiteral("カフェ"), folder});
        // A header alone is accepted, since a row's window and minimum may leave no collocate.
        QVERIFY(expected.count('\n') >= 1);
        QCOMPARE(ShownTsv(*window.CollocatesTab()), expected);
        // As with keyness, the chart holds one bar per row up to 20. Rows() is cast to the
        // unsigned type of size() for the comparison.
        QCOMPARE(window.CollocatesTab()->Chart()->Bars().size(),
                 std::min<std::size_t>(
                     static_cast<std::size_t>(window.CollocatesTab()->Table()->Rows()), 20));
    }

    // The format travels as an int and is cast back in the test, so the test data needs no type of
    // its own for the enum.
    void exportWritesTheRowsShownAsTheCommandLine_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("cliFormat");
        QTest::newRow("CSV") << static_cast<int>(TableExportFormat::Csv) << QStringLiteral("csv");
        QTest::newRow("TSV") << static_cast<int>(TableExportFormat::Tsv) << QStringLiteral("tsv");
    }

    // Exports twice from one run, first all rows, then the filtered and sorted ones, and compares
    // the files' bytes with what the command line prints in the same format.
    void exportWritesTheRowsShownAsTheCommandLine()
    {
        QFETCH(int, format);
        QFETCH(QString, cliFormat);
        const QString folder = kSamples + QStringLiteral("/corpus");
        // The folder and the exported files in it are removed when the test ends.
        QTemporaryDir dir;
        CWorkbenchWindow window;
        window.OpenPaths({folder});
        QVERIFY(window.WaitForRuns(60000));
        CTableTab& words = *window.WordsTab();
        QAbstractItemModelTester tester(words.View()->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QString all = dir.filePath(QStringLiteral("all"));
        // Export returns the error as text, and an empty string means that the file was written.
        QCOMPARE(words.Export(static_cast<TableExportFormat>(format), all), QString());
        // The raw bytes are compared, so quoting, separators and line ends must agree too.
        QCOMPARE(Read(all),
                 Cli({QStringLiteral("analyze"), QStringLiteral("--dispersion"),
                      QStringLiteral("--documents"), QStringLiteral("--header"),
                      QStringLiteral("-r"), QStringLiteral("--format"), cliFormat, folder}));
        // Filtered to the keywords with 駅 and sorted by frequency, the export holds those
        // rows in that order: the command line's --search 駅 --sort frequency.
        words.Filter()->setText(QStringLiteral("駅"));
        // Column 3 has to be the frequency, as the command line's sort key below demands. Moving
        // the table's columns means changing this number.
        words.View()->sortByColumn(3, Qt::DescendingOrder);
        const QString some = dir.filePath(QStringLiteral("some"));
        QCOMPARE(words.Export(static_cast<TableExportFormat>(format), some), QString());
        // Rows of equal frequency must also come in the command line's order, or the bytes differ.
        QCOMPARE(Read(some), Cli({QStringLiteral("analyze"), QStringLiteral("--dispersion"),
                                  QStringLiteral("--documents"), QStringLiteral("--header"),
                                  QStringLiteral("-r"), QStringLiteral("--format"), cliFormat,
                                  QStringLiteral("--search"), QStringLiteral("駅"),
                                  QStringLiteral("--sort"), QStringLiteral("frequency"), folder}));
    }

    // `column` is a position in the words' table, and the key in `cli` says which one is meant: 0
    // is text, 2 is length and 6 is dp.
    void aColumnClickedSortsAsTheCommandLine_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("cli");
        QTest::newRow("text, ascending")
            << 0 << static_cast<int>(Qt::AscendingOrder)
            << QStringList{QStringLiteral("--sort"), QStringLiteral("text")};
        // No direction is given on the command line for text or length, so text must ascend and
        // length descend there by default. Only the dp row needs --ascending.
        QTest::newRow("length, descending")
            << 2 << static_cast<int>(Qt::DescendingOrder)
            << QStringList{QStringLiteral("--sort"), QStringLiteral("length")};
        QTest::newRow("DP, ascending")
            << 6 << static_cast<int>(Qt::AscendingOrder)
            << QStringList{QStringLiteral("--sort"), QStringLiteral("dp"),
                           QStringLiteral("--ascending")};
    }

    // Sorts the view by a column and compares its rows with a command line run sorted by the same
    // key.
    void aColumnClickedSortsAsTheCommandLine()
    {
        QFETCH(int, column);
        QFETCH(int, order);
        QFETCH(QStringList, cli);
        const QString folder = kSamples + QStringLiteral("/corpus");
        CWorkbenchWindow window;
        window.OpenPaths({folder});
        QVERIFY(window.WaitForRuns(60000));
        CTableTab& words = *window.WordsTab();
        QAbstractItemModelTester tester(words.View()->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The row selected stays selected.
        words.View()->selectRow(3);
        // Kept as the word's text and not as a row number, because sorting may move the row.
        const QString selected = words.SelectedText();
        // Sorts through the view, the path that a click on the column's header takes.
        words.View()->sortByColumn(column, static_cast<Qt::SortOrder>(order));
        QCOMPARE(words.SelectedText(), selected);
        // The whole output is compared, so rows with equal keys must stand in the same order on
        // both sides.
        QCOMPARE(ShownTsv(words),
                 Cli(QStringList{QStringLiteral("analyze"), QStringLiteral("--dispersion"),
                                 QStringLiteral("--documents"), QStringLiteral("--header"),
                                 QStringLiteral("-r"), QStringLiteral("--keep-going")} +
                     cli + QStringList{folder}));
    }

    // Checks the export that has no counterpart in the command line's output here, and an export
    // that must fail.
    void exportWritesAWorkbook()
    {
        QTemporaryDir dir;
        CWorkbenchWindow window;
        window.OpenPaths({kSamples + QStringLiteral("/corpus")});
        QVERIFY(window.WaitForRuns(60000));
        const QString path = dir.filePath(QStringLiteral("words.xlsx"));
        QCOMPARE(window.WordsTab()->Export(TableExportFormat::Xlsx, path), QString());
        // An .xlsx workbook is a ZIP archive, and these four bytes open one. Only the start is
        // checked, not the sheets inside.
        QVERIFY(Read(path).startsWith("PK\x03\x04"));
        // The folders no/such don't exist in the new temporary folder, so the export must return a
        // message and not the empty string that means success.
        QVERIFY(!window.WordsTab()
                     ->Export(TableExportFormat::Csv,
                              dir.filePath(QStringLiteral("no/such/folder.csv")))
                     .isEmpty());
    }

    // One of three files can't be decoded: it must stay in the panel's list with its error, while
    // the other two are counted as usual.
    void anUnreadableFileIsListedAndTheOthersGoOn()
    {
        QTemporaryDir dir;
        Write(dir.filePath(QStringLiteral("a.txt")),
              QStringLiteral("駅の近くにある図書館。").toUtf8());
        // The byte 0xFF can't occur in UTF-8. The length is passed explicitly, so the array
        // doesn't depend on a closing zero.
        Write(dir.filePath(QStringLiteral("b.txt")), QByteArray("\xff\xfe\xfa\x80 broken", 10));
        Write(dir.filePath(QStringLiteral("c.txt")), QStringLiteral("図書館で本を読む。").toUtf8());
        CWorkbenchWindow window;
        // Naming the encoding leaves nothing to detect: FF FE is also UTF-16's byte order mark,
        // which a guess could go by.
        window.ReadingPanel()->EncodingBox()->setCurrentText(QStringLiteral("utf-8"));
        window.OpenPaths({dir.path()});
        QVERIFY(window.WaitForRuns(60000));
        const CCorpusModel& corpus = *window.CorpusPanel()->Model();
        QAbstractItemModelTester tester(window.CorpusPanel()->Model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The unreadable file counts as a row, so there are three rows and one failure.
        QCOMPARE(corpus.rowCount(), 3);
        QCOMPARE(corpus.Failures(), std::size_t{1});
        // The entries are checked by position, so they must come in the order of the names: a.txt,
        // b.txt, c.txt.
        QVERIFY(corpus.Entries()[0].error.isEmpty());
        QCOMPARE(corpus.Entries()[0].encoding, QStringLiteral("utf-8"));
        // Only the end of the label is checked, so it may carry the folder in front of the name.
        QVERIFY(corpus.Entries()[1].label.endsWith(QStringLiteral("b.txt")));
        QVERIFY(!corpus.Entries()[1].error.isEmpty());
        QVERIFY(corpus.Entries()[2].error.isEmpty());
        // The line of totals must tell the user, in Japanese, that one file could not be read.
        QVERIFY(
            window.CorpusPanel()->Totals()->text().contains(QStringLiteral("読めなかったもの 1")));
        // --keep-going makes the command line pass over b.txt as well, so both sides count a.txt
        // and c.txt.
        QCOMPARE(ShownTsv(*window.WordsTab()),
                 Cli({QStringLiteral("analyze"), QStringLiteral("--dispersion"),
                      QStringLiteral("--documents"), QStringLiteral("--header"),
                      QStringLiteral("-r"), QStringLiteral("--keep-going"),
                      QStringLiteral("--encoding"), QStringLiteral("utf-8"), dir.path()}));
    }

    // Follows a table from the preview to the corpus. The dialog is never shown: the test reads
    // its choice of column and passes that to the window itself.
    void aTableIsOpenedByTheColumnChosenInItsPreview()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("survey.csv"));
        // A header and three rows. The third column holds the longest cells, and the year lets a
        // condition keep two of the rows.
        Write(path, QStringLiteral("id,年,本文\n1,2023,駅の近くにある図書館で本を読む。\n"
                                   "2,2024,美術館の二階にあるカフェ。\n3,2024,カフェで本を読む。\n")
                        .toUtf8());
        CTableOpenDialog dialog(path, {});
        QCOMPARE(dialog.Error(), QString());
        QCOMPARE(dialog.Preview()->columnCount(), 3);
        // The header line is not counted as a row, so item(1, 2) below is the text of the row with
        // id 2.
        QCOMPARE(dialog.Preview()->rowCount(), 3);
        QCOMPARE(dialog.Preview()->item(1, 2)->text(),
                 QStringLiteral("美術館の二階にあるカフェ。"));
        // The column of the longest cells is offered as the text; the others are variables.
        QCOMPARE(dialog.TextColumn(), QStringLiteral("本文"));
        // Every column but the text one is listed, in the table's order and joined by the Japanese
        // comma.
        QCOMPARE(dialog.Variables()->text(), QStringLiteral("id、年"));

        CWorkbenchWindow window;
        // The condition must be set before OpenTable starts the run. It drops the row of 2023 and
        // keeps ids 2 and 3.
        window.ReadingPanel()->WhereEdit()->setText(QStringLiteral("年=2024"));
        window.OpenTable(path, dialog.TextColumn());
        QVERIFY(window.WaitForRuns(60000));
        QCOMPARE(window.LastError(), QString());
        QCOMPARE(ShownTsv(*window.WordsTab()),
                 Cli({QStringLiteral("analyze"), QStringLiteral("--dispersion"),
                      QStringLiteral("--documents"), QStringLiteral("--header"),
                      QStringLiteral("-r"), QStringLiteral("--keep-going"),
                      QStringLiteral("--text-column"), QStringLiteral("本文"),
                      QStringLiteral("--where"), QStringLiteral("年=2024"), path}));
        // The corpus panel lists the two documents kept with their variables.
        const CCorpusModel& corpus = *window.CorpusPanel()->Model();
        // Two of the three rows meet the condition, and the panel lists only those.
        QCOMPARE(corpus.rowCount(), 2);
        // The variables start at column 1, so id is column 1 and 年 is column 2.
        QCOMPARE(corpus.headerData(1, Qt::Horizontal).toString(), QStringLiteral("id"));
        // The first row kept is the table's second, so its id is 2 and not 1.
        QCOMPARE(corpus.index(0, 1).data().toString(), QStringLiteral("2"));
        QCOMPARE(corpus.index(1, 2).data().toString(), QStringLiteral("2024"));
    }

    void aTableThatCannotBeReadSaysWhy()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bad.csv"));
        Write(path, "a,b\n1,2,3\n");
        CTableOpenDialog dialog(path, {});
        QVERIFY(dialog.Error().contains(QStringLiteral("line 2")));
        QCOMPARE(dialog.TextColumn(), QString());
    }

    // A cancelled run must leave the Words tab without a table, and the same window must be able
    // to run again.
    void aCancelledRunLeavesNoResultAndTheWindowAnswers()
    {
        // The text has to be large enough for its run to be still under way when it is cancelled,
        // so the test is skipped on machines without it.
        const QString large = QStringLiteral("/work/corpus/ja-1mb.txt");
        if (!QFile::exists(large)) QSKIP("the large corpus is not on this machine");
        CWorkbenchWindow window;
        window.PartsBox()->setValue(1);
        window.OpenPaths({large});
        // Checked without waiting, since OpenPaths returns while the run goes on.
        QVERIFY(window.Running());
        QVERIFY(window.CancelButton()->isEnabled() || window.Running());
        window.CancelRun();
        // Still needed after the cancel: the checks below are about the window once the run has
        // come to its end.
        QVERIFY(window.WaitForRuns(60000));
        // The window had no table before, so one here could only come from the cancelled run.
        QVERIFY(!window.WordsTab()->Table());
        QVERIFY(!window.Progress()->isVisible());
        QVERIFY(!window.CancelButton()->isEnabled());
        // A new run after the cancelled one gives its rows.
        window.OpenPaths({kSamples + QStringLiteral("/corpus")});
        QVERIFY(window.WaitForRuns(60000));
        // Checked before Rows() is called through the pointer on the next line.
        QVERIFY(window.WordsTab()->Table());
        QVERIFY(window.WordsTab()->Table()->Rows() > 0);
    }

    // Starts a second run with the first still going. Only the second corpus may show in the end,
    // so a late result of the first must not replace it.
    void aNewRunCancelsTheOneUnderWay()
    {
        const QString large = QStringLiteral("/work/corpus/ja-1mb.txt");
        if (!QFile::exists(large)) QSKIP("the large corpus is not on this machine");
        CWorkbenchWindow window;
        window.OpenPaths({large});
        // Follows at once, with no wait between, so that it meets the first run under way.
        window.OpenPaths({kSamples + QStringLiteral("/corpus")});
        QVERIFY(window.WaitForRuns(60000));
        QCOMPARE(
            ShownTsv(*window.WordsTab()),
            Cli({QStringLiteral("analyze"), QStringLiteral("--dispersion"),
                 QStringLiteral("--documents"), QStringLiteral("--header"), QStringLiteral("-r"),
                 QStringLiteral("--keep-going"), kSamples + QStringLiteral("/corpus")}));
    }

    // Each row spoils one option and leaves the other empty, so the error can come from that one
    // alone.
    void badOptionsAreSaidAndNothingRuns_data()
    {
        QTest::addColumn<QString>("kinds");
        QTest::addColumn<QString>("where");
        // kanji stands beside the unknown name, so one bad entry in the list must be enough to
        // refuse the whole.
        QTest::newRow("an unknown kind") << QStringLiteral("kanji,nosuch") << QString();
        QTest::newRow("a condition without =") << QString() << QStringLiteral("年2024");
    }

    // The options must be refused inside OpenPaths: Running() is asked right after it, with no
    // wait, and must already be false.
    void badOptionsAreSaidAndNothingRuns()
    {
        QFETCH(QString, kinds);
        QFETCH(QString, where);
        CWorkbenchWindow window;
        window.ReadingPanel()->KindsEdit()->setText(kinds);
        window.ReadingPanel()->WhereEdit()->setText(where);
        window.OpenPaths({kSamples + QStringLiteral("/corpus")});
        QVERIFY(!window.Running());
        QVERIFY(!window.LastError().isEmpty());
        QVERIFY(!window.WordsTab()->Table());
    }

    // Compares the network's nodes with the command line's GraphML and tries the exports by their
    // file endings.
    void networkNodesAreTheCommandLinesAndItsPictureIsExported()
    {
        const QString folder = kSamples + QStringLiteral("/corpus");
        QTemporaryDir dir;
        CWorkbenchWindow window;
        window.OpenPaths({folder});
        QVERIFY(window.WaitForRuns(60000));
        window.Tabs()->setCurrentWidget(window.NetworkTab());
        QVERIFY(window.WaitForRuns(60000));
        QCOMPARE(window.LastError(), QString());
        const QByteArray graphMl =
            Cli({QStringLiteral("network"), QStringLiteral("-r"), QStringLiteral("--keep-going"),
                 QStringLiteral("--format"), QStringLiteral("graphml"), folder});
        // The space after "<node" counts opening tags alone. More than one is asked for, so an
        // empty graph can't pass.
        QVERIFY(graphMl.count("<node ") > 1);
        QCOMPARE(window.NetworkView()->NodeCount(), static_cast<int>(graphMl.count("<node ")));
        for (int node = 0; node < window.NetworkView()->NodeCount(); ++node) {
            // The number of nodes is already equal, so it is enough to look for each node's text
            // in the GraphML. The failure message names the word that is missing.
            const QString text = window.NetworkView()->NodeText(node);
            QVERIFY2(graphMl.contains(text.toUtf8()), qPrintable(text));
        }
        const QString png = dir.filePath(QStringLiteral("network.png"));
        QCOMPARE(window.NetworkTab()->ExportPicture(png), QString());
        // The first bytes of the PNG signature, which show that the picture really is in the
        // format of its ending.
        QVERIFY(Read(png).startsWith("\x89PNG"));
        const QString data = dir.filePath(QStringLiteral("network.graphml"));
        QCOMPARE(window.NetworkTab()->ExportData(data), QString());
        QVERIFY(Read(data).contains("<graphml"));
        // A .bmp ending must be refused with a message.
        QVERIFY(
            !window.NetworkTab()->ExportPicture(dir.filePath(QStringLiteral("x.bmp"))).isEmpty());
    }

    // Activating a word leads to its concordance, and the dispersion plot then draws on the same
    // result.
    void aWordActivatedShowsItsConcordanceAndDispersion()
    {
        const QString folder = kSamples + QStringLiteral("/corpus");
        CWorkbenchWindow window;
        window.OpenPaths({folder});
        QVERIFY(window.WaitForRuns(60000));
        CTableTab& words = *window.WordsTab();
        const QModelIndex cafe = words.View()
                                     ->model()
                                     ->match(words.View()->model()->index(0, 0), Qt::DisplayRole,
                                             QStringLiteral("カフェ"), 1, Qt::MatchExactly)
                                     .value(0);
        QVERIFY(cafe.isValid());
        words.View()->setCurrentIndex(cafe);
        // The signal is emitted directly, in place of the double click or Enter key that would
        // activate the row.
        Q_EMIT words.View()->activated(cafe);
        // The tab changes within the signal, so this holds before the run has ended.
        QCOMPARE(window.Tabs()->currentWidget(), window.ConcordanceTab());
        QVERIFY(window.WaitForRuns(60000));
        QCOMPARE(window.LastError(), QString());
        // One line per occurrence, as veldane-cli kwic gives them.
        const QByteArray lines =
            Cli({QStringLiteral("kwic"), QStringLiteral("-r"), QStringLiteral("--keep-going"),
                 QStringLiteral("カフェ"), folder});
        // The command line is asked for no header here, so its line feeds are exactly the
        // occurrences.
        QCOMPARE(window.Concordance()->Model().rowCount(), static_cast<int>(lines.count('\n')));
        // The plot has a bar per document, and the same result without another run.
        window.Tabs()->setCurrentWidget(window.DispersionTab());
        // Asked straight after the change of tab: a run started by it would show here.
        QVERIFY(!window.Running());
        // One bar for each of the three documents in the sample folder.
        QCOMPARE(window.DispersionPlot()->BarCount(), std::size_t{3});
    }

    // Compares the map's coordinates with the command line's CSV, then checks the exported data
    // and picture.
    void caMapIsTheCommandLines()
    {
        const QString folder = kSamples + QStringLiteral("/corpus");
        QTemporaryDir dir;
        CWorkbenchWindow window;
        window.OpenPaths({folder});
        QVERIFY(window.WaitForRuns(60000));
        window.Tabs()->setCurrentWidget(window.CaTab());
        QVERIFY(window.WaitForRuns(60000));
        QCOMPARE(window.LastError(), QString());
        // The data behind the map is veldane-cli's table of the same analysis.
        const QByteArray cli = Cli({QStringLiteral("ca"), QStringLiteral("-r"),
                                    QStringLiteral("--keep-going"), QStringLiteral("--format"),
                                    QStringLiteral("csv"), QStringLiteral("--header"), folder});
        // Asks for more than two matches of "row,", so that the comparison below is not one of
        // nearly empty tables.
        QVERIFY(cli.count("row,") > 2);
        QCOMPARE(QByteArray::fromStdString(window.CaMap()->CoordinatesCsv()), cli);
        const QString data = dir.filePath(QStringLiteral("map.csv"));
        QCOMPARE(window.CaTab()->ExportData(data), QString());
        // The exported file must hold the same bytes as the command line's output, not just the
        // same numbers.
        QCOMPARE(Read(data), cli);
        const QString svg = dir.filePath(QStringLiteral("map.svg"));
        QCOMPARE(window.CaTab()->ExportPicture(svg), QString());
        // The word can be found in the SVG only if labels are written as text and not as outlines.
        QVERIFY(Read(svg).contains("図書館"));
    }

    // Checks the tree twice, by its words and clusters and then as a whole Newick text, and after
    // that both data exports.
    void dendrogramIsTheCommandLines()
    {
        const QString folder = kSamples + QStringLiteral("/corpus");
        QTemporaryDir dir;
        CWorkbenchWindow window;
        window.OpenPaths({folder});
        QVERIFY(window.WaitForRuns(60000));
        window.Tabs()->setCurrentWidget(window.ClustersTab());
        QVERIFY(window.WaitForRuns(60000));
        QCOMPARE(window.LastError(), QString());
        // veldane-cli cluster: a word a line, its cluster last; every word is a leaf.
        const QList<QByteArray> cli = Cli({QStringLiteral("cluster"), QStringLiteral("-r"),
                                           QStringLiteral("--keep-going"), folder})
                                          .split('\n');
        const QString newick = QString::fromStdString(window.Dendrogram()->Newick());
        QSet<QByteArray> clusters;
        int words = 0;
        for (const QByteArray& line : cli) {
            // Splitting at line feeds leaves an empty piece after the last one: "a\nb\n" gives
            // "a", "b" and "".
            if (line.isEmpty()) continue;
            const QList<QByteArray> fields = line.split('\t');
            QVERIFY2(newick.contains(QString::fromUtf8(fields[0])), fields[0].constData());
            // The set drops repeats, so its size is the number of different clusters.
            clusters.insert(fields.last());
            ++words;
        }
        QVERIFY(words > 2);
        // With a single cluster the cut of the tree would show nothing, so the sample has to give
        // at least two.
        QVERIFY(clusters.size() > 1);
        // The tree is veldane-cli's Newick of the same clustering.
        QCOMPARE(newick.toUtf8(), Cli({QStringLiteral("cluster"), QStringLiteral("-r"),
                                       QStringLiteral("--keep-going"), QStringLiteral("--format"),
                                       QStringLiteral("newick"), folder}));
        const QString nwk = dir.filePath(QStringLiteral("tree.nwk"));
        // The ending picks the format: .nwk writes the tree, and .csv further down writes the
        // table of merges.
        QCOMPARE(window.ClustersTab()->ExportData(nwk), QString());
        QCOMPARE(QString::fromUtf8(Read(nwk)), newick);
        const QString merges = dir.filePath(QStringLiteral("merges.csv"));
        QCOMPARE(window.ClustersTab()->ExportData(merges), QString());
        QCOMPARE(Read(merges).toStdString(), window.Dendrogram()->MergeTableCsv());
    }

    // Walks all widgets of a window and asks each control of the workbench's own for an accessible
    // name that its font can draw in full.
    void everyControlHasAnAccessibleNameAndEveryGlyph()
    {
        CWorkbenchWindow window;
        // Showing the window polishes its widgets, so the fonts read below are the ones they are
        // drawn with.
        window.show();
        const QList<QWidget*> widgets = window.findChildren<QWidget*>();
        for (QWidget* widget : widgets) {
            // The kinds of widget a user operates. Labels, frames and plain containers are passed
            // over, as are pictures not built on these classes.
            const bool control = qobject_cast<QAbstractButton*>(widget) != nullptr ||
                                 qobject_cast<QComboBox*>(widget) != nullptr ||
                                 qobject_cast<QLineEdit*>(widget) != nullptr ||
                                 qobject_cast<QAbstractSpinBox*>(widget) != nullptr ||
                                 qobject_cast<QAbstractItemView*>(widget) != nullptr;
            // Qt's own parts of views, spin boxes, docks and tab bars are named by Qt.
            if (!control || widget->objectName().startsWith(u"qt_")) continue;
            // Skips a button two levels below a tab widget, that is, one inside its tab bar. The
            // parent is tested first because the chain goes on through it, while a null
            // grandparent is fine for qobject_cast.
            if (qobject_cast<QAbstractButton*>(widget) != nullptr &&
                widget->parentWidget() != nullptr &&
                qobject_cast<QTabWidget*>(widget->parentWidget()->parentWidget()) != nullptr)
                continue;
            // The classes are compared by name, since some of them are private to Qt and can't be
            // named in a cast. inherits() takes in derived classes too, so every kind of tool
            // button is passed over.
            if (widget->inherits("QDockWidgetTitleButton") || widget->inherits("QToolButton") ||
                widget->inherits("QHeaderView") || widget->inherits("QTableCornerButton"))
                continue;
            // The parts that Qt makes inside a combo box or a view.
            QWidget* parent = widget->parentWidget();
            // The search starts at the parent, so a combo box or view is itself still checked, and
            // only what lies inside one is skipped.
            bool inner = false;
            for (; parent != nullptr; parent = parent->parentWidget())
                if (qobject_cast<QComboBox*>(parent) != nullptr ||
                    qobject_cast<QAbstractItemView*>(parent) != nullptr)
                    inner = true;
            if (inner) continue;
            // The name is empty when this fails, so the message gives the widget's class instead.
            QVERIFY2(!widget->accessibleName().isEmpty(), widget->metaObject()->className());
            const QFontMetrics metrics(widget->font());
            const QString name = widget->accessibleName();
            // Goes by whole code points, so a character outside the basic plane is looked up once
            // and not as two surrogate halves.
            for (const char32_t c : name.toUcs4())
                QVERIFY2(metrics.inFontUcs4(c), qPrintable(name));
        }
    }
};

}  // namespace veldane

// Supplies main with the application object that widgets need. The .moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(veldane::WorkbenchWindowTest)
#include "workbench_window_test.moc"
