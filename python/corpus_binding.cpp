// SPDX-License-Identifier: GPL-3.0-or-later

#include "python/corpus_binding.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/corpus/corpus.h"
#include "app/corpus/corpus_counts.h"
#include "app/corpus/corpus_rows.h"
#include "app/corpus/corpus_run.h"
#include "app/corpus/documents.h"
#include "app/corpus/frequency_list.h"
#include "app/query/query_names.h"
#include "app/statistics/analyze_runner.h"
#include "app/statistics/collocates_runner.h"
#include "app/statistics/corpus_sizes.h"
#include "app/statistics/crosstab_runner.h"
#include "app/statistics/dispersion.h"
#include "app/statistics/keyness.h"
#include "app/statistics/keyness_runner.h"
#include "app/statistics/multivariate_runner.h"
#include "app/statistics/network_runner.h"
#include "app/statistics/ngrams_runner.h"
#include "app/statistics/term_tables.h"
#include "app/statistics/terms_runner.h"
#include "base/large_buffer.h"
#include "python/file_reading.h"
#include "python/html_table.h"
#include "python/keyword_view.h"
#include "python/read_errors.h"
#include "python/str_conversion.h"
#include "report/kind_names.h"

namespace py = pybind11;
using namespace pybind11::literals;

namespace veldane {

namespace {

// A float64 array of `size` values, `value(i)` the i-th.
template <typename Value>
py::array_t<double> Float64Column(std::size_t size, Value value)
{
    // The array is made without initial values; the loop below writes each place once, so `value`
    // must give a number for every i below `size`. Both the allocation and the callbacks run with
    // the GIL held.
    py::array_t<double> column(static_cast<py::ssize_t>(size));
    double* out = column.mutable_data();
    for (std::size_t i = 0; i < size; ++i) out[i] = value(i);
    return column;
}

// A number of CCorpusSizes, None when it is not known.
py::object SizeObject(const std::optional<std::int64_t>& number)
{
    // The test is on the optional, not on the number, so a known 0 stays the int 0 and only an
    // unset value becomes None. Both branches of the conditional need the common type py::object,
    // which is why the int is wrapped.
    return number ? py::object(py::int_(*number)) : py::none();
}

// The dict has the same three keys whatever is known: `tokens` is a plain number in CCorpusSizes,
// while `types` and `documents` may be unset and then show as None. Callers can thus index the
// keys without testing for them first.
py::dict CorpusSizesDict(const CCorpusSizes& sizes)
{
    py::dict dict;
    dict["tokens"] = sizes.tokens;
    dict["types"] = SizeObject(sizes.types);
    dict["documents"] = SizeObject(sizes.documents);
    return dict;
}

// The sizes of a statistic as the JSON of veldane-cli holds them: {"corpus": {"tokens",
// "types", "documents"}, "N": N}, or "target" and "reference" in place of "corpus".
py::dict SizesDict(const CStatisticSizes& sizes)
{
    py::dict dict;
    // Whether a reference is present decides the shape of the dict: one corpus gives the key
    // "corpus", two give "target" and "reference", and never a mixture. Code that reads
    // attrs["sizes"] must therefore look for the right key, while "N" is there in both shapes.
    if (sizes.reference) {
        dict["target"] = CorpusSizesDict(sizes.corpus);
        dict["reference"] = CorpusSizesDict(*sizes.reference);
    } else {
        dict["corpus"] = CorpusSizesDict(sizes.corpus);
    }
    dict["N"] = sizes.N();
    return dict;
}

// `frame` with attrs["sizes"] set to the sizes.
py::object WithSizes(py::object frame, const CStatisticSizes& sizes)
{
    // The frame is changed in place: the parameter is another handle to the same Python object,
    // not a copy of its data. It is returned so that a call can wrap the frame's construction in
    // one expression.
    frame.attr("attrs")["sizes"] = SizesDict(sizes);
    return frame;
}

// The rows of a runner's table in its order as a DataFrame, with the columns that veldane-cli
// writes of it: text, kind and kind_name, length, the count cells of its layout (frequency,
// documents), then the table's columns (a text column as str, a count as int64, a measure as
// float64), its sizes in attrs["sizes"] (SizesDict). With `keynessKinds` (keyness's rows,
// whose kinds a frequency list may not give), kind is pandas' Int64 with pandas.NA for an
// unknown kind and there is no kind_name.
py::object MeasureFrame(const CMeasureResult& result, bool keynessKinds = false)
{
    // pandas is imported at the call and not at the module's load, so the extension can be
    // imported without it; where it is missing, the ImportError is raised from here.
    py::object pandas = py::module_::import("pandas");
    const CMeasureTable& table = result.table;
    // Row i of the frame is table.rows[order[i]], and the frame is as long as `order`, not as the
    // table. With order {4, 0} the frame has two rows, the table's row 4 and then its row 0; a row
    // that `order` does not name is left out.
    const std::vector<std::uint32_t>& order = result.order;
    const std::size_t size = order.size();
    const auto row = [&](std::size_t i) -> const CKeywordRow& { return table.rows[order[i]]; };
    py::dict columns;
    // The leading text columns (such as a row's group) come first, as veldane-cli writes them.
    std::size_t leading = 0;
    // The loop stops at the first column that is not marked leading, so `leading` ends as the
    // number of leading columns. It serves below both as the column at which the other columns
    // begin and as the place where their texts begin in RowTexts. The leading columns are all read
    // as texts, so a numeric column must not be marked so.
    for (; leading < table.columns.size() && table.columns[leading].leading; ++leading) {
        // A Python dict keeps the order of insertion and pandas takes its columns in that order,
        // so the sequence of these assignments is the column order that users see. Moving one of
        // them moves the column.
        columns[table.columns[leading].name.c_str()] = ObjectColumn(
            size, [&](std::size_t i) { return StrFromUtf16(table.RowTexts(order[i])[leading]); });
    }
    columns["text"] = ObjectColumn(size, [&](std::size_t i) { return StrFromUtf16(row(i).text); });
    if (keynessKinds) {
        // A kind that the reference list does not give is missing (pandas.NA).
        columns["kind"] = pandas.attr("array")(ObjectColumn(size,
                                                            [&](std::size_t i) -> py::object {
                                                                // KindNumber gives a negative number for a kind that
                                                                // is not known, and that becomes the missing value.
                                                                // A plain int64 column has no place for a missing
                                                                // value, hence the Int64 extension array built from
                                                                // Python objects.
                                                                const std::int32_t kind =
                                                                    KindNumber(row(i).kind);
                                                                if (kind < 0)
                                                                    return pandas.attr("NA");
                                                                return py::int_(kind);
                                                            }),
                                               "dtype"_a = "Int64");
    } else {
        // This branch takes the kinds as they are, with no missing value, so a caller whose rows
        // may lack a kind has to pass `keynessKinds`.
        columns["kind"] = Int64Column(size, [&](std::size_t i) { return KindNumber(row(i).kind); });
        columns["kind_name"] = ObjectColumn(
            size, [&](std::size_t i) { return KindNameObject(KindNumber(row(i).kind)); });
    }
    // The length is the size of the UTF-16 string, in code units: a character outside the Basic
    // Multilingual Plane, stored as a surrogate pair, counts as 2.
    columns["length"] = Int64Column(
        size, [&](std::size_t i) { return static_cast<std::int64_t>(row(i).text.size()); });
    // The layout, not the rows, decides whether the frame has the count columns: the rows have a
    // frequency and a documents field in either case, but a column is made only where the table's
    // layout shows it.
    if (result.layout.frequency)
        columns["frequency"] = Int64Column(size, [&](std::size_t i) { return row(i).frequency; });
    if (result.layout.documents)
        columns["documents"] = Int64Column(size, [&](std::size_t i) { return row(i).documents; });
    // `text` counts text columns apart from `c`, because RowTexts holds texts only and has no
    // places for numbers. With the columns group (leading), count, units (text), score, the loop
    // starts at c = 1 and text = 1; units is reached at c = 2 but is still RowTexts entry 1.
    std::size_t text = leading;
    for (std::size_t c = leading; c < table.columns.size(); ++c) {
        const CMeasureColumn& column = table.columns[c];
        if (column.text) {
            columns[column.name.c_str()] = ObjectColumn(
                size, [&](std::size_t i) { return StrFromUtf16(table.RowTexts(order[i])[text]); });
            // The lambda above reads `text` by reference, so the step to the next text column has
            // to come after the column has been built.
            ++text;
        } else if (column.integer) {
            // Counts are read through the same Value as measures and cast to int64 here, so that
            // pandas shows 12 and not 12.0 for them.
            columns[column.name.c_str()] = Int64Column(size, [&](std::size_t i) {
                return static_cast<std::int64_t>(table.Value(order[i], c));
            });
        } else {
            columns[column.name.c_str()] =
                Float64Column(size, [&](std::size_t i) { return table.Value(order[i], c); });
        }
    }
    return WithSizes(pandas.attr("DataFrame")(columns), result.sizes);
}

// The files a corpus was read from and how (with the stop words that its statistics leave
// out), for a measure that reads them again.
struct CFilesRead {
    // `files` and `given` run in parallel: given[i] is the Python object from which files[i] was
    // made. A failed file is reported by its index, so an entry added to one list and not to the
    // other would make errors name the wrong path.
    std::vector<CCorpusFile> files;
    std::vector<py::object> given;  // the paths as given, for errors
    CReadingOptions reading;        // keepGoing off: a file that cannot be read again raises
};

// The value of a named choice (`parsed`), or ValueError naming the argument and its names.
template <typename Value>
Value NamedChoice(const std::optional<Value>& parsed, const char* argument,
                  const std::string& given, std::span<const std::string_view> names)
{
    // The value is already parsed when it comes in; this function adds the error. An unset
    // optional means that the parser did not know the name, and the message then lists the
    // accepted names and quotes the one given.
    if (!parsed)
        throw py::value_error(std::string(argument) + " must be " + ChoiceList(names, "'") +
                              ", not '" + given + "'");
    return *parsed;
}

// Raises the error of a run that failed: the first file that could not be read as read_text
// does (`given` holds the paths as given, by the files' places), anything else as ValueError.
template <typename Result>
[[noreturn]] void RaiseRunError(const CRunOutcome<Result>& outcome,
                                const std::vector<py::object>& given)
{
    // An input error with a recorded failure is raised as the error of that file, so Python sees
    // for instance a FileNotFoundError with the path it passed. `given` must be the list that
    // belongs to the files handed to the run, as failure.index points into it. The rest falls
    // through to ValueError with the run's message.
    if (outcome.error.kind == RunErrorKind::Input && !outcome.failures.empty()) {
        const CRunFailure& failure = outcome.failures.front();
        RaiseReadFailure(failure.read, given[failure.index]);
    }
    throw py::value_error(outcome.error.message);
}

// A Corpus as Python holds it: the corpus, and its CorpusKeyword records once asked for.
// A keyword of one file, in the order of the file's analysis.
struct CFileKeyword {
    // The text is an owned copy, since the analysis it comes from is only lent to the hook that
    // fills these rows.
    std::u16string text;
    CharClass kind = CharClass::Other;
    std::int64_t frequency = 0;
};

// The keywords of each file that analyze_files read, for Corpus.per_file.
struct CPerFileRows {
    // The two lists run in parallel: files[i] holds the keywords of the document named by
    // paths[i]. A file without keywords still has its entry, with an empty list.
    std::vector<py::object> paths;                 // the paths as given, of the files read
    std::vector<std::vector<CFileKeyword>> files;  // each one's keywords, in the same order
};

// The documents of a corpus with their variables and sizes, in the order they were counted.
struct CDocumentsRead {
    // `kept`, `tokens` and `types` run in parallel, with one entry per counted document, while
    // `set` may hold more documents than were counted. To get from counted document i to its label
    // and variables go through set->documents[kept[i]], but read its sizes directly at tokens[i]
    // and types[i].
    std::shared_ptr<const CDocumentSet> set;  // null: a corpus of no documents' variables
    std::vector<std::size_t> kept;            // the places in `set` of the documents counted
    std::vector<std::int64_t> tokens;         // per document counted
    std::vector<std::int64_t> types;
};

// A Corpus as Python holds it: the corpus, and its CorpusKeyword records once asked for; when
// analyze_files made it, the files that could not be read and each file's keywords.
class CPythonCorpus {
public:
    // What a Corpus can do later follows from the constructor used. One made from counts alone has
    // no source, texts, per-file rows or documents, so the methods that need those raise
    // ValueError, while indexing, to_pandas and terms work on the counts.
    CPythonCorpus() = default;
    explicit CPythonCorpus(CCorpus corpus) : m_corpus(std::move(corpus)) {}
    CPythonCorpus(CCorpus corpus, py::list failures, std::optional<CPerFileRows> perFile,
                  std::optional<CFilesRead> source = std::nullopt,
                  std::shared_ptr<const CStopWords> stopWords = nullptr)
        : m_corpus(std::move(corpus)),
          m_source(std::move(source)),
          m_stopWords(std::move(stopWords)),
          m_failures(std::move(failures)),
          m_perFile(std::move(perFile))
    {
    }
    // The common members go through the constructor above, and the documents are set in the body
    // because a delegating constructor cannot initialise members of its own.
    CPythonCorpus(CCorpus corpus, py::list failures, std::optional<CPerFileRows> perFile,
                  CFilesRead source, std::shared_ptr<const CStopWords> stopWords,
                  CDocumentsRead documents)
        : CPythonCorpus(std::move(corpus), std::move(failures), std::move(perFile),
                        std::move(source), std::move(stopWords))
    {
        m_documents = std::move(documents);
    }
    // The texts stay as Python str objects, and no file source is set: Source hands these texts to
    // a statistic, and FilesRead gives nullptr, so the statistics that need files refuse such a
    // corpus.
    CPythonCorpus(CCorpus corpus, py::list texts, TokenUnit tokens)
        : m_corpus(std::move(corpus)), m_texts(std::move(texts)), m_textTokens(tokens)
    {
    }

