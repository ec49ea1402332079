// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/query/keyword_query.h"
#include "app/statistics/analyze_runner.h"
#include "python/str_conversion.h"

namespace veldane {

// Creates the record types veldane.Keyword, veldane.CorpusKeyword and veldane.KwicLine (struct
// sequences: named, read-only, tuple-like and picklable) in `module`. Called once, when the
// module loads.
void RegisterKeywordTypes(pybind11::module_& module);

// The kind's display name (report/kind_names.h) as a str, one object per kind.
pybind11::object KindNameObject(std::int32_t kind);

// A CorpusKeyword record: text, kind, kind_name, length (UTF-16 code units), frequency,
// documents.
pybind11::object MakeCorpusKeyword(pybind11::object text, std::int32_t kind, std::size_t length,
                                   std::int64_t frequency, std::int64_t documents);

// One analysis made by veldane.analyze and what Python made of it so far. Shared by the
// Analysis and every view of it, as the views point at its records.
class CAnalysisState {
public:
    CAnalysisState(pybind11::object text, bool keepPositions, bool utf16Units, bool segmented)
        : m_text(std::move(text)),
          m_keepPositions(keepPositions),
          m_utf16Units(utf16Units),
          m_madeSegmented(segmented)
    {
    }

    CAnalysis& Analysis() noexcept { return m_analysis; }
    CCodePointIndex& Index() noexcept { return m_index; }
    const pybind11::object& Text() const noexcept { return m_text; }
    bool KeepsPositions() const noexcept { return m_keepPositions; }
    bool Utf16Units() const noexcept { return m_utf16Units; }
    // Whether the analysis was asked to make the segmented text.
    bool MadeSegmented() const noexcept { return m_madeSegmented; }
    // The form the text was normalised to before its analysis; a keyword looked up in it is
    // normalised the same way.
    Normalization Form() const noexcept { return m_normalization; }
    void SetForm(Normalization normalization) noexcept { m_normalization = normalization; }
    // What the analysis counted: keywords, words or compounds.
    TokenUnit Tokens() const noexcept { return m_tokens; }
    void SetTokens(TokenUnit tokens) noexcept { m_tokens = tokens; }

    std::size_t Size() const noexcept { return m_analysis.Counts().size(); }
    // The Keyword object of list row `row`; all of them are made at the first call, the
    // positions converted in one pass.
    pybind11::object Keyword(std::size_t row);
    // The keyword's text of list row `row` as a str, made once.
    pybind11::object TextOf(std::size_t row);
    // The segmented text as a str, made once.
    pybind11::object Segmented();
    // A position of the analysis in the units asked for: UTF-16 code units, or code points of
    // the analysed str.
    std::size_t PythonPosition(std::int32_t unit) const noexcept
    {
        return m_utf16Units ? static_cast<std::size_t>(unit) : m_index.CodePointOf(unit);
    }

private:
    void MakeKeywords();

    pybind11::object m_text;  // the str analysed
    bool m_keepPositions;
    bool m_utf16Units;
    bool m_madeSegmented;
    Normalization m_normalization = Normalization::None;
    TokenUnit m_tokens = TokenUnit::Keyword;
    CAnalysis m_analysis;
    CCodePointIndex m_index;
    pybind11::list m_keywords;  // empty until MakeKeywords
    bool m_keywordsMade = false;
    pybind11::object m_segmented;
};

// The filter of a view as Python gives it, each condition optional; see MakeKeywordQuery.
struct CViewFilter {
    std::optional<std::u16string> search;
    std::string match = "partial";  // partial, exact, prefix or suffix
    std::optional<std::int64_t> minLength, maxLength, minFrequency, maxFrequency;
    pybind11::object kinds;  // None, or kinds as numbers or names
};

// The keyword query (app/query/keyword_query.h) of `filter`. ValueError for an unknown match mode
// or kind, or a limit outside 0 to 2^31 - 1.
CKeywordQuery MakeKeywordQuery(const CViewFilter& filter);

// The sort key named `key` (text, kind, length, frequency, and documents when `documents`), with
// the direction: `ascending`, or DefaultAscending (numbers descending, text and kind ascending).
// ValueError for another key.
std::pair<KeywordSortKey, bool> ParseSortKey(const std::string& key, std::optional<bool> ascending,
                                             bool documents);

// Keywords of one analysis in a row order: all of them in the analyzer's order (an Analysis),
// or the rows that a filter let pass, or rows sorted by a column.
class CKeywordView {
public:
    explicit CKeywordView(std::shared_ptr<CAnalysisState> state,
                          std::optional<std::vector<std::uint32_t>> rows = std::nullopt)
        : m_state(std::move(state)), m_rows(std::move(rows))
    {
    }

