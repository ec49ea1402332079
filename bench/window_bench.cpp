// SPDX-License-Identifier: GPL-3.0-or-later
// The window on large inputs, on the offscreen platform: Analyze until the list is shown, the
// largest stall of the event loop in the 5 s after it, a keystroke in the search edit, a column
// sort, the keyword-in-context listing of the most frequent keyword, and a listing of 100,000
// occurrences. Prints the median of several runs, and for the stall also the worst run.
// Usage: window_bench [UTF16LE-FILE]   (default: build/corpus/ja-medium.txt)
//
// Each figure runs from the start of the action until the widget that shows its result (the
// list, or the text pane for a listing) has been painted: the action, the events it leaves to
// the event loop (the list's delayed layout, the update requests) and the painting of what it
// made dirty, as on screen. The stall is the largest gap between two ticks of a 1 ms timer while
// the event loop runs on its own after Analyze: the longest that a click or a key would wait for
// work left behind, such as a layout of the text pane in the background.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The runners' headers name a member "slots": they come before Qt's headers define it (the
// window's kit writes Qt's keywords, so they stay on here).
#include "app/corpus/table_preview.h"
#include "app/statistics/measure_result.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>

#include "bench/utf16_file.h"
#include "res/resource.h"
#include "ui/fonts.h"
#include "ui/kit/list_view_control.h"
#include "ui/kit/qt_text.h"
#include "ui/kit/rich_edit_control.h"
#include "ui/main_dialog.h"
#include "ui/workbench/concordance_view.h"
#include "ui/workbench/document_viewer.h"
#include "ui/workbench/table_open_dialog.h"
#include "ui/workbench/table_tab.h"
#include "ui/workbench/workbench_window.h"

namespace veldane {

namespace {

// Counts the paint events of a widget while it lives.
class CPaintCounter : public QObject {
public:
    explicit CPaintCounter(QWidget* widget) : m_widget(widget) { widget->installEventFilter(this); }
    ~CPaintCounter() override { m_widget->removeEventFilter(this); }
    int Count() const noexcept { return m_count; }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) ++m_count;
        return false;
    }

private:
    QWidget* m_widget;
    int m_count = 0;
};

// Milliseconds from the start of `action` until `shown` has been painted.
double Measure(QWidget* shown, const std::function<void()>& action)
{
    // Rounds of event processing after which a result that is still not painted is reported.
    constexpr int kMaxRounds = 100;
    const CPaintCounter paints(shown);
    const auto start = std::chrono::steady_clock::now();
    action();
    for (int round = 0; round < kMaxRounds && paints.Count() == 0; ++round) {
        QApplication::processEvents();
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (paints.Count() == 0) std::fprintf(stderr, "window_bench: the result was not painted\n");
    return ms;
}

// Milliseconds of processor time that the calling thread has used.
double ThreadCpuMs()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_nsec) / 1e6;
}

// The largest gaps between successive ticks of a timer, in milliseconds: of the clock, and of
// the processor time that the thread used between two ticks. On a busy machine the clock's gaps
// include time when other processes ran; the processor time counts only the work that kept the
// event loop from its next event.
struct CStall {
    double wall = 0;
    double cpu = 0;
};

// Runs the event loop on its own for `duration` with a 1 ms timer; returns its largest gaps.
CStall LargestStall(std::chrono::milliseconds duration)
{
    using Clock = std::chrono::steady_clock;
    QEventLoop loop;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    auto last = Clock::now();
    double lastCpu = ThreadCpuMs();
    const auto end = last + duration;
    CStall largest;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const auto now = Clock::now();
        const double cpu = ThreadCpuMs();
        largest.wall =
            std::max(largest.wall, std::chrono::duration<double, std::milli>(now - last).count());
        largest.cpu = std::max(largest.cpu, cpu - lastCpu);
        last = now;
        lastCpu = cpu;
        if (now >= end) loop.quit();
    });
    tick.start();
    loop.exec();
    return largest;
}

// Finishes whatever layout of the text pane is still pending, so that it does not run into the
// next figure.
void FinishPaneLayout(CRichEditControl* pane)
{
    (void)pane->document()->size();
    QApplication::processEvents();
}

void ReportFigure(const char* name, double ms, double goal)
{
    if (goal > 0) {
        std::printf("| %s | %.0f | %.0f | %s |\n", name, ms, goal, ms <= goal ? "yes" : "no");
    } else {
        std::printf("| %s | %.0f | | |\n", name, ms);
    }
}

