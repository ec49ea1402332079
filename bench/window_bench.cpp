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
#include <ctime>
#include <functional>
#include <vector>

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QLineEdit>
#include <QTextDocument>
#include <QTimer>

#include "bench/utf16_file.h"
#include "res/resource.h"
#include "ui/fonts.h"
#include "ui/kit/list_view_control.h"
#include "ui/kit/qt_text.h"
#include "ui/kit/rich_edit_control.h"
#include "ui/main_dialog.h"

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

}  // namespace

}  // namespace veldane

int main(int argc, char** argv)
{
    using namespace veldane;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallFontSubstitutions();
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