    const std::shared_ptr<CAnalysisState>& State() const noexcept { return m_state; }
    std::size_t Size() const noexcept { return m_rows ? m_rows->size() : m_state->Size(); }
    // The list row of view row `row`.
    std::size_t ListRow(std::size_t row) const noexcept { return m_rows ? (*m_rows)[row] : row; }

    // The Keyword objects of the rows, as a new list.
    pybind11::list Keywords() const;
    // The Keyword of `index` (negative from the end), or a list for a slice.
    pybind11::object Item(pybind11::handle index) const;
    // The first kHtmlRows rows as an HTML table captioned "<name> of N keywords".
    pybind11::str ReprHtml(const std::string& name) const;
    // A pandas.DataFrame with the columns text, kind, kind_name, length, frequency.
    pybind11::object ToPandas() const;
    // The rows that pass `filter` (SelectKeywords), in this view's order.
    CKeywordView Filter(const CViewFilter& filter) const;
    // The rows sorted by `key` (SelectKeywords): as the window's comparators of the column, and
    // stable. See ParseSortKey.
    CKeywordView SortBy(const std::string& key, std::optional<bool> ascending) const;

private:
    // The rows of `query` over this view's rows, in list rows.
    CKeywordView Select(const CKeywordQuery& query) const;

    std::shared_ptr<CAnalysisState> m_state;
    std::optional<std::vector<std::uint32_t>> m_rows;  // empty: every row in list order
};

// What veldane.analyze returns: the view of every keyword, and the analysis itself.
class CAnalysisView : public CKeywordView {
public:
    using CKeywordView::CKeywordView;
};

// Analyses the str `text` as veldane.analyze documents it, in the form `normalization` (the
// Analysis then holds the normalised str), counting `tokens`; the engine runs without the GIL.
CAnalysisView AnalyzeStr(pybind11::handle text, bool positions, const std::string& units,
                         bool segmented, Normalization normalization = Normalization::None,
                         TokenUnit tokens = TokenUnit::Keyword);

// The KwicLine records of `keyword` (a str or a Keyword, normalised as the analysed text was) in
// the analysis of `state`, in text order, with `width` code units of context on each side
// (FindInAnalysis, app/statistics/kwic_runner.h). Empty when the analysis has no such keyword.
// ValueError when it kept no positions. With `substring`, every occurrence of the text in the
// analysed text instead (FindTextInContext), whatever the analysis kept.
pybind11::list ContextLines(CAnalysisState& state, pybind11::handle keyword, std::size_t width,
                            bool substring = false);

// The columns of the DataFrames of to_pandas(), as numpy arrays: an object array is taken
// as the column as it is, where a list would first be scanned for its type (100 ms for
// 264,000 rows).

// An int64 array of `size` values, `value(i)` the i-th.
template <typename Value>
pybind11::array_t<std::int64_t> Int64Column(std::size_t size, Value value)
{
    pybind11::array_t<std::int64_t> column(static_cast<pybind11::ssize_t>(size));
    std::int64_t* out = column.mutable_data();
    for (std::size_t i = 0; i < size; ++i) out[i] = value(i);
    return column;
}

// An object array of `size` objects, `make(i)` the i-th (a new reference).
template <typename Make>
pybind11::array ObjectColumn(std::size_t size, Make make)
{
    pybind11::array column(pybind11::dtype("O"),
                           std::vector<pybind11::ssize_t>{static_cast<pybind11::ssize_t>(size)});
    auto** out = static_cast<PyObject**>(column.mutable_data());
    for (std::size_t i = 0; i < size; ++i) {
        PyObject* old = out[i];  // None or null, as numpy made the array
        out[i] = make(i).release().ptr();
        Py_XDECREF(old);
    }
    return column;
}

}  // namespace veldane
