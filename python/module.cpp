// SPDX-License-Identifier: GPL-3.0-or-later

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <optional>
#include <string>

#include "app/query/query_names.h"
#include "python/corpus_binding.h"
#include "python/file_reading.h"
#include "python/keyword_view.h"
#include "python/read_errors.h"
#include "python/str_conversion.h"
#include "report/kind_names.h"

namespace py = pybind11;
using namespace pybind11::literals;

namespace veldane {

namespace {

// Gathers the arguments of the Python method filter into one CViewFilter for CKeywordView::Filter.
// Only the search string is converted here. The match mode, the limits and the kinds go on as they
// came, and MakeKeywordQuery raises the ValueError for the ones it does not know.
CViewFilter MakeFilter(py::handle search, std::string match, std::optional<std::int64_t> minLength,
                       std::optional<std::int64_t> maxLength,
                       std::optional<std::int64_t> minFrequency,
                       std::optional<std::int64_t> maxFrequency, py::object kinds)
{
    CViewFilter filter;
    // None leaves the optional without a value, while '' stores an empty string, so the query
    // receives two different states that both have to let every text pass.
    if (!search.is_none()) filter.search = Utf16FromObject(search, "search");
    filter.match = std::move(match);
    filter.minLength = minLength;
    filter.maxLength = maxLength;
    filter.minFrequency = minFrequency;
    filter.maxFrequency = maxFrequency;
    filter.kinds = std::move(kinds);
    return filter;
}

// The text starts at the left margin because a raw string keeps its indentation, which help()
// would show. It ends at the first closing parenthesis directly followed by a double quote, so the
// text itself must not hold that pair.
constexpr const char* kFilterDoc =
    R"(The keywords that pass the keyword list's filter, in this order.

search: a string that the keyword's text must hold; None or '' lets every text pass.
match: where it must stand: 'partial' (anywhere), 'exact' (the whole text), 'prefix' (at
    the start) or 'suffix' (its first occurrence ends the text).
min_length, max_length: limits on the length in UTF-16 code units, both inclusive.
min_frequency, max_frequency: limits on the frequency, both inclusive.
kinds: the kinds that pass, one or an iterable of them, as numbers (10), English names
    ('kanji') or display names ('漢字'); None lets every kind pass.

The same tests as the window's filter and `veldane-cli analyze`'s options. Returns a
KeywordView. ValueError for another match mode or kind, or a limit outside 0 to 2**31 - 1.)";

constexpr const char* kSortDoc = R"(The keywords sorted by a column of the keyword list.

key: 'text' (code units as unsigned 16-bit numbers, a prefix first), 'kind', 'length' or
    'frequency', compared as the window's columns. ascending: True or False; None sorts
    numbers descending and text and kind ascending, as `veldane-cli analyze --sort` does.
    Keywords with equal keys keep their order.

Returns a KeywordView. ValueError for another key.)";

constexpr const char* kToPandasDoc = R"(The keywords as a pandas.DataFrame in this order.

Columns: text (str), kind (int64), kind_name (str), length (int64, UTF-16 code units) and
frequency (int64): the rows of `veldane-cli analyze`. Needs pandas.)";

