// SPDX-License-Identifier: GPL-3.0-or-later

#include "python/file_reading.h"

#include <utility>

#include "app/corpus/input_reading.h"
#include "app/query/query_names.h"
#include "python/read_errors.h"
#include "python/str_conversion.h"

namespace py = pybind11;
using namespace pybind11::literals;

namespace veldane {

// Translates the arguments that Python callers give into the C++ options, enum values and paths of
// the reading code, and defines read_text on top of that. A bad argument is raised as a Python
// exception here, while the GIL is still held. read_text works in a fixed order: it settles the
// options, turns the path into bytes, reads the file with the GIL released, and makes Python
// objects or raises only once the GIL is held again. Nothing is kept between calls.
CReadOptions ReadOptionsFrom(const std::string& encoding, const std::string& errors)
{
    CReadOptions options;
    const CInputEncodingChoice choice = ParseInputEncoding(encoding);
    if (!choice.known) {
        throw py::value_error("unknown encoding '" + encoding + "': use " +
                              ChoiceList(InputEncodingNames(), "'") +
                              " or another name of one of them (see veldane-cli(1), "
                              "ENCODINGS: 'sjis', 'euc_jp', 'iso2022_jp', 'utf_8', ...)");
    }
    options.encoding = choice.encoding;
    // 'strict' assigns nothing: it leaves `invalid` at the value a new CReadOptions has.
    if (errors == "replace") {
        options.invalid = InvalidBytes::Replace;
    } else if (errors != "strict") {
        throw py::value_error("errors must be 'strict' or 'replace', not '" + errors + "'");
    }
    return options;
}

Normalization NormalizationFrom(const std::optional<std::string>& normalize)
{
    if (!normalize) return Normalization::None;
    const std::optional<Normalization> form = ParseNormalization(*normalize);
    // Only Python's None stands for no normalization, so a string that parses to
    // Normalization::None is refused like an unknown one.
    if (!form || *form == Normalization::None) {
        throw py::value_error("normalize must be None, 'nfkc' or 'nfkc_cf', not '" + *normalize +
                              "'");
    }
    return *form;
}

TokenUnit TokensFrom(const std::string& tokens)
{
    const std::optional<TokenUnit> unit = ParseTokenUnit(tokens);
    if (!unit) {
        throw py::value_error("tokens must be " + ChoiceList(TokenUnitNames(), "'") + ", not '" +
                              tokens + "'");
    }
    return *unit;
}

std::string TokensName(TokenUnit tokens)
{
    // Goes from value to name by parsing each listed name until one gives `tokens`, so no second
    // table has to match the parser. With several names for one value the first listed is
    // returned.
    for (const std::string_view name : TokenUnitNames()) {
        if (ParseTokenUnit(name) == tokens) return std::string(name);
    }
    return "keyword";
}

std::string FileSystemPath(py::handle path)
{
    PyObject* bytes = nullptr;
    // On success the converter stores a new reference in `bytes`; on failure it returns 0 with the
    // Python exception already set, which error_already_set carries on.
    if (PyUnicode_FSConverter(path.ptr(), &bytes) == 0) throw py::error_already_set();
    // Stealing hands that reference to a temporary, which drops it once the bytes are copied into
    // the string.
    return std::string(py::reinterpret_steal<py::bytes>(bytes));
}

std::vector<py::object> PathObjects(py::handle paths)
{
    std::vector<py::object> objects;
    // These are tested before iterability because str and bytes can be iterated too: 'ab' would
    // become the paths 'a' and 'b', and bytes would become integers.
    if (PyUnicode_Check(paths.ptr()) || PyBytes_Check(paths.ptr()) ||
        py::hasattr(paths, "__fspath__")) {
        objects.push_back(py::reinterpret_borrow<py::object>(paths));
        return objects;
    }
    if (!py::isinstance<py::iterable>(paths)) {
        throw py::type_error(
            "paths must be a path (str, bytes or os.PathLike) or an iterable of "
            "paths, not " +
            py::str(py::type::handle_of(paths).attr("__name__")).cast<std::string>());
    }
    // Each element gets a reference of its own, so it outlives a generator that yields it. The
    // elements are not checked here, and a generator is used up by this loop.
    for (py::handle path : paths) objects.push_back(py::reinterpret_borrow<py::object>(path));
    return objects;
}

void BindFileReading(py::module_& module)
{
    module.def(
        "read_text",
        [](py::handle path, const std::string& encoding, const std::string& errors,
           bool withEncoding) -> py::object {
            CReadOptions options = ReadOptionsFrom(encoding, errors);
            // The text as UTF-16 and then as a str.
            options.memoryPerUnit = 2 * sizeof(char16_t);
            // Converted while the GIL is held, because a path-like object runs its Python
            // __fspath__ here.
            const std::string file = FileSystemPath(path);
            CReadResult result;
            {
                // No Python object may be touched in this block; ReadFileText gets only the C++
                // string and options. The GIL is back at the closing brace, before the status is
                // looked at.
                py::gil_scoped_release release;
                result = ReadFileText(file, options);
            }
            // The caller's own path object is passed on, not the converted bytes.
            if (result.status != ReadStatus::Ok) RaiseReadFailure(result, path);
            py::object text = StrFromUtf16(result.text);
            if (!withEncoding) return text;
            return py::make_tuple(std::move(text),
                                  py::str(std::string(InputEncodingName(result.encoding))));
        },
        "path"_a, "encoding"_a = "auto", "errors"_a = "strict", py::kw_only(),
        "with_encoding"_a = false,
        R"(The text of a file, read as veldane-cli and the window read it.

path: a str, bytes or path-like object.
encoding: 'auto' finds it (a byte-order mark, UTF-16 by its NUL bytes, ISO-2022-JP by
    its escapes, UTF-8, the likelier of CP932 and EUC-JP that decodes the bytes, then
    EUC-JIS-2004 and Shift_JIS-2004); or one of 'utf-8', 'utf-16', 'utf-16le', 'utf-16be',
    'cp932', 'euc-jp', 'iso-2022-jp', 'euc-jis-2004', 'shift_jis-2004' or another of their
    names, in either case, '_' for '-': Python's codec names ('utf_8', 'shift_jis',
    'euc_jp', 'iso2022_jp', 'euc_jis_2004', ...), 'sjis', 'windows-31j', 'ms932',
    'eucjp', 'jis' and the others of veldane-cli(1), ENCODINGS.
errors: 'strict' raises DecodeError at the first invalid byte sequence; 'replace' puts
    U+FFFD in its place.
with_encoding: False returns the str; True returns a tuple (text, encoding) whose
    encoding is the name of the encoding the file was read as ('utf-8', 'utf-16le',
    'cp932', 'euc-jp', ...): the one detected with encoding='auto', else the one named.

A byte-order mark is not part of the text; lone surrogates of UTF-16 files stay in the
str. Raises OSError (FileNotFoundError, PermissionError, IsADirectoryError, ...) with
errno and filename when the file cannot be opened or read, DecodeError for invalid bytes,
ValueError for an unknown encoding or a text of 2**31 UTF-16 code units or more, and
MemoryError when it would not fit into memory. The file is read without the GIL.)");
}

}  // namespace veldane
