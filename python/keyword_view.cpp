// SPDX-License-Identifier: GPL-3.0-or-later

#include "python/keyword_view.h"

#include <pybind11/numpy.h>

#include <algorithm>
#include <array>
#include <limits>
#include <tuple>

#include "app/query/keyword_filter.h"
#include "app/query/query_names.h"
#include "app/statistics/kwic_runner.h"
#include "python/html_table.h"
#include "python/read_errors.h"
#include "report/kind_names.h"

namespace py = pybind11;

namespace veldane {

namespace {

// The struct sequence types; they live as long as the process, like the module.
PyTypeObject* keywordType = nullptr;
// Null until RegisterKeywordTypes has run. MakeCorpusKeyword creates its records from it, so
// registration has to come first.
PyTypeObject* corpusKeywordType = nullptr;
PyTypeObject* kwicLineType = nullptr;

// The order here fixes the slot numbers: MakeKeywords fills slots 0 to 5 by index, and TextOf and
// ContextLines read the text from slot 0. Moving a field means changing those places too. The null
// entry ends the array.
PyStructSequence_Field keywordFields[] = {
    {"text", "the keyword's text"},
    {"kind",
     "the number of its character class (5 half-width letters, 7 full-width letters, "
     "9 katakana, 10 kanji, 11 compound, 0 and 1 for runs of brackets and punctuation)"},
    {"kind_name", "the kind's display name, such as '複合語'; empty for punctuation"},
    {"length", "its length in UTF-16 code units, as the filters count it"},
    {"frequency", "how often it occurs"},
    {"positions",
     "where it occurs, in text order: indices into the analysed str (code points), "
     "or UTF-16 code units with units='utf16'; empty without positions"},
    {nullptr, nullptr},
};

// The 6 is how many fields the tuple shows by index and in its length. It has to grow with the
// field array, since a field beyond it could be reached by name only.
PyStructSequence_Desc keywordDesc = {
    "veldane.Keyword",
    "A distinct keyword of an analysis, a read-only named tuple:\n"
    "(text, kind, kind_name, length, frequency, positions).",
    keywordFields,
    6,
};

// MakeCorpusKeyword fills these slots by index. Slots 0 to 4 match those of Keyword; slot 5 holds
// a document count instead of the positions.
PyStructSequence_Field corpusKeywordFields[] = {
    {"text", "the keyword's text"},
    {"kind", "the number of its character class in the first document that has it"},
    {"kind_name", "the kind's display name; empty for punctuation"},
    {"length", "its length in UTF-16 code units"},
    {"frequency", "how often it occurs in all documents together"},
    {"documents", "the number of documents in which it occurs"},
    {nullptr, nullptr},
};

PyStructSequence_Desc corpusKeywordDesc = {
    "veldane.CorpusKeyword",
    "A distinct keyword of several documents merged, a read-only named tuple:\n"
    "(text, kind, kind_name, length, frequency, documents).",
    corpusKeywordFields,
    6,
};

// ContextLines fills these slots by index, in this order.
PyStructSequence_Field kwicLineFields[] = {
    {"left", "up to `width` code units of text before the keyword"},
    {"keyword", "the keyword as it stands in the text"},
    {"right", "up to `width` code units of text after it"},
    {"position", "where it occurs, in the analysis's units (as Keyword.positions)"},
    {"line", "its line, from 1 (a line ends at LF, CR LF or a lone CR)"},
    {"column", "its column, from 1, in characters"},
    {nullptr, nullptr},
};

PyStructSequence_Desc kwicLineDesc = {
    "veldane.KwicLine",
    "An occurrence of a keyword in context, a read-only named tuple:\n"
    "(left, keyword, right, position, line, column). Line breaks and tabs of the context show\n"
    "as spaces.",
    kwicLineFields,
    6,
};

// Kinds with a name are small numbers; others share the empty name.
constexpr std::int32_t kNamedKinds = 16;
// Holds one reference to each name for the life of the process, so records share the str objects.
// Slots 0 to 15 belong to the kinds of those numbers; slot 16 serves every other number.
std::array<PyObject*, kNamedKinds + 1> kindNames{};

// Returns a new reference, made to be passed straight to a SET_ITEM macro, which takes it over.
// Throwing on failure keeps a null out of the record.
PyObject* NewLong(std::int64_t value)
{
    PyObject* object = PyLong_FromLongLong(value);
    if (object == nullptr) throw py::error_already_set();
    return object;
}

// A length or frequency limit of a filter as the query's 32-bit value.
std::optional<std::int32_t> Limit(const std::optional<std::int64_t>& value, const char* name)
{
    // No value means no limit, which differs from a limit of 0.
    if (!value) return std::nullopt;
    // Checked before the cast below, which would change a larger value: 2147483648 would come out
    // negative.
    if (*value < 0 || *value > std::numeric_limits<std::int32_t>::max()) {
        throw py::value_error(std::string(name) + " must be between 0 and 2147483647");
    }
    return static_cast<std::int32_t>(*value);
}

// Turns the match= argument into its enum value; an unknown name becomes a ValueError that lists
// the accepted ones.
MatchMode MatchModeOf(const std::string& match)
{
    const std::optional<MatchMode> mode = veldane::ParseMatchMode(match);
    if (!mode) {
        throw py::value_error("match must be " + ChoiceList(MatchModeNames(), "'") + ", not '" +
                              match + "'");
    }
    return *mode;
}

// The kinds as the query's bit set: one kind or an iterable of them, each a number or a name as
// ParseKindName reads it.
std::uint32_t KindBits(py::handle kinds)
{
    // A single kind is wrapped in a one-element tuple and goes through the same loop. Without this
    // 'kanji' would be iterated as the letters 'k', 'a' and so on, and an int could not be
    // iterated. The tuple is neither str nor int, so the call recurses only once.
    if (PyUnicode_Check(kinds.ptr()) || PyLong_Check(kinds.ptr())) {
        return KindBits(py::make_tuple(kinds));
    }
    std::uint32_t bits = 0;
    for (py::handle kind : kinds) {
        // str() brings numbers and names to one form: 10 becomes "10", which the parser reads as
        // it reads a name.
        const std::string name = py::str(kind).cast<std::string>();
        const std::optional<CharClass> parsed = ParseKindName(name);
        if (!parsed) {
            throw py::value_error("unknown kind '" + name +
                                  "': use a number 0 to 11, an English name such as 'kanji' "
                                  "or a display name such as '漢字'");
        }
        // Each kind sets the bit of its number, so order and repeats make no difference. Kinds 10
        // and 11 give 1024 | 2048 = 3072.
        bits |= std::uint32_t{1} << KindNumber(*parsed);
    }
    // Only an empty iterable gets here without a bit, since an unknown kind has already thrown.
    if (bits == 0) throw py::value_error("kinds must name at least one kind");
    return bits;
}

}  // namespace

// Has to run before a record or kind name is asked for, because it fills the type pointers and the
// name table that the functions below use unchecked.
void RegisterKeywordTypes(py::module_& module)
{
    keywordType = PyStructSequence_NewType(&keywordDesc);
    corpusKeywordType = PyStructSequence_NewType(&corpusKeywordDesc);
    kwicLineType = PyStructSequence_NewType(&kwicLineDesc);
    if (keywordType == nullptr || corpusKeywordType == nullptr || kwicLineType == nullptr) {
        throw py::error_already_set();
    }
    // add_object takes a reference of its own for the module, so the static pointer keeps the one
    // from creation and stays valid even if the module's attribute is deleted.
    module.add_object("Keyword", py::handle(reinterpret_cast<PyObject*>(keywordType)));
    module.add_object("CorpusKeyword", py::handle(reinterpret_cast<PyObject*>(corpusKeywordType)));
    module.add_object("KwicLine", py::handle(reinterpret_cast<PyObject*>(kwicLineType)));
    // Runs up to and including kNamedKinds, because the last slot is the shared one for numbers
    // outside the named range.
    for (std::int32_t kind = 0; kind <= kNamedKinds; ++kind) {
        kindNames[kind] = StrFromUtf16(KindDisplayName(kind)).release().ptr();
    }
}

// Kinds 0 to 15 have their own slot; a negative number or one from 16 up, such as 20, gets slot
// 16. The caller receives a new reference, so releasing it into a record leaves the table's own
// reference alone.
py::object KindNameObject(std::int32_t kind)
{
    if (kind >= 0 && kind < kNamedKinds) return py::reinterpret_borrow<py::object>(kindNames[kind]);
    return py::reinterpret_borrow<py::object>(kindNames[kNamedKinds]);
}

// Builds one record for merged documents. `text` comes by value because its reference is released
// into slot 0.
py::object MakeCorpusKeyword(py::object text, std::int32_t kind, std::size_t length,
                             std::int64_t frequency, std::int64_t documents)
{
    // Owned by a py::object from the start, so a throw from NewLong below frees the half-filled
    // record.
    py::object record = py::reinterpret_steal<py::object>(PyStructSequence_New(corpusKeywordType));
    if (!record) throw py::error_already_set();
    PyStructSequence_SET_ITEM(record.ptr(), 0, text.release().ptr());
    PyStructSequence_SET_ITEM(record.ptr(), 1, NewLong(kind));
    PyStructSequence_SET_ITEM(record.ptr(), 2, KindNameObject(kind).release().ptr());
    PyStructSequence_SET_ITEM(record.ptr(), 3, NewLong(static_cast<std::int64_t>(length)));
    PyStructSequence_SET_ITEM(record.ptr(), 4, NewLong(frequency));
    PyStructSequence_SET_ITEM(record.ptr(), 5, NewLong(documents));
    return record;
}

// Makes the records for all rows at once, including every position, which is why the other methods
// avoid it where they need only a text or a count.
void CAnalysisState::MakeKeywords()
{
    const std::vector<CKeywordCount>& counts = m_analysis.Counts();
    // Null when no positions are kept; each record then gets an empty list. Otherwise `records` is
    // indexed by the same row as `counts`, so the two vectors have to run in parallel.
    const std::vector<CKeyword>* records = m_keepPositions ? &m_analysis.Keywords() : nullptr;
    py::list keywords(counts.size());
    for (std::size_t row = 0; row < counts.size(); ++row) {
        const CKeywordCount& count = counts[row];
        PyObject* record = PyStructSequence_New(keywordType);
        if (record == nullptr) throw py::error_already_set();
        // The list owns the record from here, so that an exception below frees it.
        PyList_SET_ITEM(keywords.ptr(), static_cast<Py_ssize_t>(row), record);
        const std::int32_t kind = KindNumber(count.kind);
        PyStructSequence_SET_ITEM(record, 0, StrFromUtf16(count.text).release().ptr());
        PyStructSequence_SET_ITEM(record, 1, NewLong(kind));
        PyStructSequence_SET_ITEM(record, 2, KindNameObject(kind).release().ptr());
        PyStructSequence_SET_ITEM(record, 3, NewLong(static_cast<std::int64_t>(count.text.size())));
        PyStructSequence_SET_ITEM(record, 4, NewLong(count.frequency));
        const std::size_t occurrences = records ? (*records)[row].GetOccurrences().size() : 0;
        PyObject* positions = PyList_New(static_cast<Py_ssize_t>(occurrences));
        if (positions == nullptr) throw py::error_already_set();
        // Handed to the record before it is filled, so that a throw from NewLong in the loop frees
        // the list along with everything else.
        PyStructSequence_SET_ITEM(record, 5, positions);
        for (std::size_t i = 0; i < occurrences; ++i) {
            // Occurrences are stored in UTF-16 code units, while Python counts code points by
            // default. A keyword right after one leading emoji that takes a surrogate pair is at
            // unit 2 but at index 1 of the str.
            const std::int32_t unit = (*records)[row].GetOccurrences()[i].position;
            PyList_SET_ITEM(positions, static_cast<Py_ssize_t>(i),
                            NewLong(static_cast<std::int64_t>(PythonPosition(unit))));
        }
    }
    // Stored only after every record is complete. If the loop throws, the flag stays false and the
    // next call starts again from nothing.
    m_keywords = std::move(keywords);
    m_keywordsMade = true;
}

py::object CAnalysisState::Keyword(std::size_t row)
{
    // The first request for any row makes them all; later ones return the same record objects.
    if (!m_keywordsMade) MakeKeywords();
    return m_keywords[row];
}

py::object CAnalysisState::TextOf(std::size_t row)
{
    // Reuses the str of the finished record if there is one. Otherwise it makes just this text,
    // without setting off MakeKeywords.
    if (m_keywordsMade) {
        return py::reinterpret_borrow<py::object>(
            PyStructSequence_GET_ITEM(m_keywords[row].ptr(), 0));
    }
    return StrFromUtf16(m_analysis.Counts()[row].text);
}

py::object CAnalysisState::Segmented()
{
    // An empty object means not made yet. The str is made at the first call and handed out again
    // after that.
    if (!m_segmented) m_segmented = StrFromUtf16(m_analysis.SegmentedText());
    return m_segmented;
}

// Turns the Python-side filter into a query and throws ValueError for a bad match mode, limit or
// kind. It leaves the sort fields as a new query has them; SortBy sets those.
CKeywordQuery MakeKeywordQuery(const CViewFilter& filter)
{
    CKeywordQuery query;
    query.search = filter.search;
    query.match = MatchModeOf(filter.match);
    query.minLength = Limit(filter.minLength, "min_length");
    query.maxLength = Limit(filter.maxLength, "max_length");
    query.minFrequency = Limit(filter.minFrequency, "min_frequency");
    query.maxFrequency = Limit(filter.maxFrequency, "max_frequency");
    // Both a null object and Python's None mean that the kinds are not restricted. The null test
    // comes first so that is_none is asked only of a real object.
    if (filter.kinds && !filter.kinds.is_none()) query.kinds = KindBits(filter.kinds);
    return query;
}

// Returns the key with its direction: the one given, or the key's own default if `ascending` is
// empty. `documents` says whether the caller's rows have a document count to sort by; without it
// that key is refused like an unknown name.
std::pair<KeywordSortKey, bool> ParseSortKey(const std::string& key, std::optional<bool> ascending,
                                             bool documents)
{
    const std::optional<KeywordSortKey> sort = ParseKeywordSortKey(key);
    if (sort && (documents || *sort != KeywordSortKey::Documents))
        return {*sort, ascending.value_or(DefaultAscending(*sort))};
    // Documents, the last key, is named only where it sorts.
    const std::span<const std::string_view> names = KeywordSortKeyNames();
    std::string message = "key must be ";
    // Joins all names but the last, with a comma before each except the first. For names a, b and
    // c this gives 'a', 'b', and the line after the loop adds or 'c' only if `documents` is set.
    for (std::size_t i = 0; i + 1 < names.size(); ++i)
        message += (i > 0 ? ", '" : "'") + std::string(names[i]) + "'";
    if (documents) message += " or '" + std::string(names.back()) + "'";
    throw py::value_error(message + ", not '" + key + "'");
}

py::list CKeywordView::Keywords() const
{
    const std::size_t size = Size();
    py::list keywords(size);
    for (std::size_t row = 0; row < size; ++row) {
        // ListRow turns a row of this view into a row of the analysis, which is what the state
        // takes. The list is new with each call, but the records in it are shared with the state.
        PyList_SET_ITEM(keywords.ptr(), static_cast<Py_ssize_t>(row),
                        m_state->Keyword(ListRow(row)).release().ptr());
    }
    return keywords;
}

py::object CKeywordView::Item(py::handle index) const
{
    // A slice is taken by Python from a full list, which handles steps and bounds. The result is
    // therefore a list and not another view.
    if (PySlice_Check(index.ptr())) return Keywords()[index];
    const auto size = static_cast<py::ssize_t>(Size());
    py::ssize_t row = index.cast<py::ssize_t>();
    // Negative indices count from the end: with 5 rows, -1 becomes 4, while -6 becomes -1 and is
    // refused by the next check.
    if (row < 0) row += size;
    if (row < 0 || row >= size) throw py::index_error("keyword index out of range");
    return m_state->Keyword(ListRow(static_cast<std::size_t>(row)));
}

py::str CKeywordView::ReprHtml(const std::string& name) const
{
    // Only the rows shown are made, not a Keyword with its positions for every keyword.
    const std::size_t size = Size();
    const std::vector<CKeywordCount>& counts = m_state->Analysis().Counts();
    std::vector<py::object> shown;
    for (std::size_t row = 0; row < std::min(size, kHtmlRows); ++row) {
        const std::size_t listRow = ListRow(row);
        const CKeywordCount& count = counts[listRow];
        // The items have to stand in the order of the headers passed to HtmlTable below.
        shown.push_back(py::make_tuple(m_state->TextOf(listRow),
                                       KindNameObject(KindNumber(count.kind)), count.text.size(),
                                       count.frequency));
    }
    // `size` is passed as the total, so the table can tell how many rows it leaves out: with 25
    // keywords it shows 10 and reports 15.
    return HtmlTable(name + " of " + std::to_string(size) + " keywords",
                     {"text", "kind_name", "length", "frequency"}, shown, size);
}

py::object CKeywordView::ToPandas() const
{
    // Imported at the call, so pandas is needed only by those who use this method; if it is
    // missing, the import error is raised from here.
    py::object pandas = py::module_::import("pandas");
    const std::size_t size = Size();
    const std::vector<CKeywordCount>& counts = m_state->Analysis().Counts();
    // Maps a view row to its count, so the columns follow the order and selection of the view.
    auto count = [&](std::size_t row) -> const CKeywordCount& { return counts[ListRow(row)]; };
    py::dict columns;
    // Goes through TextOf, so no Keyword records are made for the frame. The order in which the
    // dict is filled is the order of the columns.
    columns["text"] =
        ObjectColumn(size, [&](std::size_t row) { return m_state->TextOf(ListRow(row)); });
    columns["kind"] =
        Int64Column(size, [&](std::size_t row) { return KindNumber(count(row).kind); });
    columns["kind_name"] = ObjectColumn(
        size, [&](std::size_t row) { return KindNameObject(KindNumber(count(row).kind)); });
    columns["length"] = Int64Column(
        size, [&](std::size_t row) { return static_cast<std::int64_t>(count(row).text.size()); });
    columns["frequency"] = Int64Column(size, [&](std::size_t row) { return count(row).frequency; });
    return pandas.attr("DataFrame")(columns);
}

// Runs a query over the rows this view shows and returns a new view on the same shared state; this
// view stays as it is.
CKeywordView CKeywordView::Select(const CKeywordQuery& query) const
{
    const std::vector<CKeywordCount>& counts = m_state->Analysis().Counts();
    // Without a row list the view shows the whole analysis, so the selected indices are already
    // rows of the analysis.
    if (!m_rows) return CKeywordView(m_state, SelectKeywords(counts, query));
    std::vector<CKeywordCount> shown;
    shown.reserve(m_rows->size());
    // SelectKeywords works on a vector of counts, so the shown rows are copied out in view order.
    for (const std::uint32_t row : *m_rows) shown.push_back(counts[row]);
    std::vector<std::uint32_t> rows = SelectKeywords(shown, query);
    // The indices refer to the copy and have to be mapped back. With m_rows {4, 7, 9}, a result of
    // {2, 0} becomes {9, 4}.
    for (std::uint32_t& row : rows) row = (*m_rows)[row];
    return CKeywordView(m_state, std::move(rows));
}

CKeywordView CKeywordView::Filter(const CViewFilter& filter) const
{
    return Select(MakeKeywordQuery(filter));
}

CKeywordView CKeywordView::SortBy(const std::string& key, std::optional<bool> ascending) const
{
    CKeywordQuery query;
    // A single analysis has no document counts, hence the false: the Documents key is a ValueError
    // here.
    std::tie(query.sort, query.ascending) = ParseSortKey(key, ascending, false);
    return Select(query);
}

// Analyses one str and returns a view on a new state. Arguments are checked and Python objects
// made with the GIL held; normalizing, indexing and analysing run without it.
CAnalysisView AnalyzeStr(py::handle given, bool positions, const std::string& units, bool segmented,
                         Normalization normalization, TokenUnit tokens)
{
    RequireStr(given, "text");
    py::object text = py::reinterpret_borrow<py::object>(given);
    if (normalization != Normalization::None) {
        std::u16string normal = Utf16FromObject(given, "text");
        bool normalized = false;
        {
            py::gil_scoped_release release;
            normalized = NormalizeOneText(normal, normalization);
        }
        // Thrown only after the block above has taken the GIL back, since a Python exception is
        // made here.
        if (!normalized) {
            throw py::value_error(
                "text too long: its normal form has 2147483648 UTF-16 code "
                "units or more");
        }
        // From here on the normal form is the analysed text, so positions index into it and not
        // into the str the caller gave.
        text = StrFromUtf16(normal);
    }
    if (units != "codepoints" && units != "utf16") {
        throw py::value_error("units must be 'codepoints' or 'utf16', not '" + units + "'");
    }
    const bool utf16Units = units == "utf16";
    auto state = std::make_shared<CAnalysisState>(text, positions, utf16Units, segmented);
    // Form and token unit are kept with the state; ContextLines later passes the form on with the
    // keyword it searches for.
    state->SetForm(normalization);
    state->SetTokens(tokens);
    // Taken while the GIL is held. `text` keeps the str alive, and a str does not change, so its
    // characters can be read in the block below.
    const CStrStorage storage = StorageOfStr(text.ptr());
    {
        py::gil_scoped_release release;
        const std::size_t length = Utf16Length(storage);
        // Comes before the index and the UTF-16 copy, so a text that is refused costs neither.
        CheckAnalysable(length);
        // The code point index is needed only to translate positions; with units='utf16' or
        // without positions it is not built.
        if (positions && !utf16Units) state->Index() = CCodePointIndex::Of(storage, length);
        const CAnalysisOptions options{
            .tokens = tokens, .keepOccurrences = positions, .makeSegmentedText = segmented};
        state->Analysis() = AnalyzeOneText(Utf16FromStr(storage, length), options);
    }
    return CAnalysisView(std::move(state));
}

// Finds the occurrences of a keyword, or of a substring, and makes one KwicLine for each. The
// search runs without the GIL on C++ data, and the records are made afterwards.
py::list ContextLines(CAnalysisState& state, py::handle keyword, std::size_t width, bool substring)
{
    // A keyword search needs the stored occurrences; a substring search is let through without
    // them.
    if (!state.KeepsPositions() && !substring) {
        throw py::value_error("kwic needs an analysis made with positions=True");
    }
    py::handle text = keyword;
    // A Keyword record may be given in place of a str; its text is in slot 0. The handle is only
    // borrowed, which suffices because the caller's record keeps the text alive.
    if (PyObject_TypeCheck(keyword.ptr(), keywordType)) {
        text = PyStructSequence_GET_ITEM(keyword.ptr(), 0);
    }
    // Copied into a C++ string now, because the Python object must not be read once the GIL is
    // released.
    std::u16string wanted = Utf16FromObject(text, "keyword");
    std::vector<CKwicOccurrence> occurrences;
    {
        py::gil_scoped_release release;
        occurrences = FindInAnalysis(state.Analysis(), wanted, state.Form(), substring, width);
    }
    py::list lines(occurrences.size());
    for (std::size_t i = 0; i < occurrences.size(); ++i) {
        const CKwicOccurrence& occurrence = occurrences[i];
        PyObject* line = PyStructSequence_New(kwicLineType);
        if (line == nullptr) throw py::error_already_set();
        // The list owns the record before its slots are filled, so a throw further down frees
        // both.
        PyList_SET_ITEM(lines.ptr(), static_cast<Py_ssize_t>(i), line);
        PyStructSequence_SET_ITEM(line, 0, StrFromUtf16(occurrence.context.left).release().ptr());
        PyStructSequence_SET_ITEM(line, 1, StrFromUtf16(occurrence.context.match).release().ptr());
        PyStructSequence_SET_ITEM(line, 2, StrFromUtf16(occurrence.context.right).release().ptr());
        // Converted by the same function as Keyword.positions, so the two can be compared
        // directly. Line and column are passed on as the search gives them.
        PyStructSequence_SET_ITEM(
            line, 3, NewLong(static_cast<std::int64_t>(state.PythonPosition(occurrence.position))));
        PyStructSequence_SET_ITEM(line, 4, NewLong(static_cast<std::int64_t>(occurrence.line)));
        PyStructSequence_SET_ITEM(line, 5, NewLong(static_cast<std::int64_t>(occurrence.column)));
    }
    return lines;
}

}  // namespace veldane