void Report(const char* name, std::vector<double> times, double goal)
{
    std::sort(times.begin(), times.end());
    ReportFigure(name, times[times.size() / 2], goal);
}

template <typename Control>
Control* Item(CMainDialog& dialog, int id)
{
    return qobject_cast<Control*>(dialog.GetDlgItem(id));
}

// The row of the most frequent keyword among the shown rows.
int MostFrequentRow(const CMainDialog& dialog)
{
    const auto& shown = dialog.ShownKeywords();
    const auto best = std::max_element(shown.begin(), shown.end(), [](auto* a, auto* b) {
        return a->GetFrequency() < b->GetFrequency();
    });
    return best == shown.end() ? -1 : static_cast<int>(best - shown.begin());
}

// What one run of an action measured.
struct CFigure {
    double ms = 0;    // from the action until its result was shown
    double wall = 0;  // the largest gap of the timer, by the clock
    double cpu = 0;   // the largest gap, by the thread's processor time
    int over50 = 0;   // gaps of the clock over 50 ms
};

// Starts `action`, then runs the event loop with a 1 ms timer until `done` holds (checked at
// every tick) or ten minutes have passed.
CFigure MeasureStalls(const std::function<void()>& action, const std::function<bool()>& done)
{
    using Clock = std::chrono::steady_clock;
    QEventLoop loop;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    CFigure figure;
    const auto start = Clock::now();
    auto last = start;
    double lastCpu = ThreadCpuMs();
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const auto now = Clock::now();
        const double cpu = ThreadCpuMs();
        const double gap = std::chrono::duration<double, std::milli>(now - last).count();
        figure.wall = std::max(figure.wall, gap);
        figure.cpu = std::max(figure.cpu, cpu - lastCpu);
        if (gap > 50) ++figure.over50;
        last = now;
        lastCpu = cpu;
        if (done() || now - start > std::chrono::minutes(10)) loop.quit();
    });
    tick.start();
    // The action's own time on the window's thread counts as a gap too: it starts after the
    // first tick.
    QTimer::singleShot(0, &loop, [&] {
        const auto before = Clock::now();
        const double beforeCpu = ThreadCpuMs();
        action();
        figure.wall = std::max(
            figure.wall, std::chrono::duration<double, std::milli>(Clock::now() - before).count());
        figure.cpu = std::max(figure.cpu, ThreadCpuMs() - beforeCpu);
    });
    loop.exec();
    figure.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return figure;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void Print(const char* what, const CFigure& figure)
{
    std::printf("  %-28s %9.0f ms   largest stall %6.1f ms (cpu %6.1f ms)   over 50 ms: %d\n", what,
                figure.ms, figure.wall, figure.cpu, figure.over50);
    std::fflush(stdout);
}

// window_bench --workbench [RUNS] PATH...: the corpus workbench's event loop while it analyses
// each corpus (a file or a folder): the Words tab's run (listing, reading, dispersion, the
// table shown), a click on its frequency column, the concordance of its most frequent word,
// and the export of the Words table as CSV and XLSX (on the worker, and for comparison on the
// window's thread, as it was written before), each from the action until its result is shown.
// A table file (.csv, .tsv, .xlsx) is measured as its preview in the table dialog instead (on
// the worker, and read on the window's thread for comparison). Prints per run the time, the
// largest gap between two ticks of a 1 ms timer (of the clock and of the processor time of the
// window's thread) and how many gaps were over 50 ms; then the medians of RUNS runs (3).
// The table dialog's preview of `path`, RUNS times: read on its worker until it is shown, and
// read on the window's thread as the dialog did before.
void TablePreviewStalls(const QString& path, int runs)
{
    std::vector<double> workerStall, inlineStall;
    for (int run = 0; run < runs; ++run) {
        std::unique_ptr<CTableOpenDialog> dialog;
        const CFigure worker = MeasureStalls(
            [&] { dialog = std::make_unique<CTableOpenDialog>(path, CReadOptions{}); },
            [&] { return dialog && !dialog->Reading(); });
        Print("table preview (worker)", worker);
        const CFigure inline_ = MeasureStalls(
            [&] {
                PreviewTableFile(QFile::encodeName(path).toStdString(), std::string(),
                                 CReadOptions{}, 20);
            },
            [] { return true; });
        Print("table preview (window's thread)", inline_);
        workerStall.push_back(worker.wall);
        inlineStall.push_back(inline_.wall);
    }
    std::printf("  median: table preview stall %.1f ms (on the window's thread %.1f ms)\n",
                Median(workerStall), Median(inlineStall));
}

