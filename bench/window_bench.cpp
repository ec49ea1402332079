// The window on large inputs, on the offscreen platform: Analyze until the list is shown, a
// keystroke in the search edit, a column sort, the keyword-in-context listing of the most
// frequent keyword, and a listing of 100,000 occurrences. Prints the median of several runs.
// Usage: window_bench [UTF16LE-FILE]   (default: build/corpus/ja-medium.txt)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include <QApplication>
#include <QLineEdit>

#include "fonts.h"
#include "list_view_control.h"
#include "main_dialog.h"
#include "qt_text.h"
#include "resource.h"
#include "rich_edit_control.h"
#include "utf16_file.h"

namespace {

// Milliseconds of `action` and of the event processing and painting it causes.
double Measure(QWidget& window, const std::function<void()>& action)
{
    const auto start = std::chrono::steady_clock::now();
    action();
    QApplication::processEvents();
    window.repaint();
    QApplication::processEvents();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

void Report(const char* name, std::vector<double> times, double goal)
{
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    std::printf("| %s | %.0f | %.0f | %s |\n", name, median, goal, median <= goal ? "yes" : "no");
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

int main(int argc, char** argv)
{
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
    std::vector<double> analyze, refresh, sort, listing;
    for (int run = 0; run < kRuns; ++run) {
        pane->SetWindowText(source);
        analyze.push_back(Measure(dialog, [&] { dialog.OnClickedAnalyze(); }));
        refresh.push_back(Measure(dialog, [&] { search->insert(QStringLiteral("の")); }));
        refresh.push_back(Measure(dialog, [&] { search->backspace(); }));
        sort.push_back(Measure(dialog, [&] { emit list->columnClick(3); }));
        const int row = MostFrequentRow(dialog);
        listing.push_back(Measure(dialog, [&] { list->SelectItem(row); }));
    }
    Report("Analyze, list shown", analyze, 1500);
    Report("keystroke in the search edit", refresh, 30);
    Report("sort by frequency", sort, 100);
    Report("listing of the most frequent keyword", listing, 300);

    // A keyword with 100,000 occurrences.
    QString repeated;
    for (int i = 0; i < 100000; ++i) repeated += QStringLiteral("テスト、");
    std::vector<double> big;
    for (int run = 0; run < kRuns; ++run) {
        pane->SetWindowText(repeated);
        dialog.OnClickedAnalyze();
        QApplication::processEvents();
        big.push_back(Measure(dialog, [&] { list->SelectItem(MostFrequentRow(dialog)); }));
    }
    Report("listing of 100,000 occurrences", big, 1000);
    return 0;
}
