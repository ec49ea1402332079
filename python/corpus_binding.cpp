#include "python/corpus_binding.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "app/corpus_counts.h"
#include "app/corpus_run.h"
#include "base/large_buffer.h"
#include "engine/keyword_analyzer.h"
#include "python/corpus_state.h"
#include "python/file_reading.h"
#include "python/keyword_view.h"
#include "python/read_errors.h"
#include "python/str_conversion.h"

namespace py = pybind11;
using namespace pybind11::literals;

namespace veldane {

namespace {

// The merged keyword counts of documents numbered from 0, as Python holds them: the counts of
// a run, or the rows they were saved as (a pickle), in the counting's order or in none.
// Immutable once made: merging makes new counts from the rows of the corpora merged, so rows
// need no counts of their own, and partial counts travel without the cost of the order.
class CPythonCorpus {
public:
    CPythonCorpus() = default;
    CPythonCorpus(CCorpusCounts counts, std::size_t documents)
        : m_counts(std::move(counts)), m_documents(documents)
    {
    }

    std::size_t Documents() const noexcept { return m_documents; }
    std::size_t Size()
    {
        if (m_rows) return m_rows->size();
        return m_unorderedSaved ? m_saved.rows.size() : m_counts.Size();
    }

    // The merged rows in the counting's order, made once (rows saved in no order are counted
    // again for it).
    const std::vector<CKeywordRow>& Rows()
    {
        if (!m_rows && m_unorderedSaved) {
            // Saved rows are distinct texts and need only be ordered; a damaged pickle with a
            // text twice (its twins end up side by side) is counted again instead.
            std::vector<CKeywordRow> ordered = OrderedKeywordRows(m_saved.rows);
            const auto twin = std::adjacent_find(
                ordered.begin(), ordered.end(),
                [](const CKeywordRow& a, const CKeywordRow& b) { return a.text == b.text; });
            if (twin == ordered.end()) {
                m_rows = std::move(ordered);
            } else {
                m_counts.AddRows(0, m_saved.rows);
            }
            m_unorderedSaved = false;
        }
        if (!m_rows) m_rows = m_counts.Rows();
        return *m_rows;
    }

    // The rows of this corpus in the counting's order when it is at hand, else in any order,
    // which costs less; `storage` holds them when they have to be made.
    std::span<const CKeywordRow> AnyRows(std::vector<CKeywordRow>& storage)
    {
        if (m_rows) return *m_rows;
        if (m_unorderedSaved) return m_saved.rows;
        storage = m_counts.UnorderedRows();
        return storage;
    }

