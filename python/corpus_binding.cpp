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
#include "app/dispersion.h"
#include "app/frequency_list.h"
#include "app/keyness.h"
#include "base/large_buffer.h"
#include "engine/keyword_analyzer.h"
#include "python/file_reading.h"
#include "python/keyword_view.h"
#include "python/read_errors.h"
#include "python/str_conversion.h"
#include "stats/keyness.h"

namespace py = pybind11;
using namespace pybind11::literals;

namespace veldane {

namespace {

// A float64 array of `size` values, `value(i)` the i-th.
template <typename Value>
py::array_t<double> Float64Column(std::size_t size, Value value)
{
    py::array_t<double> column(static_cast<py::ssize_t>(size));
    double* out = column.mutable_data();
    for (std::size_t i = 0; i < size; ++i) out[i] = value(i);
    return column;
}

// The files a corpus was read from and how, for a measure that reads them again.
struct CCorpusSource {
    std::vector<CCorpusFile> files;
    std::vector<py::object> given;  // the paths as given, for errors
    CCorpusRunOptions options;
};

// Reads and analyses the files of `source` with their counts per part (AnalyzeCorpusParts);
// the first file that cannot be read raises as read_text does.
CDispersionResult ReadParts(const CCorpusSource& source, std::uint32_t parts)
{
    std::optional<std::pair<std::size_t, CReadResult>> failure;
    CDispersionResult result;
    {
        py::gil_scoped_release release;
        result = AnalyzeCorpusParts(source.files, source.options, parts,
                                    [&](std::size_t index, const CReadResult& read) {
                                        if (read.status == ReadStatus::Ok) return true;
                                        failure.emplace(index, read);
                                        return false;
                                    });
    }
    if (failure) RaiseReadFailure(failure->second, source.given[failure->first]);
    return result;
}

// A Corpus as Python holds it: the corpus, and its CorpusKeyword records once asked for.
class CPythonCorpus {
public:
    CPythonCorpus() = default;
    explicit CPythonCorpus(CCorpus corpus) : m_corpus(std::move(corpus)) {}
    CPythonCorpus(CCorpus corpus, CCorpusSource source)
        : m_corpus(std::move(corpus)), m_source(std::move(source))
    {
    }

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