int WorkbenchStalls(int argc, char** argv)
{
    int first = 0;
    int runs = 3;
    if (argc > 0 && std::string(argv[0]).find_first_not_of("0123456789") == std::string::npos) {
        runs = std::max(1, std::atoi(argv[0]));
        first = 1;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: window_bench --workbench [RUNS] PATH...\n");
        return 2;
    }
    for (int a = first; a < argc; ++a) {
        const QString path = QString::fromLocal8Bit(argv[a]);
        std::printf("%s (%d runs)\n", argv[a], runs);
        if (path.endsWith(QStringLiteral(".csv")) || path.endsWith(QStringLiteral(".tsv")) ||
            path.endsWith(QStringLiteral(".xlsx"))) {
            TablePreviewStalls(path, runs);
            continue;
        }
        std::vector<double> wordsMs, wordsStall, wordsCpu, kwicMs, kwicStall, kwicCpu, sortStall;
        std::map<std::string, std::vector<double>> exportStall, exportInline;
        std::vector<double> openStall, openInlineStall;
        for (int run = 0; run < runs; ++run) {
            CWorkbenchWindow window;
            window.resize(1280, 800);
            window.show();
            QApplication::processEvents();
            const CFigure words =
                MeasureStalls([&] { window.OpenPaths({path}); }, [&] { return !window.Running(); });
            Print("words (open and analyse)", words);
            wordsMs.push_back(words.ms);
            wordsStall.push_back(words.wall);
            wordsCpu.push_back(words.cpu);
            if (window.WordsView()->model()->rowCount() == 0) {
                std::printf("  no words: %s\n", qPrintable(window.LastError()));
                continue;
            }
            // A click on the frequency column sorts the rows on the window's thread.
            const CFigure sort =
                MeasureStalls([&] { window.WordsView()->sortByColumn(3, Qt::DescendingOrder); },
                              [] { return true; });
            std::printf("  (%lld rows)",
                        static_cast<long long>(window.WordsView()->model()->rowCount()));
            Print("sort by frequency", sort);
            sortStall.push_back(sort.wall);
            // The most frequent word, then its concordance and dispersion plot.
            window.WordsView()->selectRow(0);
            const CFigure kwic =
                MeasureStalls([&] { window.Tabs()->setCurrentWidget(window.ConcordanceTab()); },
                              [&] { return !window.Running(); });
            Print("concordance of the top word", kwic);
            kwicMs.push_back(kwic.ms);
            kwicStall.push_back(kwic.wall);
            kwicCpu.push_back(kwic.cpu);
            // The document of the first concordance line opened (after the lines shown have
            // been painted), read on the window's thread, then on the worker; the viewers
            // closed after each. (The first viewer made pays for its fonts.)
            CConcordanceView& concordance = *window.Concordance();
            const auto closeViewers = [&] {
                for (QWidget* viewer : concordance.findChildren<CDocumentViewer*>())
                    viewer->close();
                QApplication::processEvents();
            };
            MeasureStalls([] {}, [] { return true; });
            std::printf("  (%d lines)", concordance.Model().rowCount());
            bool opened = false;
            // Both measured for 200 ticks after the viewer comes, so that its painting counts.
            int ticks = 0;
            const CFigure openInline = MeasureStalls(
                [&] { opened = concordance.OpenOccurrence(0); }, [&] { return ++ticks > 200; });
            Print(opened ? "document (window's thread)" : "document not opened", openInline);
            closeViewers();
            opened = false;
            ticks = 0;
            const CFigure open =
                MeasureStalls([&] { opened = concordance.StartOpenOccurrence(0); },
                              [&] { return !concordance.OpeningDocument() && ++ticks > 200; });
            Print(opened ? "document of a line (worker)" : "document not opened", open);
            closeViewers();
            openStall.push_back(open.wall);
            openInlineStall.push_back(openInline.wall);
            // The Words table written, on the worker and on the window's thread.
            QTemporaryDir dir;
            CTableTab& table = *window.WordsTab();
            for (const auto& [format, name] : {std::pair{TableExportFormat::Csv, "csv"},
                                               std::pair{TableExportFormat::Xlsx, "xlsx"}}) {
                const QString file = dir.filePath(QStringLiteral("words.") + QLatin1String(name));
                const CFigure worker = MeasureStalls([&] { table.StartExport(format, file); },
                                                     [&] { return !table.Exporting(); });
                const CFigure inline_ =
                    MeasureStalls([&] { table.Export(format, file); }, [] { return true; });
                const std::string what = std::string("export ") + name;
                std::printf("  (%lld bytes)", static_cast<long long>(QFileInfo(file).size()));
                Print((what + " (worker)").c_str(), worker);
                Print((what + " (window's thread)").c_str(), inline_);
                exportStall[name].push_back(worker.wall);
                exportInline[name].push_back(inline_.wall);
            }
        }
        std::printf(
            "  median: words %.0f ms, stall %.1f ms (cpu %.1f); sort stall %.1f ms; "
            "concordance %.0f ms, stall %.1f ms (cpu %.1f)\n",
            Median(wordsMs), Median(wordsStall), Median(wordsCpu), Median(sortStall),
            Median(kwicMs), Median(kwicStall), Median(kwicCpu));
        std::printf("  median: document of a line stall %.1f ms (on the window's thread %.1f ms)\n",
                    Median(openStall), Median(openInlineStall));
        for (const auto& [name, stalls] : exportStall)
            std::printf("  median: export %s stall %.1f ms (on the window's thread %.1f ms)\n",
                        name.c_str(), Median(stalls), Median(exportInline[name]));
    }
    return 0;
}

}  // namespace

}  // namespace veldane