    // A new list of the (path, exception) pairs of the files left out.
    py::list Failures() const
    {
        // The slice over the full length is a new list, so a caller who changes it leaves
        // m_failures alone. PyList_GetSlice returns a new reference, which reinterpret_steal takes
        // over without adding another.
        return py::reinterpret_steal<py::list>(
            PyList_GetSlice(m_failures.ptr(), 0, PyList_GET_SIZE(m_failures.ptr())));
    }

    // The rows of every file, as `veldane-cli analyze --per-file` writes them.
    py::object PerFile() const
    {
        // The optional is unset when no per-file rows were kept, which differs from rows that are
        // kept but empty: the latter give a DataFrame with no rows.
        if (!m_perFile) {
            throw py::value_error(
                "this Corpus holds no per-file rows: they are kept by analyze_files(..., "
                "per_file=True), not by analyze_texts, merge_corpora or pickle");
        }
        py::object pandas = py::module_::import("pandas");
        // The paths were kept as given and may be str, bytes or path-like; os.fsdecode turns each
        // of them into a str, so the column has one type.
        py::object fsdecode = py::module_::import("os").attr("fsdecode");
        // The nested lists are flattened into pairs of file place and keyword, so that row i of
        // the frame can be found directly. Two files with 2 and 1 keywords give (0, a), (0, b),
        // (1, c). The pointers go into m_perFile, which must not change until the columns are
        // built.
        std::vector<std::pair<std::size_t, const CFileKeyword*>> rows;
        for (std::size_t file = 0; file < m_perFile->files.size(); ++file) {
            for (const CFileKeyword& keyword : m_perFile->files[file])
                rows.emplace_back(file, &keyword);
        }
        // Each path is decoded once per file and not once per row; the rows of a file then share
        // that one str.
        std::vector<py::object> paths;
        for (const py::object& path : m_perFile->paths) paths.push_back(fsdecode(path));
        const std::size_t size = rows.size();
        py::dict columns;
        columns["path"] = ObjectColumn(size, [&](std::size_t i) { return paths[rows[i].first]; });
        columns["text"] =
            ObjectColumn(size, [&](std::size_t i) { return StrFromUtf16(rows[i].second->text); });
        columns["kind"] =
            Int64Column(size, [&](std::size_t i) { return KindNumber(rows[i].second->kind); });
        columns["kind_name"] = ObjectColumn(
            size, [&](std::size_t i) { return KindNameObject(KindNumber(rows[i].second->kind)); });
        columns["length"] = Int64Column(size, [&](std::size_t i) {
            return static_cast<std::int64_t>(rows[i].second->text.size());
        });
        columns["frequency"] =
            Int64Column(size, [&](std::size_t i) { return rows[i].second->frequency; });
        return pandas.attr("DataFrame")(columns);
    }

    // The first rows as an HTML table, for notebooks.
    py::str ReprHtml()
    {
        // Only the rows shown are made, not a record for every keyword.
        const std::vector<CKeywordRow>& rows = m_corpus.Rows();
        std::vector<py::object> shown;
        // The loop ends at kHtmlRows or at the end of the rows, whichever comes first. The full
        // number of rows is still passed to HtmlTable as its last argument, next to the shortened
        // list.
        for (std::size_t i = 0; i < std::min(rows.size(), kHtmlRows); ++i) {
            const CKeywordRow& row = rows[i];
            // The order of the values in the tuple has to match the list of column names given to
            // HtmlTable below, as nothing else ties a value to its heading.
            shown.push_back(py::make_tuple(StrFromUtf16(row.text),
                                           KindNameObject(KindNumber(row.kind)), row.text.size(),
                                           row.frequency, row.documents));
        }
        return HtmlTable("veldane.Corpus of " + std::to_string(rows.size()) + " keywords in " +
                             std::to_string(Documents()) + " documents",
                         {"text", "kind_name", "length", "frequency", "documents"}, shown,
                         rows.size());
    }

    // The term scores of every keyword (RunTerms), by flr descending.
    py::object Terms(const std::string& lrCount)
    {
        // The name is checked before a request is built, so a wrong lr_count raises without any
        // work done.
        const std::optional<LrCount> count = ParseLrCount(lrCount);
        if (!count)
            throw py::value_error("lr_count must be 'token' or 'type', not '" + lrCount + "'");
        CTermsRequest request;
        // The request points to the counts and holds no source, so no document is read again; that
        // is why terms does not go through Run and also works on a merged or unpickled corpus. The
        // pointer must stay valid until RunTerms returns, which it does as the corpus is this
        // object.
        request.corpus = &m_corpus;
        request.reading = Reading();
        request.count = *count;
        IRunObserver observer;
        const CRunOutcome<CMeasureResult> outcome = RunTerms(request, observer);
        if (!outcome.Ok()) throw py::value_error(outcome.error.message);
        return MeasureFrame(*outcome.result);
    }

    // The collocates of `keyword` (RunCollocates over the documents read again, the keyword
    // normalised as they were), by log_dice descending.
    py::object Collocates(const std::u16string& keyword, std::size_t left, std::size_t right,
                          std::int64_t minCooccurrence)
    {
        CCollocatesRequest request;
        // Source converts the documents to C++ data here, while the GIL is still held; Run gives
        // it up for the whole of the runner's work, during which no Python object may be touched.
        request.source = Source();
        request.reading = Reading();
        request.node = keyword;
        request.left = left;
        request.right = right;
        request.minCooccurrence = minCooccurrence;
        // The rows of the whole corpus go along with the request, so the runner has the corpus's
        // frequencies at hand beside what it counts in the documents.
        request.rows = m_corpus.Rows();
        // Run throws for an outcome that is not Ok, so the result can be dereferenced after it
        // without a test of its own.
        CRunOutcome<CMeasureResult> outcome = Run(request, RunCollocates);
        return MeasureFrame(*outcome.result);
    }

    // The n-grams of `n` tokens of the unit `tokens`, `n` an int or a (min, max) tuple
    // (RunNgrams over the documents read again), by frequency descending.
    py::object Ngrams(py::handle n, const std::string& tokens)
    {
        // The lambda builds the exception and leaves the throw to its caller. It quotes the whole
        // argument `n` and not the part that failed, so a bad bound in (0, 3) is reported as (0,
        // 3).
        const auto refuse = [&n] {
            return py::value_error(
                "n must be an int from 1 to 10 or a (min, max) tuple with 1 <= min <= max <= 10, "
                "not " +
                py::repr(n).cast<std::string>());
        };
        const auto length = [&](py::handle value) {
            // bool is a subclass of int in Python, so True would pass PyLong_Check and count as 1;
            // the second test refuses it.
            if (!PyLong_Check(value.ptr()) || PyBool_Check(value.ptr())) throw refuse();
            int overflow = 0;
            // For an int too large for long long this call sets `overflow` and raises no Python
            // exception, so a huge number ends in the same ValueError as 0 or 11 and not in an
            // OverflowError.
            const long long number = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
            if (overflow != 0 || number < 1 || number > static_cast<long long>(kMaxNgramLength))
                throw refuse();
            return static_cast<std::size_t>(number);
        };
        CNgramsRequest request;
        // Only a tuple is taken as a range. (2, 4) gives minN 2 and maxN 4, (3, 3) is one length,
        // and (3, 2) is refused below. A list such as [2, 4] goes to the other branch, where it
        // fails as not being an int.
        if (PyTuple_Check(n.ptr())) {
            const py::tuple range = py::reinterpret_borrow<py::tuple>(n);
            if (range.size() != 2) throw refuse();
            request.minN = length(range[0]);
            request.maxN = length(range[1]);
            if (request.minN > request.maxN) throw refuse();
        } else {
            request.minN = request.maxN = length(n);
        }
        request.source = Source();
        request.reading = Reading();
        // This line must follow the assignment from Reading, which would otherwise put back the
        // unit with which the corpus was counted. The n-grams take the unit of this call's
        // argument instead.
        request.reading.tokens = TokensFrom(tokens);
        CRunOutcome<CMeasureResult> outcome = Run(request, RunNgrams);
        return MeasureFrame(*outcome.result);
    }

    // The correspondence analysis (RunCa) of the rows by the documents, as veldane-cli ca.
    py::object Ca(const std::optional<std::string>& groupBy, std::size_t rows,
                  const std::string& select, const std::string& by, const std::string& scaling,
                  std::size_t dimensions)
    {
        CCaRequest request;
        // None leaves request.groupBy as it was made, so the documents themselves are the columns.
        // An empty string is refused, as it would name no variable yet look like a choice.
        if (groupBy) {
            if (groupBy->empty()) throw py::value_error("group_by must name a variable");
            request.groupBy = *groupBy;
        }
        request.source = Source();
        request.reading = Reading();
        request.rows = rows;
        // The name arguments are parsed by NamedChoice, so an unknown name raises ValueError
        // before Run starts on the documents.
        request.select =
            NamedChoice(ParseCaRowChoice(select), "select", select, CaRowChoiceNames());
        request.cells = NamedChoice(ParseCaCells(by), "by", by, CaCellsNames());
        request.scaling =
            NamedChoice(ParseCaScaling(scaling), "scaling", scaling, CaScalingNames());
        // `dimensions` is unsigned and a negative int is already refused when pybind11 converts
        // the arguments, so 0 is the one value left to refuse here.
        if (dimensions < 1) throw py::value_error("dimensions must be at least 1");
        request.dimensions = dimensions;
        request.rowsOfCorpus = m_corpus.Rows();
        const CRunOutcome<CCaResult> outcome = Run(request, RunCa);
        const CCaResult& result = *outcome.result;
        const CCorrespondence& ca = result.analysis;
        const py::object frame = py::module_::import("pandas").attr("DataFrame");
        const std::size_t kept = ca.kept;
        py::dict inertia;
        // The inertia table has a row for each entry of ca.dimensions, while the coordinate
        // columns below are made for the first `kept` dimensions. The two numbers come from
        // different fields, so neither may stand in for the other.
        const std::size_t d = ca.dimensions.size();
        // Dimensions are numbered from 1 in the table, in step with the names dim1, dim2 and so on
        // of the coordinate columns.
        inertia["dimension"] = Int64Column(d, [](std::size_t i) { return i + 1; });
        inertia["singular_value"] =
            Float64Column(d, [&](std::size_t i) { return ca.dimensions[i].singularValue; });
        inertia["inertia"] =
            Float64Column(d, [&](std::size_t i) { return ca.dimensions[i].inertia; });
        inertia["percent"] =
            Float64Column(d, [&](std::size_t i) { return ca.dimensions[i].percent; });
        inertia["cumulative"] =
            Float64Column(d, [&](std::size_t i) { return ca.dimensions[i].cumulative; });
        py::dict rowColumns;
        const std::size_t r = result.rows.size();
        rowColumns["text"] =
            ObjectColumn(r, [&](std::size_t i) { return StrFromUtf16(result.rows[i].text); });
        rowColumns["kind"] = ObjectColumn(
            r, [&](std::size_t i) { return StrFromUtf16(KindDisplayName(result.rows[i].kind)); });
        rowColumns["frequency"] =
            Int64Column(r, [&](std::size_t i) { return result.rows[i].frequency; });
        // The masses, inertias and coordinates in `ca` have the same row order as result.rows, so
        // index i joins a keyword with its numbers. The same holds for the columns, with j over
        // result.columnNames.
        rowColumns["mass"] = Float64Column(r, [&](std::size_t i) { return ca.rowMasses[i]; });
        rowColumns["inertia"] = Float64Column(r, [&](std::size_t i) { return ca.rowInertias[i]; });
        const std::size_t c = result.columnNames.size();
        py::dict columnColumns;
        // A column's name may hold bytes that are not valid UTF-8, as a path on Linux can. With
        // surrogateescape such a byte becomes a lone surrogate, 0xFF for instance U+DCFF, in place
        // of an exception, and os.fsencode can turn it back where the file system's encoding is
        // UTF-8.
        columnColumns["name"] = ObjectColumn(c, [&](std::size_t j) {
            return py::str(PyUnicode_DecodeUTF8(
                result.columnNames[j].data(),
                static_cast<py::ssize_t>(result.columnNames[j].size()), "surrogateescape"));
        });
        columnColumns["size"] =
            Int64Column(c, [&](std::size_t j) { return result.columnSizes[j]; });
        columnColumns["mass"] = Float64Column(c, [&](std::size_t j) { return ca.columnMasses[j]; });
        columnColumns["inertia"] =
            Float64Column(c, [&](std::size_t j) { return ca.columnInertias[j]; });
        // The coordinates lie row by row in one flat array with `kept` values per row, so row i
        // has dimension k at i * kept + k. With kept = 2, the dim2 value (k = 1) of row 3 is at 3
        // * 2 + 1 = 7. The columns' coordinates are laid out the same way.
        for (std::size_t k = 0; k < kept; ++k) {
            const std::string name = "dim" + std::to_string(k + 1);
            rowColumns[name.c_str()] =
                Float64Column(r, [&](std::size_t i) { return ca.rowCoordinates[i * kept + k]; });
            columnColumns[name.c_str()] =
                Float64Column(c, [&](std::size_t j) { return ca.columnCoordinates[j * kept + k]; });
        }
        py::object types = py::module_::import("types");
        // The three frames are separate objects, and each is given a sizes dict of its own, so
        // that a frame passed on alone still tells which corpus it came from.
        return types.attr("SimpleNamespace")(
            "inertia"_a = WithSizes(frame(inertia), result.sizes),
            "rows"_a = WithSizes(frame(rowColumns), result.sizes),
            "columns"_a = WithSizes(frame(columnColumns), result.sizes),
            "notes"_a = py::cast(result.notes));
    }

