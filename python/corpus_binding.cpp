// SPDX-License-Identifier: GPL-3.0-or-later

#include "python/corpus_binding.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "app/corpus.h"
#include "app/corpus_counts.h"
#include "app/corpus_run.h"
#include "base/large_buffer.h"
#include "engine/keyword_analyzer.h"
#include "python/file_reading.h"
#include "python/keyword_view.h"
#include "python/read_errors.h"
#include "python/str_conversion.h"

namespace py = pybind11;
using namespace pybind11::literals;

namespace veldane {

namespace {

// A Corpus as Python holds it: the corpus, and its CorpusKeyword records once asked for.
class CPythonCorpus {
public:
    CPythonCorpus() = default;
    explicit CPythonCorpus(CCorpus corpus) : m_corpus(std::move(corpus)) {}

    CCorpus& Corpus() noexcept { return m_corpus; }
    std::size_t Documents() const noexcept { return m_corpus.Documents(); }
    std::size_t Size() { return m_corpus.Size(); }

    // The CorpusKeyword records of the rows, made once.
    const py::list& Keywords()
    {
        if (!m_keywordsMade) {
            const std::vector<CKeywordRow>& rows = m_corpus.Rows();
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
        const std::vector<CKeywordRow>& rows = m_corpus.Rows();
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

    // The counts for pickle: the number of documents, the saved rows as bytes and whether they
    // are in the counting's order.
    py::tuple State()
    {
        py::bytes saved;
        const bool ordered = m_corpus.Save([&saved](std::size_t size) {
            saved = py::reinterpret_steal<py::bytes>(
                PyBytes_FromStringAndSize(nullptr, static_cast<Py_ssize_t>(size)));
            if (!saved) throw py::error_already_set();
            // Many MB of fresh pages are mapped far faster as huge pages.
            AdviseHugePages(PyBytes_AS_STRING(saved.ptr()), size);
            return PyBytes_AS_STRING(saved.ptr());
        });
        return py::make_tuple(m_corpus.Documents(), saved, ordered);
    }

    // The corpus that State saved.
    static CPythonCorpus FromState(const py::tuple& state)
    {
        auto refuse = [] { return py::value_error("not the state of a veldane.Corpus"); };
        if (state.size() != 3 || !PyBytes_Check(state[1].ptr())) throw refuse();
        const py::handle bytes = state[1];
        std::optional<CCorpus> corpus =
            CCorpus::Load(std::string_view(PyBytes_AS_STRING(bytes.ptr()),
                                           static_cast<std::size_t>(PyBytes_GET_SIZE(bytes.ptr()))),
                          state[0].cast<std::size_t>(), state[2].cast<bool>());
        if (!corpus) throw refuse();
        return CPythonCorpus(std::move(*corpus));
    }

private:
    CCorpus m_corpus;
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
    return CPythonCorpus(CCorpus(std::move(result.counts), files.size()));
}

CPythonCorpus AnalyzeTexts(py::iterable texts)
{
    CCorpusCounts counts;
    std::uint32_t document = 0;
    for (py::handle text : texts) {
        RequireStr(text, "every text");
        const CStrStorage storage = StorageOfStr(text.ptr());
        py::gil_scoped_release release;
        const std::size_t length = Utf16Length(storage);
        CheckAnalysable(length);
        AddTextToCounts(counts, document++, Utf16FromStr(storage, length));
    }
    return CPythonCorpus(CCorpus(std::move(counts), document));
}

CPythonCorpus MergePythonCorpora(py::iterable corpora)
{
    std::vector<py::object> held;
    std::vector<CCorpus*> merged;
    for (py::handle item : corpora) {
        held.push_back(py::reinterpret_borrow<py::object>(item));
        merged.push_back(&item.cast<CPythonCorpus&>().Corpus());
    }
    return CPythonCorpus(veldane::MergeCorpora(merged));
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

    module.def("merge_corpora", &MergePythonCorpora, "corpora"_a,
               R"(Merges Corpus counts of different documents into one: the documents of each
corpus follow those of the corpora before it, so a keyword's kind is the one in the
first corpus that has it. Merging is associative: merge_corpora([merge_corpora([a, b]), c])
equals merge_corpora([a, merge_corpora([b, c])]).)");
}

}  // namespace veldane