    // The dispersion of the keywords over the files, or each file cut into `parts` parts,
    // read from the files again: the columns text, kind, kind_name, length, frequency,
    // documents, range (int64), dp, dp_norm and juilland_d (float64, NaN where empty).
    py::object Dispersion(std::optional<std::int64_t> parts)
    {
        if (!m_source) {
            throw py::value_error(
                "dispersion needs a Corpus made by analyze_files: it reads the files again, "
                "counting each keyword per part");
        }
        if (parts && (*parts < 1 || *parts > kMaxPartsPerFile))
            throw py::value_error("parts must be None or from 1 to 100000");
        const auto perFile = static_cast<std::uint32_t>(parts.value_or(1));
        if (!PartsFit(m_source->files.size(), perFile))
            throw py::value_error("too many parts to number: files times parts above 2^32 - 1");
        CDispersionResult result = ReadParts(*m_source, perFile);
        CMeasureTable table;
        {
            py::gil_scoped_release release;
            table = DispersionTable(result);
        }
        const std::size_t size = table.rows.size();
        const std::vector<CKeywordRow>& rows = table.rows;
        py::dict columns;
        columns["text"] =
            ObjectColumn(size, [&](std::size_t i) { return StrFromUtf16(rows[i].text); });
        columns["kind"] =
            Int64Column(size, [&](std::size_t i) { return KindNumber(rows[i].kind); });
        columns["kind_name"] = ObjectColumn(
            size, [&](std::size_t i) { return KindNameObject(KindNumber(rows[i].kind)); });
        columns["length"] = Int64Column(
            size, [&](std::size_t i) { return static_cast<std::int64_t>(rows[i].text.size()); });
        columns["frequency"] = Int64Column(size, [&](std::size_t i) { return rows[i].frequency; });
        columns["documents"] = Int64Column(size, [&](std::size_t i) { return rows[i].documents; });
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
            const CMeasureColumn& column = table.columns[c];
            if (column.integer) {
                columns[py::str(column.name)] = Int64Column(size, [&](std::size_t i) {
                    return static_cast<std::int64_t>(table.Value(i, c));
                });
            } else {
                columns[py::str(column.name)] =
                    Float64Column(size, [&](std::size_t i) { return table.Value(i, c); });
            }
        }
        return py::module_::import("pandas").attr("DataFrame")(columns);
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
    std::optional<CCorpusSource> m_source;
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
    CCorpus corpus(std::move(result.counts), files.size());
    return CPythonCorpus(std::move(corpus),
                         CCorpusSource{std::move(files), std::move(given), options});
}

KeynessBy KeynessByOf(const std::string& by)
{
    const std::optional<KeynessBy> parsed = ParseKeynessBy(by);
    if (!parsed) throw py::value_error("by must be 'frequency' or 'documents', not '" + by + "'");
    return *parsed;
}

CKeynessCorpus CorpusSide(CPythonCorpus& corpus)
{
    const std::vector<CKeywordRow>& rows = corpus.Corpus().Rows();
    return {rows, SizeOfRows(rows), static_cast<std::int64_t>(corpus.Documents())};
}

// The keyness DataFrame of `target` against `reference`: the rows that the selection prints,
// as veldane-cli keyness prints them.
py::object KeynessFrame(const CKeynessCorpus& target, const CKeynessCorpus& reference, KeynessBy by,
                        double p, bool bonferroni, bool negative, bool all)
{
    if (!(p > 0 && p <= 1)) throw py::value_error("p must be above 0 and at most 1");
    if (const std::optional<std::string> problem = KeynessProblem(target, reference, by))
        throw py::value_error(*problem);
    CMeasureTable table;
    std::vector<std::uint32_t> order;
    {
        py::gil_scoped_release release;
        table = KeynessRows(target, reference, by);
        CKeynessSelection selection;
        selection.p = p;
        selection.bonferroni = bonferroni;
        selection.negative = negative;
        selection.all = all;
        order = SelectKeynessRows(table, selection);
    }
    const std::size_t size = order.size();
    const std::vector<CKeywordRow>& rows = table.rows;
    const bool documents = by == KeynessBy::Documents;
    py::object pandas = py::module_::import("pandas");
    py::dict columns;
    columns["text"] =
        ObjectColumn(size, [&](std::size_t i) { return StrFromUtf16(rows[order[i]].text); });
    // A kind that the reference list does not give is missing (pandas.NA).
    py::object kinds = pandas.attr("array")(ObjectColumn(size,
                                                         [&](std::size_t i) -> py::object {
                                                             const std::int32_t kind =
                                                                 KindNumber(rows[order[i]].kind);
                                                             if (kind < 0) return pandas.attr("NA");
                                                             return py::int_(kind);
                                                         }),
                                            "dtype"_a = "Int64");
    columns["kind"] = kinds;
    columns["length"] = Int64Column(
        size, [&](std::size_t i) { return static_cast<std::int64_t>(rows[order[i]].text.size()); });
    columns[documents ? "documents" : "frequency"] =
        Int64Column(size, [&](std::size_t i) { return rows[order[i]].frequency; });
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        const CMeasureColumn& column = table.columns[c];
        if (column.integer) {
            columns[py::str(column.name)] = Int64Column(size, [&](std::size_t i) {
                return static_cast<std::int64_t>(table.Value(order[i], c));
            });
        } else {
            columns[py::str(column.name)] =
                Float64Column(size, [&](std::size_t i) { return table.Value(order[i], c); });
        }
    }
    return pandas.attr("DataFrame")(columns);
}

py::object KeynessOfCorpora(CPythonCorpus& target, CPythonCorpus& reference, const std::string& by,
                            double p, bool bonferroni, bool negative, bool all)
{
    return KeynessFrame(CorpusSide(target), CorpusSide(reference), KeynessByOf(by), p, bonferroni,
                        negative, all);
}

py::object KeynessOfList(CPythonCorpus& target, py::iterable texts,
                         std::vector<std::int64_t> frequencies,
                         std::optional<std::vector<std::int64_t>> documents,
                         std::optional<std::vector<std::int32_t>> kinds,
                         std::optional<std::int64_t> referenceDocuments, const std::string& by,
                         double p, bool bonferroni, bool negative, bool all)
{
    const KeynessBy keynessBy = KeynessByOf(by);
    std::vector<std::u16string> units;
    for (py::handle text : texts)
        units.push_back(Utf16FromObject(text, "every text of the reference"));
    const std::size_t count = units.size();
    if (frequencies.size() != count || (documents && documents->size() != count) ||
        (kinds && kinds->size() != count)) {
        throw py::value_error("the reference's columns differ in length");
    }
    std::vector<CharClass> kindClasses;
    if (kinds) {
        for (const std::int32_t kind : *kinds) {
            kindClasses.push_back(kind >= 0 && kind <= KindNumber(CharClass::Compound)
                                      ? static_cast<CharClass>(kind)
                                      : kUnknownKind);
        }
    }
    CFrequencyListResult list = MakeFrequencyList(
        units, frequencies,
        documents ? std::span<const std::int64_t>(*documents) : std::span<const std::int64_t>(),
        kindClasses);
    if (!list.ok) throw py::value_error("reference: " + list.error);
    if (keynessBy == KeynessBy::Documents) {
        if (!documents) throw py::value_error("by='documents' needs the reference's documents");
        if (!referenceDocuments) {
            throw py::value_error(
                "by='documents' with a frequency list needs reference_documents, its number of "
                "documents");
        }
        for (std::size_t i = 0; i < count; ++i) {
            if ((*documents)[i] > *referenceDocuments) {
                throw py::value_error("reference: row " + std::to_string(i + 1) +
                                      ": documents above reference_documents");
            }
        }
    }
    if (referenceDocuments && *referenceDocuments < 1)
        throw py::value_error("reference_documents must be at least 1");
    const CKeynessCorpus reference{list.list.rows, list.list.size, referenceDocuments};
    return KeynessFrame(CorpusSide(target), reference, keynessBy, p, bonferroni, negative, all);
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
        .def("dispersion", &CPythonCorpus::Dispersion, "parts"_a = py::none(),
             R"(The dispersion of each keyword over the parts of the corpus, as
`veldane-cli analyze --dispersion [--parts K]` gives it: the files in order, or each file
cut into `parts` parts of equal length (1 to 100000).

Reads the files again (the corpus must come from analyze_files). Returns a DataFrame in
the corpus's order with text, kind, kind_name, length, frequency, documents, range (int64),
dp, dp_norm and juilland_d (float64, NaN where empty).)")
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

    module.def("_keyness_corpora", &KeynessOfCorpora, "target"_a, "reference"_a, py::kw_only(),
               "by"_a, "p"_a, "bonferroni"_a, "negative"_a, "all"_a,
               "Keyness of one Corpus against another (veldane.keyness).");
    module.def("_keyness_list", &KeynessOfList, "target"_a, "texts"_a, "frequencies"_a,
               py::kw_only(), "documents"_a, "kinds"_a, "reference_documents"_a, "by"_a, "p"_a,
               "bonferroni"_a, "negative"_a, "all"_a,
               "Keyness of a Corpus against a frequency list (veldane.keyness).");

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