    // The hierarchical clustering (RunCluster) of the most frequent keywords, as veldane-cli
    // cluster: the leaves in frequency order, the merges as hclust's and scipy's linkage.
    py::object Cluster(std::size_t words, const std::string& unit, const std::string& distance,
                       const std::string& method, std::size_t clusters)
    {
        CClusterRequest request;
        request.source = Source();
        request.reading = Reading();
        // Clustering needs at least one pair, hence the lower bound of 2 keywords; the number of
        // clusters is tested for 0 alone in effect, as negative ints do not convert to the
        // unsigned parameter.
        if (words < 2) throw py::value_error("words must be at least 2");
        if (clusters < 1) throw py::value_error("clusters must be at least 1");
        request.words = words;
        request.unit =
            NamedChoice(ParseCooccurrenceUnit(unit), "unit", unit, CooccurrenceUnitNames());
        request.distance = NamedChoice(ParseClusterDistance(distance), "distance", distance,
                                       ClusterDistanceNames());
        request.method =
            NamedChoice(ParseClusterMethod(method), "method", method, ClusterMethodNames());
        request.clusters = clusters;
        request.rowsOfCorpus = m_corpus.Rows();
        const CRunOutcome<CClusterResult> outcome = Run(request, RunCluster);
        const CClusterResult& result = *outcome.result;
        const std::size_t n = result.rows.size();
        // tree.order lists the leaves from one end of the dendrogram to the other, and placeOf is
        // its inverse, counted from 1. With order {2, 0, 1} the loop sets placeOf[2] = 1,
        // placeOf[0] = 2 and placeOf[1] = 3, so the `order` column reads 2, 3, 1 for leaves 0, 1,
        // 2.
        std::vector<std::size_t> placeOf(n, 0);
        for (std::size_t place = 0; place < n; ++place)
            placeOf[result.tree.order[place]] = place + 1;
        py::dict leaves;
        leaves["text"] =
            ObjectColumn(n, [&](std::size_t i) { return StrFromUtf16(result.rows[i].text); });
        leaves["kind"] = ObjectColumn(
            n, [&](std::size_t i) { return StrFromUtf16(KindDisplayName(result.rows[i].kind)); });
        leaves["frequency"] =
            Int64Column(n, [&](std::size_t i) { return result.rows[i].frequency; });
        leaves["cluster"] = Int64Column(n, [&](std::size_t i) { return result.clusters[i]; });
        leaves["order"] = Int64Column(n, [&](std::size_t i) { return placeOf[i]; });
        const std::size_t m = result.tree.merges.size();
        py::dict merges;
        // The members stay in R's hclust form: a negative number -k is leaf k counted from 1, a
        // positive number k is the k-th merge. The linkage array below holds the same merges with
        // other numbers.
        merges["first"] =
            Int64Column(m, [&](std::size_t i) { return result.tree.merges[i].first; });
        merges["second"] =
            Int64Column(m, [&](std::size_t i) { return result.tree.merges[i].second; });
        merges["height"] =
            Float64Column(m, [&](std::size_t i) { return result.tree.merges[i].height; });
        // scipy's linkage: leaves 0..n-1, merge i as n + i; each row's two ids, its height and
        // the leaves under it.
        py::array_t<double> linkage({static_cast<py::ssize_t>(m), static_cast<py::ssize_t>(4)});
        {
            // The unchecked view skips the test of bounds on each access, so the loop has to stay
            // within the m rows and 4 columns with which the array was made.
            auto z = linkage.mutable_unchecked<2>();
            // sizes[i] is the number of leaves under merge i. It is filled as the loop goes, so a
            // merge may refer only to merges that come before it; one that pointed ahead would
            // read a 0 here.
            std::vector<double> sizes(m, 0);
            // Turns an hclust member into a scipy id. A leaf counted from 1 becomes one counted
            // from 0, so -1 gives 0 and -3 gives 2. Merges are numbered after the n leaves: with n
            // = 5, merge 1 gives 5 and merge 2 gives 6.
            const auto id = [&](std::int64_t member) {
                return member < 0 ? static_cast<double>(-member - 1)
                                  : static_cast<double>(n + static_cast<std::size_t>(member) - 1);
            };
            // A leaf counts as 1; for a merge the number of leaves stored by an earlier turn of
            // the loop is read, with 1 taken off because merges are counted from 1.
            const auto size = [&](std::int64_t member) {
                return member < 0 ? 1.0 : sizes[static_cast<std::size_t>(member) - 1];
            };
            // For three leaves with the merges (-1, -2) and (-3, 1) this writes the rows 0, 1,
            // height, 2 and then 2, 3, height, 3: the second merge joins leaf 2 with id 3, which
            // is the first merge, and has 1 + 2 leaves under it. The last row's size is n when the
            // tree joins every leaf.
            for (std::size_t i = 0; i < m; ++i) {
                const CMerge& merge = result.tree.merges[i];
                sizes[i] = size(merge.first) + size(merge.second);
                z(i, 0) = id(merge.first);
                z(i, 1) = id(merge.second);
                z(i, 2) = merge.height;
                z(i, 3) = sizes[i];
            }
        }
        const py::object frame = py::module_::import("pandas").attr("DataFrame");
        py::object types = py::module_::import("types");
        // The result's class is written in Python, and its constructor takes these four by
        // position: leaves, merges, linkage, notes. Only the leaves carry the corpus's sizes.
        return py::module_::import("veldane._clustering")
            .attr("Clustering")(WithSizes(frame(leaves), result.sizes), frame(merges), linkage,
                                py::cast(result.notes));
    }

    // The co-occurrence network (RunNetwork): a networkx Graph when networkx can be imported,
    // else the edges as a DataFrame.
    py::object Network(std::size_t nodes, std::optional<std::size_t> edges, const std::string& unit,
                       const std::string& coefficient, std::optional<double> minWeight,
                       const std::string& communities, const std::string& layout,
                       std::uint64_t seed, bool mstOnly, bool dropIsolated)
    {
        // The name arguments are all parsed and the combinations checked before the request is
        // made, so a misspelt name costs no reading of documents.
        const std::optional<CooccurrenceUnit> units = ParseCooccurrenceUnit(unit);
        if (!units) throw py::value_error("unit must be 'line' or 'document', not '" + unit + "'");
        // The lambda returns the exception so that the `throw` stands at the call, where it is
        // plain that control does not go on to dereference the unset optional.
        const auto refuse = [](const char* name, const std::string& value,
                               std::span<const std::string_view> names) {
            std::string choices;
            // The test for an empty string puts the comma before each choice but the first: 'a'
            // and 'b' give "'a', 'b'".
            for (const std::string_view choice : names)
                choices += (choices.empty() ? "'" : ", '") + std::string(choice) + "'";
            return py::value_error(std::string(name) + " must be one of " + choices + ", not '" +
                                   value + "'");
        };
        const std::optional<CooccurrenceCoefficient> coefficients =
            ParseCooccurrenceCoefficient(coefficient);
        if (!coefficients) throw refuse("coefficient", coefficient, CooccurrenceCoefficientNames());
        const std::optional<CommunityMethod> method = ParseCommunityMethod(communities);
        if (!method) throw refuse("communities", communities, CommunityMethodNames());
        const std::optional<GraphLayout> layouts = ParseGraphLayout(layout);
        if (!layouts) throw refuse("layout", layout, GraphLayoutNames());
        // `edges` is an optional so that a number that was given can be told from the default. The
        // default is filled in below and not in the binding; edges=60 together with min_weight is
        // refused, though 60 is also the default.
        if (edges && minWeight)
            throw py::value_error("edges cannot be given with min_weight: use one of them");
        // The test is written as !(x >= 0) and not as x < 0 so that NaN is refused as well: each
        // comparison with NaN is false, so x < 0 would let it through.
        if (minWeight && !(*minWeight >= 0))
            throw py::value_error("min_weight must be a number of at least 0");
        CNetworkRequest request;
        request.source = Source();
        request.reading = Reading();
        request.nodes = nodes;
        request.edges = edges.value_or(60);
        request.unit = *units;
        request.coefficient = *coefficients;
        request.minWeight = minWeight;
        request.communities = *method;
        request.layout = *layouts;
        request.seed = seed;
        request.mstOnly = mstOnly;
        request.dropIsolated = dropIsolated;
        request.rows = m_corpus.Rows();
        const CRunOutcome<CNetworkResult> outcome = Run(request, RunNetwork);
        const CCooccurrenceNetwork& network = outcome.result->network;
        py::object networkx;
        // Only an ImportError, which includes ModuleNotFoundError, counts as networkx not being
        // installed and leaves `networkx` a null handle. Another exception raised while the
        // package loads goes on to the caller, so that a real failure does not quietly change the
        // type of the result.
        try {
            networkx = py::module_::import("networkx");
        } catch (const py::error_already_set& error) {
            if (!error.matches(PyExc_ImportError)) throw;
        }
        // A node's text is also its key in the graph, so two nodes with equal texts would become
        // one. The nodes come from the corpus's rows, where each distinct keyword has one row.
        const auto text = [&](std::uint32_t n) { return StrFromUtf16(network.nodes[n].text); };
        // The test is for a null handle, which is how the variable starts, and not for a Python
        // object that is false.
        if (!networkx) {
            const std::size_t size = network.edges.size();
            py::dict columns;
            columns["Source"] =
                ObjectColumn(size, [&](std::size_t i) { return text(network.edges[i].source); });
            columns["Target"] =
                ObjectColumn(size, [&](std::size_t i) { return text(network.edges[i].target); });
            columns["Weight"] =
                Float64Column(size, [&](std::size_t i) { return network.edges[i].weight; });
            columns["Cooccurrence"] =
                Int64Column(size, [&](std::size_t i) { return network.edges[i].both; });
            // network.edges and outcome.result->edges run in parallel: index i is the same pair in
            // both, with weight and count in the first and the tree flag in the second. The flags
            // become Python bools in an object column.
            columns["Mst"] = ObjectColumn(
                size, [&](std::size_t i) { return py::bool_(outcome.result->edges[i].mst); });
            return WithSizes(py::module_::import("pandas").attr("DataFrame")(columns),
                             outcome.result->sizes);
        }
        py::object graph = networkx.attr("Graph")();
        graph.attr("graph")["sizes"] = SizesDict(outcome.result->sizes);
        const CGraphMeasures& measures = outcome.result->measures;
        // The key is set only when a modularity was computed, so its absence from
        // graph["modularity"] is how a caller sees that there is none.
        if (measures.modularity) graph.attr("graph")["modularity"] = *measures.modularity;
        // The nodes go in before the edges. add_edge would make missing nodes itself, but without
        // attributes, and a node that has no edge would not be in the graph at all. Index n joins
        // a node with its measures.
        for (std::uint32_t n = 0; n < network.nodes.size(); ++n) {
            const CKeywordRow& node = network.nodes[n];
            const CGraphNodeMeasures& m = measures.nodes[n];
            py::dict attributes;
            attributes["label"] = text(n);
            attributes["kind"] = StrFromUtf16(KindDisplayName(node.kind));
            attributes["frequency"] = node.frequency;
            // Two cases are kept apart here: when no communities were asked for, the attribute is
            // missing from every node; when they were, a node outside any community, marked 0, has
            // the attribute with the value None.
            if (measures.communities) {
                attributes["community"] =
                    m.community != 0 ? py::object(py::int_(m.community)) : py::object(py::none());
            }
            // Positions follow the same rule as communities: without a layout the nodes have no x
            // or y, so code that draws the graph can test for the key.
            if (measures.layout) {
                attributes["x"] = m.x;
                attributes["y"] = m.y;
            }
            attributes["degree"] = m.degree;
            attributes["betweenness"] = m.betweenness;
            attributes["eigenvector"] = m.eigenvector;
            // The dict is spread into keyword arguments, so its keys become the node's attributes,
            // while the text goes in by position as the node's key.
            graph.attr("add_node")(text(n), **attributes);
        }
        // The edge's ends are indexes into network.nodes, so the texts made from them are the keys
        // under which the nodes were added above.
        for (std::size_t e = 0; e < network.edges.size(); ++e) {
            const CCooccurrenceEdge& edge = network.edges[e];
            graph.attr("add_edge")(text(edge.source), text(edge.target), "weight"_a = edge.weight,
                                   "cooccurrence"_a = edge.both,
                                   "mst"_a = outcome.result->edges[e].mst);
        }
        return graph;
    }

