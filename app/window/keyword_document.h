// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/corpus/memory_check.h"
#include "app/window/file_loader.h"
#include "app/window/row_source.h"
#include "app/window/window_query.h"
#include "engine/keyword_analyzer.h"
#include "report/context_listing.h"

namespace veldane {

// The message shown, under kAnalysisFailureCaption, when a text is refused or memory runs out
// while it is analysed.
inline constexpr std::u16string_view kOutOfMemoryMessage =
    u"メモリが足りないため、解析できませんでした。";
inline constexpr std::u16string_view kAnalysisFailureCaption = u"解析失敗";

// The keyword document behind the window: the analysis of one text, the rows that the keyword
// list shows (the keywords that the query of the window's controls selects: those that pass
// the filter, in the analyzer's order or sorted by the columns clicked), and what the list's
// commands make of the rows: the listing of a keyword in context, the copy text and the
// position text. No Qt; a view follows the rows as an IRowObserver.
//
// The rows point into the analyzer's records, so every operation that resets or reruns the
// analysis empties them first (ClearShownKeywords), telling the observer, before a record
// goes. Messages go through the ILoadFeedback given to the constructor, which may run commands
// of the document while a message is shown: no operation holds a row or record across one.
class CKeywordDocument final : public IRowSource {
public:
    // Tells whether a text of `units` code units fits into memory.
    using MemoryCheck = bool (*)(std::size_t units);
    // Gives the text to analyse; called once, after the memory check.
    using TextReader = std::function<std::u16string()>;

    // A document with an empty analysis and no rows. `feedback` shows the loader's and the
    // analysis's messages and must outlive the document; `enoughMemory` is asked before every
    // analysis (EnoughMemoryToAnalyze unless a test gives another).
    explicit CKeywordDocument(ILoadFeedback& feedback,
                              MemoryCheck enoughMemory = &EnoughMemoryToAnalyze);

    // The analysis: source text, segmented text and keyword records.
    const CKeywordAnalyzer& Analyzer() const noexcept { return m_analyzer; }
    // The shown rows, row i pointing at the keyword of list row i. Valid until the next
    // operation that changes the rows.
    const std::vector<const CKeyword*>& ShownKeywords() const noexcept { return m_shownKeywords; }
    // The sort direction flags of the four columns (1 ascending), as SortByColumn flips them.
    const SortDirections& SortAscending() const noexcept { return m_query.SortAscending(); }
    // The filter controls of the last Refresh and the columns clicked since; its Query gives
    // the rows.
    const CWindowQuery& Query() const noexcept { return m_query; }

    std::size_t RowCount() const noexcept override { return m_shownKeywords.size(); }
    void SetRowObserver(IRowObserver* observer) noexcept override { m_observer = observer; }

    // Empties the rows, telling the observer before and after. Called before every Reset and
    // Analyze of the analyzer, which destroy the records the rows point to.
    void ClearShownKeywords();
    // ClearShownKeywords, then empties the analysis (texts and records).
    void Reset();

    // The Analyze command on `text`, taken without a further copy: ClearShownKeywords, the
    // analyzer's Reset, the memory check, then the analysis of `text` as the source text.
    // Returns true when the analysis ran. When the text does not fit into memory, or memory
    // runs out on the way, the analysis is emptied again, kOutOfMemoryMessage is shown under
    // kAnalysisFailureCaption, and the result is false. The rows stay empty either way, until
    // Refresh.
    bool Analyze(std::u16string text);
    // As Analyze(text), with a text of `units` code units that `readText` gives after the
    // memory check (so that a text too large is refused before it is copied, and running out
    // of memory while it is made is reported like the analysis's own).
    bool Analyze(std::size_t units, const TextReader& readText);

    // The first half of a file drop: ClearShownKeywords, the analyzer's Reset, then LoadFile
    // (file_loader.h) of `path` into the source text, which shows its own messages. Returns
    // LoadFile's result: 1 loaded, 0 not (the source text is then empty, unless a command run
    // while the message was shown analysed a text).
    int LoadFile(const std::string& path);
    // The form that loaded files and analysed texts are put into before their analysis (the
    // window's --normalize); None until set.
    void SetNormalization(Normalization form) noexcept { m_normalization = form; }
    // The encoding that LoadFile reads files in; empty (the default): detected.
    void SetInputEncoding(std::optional<Encoding> encoding) noexcept { m_inputEncoding = encoding; }
    // The second half of a file drop: ClearShownKeywords, then the analysis of the source text
    // as it stands, with the memory check and failure of Analyze. Returns true when it ran.
    bool AnalyzeSource();

    // Takes the filter controls' contents (CWindowQuery::SetFilter, which drops the sort) and
    // rebuilds the rows: the analyzer's keywords that the query selects, in the analyzer's
    // order. The observer sees one reset around the rebuild. The sort directions stay.
    void Refresh(CFilterControls filter);

    // A click on list column `column`: flips its sort direction (CWindowQuery::ClickColumn),
    // then, when the column is 0 to 3 and there are rows, sorts them by the column's key in the
    // new direction, rows that it finds equal keeping their order. The observer sees the rows
    // move, not a reset. Returns true when it sorted. The first click on a column sorts it
    // descending, as every flag starts ascending.
    bool SortByColumn(int column);

    // The text of the cell of `row` and `column` (CellText); empty for a row outside the rows.
    std::u16string CellText(int row, int column) const;
    // The position box's text: `firstSelected` + 1 (0 when it is -1) and the number of rows.
    std::u16string PositionText(int firstSelected) const;
    // The listing in context of the keyword in `row` over the source text (BuildContextListing),
    // or nullopt for a row outside the rows. Costs what the listing shows, not the text's
    // length.
    std::optional<CContextListing> Listing(int row) const;
    // The copy text of `rows` (ascending row numbers, as the list gives them): for each row its
    // first `columnCount` cells, tab-separated, and "\n". Rows outside the rows are skipped.
    std::u16string CopyText(std::span<const int> rows, int columnCount) const;

private:
    // Runs `analyze` when `units` fit into memory; otherwise, or when memory runs out, empties
    // the analysis, shows the message and returns false.
    bool AnalyzeOrReport(std::size_t units, const std::function<void()>& analyze);
    // Replaces the rows with the keywords that the window's query selects, in its order.
    void SelectRows();

    ILoadFeedback& m_feedback;
    MemoryCheck m_enoughMemory;
    Normalization m_normalization = Normalization::None;
    IRowObserver* m_observer = nullptr;
    std::optional<Encoding> m_inputEncoding;
    CWindowQuery m_query;
    CKeywordAnalyzer m_analyzer;
    // The rows as indices into the analyzer's keywords, and as pointers to them.
    std::vector<std::uint32_t> m_shownRows;
    std::vector<const CKeyword*> m_shownKeywords;
};

}  // namespace veldane