// The methods of every view of keywords: an Analysis and what filter and sort_by give.
template <typename Class>
void BindViewMethods(Class& view)
{
    // Bound on the base class alone: Analysis inherits these methods through pybind11. Filter and
    // SortBy return a CKeywordView, so filtering an Analysis gives a KeywordView, which has no
    // text or segmented property. __iter__ walks a list made for that call, and the Python
    // iterator holds the reference that keeps the list alive after the lambda returns.
    view.def("__len__", &CKeywordView::Size, "The number of keywords.")
        .def("__getitem__", &CKeywordView::Item, "index"_a,
             "The Keyword at an index (negative from the end), or a list for a slice.")
        .def(
            "__iter__", [](const CKeywordView& self) { return py::iter(self.Keywords()); },
            "The Keywords in order.")
        .def_property_readonly("keywords", &CKeywordView::Keywords,
                               "The keywords in order, as a new list of Keyword.")
        .def("to_pandas", &CKeywordView::ToPandas, kToPandasDoc)
        .def(
            "filter",
            [](const CKeywordView& self, py::handle search, std::string match,
               std::optional<std::int64_t> minLength, std::optional<std::int64_t> maxLength,
               std::optional<std::int64_t> minFrequency, std::optional<std::int64_t> maxFrequency,
               py::object kinds) {
                return self.Filter(MakeFilter(search, std::move(match), minLength, maxLength,
                                              minFrequency, maxFrequency, std::move(kinds)));
            },
            "search"_a = py::none(), py::kw_only(), "match"_a = "partial",
            "min_length"_a = py::none(), "max_length"_a = py::none(),
            "min_frequency"_a = py::none(), "max_frequency"_a = py::none(), "kinds"_a = py::none(),
            kFilterDoc)
        .def("sort_by", &CKeywordView::SortBy, "key"_a, "ascending"_a = py::none(), kSortDoc);
}

}  // namespace

}  // namespace veldane