    // The documents counted, with their label, variables (as str) and sizes.
    py::object DocumentFrame() const
    {
        if (!m_documents.set) {
            throw py::value_error(
                "this Corpus holds no documents' variables: they are kept by analyze_files, "
                "read_table and analyze_frame");
        }
        // Row i is the i-th document counted. Its label and variables are looked up through
        // kept[i], its sizes directly at i: with kept {0, 2}, row 1 takes its label from
        // documents[2] but its tokens from tokens[1]. Mixing up the two indexes shifts the sizes
        // by the documents left out.
        const CDocumentSet& set = *m_documents.set;
        const std::vector<std::size_t>& kept = m_documents.kept;
        const std::size_t size = kept.size();
        py::dict columns;
        columns["label"] = ObjectColumn(
            size, [&](std::size_t i) { return py::str(set.documents[kept[i]].label); });
        for (std::size_t v = 0; v < set.variables.size(); ++v) {
            columns[py::str(set.variables[v])] = ObjectColumn(size, [&](std::size_t i) {
                // A document's values are stored in the order of set.variables, so each document
                // must have a value, even an empty one, for each variable.
                return StrFromUtf16(set.documents[kept[i]].values[v]);
            });
        }
        columns["tokens"] = Int64Column(size, [&](std::size_t i) { return m_documents.tokens[i]; });
        columns["types"] = Int64Column(size, [&](std::size_t i) { return m_documents.types[i]; });
        return py::module_::import("pandas").attr("DataFrame")(columns);
    }

    // Gives the documents counted the variables of `set` (one document per file analysed).
    void SetDocumentSet(std::shared_ptr<const CDocumentSet> set)
    {
        // Only the set is replaced; `kept`, `tokens` and `types` stay as the analysis left them.
        // The new set must therefore have its documents at the same places as the old one, or
        // labels and sizes no longer belong together.
        m_documents.set = std::move(set);
    }

    // Gives a corpus merged from parts (veldane.dask) the documents that its parts counted, in
    // the order of its document numbers.
    void SetDocuments(CDocumentsRead documents) { m_documents = std::move(documents); }

    // A Corpus of the documents whose variables have the values of `values` (each str).
    CPythonCorpus Where(const py::kwargs& values) const;

    // How the files were read, with the stop words that statistics leave out; the first file
    // that cannot be read again ends the run.
    CReadingOptions Reading() const
    {
        // A corpus made from files takes the options with which they were read, one of texts takes
        // the defaults with its own token unit, and a merged or unpickled one has the defaults
        // alone. Callers may change the copy they get.
        CReadingOptions reading;
        if (m_source) reading = m_source->reading;
        if (m_texts) reading.tokens = m_textTokens;
        return reading;
    }

    // The reference goes into requests as a plain pointer, so the Python object that owns the
    // corpus must outlive the run; the arguments of a bound call do.
    CCorpus& Corpus() noexcept { return m_corpus; }
    std::size_t Documents() const noexcept { return m_corpus.Documents(); }
    // The files the corpus was read from, for a statistic that reads them again; nullptr for
    // a corpus of texts, merged or unpickled.
    const CFilesRead* FilesRead() const noexcept { return m_source ? &*m_source : nullptr; }

    // The groups of the documents counted (one per file of FilesRead) by the variable `name`:
    // of the variables kept, when the corpus has them; else nullopt, for the runner to make
    // them of path and folder. ValueError for a variable the documents lack.
    std::optional<CDocumentGroups> GroupsOf(const std::string& name) const
    {
        // Without a set the choice is left to the runner, which then has just the files to go by.
        if (!m_documents.set) return std::nullopt;
        // A set of the counted documents alone is built, in the order of `kept`. This gives
        // document i of the groups the same place as file i of FilesRead, which the runner is
        // given beside it; grouping the full set would shift the places after the first document
        // left out.
        CDocumentSet counted;
        counted.variables = m_documents.set->variables;
        for (const std::size_t index : m_documents.kept)
            counted.documents.push_back(m_documents.set->documents[index]);
        CDocumentGroupsResult groups = DocumentGroups(counted, name);
        if (!groups.error.empty()) throw py::value_error(groups.error);
        // The groups are a member of a local variable, and a return moves a local as a whole but
        // not a member of it, hence the explicit move.
        return std::move(groups.groups);
    }
    std::size_t Size() { return m_corpus.Size(); }

    // The CorpusKeyword records of the rows, made once.
    const py::list& Keywords()
    {
        // A flag of its own tells whether the list was made, as an empty list is also the right
        // result for a corpus without keywords. The records are made in a local list and moved in
        // at the end, so an exception on the way leaves the cache unset and the next call starts
        // anew.
        if (!m_keywordsMade) {
            const std::vector<CKeywordRow>& rows = m_corpus.Rows();
            // A list made with a size starts with null slots. PyList_SET_ITEM puts a record into
            // such a slot and takes over its reference, which is why each record is released from
            // its C++ owner first. The list must not reach Python code before every slot is
            // filled.
            py::list keywords(rows.size());
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const CKeywordRow& row = rows[i];
                PyList_SET_ITEM(keywords.ptr(), static_cast<Py_ssize_t>(i),
                                MakeCorpusKeyword(StrFromUtf16(row.text), KindNumber(row.kind),
                                                  row.text.size(), row.frequency, row.documents)
                                    .release()
                                    .ptr());
            }
            m_keywords = std::move(keywords);
            m_keywordsMade = true;
        }
        // This is the cached list itself, not a copy. Code that hands a list to Python must copy
        // it first, as the `keywords` property does, or a caller could alter what indexing and
        // to_pandas see.
        return m_keywords;
    }

    // The columns are made from the rows, without CorpusKeyword records unless they exist; the
    // stop words given to analyze_files are left out, as veldane-cli analyze leaves them.
    py::object ToPandas()
    {
        py::object pandas = py::module_::import("pandas");
        const std::vector<CKeywordRow>& rows = m_corpus.Rows();
        // `shown` holds the places of the rows that are not stop words and stays empty when the
        // corpus has no stop-word list. The size is therefore chosen by the presence of the list
        // and not by whether `shown` is empty: a list that covers every keyword must give no rows.
        std::vector<std::size_t> shown;
        if (m_stopWords) {
            for (std::size_t i = 0; i < rows.size(); ++i) {
                if (!m_stopWords->Contains(rows[i].text)) shown.push_back(i);
            }
        }
        const std::size_t size = m_stopWords ? shown.size() : rows.size();
        // Maps a row of the frame to a row of the corpus. With four rows and a stop word at place
        // 1, `shown` is {0, 2, 3} and at(1) is 2; without a stop-word list the places are the same
        // and no vector of them is needed. Each column below has to go through this mapping.
        const auto at = [&](std::size_t i) { return m_stopWords ? shown[i] : i; };
        py::dict columns;
        columns["text"] = ObjectColumn(size, [&](std::size_t i) -> py::object {
            if (!m_keywordsMade) return StrFromUtf16(rows[at(i)].text);
            // When the records exist, field 0 of each is the keyword's str, which is shared here
            // in place of a second one made from UTF-16. Both macros return borrowed references,
            // so reinterpret_borrow adds the one that the column will own.
            return py::reinterpret_borrow<py::object>(PyStructSequence_GET_ITEM(
                PyList_GET_ITEM(m_keywords.ptr(), static_cast<Py_ssize_t>(at(i))), 0));
        });
        columns["kind"] =
            Int64Column(size, [&](std::size_t i) { return KindNumber(rows[at(i)].kind); });
        columns["kind_name"] = ObjectColumn(
            size, [&](std::size_t i) { return KindNameObject(KindNumber(rows[at(i)].kind)); });
        columns["length"] = Int64Column(size, [&](std::size_t i) {
            return static_cast<std::int64_t>(rows[at(i)].text.size());
        });
        columns["frequency"] =
            Int64Column(size, [&](std::size_t i) { return rows[at(i)].frequency; });
        columns["documents"] =
            Int64Column(size, [&](std::size_t i) { return rows[at(i)].documents; });
        // The sizes of the whole list, the stop words' rows too, as veldane-cli counts them.
        return WithSizes(pandas.attr("DataFrame")(columns),
                         {.corpus = SizesOfRows(rows, static_cast<std::int64_t>(Documents())),
                          .reference = std::nullopt});
    }

    // The dispersion of the keywords over the files, or each file cut into `parts` parts,
    // read from the files again: the columns text, kind, kind_name, length, frequency,
    // documents, range (int64), dp, dp_norm and juilland_d (float64, NaN where empty).
    py::object Dispersion(std::optional<std::int64_t> parts)
    {
        // A corpus of texts is refused here too, although it knows its documents: the request
        // below is filled from the files alone.
        if (!m_source) {
            throw py::value_error(
                "dispersion needs a Corpus made by analyze_files: it reads the files again, "
                "counting each keyword per part");
        }
        // The range is tested on the signed 64-bit number, before the cast to 32 bits below; after
        // the cast a negative or very large value could look like a valid one.
        if (parts && (*parts < 1 || *parts > kMaxPartsPerFile))
            throw py::value_error("parts must be None or from 1 to 100000");
        // None counts as 1, so each file is then a single part.
        const auto perFile = static_cast<std::uint32_t>(parts.value_or(1));
        // Parts are numbered through the whole corpus in 32 bits, so the product of files and
        // parts matters too: 50,000 files at 100,000 parts would need 5,000,000,000 numbers, above
        // the 4,294,967,295 of the message, though `parts` itself is in range.
        if (!PartsFit(m_source->files.size(), perFile))
            throw py::value_error("too many parts to number: files times parts above 2^32 - 1");
        CDispersionRequest request;
        request.source.files = m_source->files;
        request.reading = Reading();
        request.parts = perFile;
        request.documents = true;
        IRunObserver observer;  // Python reports only the outcome
        // The outcome is declared outside the block so that it outlives the release of the GIL.
        // Inside the block only C++ data is used; the GIL is back at the closing brace, before an
        // error or a DataFrame is made.
        CRunOutcome<CMeasureResult> outcome;
        {
            py::gil_scoped_release release;
            outcome = RunDispersion(request, observer);
        }
        // The request's files are those of m_source in the same order, so a failure's index finds
        // the path in `given`.
        if (!outcome.Ok()) RaiseRunError(outcome, m_source->given);
        return MeasureFrame(*outcome.result);
    }

    // The counts for pickle: the number of documents, the saved rows as bytes and whether they
    // are in the counting's order.
    py::tuple State()
    {
        py::bytes saved;
        // Save asks for memory through the callback, once it knows the size, and writes the rows
        // straight into the bytes object, which saves a second copy of a large corpus. The GIL
        // stays held, as the callback creates a Python object.
        const bool ordered = m_corpus.Save([&saved](std::size_t size) {
            // With a null source the bytes object is made with its contents unset; it may be
            // filled in place because nothing else holds it yet. A null result means that Python
            // has already set an exception, which the next line passes on.
            saved = py::reinterpret_steal<py::bytes>(
                PyBytes_FromStringAndSize(nullptr, static_cast<Py_ssize_t>(size)));
            if (!saved) throw py::error_already_set();
            // Many MB of fresh pages are mapped far faster as huge pages.
            AdviseHugePages(PyBytes_AS_STRING(saved.ptr()), size);
            return PyBytes_AS_STRING(saved.ptr());
        });
        // FromState reads these three by position, so both must change together. The state holds
        // the counts only: the files, texts, stop words, failures, per-file rows and document
        // variables are not in it, and an unpickled corpus refuses the methods that need them.
        return py::make_tuple(m_corpus.Documents(), saved, ordered);
    }

    // The corpus that State saved.
    static CPythonCorpus FromState(const py::tuple& state)
    {
        auto refuse = [] { return py::value_error("not the state of a veldane.Corpus"); };
        // The number of items and the type of the second are checked before PyBytes_AS_STRING
        // below, a macro that reads the object's memory without testing what the object is.
        if (state.size() != 3 || !PyBytes_Check(state[1].ptr())) throw refuse();
        const py::handle bytes = state[1];
        // The view points into the bytes object, which the state tuple keeps alive for the length
        // of the call. Load returns no corpus for rows that it cannot take, and the error is then
        // the same as for a state of the wrong shape.
        std::optional<CCorpus> corpus =
            CCorpus::Load(std::string_view(PyBytes_AS_STRING(bytes.ptr()),
                                           static_cast<std::size_t>(PyBytes_GET_SIZE(bytes.ptr()))),
                          state[0].cast<std::size_t>(), state[2].cast<bool>());
        if (!corpus) throw refuse();
        return CPythonCorpus(std::move(*corpus));
    }

private:
    // The documents to read again: the files analyze_files read, or the texts of
    // analyze_texts; none for a corpus that knows no documents (merged or unpickled).
    veldane::CCorpusSource Source() const
    {
        veldane::CCorpusSource source;
        if (m_texts) {
            // The optional is set even when there are no texts, so an empty list of texts is still
            // a source of texts and not one of files.
            source.texts.emplace();
            for (py::handle text : *m_texts)
                source.texts->push_back(Utf16FromObject(text, "every text"));
        } else {
            // A corpus with neither files nor texts gives an empty source and no error; Run
            // refuses it.
            source.files = m_source ? m_source->files : std::vector<CCorpusFile>();
        }
        return source;
    }

