// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/window/keyword_document.h"

#include <new>
#include <utility>

#include "report/keyword_table.h"
#include "report/list_display.h"

namespace veldane {

namespace {

// Tells the observer before and after a change of the rows, however the change is left.
template <void (IRowObserver::*Before)(), void (IRowObserver::*After)()>
class CRowChange {
public:
    // The observer may be null, and then nothing is told. The pointer is kept for the scope, so
    // both calls go to the same observer even if another is set in between.
    explicit CRowChange(IRowObserver* observer) : m_observer(observer)
    {
        if (m_observer != nullptr) (m_observer->*Before)();
    }
    ~CRowChange()
    {
        if (m_observer != nullptr) (m_observer->*After)();
    }
    // A copy would tell the end of one change twice.
    CRowChange(const CRowChange&) = delete;
    CRowChange& operator=(const CRowChange&) = delete;

private:
    IRowObserver* m_observer;
};

using CRowReset = CRowChange<&IRowObserver::RowsAboutToBeReset, &IRowObserver::RowsReset>;
using CRowSort = CRowChange<&IRowObserver::RowsAboutToBeSorted, &IRowObserver::RowsSorted>;

}  // namespace

CKeywordDocument::CKeywordDocument(ILoadFeedback& feedback, MemoryCheck enoughMemory)
    : m_feedback(feedback), m_enoughMemory(enoughMemory)
{
}

void CKeywordDocument::ClearShownKeywords()
{
    // Made before the rows are emptied, so the observer hears the first call with the old rows
    // still there and the second with none.
    const CRowReset reset(m_observer);
    m_shownRows.clear();
    m_shownKeywords.clear();
}

void CKeywordDocument::Reset()
{
    // The rows point into the analyzer's records, so they have to go before the records do.
    ClearShownKeywords();
    m_analyzer.Reset();
}

bool CKeywordDocument::Analyze(std::u16string text)
{
    // The size is read now because the reader below moves the text away; that reader can therefore
    // be called only once.
    const std::size_t units = text.size();
    return Analyze(units, [&text] { return std::move(text); });
}

bool CKeywordDocument::Analyze(std::size_t units, const TextReader& readText)
{
    Reset();
    // The text is made inside the guarded call, so running out of memory in `readText` or in the
    // normal form is handled like a failure of the analysis.
    return AnalyzeOrReport(units, [&] {
        std::u16string text = readText();
        // A text the window holds is far below the length whose normal form ICU refuses.
        static_cast<void>(Normalize(text, m_normalization));
        m_analyzer.AdoptSourceText(std::move(text));
        m_analyzer.Analyze();
    });
}

int CKeywordDocument::LoadFile(const std::string& path)
{
    Reset();
    // The qualification is needed: the member of the same name hides the free function.
    return veldane::LoadFile(m_analyzer, path, m_feedback, m_normalization, m_inputEncoding);
}

bool CKeywordDocument::AnalyzeSource()
{
    // Only the rows are emptied here; a Reset of the analyzer would also drop the source text that
    // is about to be analysed.
    ClearShownKeywords();
    return AnalyzeOrReport(m_analyzer.SourceText().size(), [this] { m_analyzer.Analyze(); });
}

// A refusal by the memory check and a std::bad_alloc both fall through to the code after the try;
// any other exception passes to the caller.
bool CKeywordDocument::AnalyzeOrReport(std::size_t units, const std::function<void()>& analyze)
{
    try {
        if (m_enoughMemory(units)) {
            analyze();
            return true;
        }
    } catch (const std::bad_alloc&) {
    }
    // Emptied before the message, since commands may run while it is shown: a Reset afterwards
    // would wipe out an analysis that they made.
    m_analyzer.Reset();
    m_feedback.ShowMessage(kOutOfMemoryMessage, kAnalysisFailureCaption);
    return false;
}

void CKeywordDocument::Refresh(CFilterControls filter)
{
    const CRowReset reset(m_observer);
    m_query.SetFilter(std::move(filter));
    SelectRows();
}

bool CKeywordDocument::SortByColumn(int column)
{
    // The bound is the number of sort directions, so only columns that have one can sort. The
    // click goes to the query even when there are no rows, so the direction may flip although the
    // result is false.
    const bool sorts = column >= 0 && column < static_cast<int>(kInitialSortDirections.size());
    (void)m_query.ClickColumn(column);
    if (!sorts || m_shownKeywords.empty()) return false;
    // The same keywords come back in the new order: the rows are those of the filter as it
    // stands, as every change of it refreshes them.
    const CRowSort sort(m_observer);
    SelectRows();
    return true;
}

void CKeywordDocument::SelectRows()
{
    const std::vector<CKeyword>& keywords = m_analyzer.GetKeywords();
    // The query is given the rows as they stand before they are replaced, which lets a sort keep
    // the order of rows it finds equal.
    m_shownRows = SelectKeywords(std::span<const CKeyword>(keywords), m_query.Query(m_shownRows));
    // Both vectors stay in step: m_shownRows of 4 and 1 makes row 0 point to keywords[4] and row 1
    // to keywords[1]. The pointers hold only while the analyzer's vector is left alone.
    m_shownKeywords.resize(m_shownRows.size());
    for (std::size_t i = 0; i < m_shownRows.size(); ++i)
        m_shownKeywords[i] = &keywords[m_shownRows[i]];
}

std::u16string CKeywordDocument::CellText(int row, int column) const
{
    // A negative row is ruled out before the cast to an unsigned type. With three rows, 0 to 2
    // pass, while -1 and 3 give an empty text.
    if (row < 0 || static_cast<std::size_t>(row) >= m_shownKeywords.size()) return {};
    return veldane::CellText(*m_shownKeywords[static_cast<std::size_t>(row)], column);
}

std::u16string CKeywordDocument::PositionText(int firstSelected) const
{
    return veldane::PositionText(firstSelected, static_cast<int>(m_shownKeywords.size()));
}

std::optional<CContextListing> CKeywordDocument::Listing(int row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_shownKeywords.size()) return std::nullopt;
    const CKeyword& keyword = *m_shownKeywords[static_cast<std::size_t>(row)];
    // The occurrences are places in the source text, so the text and the keyword must come from
    // the same analysis; emptying the rows before each new one ensures that.
    return BuildContextListing(m_analyzer.SourceText(), keyword.GetOccurrences(),
                               keyword.GetLength());
}

std::u16string CKeywordDocument::CopyText(std::span<const int> rows, int columnCount) const
{
    // The numbers in `rows` count shown rows, not the analyzer's keywords, so the copy follows the
    // list as filtered and sorted.
    return BuildRowsCopyText(m_shownKeywords, rows, columnCount);
}

}  // namespace veldane