// Runs when Python imports the extension. The name has to agree with the extension's file name, as
// the import looks for the function PyInit__veldane. The order inside matters: record types come
// before the functions that hand them out, and a base class before the class derived from it.
PYBIND11_MODULE(_veldane, module)
{
    using namespace veldane;
    module.doc() =
        "The keywords of Japanese text: the compiled part of the package veldane (import "
        "veldane).";
    module.attr("__version__") = VELDANE_VERSION;
    RegisterReadErrors(module);
    RegisterKeywordTypes(module);

    // Has to be registered before Analysis, because pybind11 refuses a class whose base it does
    // not know. No constructor is bound, so Python code gets a view only from analyze, filter,
    // sort_by and the like, and each view has a state behind it.
    py::class_<CKeywordView> view(module, "KeywordView", R"(Keywords of one analysis in an order.

The keywords of an Analysis, or those that Analysis.filter let pass, or sorted by sort_by.
len() is the number of keywords; indexing and iteration give Keyword records.)");
    BindViewMethods(view);
    view.def("__repr__",
             [](const CKeywordView& self) {
                 return "<veldane.KeywordView of " + std::to_string(self.Size()) + " keywords>";
             })
        .def(
            "_repr_html_",
            [](const CKeywordView& self) { return self.ReprHtml("veldane.KeywordView"); },
            "The first rows as an HTML table, as notebooks show a view.");

    // Naming CKeywordView as the base gives Analysis the bound view methods and makes it pass the
    // isinstance test in kwic. The C++ class adds no data. It exists so that the properties of the
    // whole analysis and pickling belong to a Python type of their own.
    py::class_<CAnalysisView, CKeywordView> analysis(module, "Analysis",
                                                     R"(The result of veldane.analyze.

A KeywordView of every distinct keyword in the analyzer's order (the order of
`veldane-cli analyze`), with the analysed text and its segmented text.)");
    // The lambdas take the view as const, yet State() gives a pointer to a state that can be
    // changed. That is what lets Segmented() make its str at the first call and keep it for later
    // ones.
    analysis
        .def_property_readonly(
            "text", [](const CAnalysisView& self) { return self.State()->Text(); },
            "The analysed str.")
        .def_property_readonly(
            "segmented", [](const CAnalysisView& self) { return self.State()->Segmented(); },
            "The segmented text: the runs, each followed by '|'; empty when analysed with "
            "segmented=False.")
        .def_property_readonly(
            "units",
            [](const CAnalysisView& self) {
                // The same two words serve as the units argument of AnalyzeStr and are stored in
                // the pickle, so a change here has to be made in all of these places.
                return self.State()->Utf16Units() ? "utf16" : "codepoints";
            },
            "The units of the keywords' positions: 'codepoints' or 'utf16'.")
        .def_property_readonly(
            "has_positions",
            [](const CAnalysisView& self) { return self.State()->KeepsPositions(); },
            "Whether the keywords carry their positions (analyze(..., positions=True)).")
        .def("__repr__",
             [](const CAnalysisView& self) {
                 // Replaces the __repr__ inherited from KeywordView, whose text names the other
                 // type.
                 return "<veldane.Analysis of " + std::to_string(self.Size()) + " keywords>";
             })
        .def(
            "_repr_html_",
            [](const CAnalysisView& self) { return self.ReprHtml("veldane.Analysis"); },
            "The first rows as an HTML table (text, kind_name, length, frequency), as notebooks "
            "show an Analysis; texts are escaped.")
        // The analysis is deterministic, so the text and the options make it again: the
        // pickle holds no more than the text.
        .def(py::pickle(
            [](const CAnalysisView& self) {
                const CAnalysisState& state = *self.State();
                // The restoring function reads these items by index, so their order is the pickle
                // format: text, positions, units, segmented. New items can only be added at the
                // end if older pickles are to load.
                py::tuple saved = py::make_tuple(state.Text(), state.KeepsPositions(),
                                                 state.Utf16Units() ? "utf16" : "codepoints",
                                                 state.MadeSegmented());
                // The form the text is in, when it was normalised: its name after the four; then
                // what was counted, when not the keywords.
                const bool tokens = state.Tokens() != TokenUnit::Keyword;
                // The length tells which items follow. Defaults save four items, a normalised text
                // counted by keywords saves five, and anything counted by words or compounds saves
                // six.
                if (state.Form() == Normalization::None && !tokens) return saved;
                // Fills the fifth place when the text was not normalised but the token unit has to
                // be stored in the sixth. ParseNormalization has to accept this name, or such a
                // pickle would not load.
                std::string form = "none";
                // Finds the name of the form by parsing each known name and comparing the result,
                // so no second table from form to name has to be kept in step.
                for (const std::string_view name : NormalizationNames()) {
                    if (ParseNormalization(name) == state.Form()) form = std::string(name);
                }
                // A Python tuple cannot grow, so the sum is a new tuple: four items and one make
                // five.
                saved = py::tuple(saved + py::make_tuple(form));
                // The form has been added by now, so this name lands at index 5, where the
                // restoring function looks for it. ParseTokenUnit has to read back what TokensName
                // writes.
                if (tokens) saved = py::tuple(saved + py::make_tuple(TokensName(state.Tokens())));
                return saved;
            },
            [](const py::tuple& state) {
                // The size is tested first, so that an empty tuple is refused here before its
                // first item is read. The remaining items are converted further down, by their
                // casts.
                if (state.size() < 4 || state.size() > 6 || !PyUnicode_Check(state[0].ptr())) {
                    throw py::value_error("not the state of a veldane.Analysis");
                }
                // A state of four items keeps this default. The optional becomes empty only when a
                // saved name is unknown, which the test below turns into a ValueError.
                std::optional<Normalization> form = Normalization::None;
                if (state.size() >= 5) form = ParseNormalization(state[4].cast<std::string>());
                std::optional<TokenUnit> tokens = TokenUnit::Keyword;
                if (state.size() == 6) tokens = ParseTokenUnit(state[5].cast<std::string>());
                // Tested before AnalyzeStr, so a state with an unknown name does not cost an
                // analysis first.
                if (!form || !tokens) throw py::value_error("not the state of a veldane.Analysis");
                // The text saved is in its normal form already.
                CAnalysisView analysed =
                    AnalyzeStr(state[0], state[1].cast<bool>(), state[2].cast<std::string>(),
                               state[3].cast<bool>(), Normalization::None, *tokens);
                // AnalyzeStr was told None to keep it from normalising again, so the real form is
                // put back here. Without it, looking up 'Debian' in a restored nfkc_cf analysis
                // would not be folded to 'debian', and pickling it again would lose the form.
                analysed.State()->SetForm(*form);
                return analysed;
            }));

    module.def(
        "analyze",
        [](py::handle text, bool positions, const std::string& units, bool segmented,
           const std::optional<std::string>& normalize, const std::string& tokens) {
            // Both names are turned into enum values before AnalyzeStr is entered, so a name
            // refused there stops the call before any analysis starts.
            return AnalyzeStr(text, positions, units, segmented, NormalizationFrom(normalize),
                              TokensFrom(tokens));
        },
        "text"_a, py::kw_only(), "positions"_a = true, "units"_a = "codepoints",
        "segmented"_a = true, "normalize"_a = py::none(), "tokens"_a = "keyword",
        R"(Lists the keywords of a text, as `veldane-cli analyze` does.

text: a str; lone surrogates are taken as they are (one UTF-16 code unit each).
positions: keep where each keyword occurs (Keyword.positions); False counts only, which
    is faster and takes less memory.
units: 'codepoints': positions are indices into text, so that text[p:] begins with the
    keyword; 'utf16': positions count UTF-16 code units, as the engine and veldane-cli do.
segmented: make the segmented text (Analysis.segmented).
normalize: None analyses text as it is; 'nfkc' its NFKC form; 'nfkc_cf' NFKC with case
    folding (ICU's nfkc_cf: Debian and debian become one keyword 'debian'). Analysis.text
    is then the normalised str, and positions and lengths refer to it.
tokens: 'keyword' lists the keywords; 'word' the words instead (the runs of kanji, of
    katakana, of letters and of digits, a letter run with the digits right after it, as
    `veldane-cli --tokens word` cuts them); 'compound' the compounds (touching words that hold
    a kanji or katakana word, and each word outside them). Words of one character and digits
    count too. The segmented text stays the keywords' one.

An Analysis pickles: it is analysed again from its text when unpickled, with the same
keywords, positions and segmented text.

The engine runs without the GIL, so threads analyse texts in parallel. TypeError when text
is not a str (bytes must be decoded first), ValueError for an unknown unit or tokens or a text of
2**31 UTF-16 code units or more, MemoryError when the memory the system can still give is
too small to analyse it.)");

    module.def(
        "kwic",
        [](py::handle source, py::handle keyword, std::size_t width, bool substring) {
            // True for an Analysis too, as it derives from KeywordView. Only the state is used,
            // not the rows of the view: a keyword that a filter removed is still found, and
            // sorting does not change the order of the lines.
            if (py::isinstance<CKeywordView>(source)) {
                return ContextLines(*source.cast<const CKeywordView&>().State(), keyword, width,
                                    substring);
            }
            // Positions are kept because ContextLines needs them unless substring is set, and the
            // segmented text is left out as nothing here reads it. The text is analysed again at
            // each call, so for several keywords of one text it is cheaper to pass an Analysis.
            // The local variable keeps the state alive until the list is made.
            CAnalysisView analysed = AnalyzeStr(source, true, "codepoints", false);
            return ContextLines(*analysed.State(), keyword, width, substring);
        },
        "source"_a, "keyword"_a, "width"_a = 30, py::kw_only(), "substring"_a = false,
        R"(The keyword in context: each occurrence with the text around it, in text order.

source: an Analysis (or a view of one) made with positions, or a str to analyse.
keyword: a keyword's text, or a Keyword.
width: the context on each side, in UTF-16 code units.
substring: False lists the occurrences of the keyword record of that text; True every
    occurrence of the text wherever it stands (inside compounds, across keywords), as
    `veldane-cli kwic --substring` does; occurrences may overlap. An Analysis without
    positions will do then.

Returns a list of KwicLine (left, keyword, right, position, line, column), as
`veldane-cli kwic` prints them: up to `width` units before and after the keyword, cut at
the ends of the text and never inside a surrogate pair, line breaks and tabs as spaces;
the position in the analysis's units. Empty when the text has no such keyword. ValueError
for an Analysis made without positions.)");

    // An argument that does not fit 32 bits is refused by pybind11 with a TypeError before the
    // lambda runs.
    module.def(
        "kind_name", [](std::int32_t kind) { return KindNameObject(kind); }, "kind"_a,
        "The display name of a keyword kind, such as '複合語' for 11; '' for kinds without one.");

    // Bound after the view classes: pybind11 writes the type names into a signature when the
    // function is defined, and a class not yet registered would appear there under its C++ name.
    BindFileReading(module);
    BindCorpus(module);
}