    // Runs `run` on `request` without the GIL; raises its error: a file that cannot be read now
    // as analyze_files does, another as ValueError, and ValueError for a corpus that knows no
    // documents (merged or unpickled).
    template <typename Request, typename Runner>
    std::invoke_result_t<Runner, const Request&, IRunObserver&, const CCancelToken*> Run(
        const Request& request, Runner run)
    {
        IRunObserver observer;
        // The lambda is called on the spot so that the GIL is released for exactly as long as the
        // runner works: it is taken again when the lambda returns, before the outcome is looked at
        // and a Python exception can be made. The null pointer means that the run has no cancel
        // token.
        auto outcome = [&] {
            py::gil_scoped_release release;
            return run(request, observer, nullptr);
        }();
        // A failed document is tested for first, since the general error below would turn it into
        // a ValueError and lose the kind of exception that reading the file gives. The index is
        // the place in the list that Source handed over, so it finds the path as given.
        if (outcome.error.kind == RunErrorKind::Input && !outcome.failures.empty()) {
            const CRunFailure& failure = outcome.failures.front();
            CReadResult read = failure.read;
            RaiseReadFailure(read, m_source->given[failure.index]);
        }
        if (!outcome.Ok()) throw py::value_error(outcome.error.message);
        // A corpus without documents runs over the empty source first. An error that the runner
        // finds in the request has then been raised above, and an outcome that looks fine is
        // refused here, so that numbers from no documents do not pass as a result.
        if (!m_source && !m_texts) {
            throw py::value_error(
                "this Corpus holds no documents to read again (it was merged or unpickled): "
                "make it with analyze_files or analyze_texts");
        }
        return outcome;
    }