int main(int argc, char** argv)
{
    using namespace veldane;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallFontSubstitutions();
    if (argc > 1 && std::string(argv[1]) == "--workbench")
        return WorkbenchStalls(argc - 2, argv + 2);
    const char* path = argc > 1 ? argv[1] : "build/corpus/ja-medium.txt";
    std::u16string text;
    if (!ReadUtf16File(path, text)) {
        std::fprintf(stderr, "window_bench: cannot read %s\n", path);
        return 1;
    }
    const QString source = ToQString(text);
    constexpr int kRuns = 5;

    CMainDialog dialog;
    dialog.Create();
    dialog.show();
    QApplication::processEvents();
    auto* pane = Item<CRichEditControl>(dialog, IDC_TEXT_PANE);
    auto* list = Item<CListViewControl>(dialog, IDC_KEYWORD_LIST);
    auto* search = Item<QLineEdit>(dialog, IDC_SEARCH);

    std::printf("%s: %zu code units\n\n", path, text.size());
    std::printf("| operation | median (ms) | goal (ms) | met |\n|---|---:|---:|---|\n");
    std::vector<double> analyze, stall, stallCpu, refresh, sortFrequency, sortText, listing;
    QWidget* rows = list->viewport();
    for (int run = 0; run < kRuns; ++run) {
        pane->SetWindowText(source);
        analyze.push_back(Measure(rows, [&] { dialog.OnClickedAnalyze(); }));
        const CStall largest = LargestStall(std::chrono::seconds(5));
        stall.push_back(largest.wall);
        stallCpu.push_back(largest.cpu);
        FinishPaneLayout(pane);
        refresh.push_back(Measure(rows, [&] { search->insert(QStringLiteral("の")); }));
        refresh.push_back(Measure(rows, [&] { search->backspace(); }));
        sortFrequency.push_back(Measure(rows, [&] { emit list->columnClick(3); }));
        sortText.push_back(Measure(rows, [&] { emit list->columnClick(0); }));
        const int row = MostFrequentRow(dialog);
        listing.push_back(Measure(pane->viewport(), [&] { list->SelectItem(row); }));
    }
    Report("Analyze, list shown", analyze, 1500);
    Report("largest stall in the 5 s after Analyze", stall, 30);
    ReportFigure("largest stall in the 5 s after Analyze, worst run",
                 *std::max_element(stall.begin(), stall.end()), 30);
    ReportFigure("largest stall in the 5 s after Analyze, processor time, worst run",
                 *std::max_element(stallCpu.begin(), stallCpu.end()), 30);
    Report("keystroke in the search edit", refresh, 30);
    Report("sort by frequency", sortFrequency, 100);
    Report("sort by keyword text", sortText, 100);
    Report("listing of the most frequent keyword", listing, 300);

    // A keyword with 100,000 occurrences.
    QString repeated;
    for (int i = 0; i < 100000; ++i) repeated += QStringLiteral("テスト、");
    std::vector<double> big;
    for (int run = 0; run < kRuns; ++run) {
        pane->SetWindowText(repeated);
        dialog.OnClickedAnalyze();
        FinishPaneLayout(pane);
        big.push_back(
            Measure(pane->viewport(), [&] { list->SelectItem(MostFrequentRow(dialog)); }));
    }
    Report("listing of 100,000 occurrences", big, 1000);
    return 0;
}