    // The CorpusKeyword records of the rows, made once.
    const py::list& Keywords()
    {
        if (!m_keywordsMade) {
            const std::vector<CKeywordRow>& rows = Rows();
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
        return m_keywords;
    }

    // The columns are made from the rows, without CorpusKeyword records unless they exist.
    py::object ToPandas()
    {
        py::object pandas = py::module_::import("pandas");
        const std::vector<CKeywordRow>& rows = Rows();
        const std::size_t size = rows.size();
        py::dict columns;
        columns["text"] = ObjectColumn(size, [&](std::size_t i) -> py::object {
            if (!m_keywordsMade) return StrFromUtf16(rows[i].text);
            return py::reinterpret_borrow<py::object>(PyStructSequence_GET_ITEM(
                PyList_GET_ITEM(m_keywords.ptr(), static_cast<Py_ssize_t>(i)), 0));
        });
        columns["kind"] =
            Int64Column(size, [&](std::size_t i) { return KindNumber(rows[i].kind); });
        columns["kind_name"] = ObjectColumn(
            size, [&](std::size_t i) { return KindNameObject(KindNumber(rows[i].kind)); });
        columns["length"] = Int64Column(
            size, [&](std::size_t i) { return static_cast<std::int64_t>(rows[i].text.size()); });
        columns["frequency"] = Int64Column(size, [&](std::size_t i) { return rows[i].frequency; });
        columns["documents"] = Int64Column(size, [&](std::size_t i) { return rows[i].documents; });
        return pandas.attr("DataFrame")(columns);
    }

    // The counts for pickle: the number of documents, the rows as bytes (SaveRows) and whether
    // they are in the counting's order, which they are when it was made already.
    py::tuple State()
    {
        std::vector<CKeywordRow> storage;
        const std::span<const CKeywordRow> rows = AnyRows(storage);
        const std::size_t size = SavedRowsSize(rows);
        py::bytes saved = py::reinterpret_steal<py::bytes>(
            PyBytes_FromStringAndSize(nullptr, static_cast<Py_ssize_t>(size)));
        if (!saved) throw py::error_already_set();
        // Many MB of fresh pages are mapped far faster as huge pages.
        AdviseHugePages(PyBytes_AS_STRING(saved.ptr()), size);
        SaveRows(rows, PyBytes_AS_STRING(saved.ptr()));
        return py::make_tuple(m_documents, saved, m_rows.has_value());
    }

    // The counts that State saved: their rows as they were, without counting them again unless
    // the order is asked for and they were saved without it.
    static CPythonCorpus FromState(const py::tuple& state)
    {
        auto refuse = [] { return py::value_error("not the state of a veldane.Corpus"); };
        if (state.size() != 3 || !PyBytes_Check(state[1].ptr())) throw refuse();
        const py::handle bytes = state[1];
        std::optional<CSavedRows> saved =
            LoadRows(std::string_view(PyBytes_AS_STRING(bytes.ptr()),
                                      static_cast<std::size_t>(PyBytes_GET_SIZE(bytes.ptr()))));
        if (!saved) throw refuse();
        CPythonCorpus corpus;
        corpus.m_documents = state[0].cast<std::size_t>();
        corpus.m_saved = std::move(*saved);
        if (state[2].cast<bool>()) {
            corpus.m_rows = std::move(corpus.m_saved.rows);
        } else {
            corpus.m_unorderedSaved = true;
        }
        return corpus;
    }

private:
    CCorpusCounts m_counts;
    // Rows read from a pickle (moved to m_rows when in order), whose texts they view; a vector
    // keeps its storage when it moves.
    CSavedRows m_saved;
    bool m_unorderedSaved = false;  // m_saved.rows are in no order and not counted yet
    std::size_t m_documents = 0;
    std::optional<std::vector<CKeywordRow>> m_rows;
    py::list m_keywords;
    bool m_keywordsMade = false;
};

unsigned JobCount(std::optional<unsigned> jobs)
{
    if (jobs) {
        if (*jobs == 0) throw py::value_error("jobs must be at least 1");
        return *jobs;
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

CPythonCorpus AnalyzeFiles(py::iterable paths, const std::string& encoding,
                           const std::string& errors, std::optional<std::string> normalize,
                           std::optional<unsigned> jobs)
{
    CCorpusRunOptions options;
    options.read = ReadOptionsFrom(encoding, errors);
    if (normalize && *normalize != "nfkc") {
        throw py::value_error("normalize must be None or 'nfkc', not '" + *normalize + "'");
    }
    options.normalizeNfkc = normalize.has_value();
    options.jobs = JobCount(jobs);
    std::vector<py::object> given;
    std::vector<CCorpusFile> files;
    for (py::handle path : paths) {
        CCorpusFile file;
        file.path = FileSystemPath(path);
        // "-" is a file of that name here, not standard input as on veldane-cli's line.
        if (file.path == "-") file.path = "./-";
        files.push_back(std::move(file));
        given.push_back(py::reinterpret_borrow<py::object>(path));
    }
    std::optional<std::pair<std::size_t, CReadResult>> failure;
    CCorpusResult result;
    {
        py::gil_scoped_release release;
        result = AnalyzeCorpus(files, options, [&](std::size_t index, const CReadResult& read) {
            if (read.status == ReadStatus::Ok) return true;
            failure.emplace(index, read);
            return false;
        });
    }
    if (failure) RaiseReadFailure(failure->second, given[failure->first]);
    return CPythonCorpus(std::move(result.counts), files.size());
}

CPythonCorpus AnalyzeTexts(py::iterable texts)
{
    CCorpusCounts counts;
    std::uint32_t document = 0;
    CAnalysisOptions options{.keepOccurrences = false, .makeSegmentedText = false};
    options.orderCounts = false;  // the merged counts are ordered at the end
    for (py::handle text : texts) {
        RequireStr(text, "every text");
        const CStrStorage storage = StorageOfStr(text.ptr());
        py::gil_scoped_release release;
        const std::size_t length = Utf16Length(storage);
        CheckAnalysable(length);
        const CAnalysis analysis = AnalyzeText(Utf16FromStr(storage, length), options);
        counts.AddDocument(document++, std::span<const CKeywordCount>(analysis.Counts()));
    }
    return CPythonCorpus(std::move(counts), document);
}

CPythonCorpus MergeCorpora(py::iterable corpora)
{
    CCorpusCounts counts;
    std::size_t documents = 0;
    for (py::handle item : corpora) {
        CPythonCorpus& corpus = item.cast<CPythonCorpus&>();
        std::vector<CKeywordRow> storage;
        counts.AddRows(static_cast<std::uint32_t>(documents), corpus.AnyRows(storage));
        documents += corpus.Documents();
    }
    return CPythonCorpus(std::move(counts), documents);
}

}  // namespace

void BindCorpus(py::module_& module)
{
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
frequency (int64) and documents (int64). Needs pandas.)")
        .def("__repr__",
             [](CPythonCorpus& self) {
                 return "<veldane.Corpus of " + std::to_string(self.Size()) + " keywords in " +
                        std::to_string(self.Documents()) + " documents>";
             })
        .def(py::pickle([](CPythonCorpus& self) { return self.State(); },
                        [](const py::tuple& state) { return CPythonCorpus::FromState(state); }));

    module.def("analyze_files", &AnalyzeFiles, "paths"_a, py::kw_only(), "encoding"_a = "auto",
               "errors"_a = "strict", "normalize"_a = py::none(), "jobs"_a = py::none(),
               R"(Reads and analyses files and merges their keywords, as
`veldane-cli analyze --documents` does.

paths: str, bytes or path-like objects, one document each, in order ('-' is a file of that
    name, not standard input).
encoding, errors: as read_text.
normalize: None, or 'nfkc' to normalise each text to NFKC before its analysis.
jobs: files read and analysed at once, each on its own thread (default: the number of
    processors).

Runs without the GIL. The first file (in order) that cannot be read raises as read_text
does, with its path as given.)");

    module.def("analyze_texts", &AnalyzeTexts, "texts"_a,
               R"(Analyses texts and merges their keywords: each str is one document, in order.

Each analysis runs without the GIL. TypeError for an item that is not a str; MemoryError
or ValueError as analyze.)");

    module.def("merge_corpora", &MergeCorpora, "corpora"_a,
               R"(Merges Corpus counts of different documents into one: the documents of each
corpus follow those of the corpora before it, so a keyword's kind is the one in the
first corpus that has it. Merging is associative: merge_corpora([merge_corpora([a, b]), c])
equals merge_corpora([a, merge_corpora([b, c])]).)");
}

}  // namespace veldane