    // The counts are the one member that each constructor but the default sets; the members below
    // are set or empty according to where the corpus came from.
    CCorpus m_corpus;
    // Unset for a corpus of texts and for a merged or unpickled one. Its files are the documents
    // that were counted, in their order, so the same index serves for these files and for the
    // lists in m_documents.
    std::optional<CFilesRead> m_source;
    std::shared_ptr<const CStopWords> m_stopWords;  // left out of to_pandas, as of statistics
    std::optional<py::list> m_texts;                // the str of each document of a corpus of texts
    TokenUnit m_textTokens = TokenUnit::Keyword;    // what the texts' analyses counted
    // Its contents count only once m_keywordsMade is true; until then the list is empty whatever
    // the corpus holds.
    py::list m_keywords;
    bool m_keywordsMade = false;
    py::list m_failures;
    std::optional<CPerFileRows> m_perFile;
    CDocumentsRead m_documents;
};

// None is the one way to ask for the default number. A value of another type is a TypeError, an
// int out of range a ValueError, and bool is turned away with the other types although Python
// counts it as an int. An int too large for 64 bits sets `overflow` and ends as a ValueError too.
// The cast at the end is reached only with a value from 1 to kMaxJobs.
unsigned JobCount(py::handle jobs)
{
    if (jobs.is_none()) return AvailableJobs();
    if (!PyLong_Check(jobs.ptr()) || PyBool_Check(jobs.ptr())) {
        throw py::type_error(
            "jobs must be an int from 1 to 4096 or None, not " +
            py::str(py::type::handle_of(jobs).attr("__name__")).cast<std::string>());
    }
    int overflow = 0;
    const long long value = PyLong_AsLongLongAndOverflow(jobs.ptr(), &overflow);
    if (overflow != 0 || value < 1 || value > kMaxJobs) {
        throw py::value_error("jobs must be from 1 to 4096 (files read at once) or None, not " +
                              py::repr(jobs).cast<std::string>());
    }
    return static_cast<unsigned>(value);
}

// The stop words of the file `path` (str, bytes or path-like), normalised to `normalization`;
// raises for a file that cannot be read as read_text does.
std::shared_ptr<const CStopWords> StopWordsOf(py::handle path, std::string& fileSystemPath,
                                              Normalization normalization)
{
    // The path goes out through the reference parameter because the caller keeps it: the
    // statistics that read the documents again are given the file's name in their reading options.
    fileSystemPath = FileSystemPath(path);
    CStopWordsResult read = ReadStopWords(fileSystemPath);
    if (read.read.status != ReadStatus::Ok)
        RaiseReadFailure(read.read, py::reinterpret_borrow<py::object>(path));
    // The words have to go through the same normalisation as the texts or they would not match the
    // keywords counted. With 'nfkc_cf' the texts give "debian", so a line "Debian" in the file has
    // to become "debian" as well.
    read.words.Normalize(normalization);
    return std::make_shared<const CStopWords>(std::move(read.words));
}

// Analyses `files` (`given` the paths as given, by the files' places) as `reading` says into a
// Corpus that keeps its documents' variables and sizes; raises as read_text does.
CPythonCorpus AnalyzeFileList(std::vector<CCorpusFile> files, std::vector<py::object> given,
                              const CReadingOptions& reading, bool perFile,
                              std::shared_ptr<const CStopWords> stopWordList,
                              std::string stopWordsFile)
{
    // These three lists are indexed by document and not by file, and their length is not known
    // yet, since one file may hold many documents. The observer below sizes them once the
    // documents are listed.
    std::vector<std::vector<CFileKeyword>> fileRows;
    std::vector<std::int64_t> tokens;
    std::vector<std::int64_t> types;
    CAnalyzeRequest request;
    // The files are copied and not moved into the request, as the list is needed again below to
    // find the path of a file that failed.
    request.source.files = files;
    request.reading = reading;
    // The hook is called while the GIL is released, so it may touch no Python object. Documents
    // can be analysed on several threads at once; each call writes only to the places of its own
    // index, in lists whose length no longer changes, and so needs no lock.
    request.onFileAnalysed = [&](std::size_t index, const CCorpusFile&, const CAnalysis& analysis,
                                 const CKeywordQuery&) {
        // The tokens of a document are the sum of its frequencies and its types the number of
        // distinct keywords: a counted 3 times and b counted twice give 5 tokens and 2 types.
        std::int64_t sum = 0;
        for (const CKeywordCount& count : analysis.Counts()) sum += count.frequency;
        tokens[index] = sum;
        types[index] = static_cast<std::int64_t>(analysis.Counts().size());
        // Without per-file rows `fileRows` is left empty, so the function has to return before it
        // is indexed.
        if (!perFile) return;
        std::vector<CFileKeyword>& rows = fileRows[index];
        rows.reserve(analysis.Counts().size());
        // The analysis is lent for the length of this call, so the texts are copied into strings
        // of their own.
        for (const CKeywordCount& count : analysis.Counts())
            rows.push_back({std::u16string(count.text), count.kind, count.frequency});
    };
    // The documents are known once listed; the hook's places are theirs.
    struct CSizing final : IRunObserver {
        // The hook above relies on this observer: OnListed has to arrive before the first document
        // is analysed, since it gives the lists their length. The type is local and its callback
        // is set afterwards because a local class cannot capture the variables around it.
        std::function<void(std::size_t)> onListed;
        void OnListed(std::span<const CCorpusFile> listed) override { onListed(listed.size()); }
    } observer;
    // The lists are sized by the number of documents listed, with zeros as the start, so a
    // document that cannot be read leaves its zeros and an empty list of rows behind.
    observer.onListed = [&](std::size_t count) {
        tokens.assign(count, 0);
        types.assign(count, 0);
        if (perFile) fileRows.assign(count, {});
    };
    CRunOutcome<CAnalyzeResult> outcome;
    {
        py::gil_scoped_release release;
        outcome = RunAnalyze(request, observer);
    }
    // Null when the run gave no result, and the lambdas below then take an index as the place of a
    // file. They test for it, so they can be used in either case.
    const std::shared_ptr<const CDocumentSet> documents =
        outcome.result ? outcome.result->documents : nullptr;
    // A document's failure is its file's, named by the path given.
    const auto givenOf = [&](std::size_t index) -> const py::object& {
        // The index is a document's place, and the document tells from which file it was cut. For
        // one file of three lines, the documents 0, 1 and 2 all have file 0 and thus share
        // given[0].
        if (documents && index < documents->documents.size())
            return given[documents->documents[index].file];
        return given[std::min(index, given.size() - 1)];
    };
    // A document cut from a text or read from a table is named path:line or path:row, as
    // veldane-cli names it; a whole file by its path as given.
    const auto nameOf = [&](std::size_t index) -> py::object {
        // A line of 0 marks a document that is a whole file. Another number means a line or a row,
        // and the label then tells more than the path, which many documents may share.
        if (documents && index < documents->documents.size() &&
            documents->documents[index].line != 0)
            return py::str(documents->documents[index].label);
        return givenOf(index);
    };
    if (!outcome.Ok()) {
        if (outcome.error.kind == RunErrorKind::Input && !outcome.failures.empty()) {
            const CRunFailure& failure = outcome.failures.front();
            // The file is looked up by its path, as the index of a failure counts documents and
            // may not fit the list of files. When the same path was given twice, the first of them
            // is named.
            for (std::size_t f = 0; f < files.size(); ++f)
                if (files[f].path == failure.path) RaiseReadFailure(failure.read, given[f]);
            // No file of that path: a document of a file, named path:line or path:row.
            RaiseReadFailure(failure.read,
                             py::module_::import("os").attr("fsdecode")(py::bytes(failure.path)));
        }
        throw py::value_error(outcome.error.message);
    }
    CCorpusResult& result = *outcome.result->corpus;
    const std::vector<CCorpusFile>& documentFiles = outcome.result->files;
    py::list failed;
    // With an outcome that is Ok, failures are the documents that keep_going left out. The
    // exception objects are made here without being raised, so that the caller can look at them
    // later in Corpus.failures.
    for (const CRunFailure& failure : outcome.failures) {
        const py::object path = nameOf(failure.index);
        failed.append(py::make_tuple(path, ReadFailureException(failure.read, path)));
    }
    // The files left out take no document numbers, as with veldane-cli --keep-going.
    if (result.analysed.size() != documentFiles.size()) {
        // The two sizes differ only when a document was left out. Of four documents with the
        // second one unreadable, `analysed` holds 0, 2 and 3; the numbers in the counts still run
        // to 3, while the corpus made below counts three documents, so they are brought into line
        // first.
        result.counts.RenumberDocuments(
            AnalysedDocumentNumbers(documentFiles.size(), result.analysed));
    }
    std::optional<CPerFileRows> rows;
    if (perFile) {
        rows.emplace();
        // Only the documents that were analysed get an entry, so a file left out has no path
        // without rows. An index occurs once in `analysed`, which lets its rows be moved out and
        // not copied.
        for (const std::size_t index : result.analysed) {
            rows->paths.push_back(documents && documents->documents[index].line != 0
                                      ? py::str(documents->documents[index].label)
                                      : givenOf(index));
            rows->files.push_back(std::move(fileRows[index]));
        }
    }
    // The documents read, for the measures that read them again (collocates, the network,
    // dispersion): documents cut or read from tables already hold their texts.
    CFilesRead source{{}, {}, reading};
    // A later statistic must not pass over a file silently: the document would be missing from its
    // numbers while the corpus still counts it. A file that cannot be read again therefore raises,
    // even where the first reading was told to go on.
    source.reading.keepGoing = false;
    // The files kept below are already single documents, cut and chosen by the options. With the
    // options left in place, a second reading would cut and select once more.
    source.reading.documents = {};
    source.reading.stopWordsFile = std::move(stopWordsFile);
    CDocumentsRead kept;
    kept.set = documents;
    // The five lists grow together, so index i means the same document in source.files,
    // source.given, kept.kept, kept.tokens and kept.types. Where, GroupsOf and DocumentFrame all
    // rely on it.
    for (const std::size_t index : result.analysed) {
        source.files.push_back(documentFiles[index]);
        source.given.push_back(givenOf(index));
        kept.kept.push_back(index);
        kept.tokens.push_back(tokens[index]);
        kept.types.push_back(types[index]);
    }
    // The number of documents is that of the ones analysed, not of the ones given, in step with
    // the renumbering above.
    return CPythonCorpus(CCorpus(std::move(result.counts), result.analysed.size()),
                         std::move(failed), std::move(rows), std::move(source),
                         std::move(stopWordList), std::move(kept));
}

// The document options of analyze_files's keyword arguments.
CDocumentOptions DocumentOptionsFrom(const std::string& documentsBy,
                                     std::optional<std::string> textColumn,
                                     std::optional<std::string> sheet, py::handle where)
{
    // 'file' needs no branch of its own: it leaves the unit as CDocumentOptions starts, and only a
    // name that is none of the three is refused.
    CDocumentOptions options;
    if (documentsBy == "line") {
        options.by = DocumentUnit::Line;
    } else if (documentsBy == "paragraph") {
        options.by = DocumentUnit::Paragraph;
    } else if (documentsBy != "file") {
        throw py::value_error("documents_by must be 'file', 'line' or 'paragraph', not '" +
                              documentsBy + "'");
    }
    if (textColumn) options.textColumn = *textColumn;
    if (sheet) options.sheet = *sheet;
    if (!where.is_none()) {
        for (const auto& [name, value] : py::cast<py::dict>(where)) {
            // Names and values are turned into str, since a document's variables are texts:
            // {"year": 2020} is compared as "2020". Each entry becomes a test for equality.
            options.where.push_back({.name = py::str(name).cast<std::string>(),
                                     .value = py::str(value).cast<std::string>(),
                                     .equal = true});
        }
    }
    return options;
}

CPythonCorpus AnalyzeFiles(py::handle paths, const std::string& encoding, const std::string& errors,
                           std::optional<std::string> normalize, py::handle jobs, bool keepGoing,
                           bool perFile, py::handle stopWords, const std::string& tokens,
                           const std::string& documentsBy, std::optional<std::string> textColumn,
                           std::optional<std::string> sheet, py::handle where)
{
    // The options are checked before the list of paths is gone through, so a wrong option raises
    // without a document being read. The stop words come after the normalisation, which they need.
    CReadingOptions reading;
    reading.tokens = TokensFrom(tokens);
    const CReadOptions read = ReadOptionsFrom(encoding, errors);
    reading.encoding = read.encoding;
    reading.invalid = read.invalid;
    reading.normalization = NormalizationFrom(normalize);
    reading.jobs = JobCount(jobs);
    reading.keepGoing = keepGoing;
    reading.documents = DocumentOptionsFrom(documentsBy, textColumn, sheet, where);
    std::shared_ptr<const CStopWords> stopWordList;
    std::string stopWordsFile;
    if (!stopWords.is_none())
        stopWordList = StopWordsOf(stopWords, stopWordsFile, reading.normalization);
    std::vector<py::object> given = PathObjects(paths);
    std::vector<CCorpusFile> files;
    // `given` keeps the object that the caller passed and `files` the path used to open it, at the
    // same index. Errors name the first, so the rewriting of "-" below does not show in them.
    for (const py::object& path : given) {
        CCorpusFile file;
        file.path = FileSystemPath(path);
        // "-" is a file of that name here, not standard input as on veldane-cli's line.
        if (file.path == "-") file.path = "./-";
        files.push_back(std::move(file));
    }
    return AnalyzeFileList(std::move(files), std::move(given), reading, perFile,
                           std::move(stopWordList), std::move(stopWordsFile));
}

// A corpus of the rows of a table given as columns: the texts, a label per row and the
// variables' columns (each value as str), each text that is not empty one document.
CPythonCorpus AnalyzeColumns(py::list texts, py::list labels, std::vector<std::string> names,
                             py::list columns, const std::string& tokens, py::handle jobs,
                             std::optional<std::string> normalize)
{
    // A table's rows are analysed as files whose contents are already in memory, so that they take
    // the same way as analyze_files. The variables are kept in a set beside them and attached to
    // the corpus at the end.
    CReadingOptions reading;
    reading.tokens = TokensFrom(tokens);
    reading.normalization = NormalizationFrom(normalize);
    reading.jobs = JobCount(jobs);
    auto set = std::make_shared<CDocumentSet>();
    // The two built-in variables come after the table's own, and the values of each document must
    // be pushed in the same order, with the path and the folder last.
    set->variables = names;
    set->variables.emplace_back(kPathVariable);
    set->variables.emplace_back(kFolderVariable);
    std::vector<CCorpusFile> files;
    std::vector<py::object> given;
    for (std::size_t r = 0; r < texts.size(); ++r) {
        std::u16string text = Utf16FromObject(texts[r], "every text");
        if (text.empty()) continue;
        CDocument document;
        // The number of files so far is the place of the file added below, so document and file
        // have the same index.
        document.file = files.size();
        document.line = static_cast<std::uint32_t>(r + 1);
        document.label = py::str(labels[r]).cast<std::string>();
        for (std::size_t v = 0; v < names.size(); ++v) {
            // Each column is indexed by the row of the table and not by the document's number,
            // since the columns still hold the rows whose text is empty. A column shorter than
            // `texts` raises an IndexError.
            document.values.push_back(
                Utf16FromObject(py::str(py::cast<py::list>(columns[v])[r]), "every value"));
        }
        // These two are the values of the path and folder variables added to the names above: an
        // empty path, as a table in memory has none, and "." for the folder.
        document.values.emplace_back();
        document.values.emplace_back(u".");
        // The text goes along with the file as a finished read, so the run needs no file on disk;
        // the path in the entry is just the row's label.
        auto read = std::make_shared<CReadResult>();
        read->text = std::move(text);
        files.push_back(
            {.path = document.label, .size = -1, .fromFolder = true, .read = std::move(read)});
        given.push_back(py::str(document.label));
        set->documents.push_back(std::move(document));
    }
    // The copy has to be made before the files are moved into the analysis below.
    set->files = files;
    // The documents are given: they go to the run as they are, one file each.
    const std::shared_ptr<const CDocumentSet> documents = set;
    CPythonCorpus corpus =
        AnalyzeFileList(std::move(files), std::move(given), reading, false, nullptr, {});
    // The analysis knows the rows as plain files and has no variables for them. The set built here
    // replaces its documents, which is possible because there is one document per file in the same
    // order.
    corpus.SetDocumentSet(documents);
    return corpus;
}

// Gives `corpus` (merged from the corpora of a table's parts) the documents of the parts
// joined in order: per document its label, the values of `names` (one list per name) and its
// sizes, as document_frame shows them.
void AttachDocuments(CPythonCorpus& corpus, py::list labels, std::vector<std::string> names,
                     py::list columns, std::vector<std::int64_t> tokens,
                     std::vector<std::int64_t> types)
{
    // Each length is checked before the corpus is touched. The lists are later read with one
    // common index and without further tests, so a shorter one would be read past its end.
    const std::size_t count = labels.size();
    if (columns.size() != names.size() || tokens.size() != count || types.size() != count)
        throw py::value_error("the documents' columns differ in length");
    // The documents are joined to the counts by position alone, so the least that can be checked
    // is that the numbers agree.
    if (count != corpus.Documents())
        throw py::value_error("the corpus counted " + std::to_string(corpus.Documents()) +
                              " documents, not " + std::to_string(count));
    auto set = std::make_shared<CDocumentSet>();
    set->variables = std::move(names);
    std::vector<py::list> values;
    for (py::handle column : columns) {
        values.push_back(py::cast<py::list>(column));
        if (values.back().size() != count)
            throw py::value_error("the documents' columns differ in length");
    }
    CDocumentsRead documents;
    // A document's place, its entry in `kept` and the index of its sizes are all d, as the parts
    // passed only documents that were counted. The order must be that of the merge, since a
    // corpus's documents follow those of the corpora before it.
    for (std::size_t d = 0; d < count; ++d) {
        CDocument document;
        document.file = d;
        document.line = static_cast<std::uint32_t>(d + 1);
        document.label = py::str(labels[d]).cast<std::string>();
        for (const py::list& column : values)
            document.values.push_back(Utf16FromObject(py::str(column[d]), "every value"));
        set->documents.push_back(std::move(document));
        documents.kept.push_back(d);
    }
    documents.set = std::move(set);
    documents.tokens = std::move(tokens);
    documents.types = std::move(types);
    // The corpus is changed in this one step at the end, so a value that cannot be converted
    // leaves it as it was. No source is set: document_frame works afterwards, while where still
    // refuses for want of texts.
    corpus.SetDocuments(std::move(documents));
}

CPythonCorpus CPythonCorpus::Where(const py::kwargs& values) const
{
    // Two things are needed, the variables to choose by and the files to count again. A merged
    // corpus that was given its documents has the first without the second, and gets its own
    // message.
    if (!m_documents.set || !m_source) {
        throw py::value_error(
            m_documents.set
                ? "this Corpus holds no texts to count again (it was merged from parts): "
                  "Corpus.where needs analyze_files, read_table or analyze_frame"
                : "this Corpus holds no documents' variables: they are kept by analyze_files, "
                  "read_table and analyze_frame");
    }
    const CDocumentSet& set = *m_documents.set;
    // Each condition is resolved once to the place of its variable, so the loop over the documents
    // compares values without looking names up.
    std::vector<std::pair<std::size_t, std::u16string>> tests;
    for (const auto& [name, value] : values) {
        const std::string variable = py::str(name).cast<std::string>();
        const std::size_t index = set.VariableIndex(variable);
        // VariableIndex gives the number of variables for a name it does not find, so this test
        // must come before the index is used.
        if (index == set.variables.size())
            throw py::key_error(UnknownVariableMessage(variable, set.variables));
        // The value is compared as text: where(year=2020) finds the documents whose year is
        // "2020", not "2020.0".
        tests.emplace_back(index, Utf16FromObject(py::str(value), "every value"));
    }
    std::vector<CCorpusFile> files;
    std::vector<py::object> given;
    auto subset = std::make_shared<CDocumentSet>();
    subset->variables = set.variables;
    // i runs over the counted documents and fits m_source->files and given directly, whereas the
    // variables are reached through kept[i].
    for (std::size_t i = 0; i < m_documents.kept.size(); ++i) {
        const CDocument& document = set.documents[m_documents.kept[i]];
        // With no conditions all_of is true for every document, so where() without arguments
        // counts the whole corpus again.
        const bool holds = std::all_of(tests.begin(), tests.end(), [&](const auto& test) {
            return document.values[test.first] == test.second;
        });
        if (!holds) continue;
        files.push_back(m_source->files[i]);
        given.push_back(m_source->given[i]);
        subset->documents.push_back(document);
    }
    subset->files = files;
    // The chosen documents are analysed anew, because the merged counts cannot be taken apart by
    // document. The source's options do not cut or skip documents, so file i of the subset becomes
    // document i. Per-file rows are not kept, so per_file refuses on the result.
    CPythonCorpus corpus = AnalyzeFileList(std::move(files), std::move(given), m_source->reading,
                                           false, m_stopWords, m_source->reading.stopWordsFile);
    // The analysis made documents of its own from the files, without the table's variables. The
    // subset puts them back, which lets where be applied again to the result.
    corpus.SetDocumentSet(subset);
    return corpus;
}

// Turns the `by` argument of the keyness functions into its enum, and raises ValueError for a name
// that the parser does not know.
KeynessBy KeynessByOf(const std::string& by)
{
    const std::optional<KeynessBy> parsed = ParseKeynessBy(by);
    if (!parsed) throw py::value_error("by must be 'frequency' or 'documents', not '" + by + "'");
    return *parsed;
}

// The keyness DataFrame of `request` (RunKeyness): the rows that the selection prints, as
// veldane-cli keyness prints them; ValueError with the runner's message when it fails.
py::object KeynessFrame(CKeynessRequest& request, double p, bool bonferroni, bool negative,
                        bool all)
{
    // The choice of rows is the same for both kinds of reference and is filled in here; the caller
    // must have set the target, the reference and `by` before.
    request.selection.p = p;
    request.selection.bonferroni = bonferroni;
    request.selection.negative = negative;
    request.selection.all = all;
    CRunOutcome<CMeasureResult> outcome;
    {
        py::gil_scoped_release release;
        IRunObserver observer;
        outcome = RunKeyness(request, observer);
    }
    // This helper serves references held in memory, so a failure is reported by its message alone,
    // with no path to name. Keyness by groups reads files and reports its failures through
    // RaiseRunError.
    if (!outcome.Ok()) throw py::value_error(outcome.error.message);
    return MeasureFrame(*outcome.result, true);
}

py::object KeynessOfCorpora(CPythonCorpus& target, CPythonCorpus& reference, const std::string& by,
                            double p, bool bonferroni, bool negative, bool all)
{
    CKeynessRequest request;
    request.by = KeynessByOf(by);
    // Target and reference are passed as pointers to the counts of the two Python objects, which
    // the call's arguments keep alive while the runner works without the GIL.
    request.targetCorpus = &target.Corpus();
    // The target's stop words are left out of the rows, as veldane-cli keyness leaves them.
    request.reading = target.Reading();
    request.reference.corpus = &reference.Corpus();
    return KeynessFrame(request, p, bonferroni, negative, all);
}

py::object KeynessOfList(CPythonCorpus& target, py::iterable texts,
                         std::vector<std::int64_t> frequencies,
                         std::optional<std::vector<std::int64_t>> documents,
                         std::optional<std::vector<std::int32_t>> kinds,
                         std::optional<std::int64_t> referenceDocuments, const std::string& by,
                         double p, bool bonferroni, bool negative, bool all)
{
    CKeynessRequest request;
    request.by = KeynessByOf(by);
    CKeynessListRows rows;
    // The texts are converted one by one so that an item that is not a str raises with a message
    // about the reference. An iterable has no length to ask for, so the rows are counted
    // afterwards.
    for (py::handle text : texts)
        rows.texts.push_back(Utf16FromObject(text, "every text of the reference"));
    const std::size_t count = rows.texts.size();
    // Each column is joined to the texts by position, so the lengths must agree. The optional
    // columns are tested only when given: a missing one is allowed, a short one is not.
    if (frequencies.size() != count || (documents && documents->size() != count) ||
        (kinds && kinds->size() != count)) {
        throw py::value_error("the reference's columns differ in length");
    }
    if (kinds) {
        for (const std::int32_t kind : *kinds) {
            // A number outside the known kinds, such as -1, becomes kUnknownKind and is no error,
            // so a reference list with gaps in its kinds can still be used. In the frame an
            // unknown kind shows as pandas.NA.
            rows.kinds.push_back(kind >= 0 && kind <= KindNumber(CharClass::Compound)
                                     ? static_cast<CharClass>(kind)
                                     : kUnknownKind);
        }
    }
    // The vectors are moved away here, after the checks of their lengths; the parameters must not
    // be read below this line.
    rows.frequencies = std::move(frequencies);
    rows.documents = std::move(documents);
    request.targetCorpus = &target.Corpus();
    // The target's stop words are left out of the rows, as veldane-cli keyness leaves them.
    request.reading = target.Reading();
    request.reference.rows = std::move(rows);
    // Left unset when the caller does not know how many documents the reference list was made
    // from.
    request.reference.documents = referenceDocuments;
    return KeynessFrame(request, p, bonferroni, negative, all);
}

// The files of `corpus` for a statistic by groups, which reads them again; ValueError for a
// corpus without them.
const CFilesRead& GroupSource(const CPythonCorpus& corpus, std::string_view what)
{
    // The reference returned points into the corpus, so it is valid as long as the corpus is.
    // `what` begins the message, so that one check serves keyness and crosstab.
    const CFilesRead* source = corpus.FilesRead();
    if (source == nullptr) {
        throw py::value_error(std::string(what) +
                              " by groups needs a Corpus made by analyze_files: it reads the "
                              "files again, counting each document");
    }
    return *source;
}

// attrs["groups"] of a frame by groups: [{"group", "tokens", "documents"}, ...] in order.
py::object WithGroups(py::object frame, const CGroupCounts& counts)
{
    // The names, tokens and documents of the counts run in parallel over the groups, and the list
    // keeps their order. As with the sizes, the frame is changed in place and returned.
    py::list groups;
    for (std::size_t g = 0; g < counts.Groups(); ++g) {
        py::dict group;
        group["group"] = StrFromUtf16(counts.names[g]);
        group["tokens"] = counts.tokens[g];
        group["documents"] = counts.documents[g];
        groups.append(group);
    }
    frame.attr("attrs")["groups"] = groups;
    return frame;
}

// Corpus.keyness(group_by): each group of the documents against the others, as veldane-cli
// keyness --group-by prints it.
py::object GroupKeyness(CPythonCorpus& corpus, const std::string& groupBy, const std::string& by,
                        double p, bool bonferroni, bool negative, bool all)
{
    const CFilesRead& source = GroupSource(corpus, "keyness");
    CKeynessRequest request;
    request.by = KeynessByOf(by);
    // The files are those of the documents counted, and the groups below are made over the same
    // documents in the same order, so the runner can match them by place.
    request.target.files = source.files;
    request.reading = corpus.Reading();
    request.groupBy = groupBy;
    // Unset when the corpus keeps no variables; the runner then makes the groups itself from the
    // name in groupBy, which is why both are passed.
    request.groups = corpus.GroupsOf(groupBy);
    request.selection = {.p = p, .bonferroni = bonferroni, .negative = negative, .all = all};
    CRunOutcome<CMeasureResult> outcome;
    {
        py::gil_scoped_release release;
        IRunObserver observer;
        outcome = RunKeyness(request, observer);
    }
    // The documents are read again here, so a file may have vanished since the first reading; the
    // error then names it by the path as given.
    if (!outcome.Ok()) RaiseRunError(outcome, source.given);
    return MeasureFrame(*outcome.result, true);
}

// Corpus.crosstab(group_by): the keywords by the groups of the documents, as veldane-cli
// crosstab prints them.
py::object Crosstab(CPythonCorpus& corpus, const std::string& groupBy, const std::string& by,
                    std::int64_t top)
{
    const CFilesRead& source = GroupSource(corpus, "crosstab");
    const std::optional<CrosstabBy> parsed = ParseCrosstabBy(by);
    if (!parsed) throw py::value_error("by must be 'frequency' or 'documents', not '" + by + "'");
    // `top` is taken as a signed number so that a negative one can be refused with this message.
    // Cast to the unsigned type below, -1 would become the largest count there is.
    if (top < 0) throw py::value_error("top must be at least 0");
    CCrosstabRequest request;
    request.source.files = source.files;
    request.reading = corpus.Reading();
    request.groupBy = groupBy;
    request.groups = corpus.GroupsOf(groupBy);
    request.by = *parsed;
    request.top = static_cast<std::size_t>(top);
    CRunOutcome<CCrosstabResult> outcome;
    {
        py::gil_scoped_release release;
        IRunObserver observer;
        outcome = RunCrosstab(request, observer);
    }
    if (!outcome.Ok()) RaiseRunError(outcome, source.given);
    const CCrosstabResult& result = *outcome.result;
    for (const std::string& note : result.notes) PyErr_WarnEx(PyExc_UserWarning, note.c_str(), 1);
    // Both notes end up on one frame: MeasureFrame sets attrs["sizes"] and WithGroups adds
    // attrs["groups"] beside it.
    return WithGroups(MeasureFrame(result.measure, true), *result.counts);
}

CPythonCorpus AnalyzeTexts(py::iterable texts, const std::string& tokens)
{
    const TokenUnit unit = TokensFrom(tokens);
    CCorpusCounts counts;
    std::uint32_t document = 0;
    py::list kept;
    for (py::handle text : texts) {
        // The type is checked before the text is kept or its memory looked at, as StorageOfStr
        // reads the object as a str.
        RequireStr(text, "every text");
        // The list serves two ends: the statistics can go through the texts again later, and each
        // str stays alive while its characters are read without the GIL, even when the iterable
        // makes its items on the fly.
        kept.append(text);
        const CStrStorage storage = StorageOfStr(text.ptr());
        // The GIL is released inside the loop and comes back at the end of each turn, because
        // fetching the next item runs Python code. What follows in the turn works on the str's
        // characters through `storage` alone, which is why that is obtained before.
        py::gil_scoped_release release;
        // The length is worked out before the text is converted, so that a text too long to
        // analyse is refused before a buffer of that size is made.
        const std::size_t length = Utf16Length(storage);
        CheckAnalysable(length);
        AddTextToCounts(counts, document++, Utf16FromStr(storage, length), unit);
    }
    // `document` was raised once per text, so after the loop it is the number of documents; no
    // texts give 0.
    return CPythonCorpus(CCorpus(std::move(counts), document), std::move(kept), unit);
}

CPythonCorpus MergePythonCorpora(py::iterable corpora)
{
    // `merged` holds plain pointers into the Python objects. An iterable such as a generator may
    // drop its items as soon as the next is fetched, so `held` keeps a reference to each until the
    // merge is done.
    std::vector<py::object> held;
    std::vector<CCorpus*> merged;
    for (py::handle item : corpora) {
        held.push_back(py::reinterpret_borrow<py::object>(item));
        // The cast to a reference raises for an item that is not a Corpus, so the merge starts
        // only when the whole iterable has been checked.
        merged.push_back(&item.cast<CPythonCorpus&>().Corpus());
    }
    // The merge runs on threads of its own without Python objects: a Dask worker's other
    // threads go on meanwhile.
    std::optional<CCorpus> corpus;
    {
        py::gil_scoped_release release;
        corpus.emplace(veldane::MergeCorpora(merged));
    }
    // The result is built from the counts alone. It has no files, texts, stop words, failures or
    // document variables, even when the corpora merged had them; veldane.dask gives it the
    // variables afterwards through _attach_documents.
    return CPythonCorpus(std::move(*corpus));
}

}  // namespace

void BindCorpus(py::module_& module)
{
    // The class is registered before the functions that take or return it, so that their
    // signatures in the help show the Python name Corpus. In each binding the names of the
    // arguments are paired with the C++ parameters by position, so both lists must keep the same
    // order.
    py::class_<CPythonCorpus>(module, "Corpus", R"(The merged keyword counts of several documents.

For each distinct keyword: its frequency summed over the documents, the number of documents
in which it occurs, and its kind in the first document that has it; in the order that the
counting gives to the merged texts, as `veldane-cli analyze --documents` lists them. len() is
the number of keywords; indexing and iteration give CorpusKeyword records. Picklable, so that
partial counts travel between processes (veldane.dask).)")
        .def("__len__", &CPythonCorpus::Size, "The number of distinct keywords.")
        .def(
            "__getitem__",
            [](CPythonCorpus& self, py::handle index) -> py::object {
                // The index goes to the list unchanged, which is how negative numbers, slices and
                // the IndexError come about. The first access makes the records of the whole
                // corpus, and later ones reuse them.
                return self.Keywords()[index];
            },
            "index"_a,
            "The CorpusKeyword at an index (negative from the end), or a list for a slice.")
        .def(
            "__iter__", [](CPythonCorpus& self) { return py::iter(self.Keywords()); },
            "The CorpusKeywords in order.")
        .def_property_readonly(
            "keywords",
            [](CPythonCorpus& self) {
                // A copy is returned because Keywords gives the cached list itself, and a caller
                // may well sort or shorten what a property returns.
                const py::list& keywords = self.Keywords();
                return py::reinterpret_steal<py::list>(
                    PyList_GetSlice(keywords.ptr(), 0, PyList_GET_SIZE(keywords.ptr())));
            },
            "The keywords in order, as a new list of CorpusKeyword.")
        .def_property_readonly("documents", &CPythonCorpus::Documents,
                               "The number of documents counted.")
        .def("to_pandas", &CPythonCorpus::ToPandas,
             R"(The keywords as a pandas.DataFrame in order.

Columns: text (str), kind (int64), kind_name (str), length (int64, UTF-16 code units),
frequency (int64) and documents (int64). attrs["sizes"] holds the corpus's sizes as the json
of `veldane-cli analyze` does: {"corpus": {"tokens", "types", "documents"}, "N": tokens}, of
the whole list (stop words too). Needs pandas.)")
        .def("terms", &CPythonCorpus::Terms, py::kw_only(), "lr_count"_a = "token",
             R"(The term scores of every keyword, as `veldane-cli terms` prints them.

A keyword's units are the maximal runs of one character class of its text, runs of hiragana
left out (they part the units beside them). FL(u) and FR(u) count the units that stand left
and right of u in the keywords of the corpus: with lr_count='token' each time a pair stands in
a keyword w, by w's frequency; with 'type' the distinct neighbours. lr = (prod over the L units
of (FL+1)(FR+1))^(1/2L), 1 without units; flr = frequency * lr (Nakagawa and Mori 2002).

Returns a pandas.DataFrame by flr descending (ties in the corpus's order) with the columns
text, kind, kind_name, length, frequency, units (the units joined by a space), lr and flr;
attrs["sizes"] holds the corpus's sizes ({"corpus": {"tokens", "types", "documents"}, "N"}).)")
        .def("collocates", &CPythonCorpus::Collocates, "keyword"_a, py::kw_only(), "left"_a = 5,
             "right"_a = 5, "min_cooccurrence"_a = 1,
             R"(The keywords near `keyword`, as `veldane-cli collocates` prints them.

Each document's token stream (its keywords' occurrences in position order) is read again:
every occurrence of the node has a window of `left` tokens before and `right` after it in its
document. O counts the (occurrence, slot) pairs that hold a keyword c, E = f_n f_c / N with N
the sum of all frequencies: mi = log2(O/E), mi3 = log2(O^3/E), t = (O - E)/sqrt(O),
log_dice = 14 + log2(2 O / (f_n + f_c)).

Returns a pandas.DataFrame of every c with O >= min_cooccurrence, by log_dice descending, with
the columns text, kind, kind_name, length, frequency, cooccurrence, left, right, mi, mi3, t and
log_dice; attrs["sizes"] holds the corpus's sizes ({"corpus": {"tokens", "types",
"documents"}, "N"}, N as above). ValueError when the corpus has no such keyword, or holds no documents to read again
(a merged or unpickled Corpus).)")
        .def(
            "ngrams", &CPythonCorpus::Ngrams, "n"_a = 2, py::kw_only(), "tokens"_a = "word",
            R"(The n-grams of the corpus, as `veldane-cli ngrams --n N` (or --n MIN-MAX) prints them.

`n` is an int from 1 to 10 or a (min, max) tuple. An n-gram is a sequence of n consecutive
tokens of one document within one line and one sentence: none spans a line break or one of
。 ． ！ ？ ! ?. The tokens are the occurrences of its words in position order, or with
tokens='keyword' or 'compound' of its keywords or compounds, as veldane-cli ngrams --tokens
says, whatever the Corpus counts. The documents are read again.

Returns a pandas.DataFrame by frequency descending (ties by first occurrence in the corpus)
with the columns text (the tokens joined by a space), kind (11, 複合語, for n >= 2; the
token's kind for n = 1), kind_name, length, frequency, documents and n. ValueError for another
n, or when the corpus holds no documents to read again (a merged or unpickled Corpus).)")
        .def("ca", &CPythonCorpus::Ca, "group_by"_a = py::none(), py::kw_only(), "rows"_a = 60,
             "select"_a = "chi2", "by"_a = "frequency", "scaling"_a = "standard",
             "dimensions"_a = 2,
             R"(The correspondence analysis of tokens by documents, as `veldane-cli ca`.

The rows are the `rows` keywords of highest chi-square against the column totals
(select='frequency': the most frequent); each document is a column, or with group_by each
value of that variable of the documents (columns with no count in the rows are left out); cells count occurrences (by='documents': 0 or 1). scaling is
'standard', 'principal' (rows principal), 'symmetric' or 'biplot'. The documents are read
again.

Returns an object with the DataFrames .inertia (dimension, singular_value, inertia, percent,
cumulative), .rows (text, kind, frequency, mass, inertia, dim1..) and .columns (name, size,
mass, inertia, dim1..), and .notes. ValueError with fewer than two rows or columns.)")
        .def("cluster", &CPythonCorpus::Cluster, py::kw_only(), "words"_a = 50,
             "unit"_a = "document", "distance"_a = "jaccard", "method"_a = "ward",
             "clusters"_a = 10,
             R"(The hierarchical clustering of the `words` most frequent keywords, as
`veldane-cli cluster`.

distance is 'jaccard', 'dice', 'simpson' (on presence), 'cosine' or 'euclid' (on counts
standardised per keyword) over the units ('document' or 'line'); method 'ward' (R's ward.D2),
'average' or 'complete'. The documents are read again.

Returns an object with .leaves (text, kind, frequency, cluster, order; in frequency order),
.merges (first, second, height as R's hclust $merge and $height), .notes and .linkage(), the
merges in scipy's linkage form for scipy.cluster.hierarchy.dendrogram.)")
        .def("network", &CPythonCorpus::Network, py::kw_only(), "nodes"_a = 100,
             "edges"_a = py::none(), "unit"_a = "line", "coefficient"_a = "jaccard",
             "min_weight"_a = py::none(), "communities"_a = "fast-greedy", "layout"_a = "fr",
             "seed"_a = 1, "mst_only"_a = false, "drop_isolated"_a = false,
             R"(The co-occurrence network, as `veldane-cli network` writes it.

The nodes are the `nodes` most frequent keywords (ties in the corpus's order); a unit ('line':
a line ends at LF; 'document') holds a keyword when one of its occurrences starts in it. For
each pair: jaccard = units holding both / units holding either; the edges are the `edges`
pairs held together of highest jaccard (ties by units holding both, then node order).

`coefficient` ('jaccard', 'dice', 'simpson', 'cosine') weighs the pairs; `min_weight` keeps
every pair of at least that weight in place of the `edges` (default 60) strongest. Each edge's
mst tells whether it is in the minimum spanning forest on 1 - weight (`mst_only` keeps those
alone); `drop_isolated` leaves out the nodes without an edge. On the edges kept: community
(`communities`: 'fast-greedy', 'walktrap', 'louvain', 'leiden', 'edge-betweenness' or 'none';
numbered from 1 by size, None for a node without an edge; the modularity in
graph["modularity"]), x and y in [0, 1] (`layout`: 'fr', 'kk' or 'none'; `seed` for 'fr',
'louvain' and 'leiden'), degree, betweenness (unweighted) and eigenvector (weighted, largest
1), as `veldane-cli network` writes them.

Returns a networkx.Graph (node attributes label, kind, frequency, community, x, y, degree,
betweenness, eigenvector; edge attributes weight, cooccurrence, mst) when networkx is
installed, else the edges as a pandas.DataFrame with the columns Source, Target, Weight,
Cooccurrence and Mst. ValueError for an unknown name, or edges with min_weight. The corpus's sizes ({"corpus": {"tokens",
"types", "documents"}, "N"}) are in the graph's graph["sizes"], or the frame's attrs["sizes"].)")
        .def("dispersion", &CPythonCorpus::Dispersion, "parts"_a = py::none(),
             R"(The dispersion of each keyword over the parts of the corpus, as
`veldane-cli analyze --dispersion [--parts K]` gives it: the files in order, or each file
cut into `parts` parts of equal length (1 to 100000).

Reads the files again (the corpus must come from analyze_files). Returns a DataFrame in
the corpus's order with text, kind, kind_name, length, frequency, documents, range (int64),
dp, dp_norm and juilland_d (float64, NaN where empty); attrs["sizes"] holds the corpus's
sizes ({"corpus": {"tokens", "types", "documents"}, "N"}).)")
        .def("keyness", &GroupKeyness, "group_by"_a, py::kw_only(), "by"_a = "frequency",
             "p"_a = 0.05, "bonferroni"_a = false, "negative"_a = false, "all"_a = false,
             R"(The keywords characteristic of each group of the corpus's documents against all
the other documents, as `veldane-cli keyness --group-by NAME` lists them: for each value of
the variable `group_by` ('path', 'folder', a table's column, ...) in order of first appearance,
the group's documents as the target (c its tokens, or documents with by='documents') and the
others as the reference (d); no reference corpus.

Reads the files again (the corpus must come from analyze_files). Returns a DataFrame with the
columns of veldane.keyness, group (str) after the keyword's cells: each group's rows chosen by
p, bonferroni, negative and all, group after group. attrs["sizes"] holds the corpus's sizes.
ValueError for an unknown variable or fewer than two groups.)")
        .def("crosstab", &Crosstab, "group_by"_a, py::kw_only(), "by"_a = "frequency", "top"_a = 60,
             R"(The `top` most frequent keywords by the groups of the documents (the values of
`group_by`), as `veldane-cli crosstab --group-by NAME` writes them: a first row '(total)' with
each group's size, then per keyword its frequency, for each group V count:V (its occurrences
in V, or with by='documents' V's documents holding it), percent:V (of V's tokens, or
documents) and residual:V (the adjusted standardised residual), then chi2, p (G - 1 degrees of
freedom) and cramers_v over its 2 x G table.

Reads the files again (the corpus must come from analyze_files). attrs["sizes"] holds the
corpus's sizes, attrs["groups"] each group's tokens and documents. More than 100 groups gives a
UserWarning. ValueError for an unknown variable or fewer than two groups.)")
        .def_property_readonly("failures", &CPythonCorpus::Failures,
                               R"(The files that analyze_files(..., keep_going=True) left out,
as a new list of (path, exception) tuples in input order: the path as given and the exception
that read_text would raise for it (an OSError such as FileNotFoundError, a DecodeError with
its encoding, offset, line and column, a ValueError or a MemoryError). Empty otherwise.)")
        .def("document_frame", &CPythonCorpus::DocumentFrame,
             R"(The documents counted as a pandas.DataFrame, in input order: label (str: the
path, path:line or path:row), each variable (str), tokens and types (int64, of the document's
own analysis). Only a Corpus made by analyze_files, read_table or analyze_frame has them.)")
        .def("where", &CPythonCorpus::Where,
             R"(A Corpus of the documents whose variables have the values given (as str; all
must hold), read again as this one was: corpus.where(gender="女性").)")
        .def("per_file", &CPythonCorpus::PerFile,
             R"(Each file's keywords as a pandas.DataFrame, the rows of
`veldane-cli analyze --per-file`: for each file read, in input order, its keywords in the
order of its own analysis.

Columns: path (str, the path as given, os.fsdecode'd), text (str), kind (int64), kind_name
(str), length (int64, UTF-16 code units) and frequency (int64, in that file). Files that
keep_going left out have no rows. Only a Corpus made by analyze_files with per_file=True
(the default) has them; ValueError for others. Needs pandas.)")
        .def("_repr_html_", &CPythonCorpus::ReprHtml,
             "The first rows as an HTML table, as notebooks show a Corpus.")
        .def("__repr__",
             [](CPythonCorpus& self) {
                 // The number of keywords is taken from the counts, so printing a corpus does not
                 // make its records.
                 return "<veldane.Corpus of " + std::to_string(self.Size()) + " keywords in " +
                        std::to_string(self.Documents()) + " documents>";
             })
        .def(py::pickle([](CPythonCorpus& self) { return self.State(); },
                        [](const py::tuple& state) { return CPythonCorpus::FromState(state); }));

    // The defaults stand here and not in AnalyzeFiles, which takes each argument explicitly. The
    // options after the paths can be given by name only, so new ones may be added without changing
    // the meaning of existing calls.
    module.def("analyze_files", &AnalyzeFiles, "paths"_a, py::kw_only(), "encoding"_a = "auto",
               "errors"_a = "strict", "normalize"_a = py::none(), "jobs"_a = py::none(),
               "keep_going"_a = false, "per_file"_a = true, "stop_words"_a = py::none(),
               "tokens"_a = "keyword", "documents_by"_a = "file", "text_column"_a = py::none(),
               "sheet"_a = py::none(), "where"_a = py::none(),
               R"(Reads and analyses files and merges their keywords, as
`veldane-cli analyze --documents` does.

paths: an iterable of str, bytes or path-like objects, one document each, in order; a
    single str, bytes or path-like object is one path ('-' is a file of that name, not
    standard input).
encoding, errors: as read_text.
normalize: None; 'nfkc' to normalise each text to NFKC before its analysis; 'nfkc_cf' for
    NFKC with case folding (Debian and debian become one keyword 'debian'). Positions and
    lengths then refer to the normalised text.
jobs: files read and analysed at once, each on its own thread: an int from 1 to 4096, or
    None for the number of processors. ValueError outside that range, TypeError for
    another type.
keep_going: False raises for the first file (in order) that cannot be read, as read_text
    does, with its path as given. True leaves such files out, as `veldane-cli --keep-going`
    does, and lists them in the result's Corpus.failures as (path, exception); the
    documents are then those read.
per_file: keep each file's keywords for Corpus.per_file() (the memory of one row per
    distinct keyword of each file); False spares that memory.
stop_words: None, or a stop-word file (str, bytes or path-like; UTF-8, one keyword a line) as
    `veldane-cli --stop-words` takes: to_pandas() and every statistic of the corpus (keyness
    as its target, dispersion, terms, collocates, network) leave these keywords out of their
    rows as veldane-cli does, normalised as the texts are. The counts keep them (len, indexing,
    merging, pickling). Raises as read_text does for a file that cannot be read.
tokens: 'keyword' counts the keywords; 'word' the words and 'compound' the compounds instead,
    as veldane.analyze cuts them and `veldane-cli --tokens` counts them. The Corpus keeps it
    for the statistics that read the files again (dispersion, terms, collocates, network).
    ValueError for another value.
documents_by: 'file' (each file one document), 'line' (each line that is not blank) or
    'paragraph' (each block of lines between blank lines), as `veldane-cli --documents-by`.
text_column: None, or the column (a header's name, or its number from 1 as a str) whose
    cells are the documents of .csv, .tsv and .xlsx files, as `veldane-cli --text-column`;
    the other columns are the documents' variables.
sheet: None (the first), or the sheet of .xlsx files.
where: None, or a dict {variable: value} of the documents to keep (all must hold), as
    `veldane-cli --where`. KeyError-like ValueError for a variable no document has.

Runs without the GIL.)");

    module.def("_analyze_columns", &AnalyzeColumns, "texts"_a, "labels"_a, "names"_a, "columns"_a,
               py::kw_only(), "tokens"_a = "keyword", "jobs"_a = py::none(),
               "normalize"_a = py::none(),
               "The documents of a table given as columns (used by veldane.analyze_frame).");

    // The corpus is taken by reference and changed in place, so the call returns nothing and the
    // caller goes on with the object it passed.
    module.def("_attach_documents", &AttachDocuments, "corpus"_a, "labels"_a, "names"_a,
               "columns"_a, "tokens"_a, "types"_a,
               "Gives a merged Corpus the documents of its parts (used by veldane.dask).");

    // The options have no defaults here: the Python function that calls this has to pass each of
    // them, so the defaults that users see stand in one place.
    module.def("_keyness_corpora", &KeynessOfCorpora, "target"_a, "reference"_a, py::kw_only(),
               "by"_a, "p"_a, "bonferroni"_a, "negative"_a, "all"_a,
               "Keyness of one Corpus against another (veldane.keyness).");
    module.def("_keyness_list", &KeynessOfList, "target"_a, "texts"_a, "frequencies"_a,
               py::kw_only(), "documents"_a, "kinds"_a, "reference_documents"_a, "by"_a, "p"_a,
               "bonferroni"_a, "negative"_a, "all"_a,
               "Keyness of a Corpus against a frequency list (veldane.keyness).");
    module.def(
        "_kind_numbers",
        [] {
            // The loop tries every number from 0 to that of Compound and skips those without a
            // display name, so a gap in the numbers leaves no entry under an empty key.
            py::dict numbers;
            for (std::int32_t kind = 0; kind <= KindNumber(CharClass::Compound); ++kind) {
                const std::u16string_view name = KindDisplayName(kind);
                if (!name.empty()) numbers[StrFromUtf16(name)] = kind;
            }
            return numbers;
        },
        "The kinds by their display names (漢字, ...), as kind_name gives them.");

    module.def("analyze_texts", &AnalyzeTexts, "texts"_a, py::kw_only(), "tokens"_a = "keyword",
               R"(Analyses texts and merges their keywords: each str is one document, in order.
tokens: as analyze_files ('keyword', 'word' or 'compound'); the Corpus keeps it for its
statistics.

Each analysis runs without the GIL. TypeError for an item that is not a str; MemoryError
or ValueError as analyze.)");

    // The order of the corpora matters, though their grouping does not: it decides which kind a
    // keyword gets and how the documents are numbered, and the documents attached later have to
    // follow the same order.
    module.def("merge_corpora", &MergePythonCorpora, "corpora"_a,
               R"(Merges Corpus counts of different documents into one: the documents of each
corpus follow those of the corpora before it, so a keyword's kind is the one in the
first corpus that has it. Merging is associative: merge_corpora([merge_corpora([a, b]), c])
equals merge_corpora([a, merge_corpora([b, c])]).)");
}

}  // namespace veldane
