// SPDX-License-Identifier: GPL-3.0-or-later

#include "python/read_errors.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "app/corpus/memory_check.h"
#include "app/query/query_names.h"

namespace py = pybind11;

namespace veldane {

namespace {

// Turns the result of a failed file read, or a text that cannot be analysed, into a Python
// exception. RegisterReadErrors has to run first: it fills this pointer, which DecodeError calls
// to make its exception, and installs the translator that CheckAnalysable relies on for its
// MemoryError. ReadFailureException picks the exception by the status of the read, and
// RaiseReadFailure makes that object the pending Python error and throws it through pybind11.
PyObject* decodeErrorType = nullptr;

// Raised in C++ where a MemoryError with a message of its own is meant (std::bad_alloc, which
// pybind11 also makes a MemoryError, carries none).
class CMemoryRefusal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The path as messages show it, in UTF-8: os.fsdecode of str, bytes or path-like objects, with
// bytes that do not decode written as escapes.
std::string PathText(py::handle path)
{
    py::object text = py::module_::import("os").attr("fsdecode")(path);
    return text.attr("encode")("utf-8", "backslashreplace").cast<std::string>();
}

py::object OsError(int error, py::handle path)
{
    // OSError(errno, strerror, filename) gives the subclass that the errno names.
    return py::reinterpret_borrow<py::object>(PyExc_OSError)(error, std::strerror(error), path);
}

py::object DecodeError(const CReadResult& result, py::handle path)
{
    py::object type = py::reinterpret_borrow<py::object>(decodeErrorType);
    // pybind11 decodes this std::string as UTF-8 to make the str, so result.detail must be valid
    // UTF-8 as PathText's part is, or the conversion itself raises.
    py::object exception = type(PathText(path) + ": " + result.detail);
    exception.attr("encoding") = py::str(std::string(InputEncodingName(result.encoding)));
    exception.attr("offset") = result.offset;
    exception.attr("line") = result.line;
    exception.attr("column") = result.column;
    py::list candidates;
    for (const CRefusedCandidate& candidate : result.candidates) {
        candidates.append(py::make_tuple(
            py::str(std::string(InputEncodingName(candidate.encoding))), candidate.offset));
    }
    exception.attr("candidates") = py::tuple(candidates);
    // The caller's own path object, not the escaped text of the message, so it can still be used
    // to open the file.
    exception.attr("filename") = path;
    return exception;
}

}  // namespace

void RegisterReadErrors(py::module_& module)
{
    decodeErrorType = PyErr_NewExceptionWithDoc(
        "veldane.DecodeError",
        "The bytes of a file are not valid in the encoding it is read as.\n\n"
        "A ValueError with the attributes encoding (the name of the encoding that refused the\n"
        "bytes, such as 'utf-8' or 'cp932'; when the encoding was detected and no candidate\n"
        "decodes the bytes, the likeliest candidate: the one that read furthest), offset (the\n"
        "byte offset of its first refused sequence, from the first byte of the file, a\n"
        "byte-order mark included), line and column (where it stands in the text decoded\n"
        "before it, both from 1, the column in characters), candidates (for a detected\n"
        "encoding, every candidate tried as a tuple of (name, offset of its first refused\n"
        "sequence) pairs in the order tried, such as (('utf-8', 54), ('cp932', 12), ...);\n"
        "empty for a named encoding) and filename.",
        PyExc_ValueError, nullptr);
    if (decodeErrorType == nullptr) throw py::error_already_set();
    // add_object takes a reference of its own, so decodeErrorType keeps the one it got on creation
    // and stays valid even if the attribute is deleted from the module.
    module.add_object("DecodeError", py::handle(decodeErrorType));
    // Without this translator pybind11 would report CMemoryRefusal as a RuntimeError, after its
    // base class. An exception of another type leaves the lambda uncaught, and pybind11 hands it
    // to the next translator.
    py::register_exception_translator([](std::exception_ptr thrown) {
        try {
            if (thrown) std::rethrow_exception(thrown);
        } catch (const CMemoryRefusal& refusal) {
            PyErr_SetString(PyExc_MemoryError, refusal.what());
        }
    });
}

py::object ReadFailureException(const CReadResult& result, py::handle path)
{
    switch (result.status) {
        case ReadStatus::CannotOpen:
        case ReadStatus::ReadError:
            // OSError needs an errno to be built from, so a failure that recorded none is reported
            // as EIO, which gives a plain OSError.
            return OsError(result.error != 0 ? result.error : EIO, path);
        case ReadStatus::InvalidText:
            return DecodeError(result, path);
        case ReadStatus::TooLong:
            return py::reinterpret_borrow<py::object>(PyExc_ValueError)(
                PathText(path) + ": text too long: more than 2147483647 UTF-16 code units");
        case ReadStatus::OutOfMemory:
            return py::reinterpret_borrow<py::object>(PyExc_MemoryError)(
                PathText(path) + ": not enough memory to read and analyse it");
        case ReadStatus::Ok:
            break;
    }
    throw std::logic_error("ReadFailureException called for a successful read");
}

void RaiseReadFailure(const CReadResult& result, py::handle path)
{
    const py::object exception = ReadFailureException(result, path);
    // The type is taken from the object, so a FileNotFoundError is raised as such and not as its
    // base. The error must be set before the throw, because error_already_set fetches the pending
    // Python error when constructed.
    PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(exception.ptr())), exception.ptr());
    throw py::error_already_set();
}

void CheckAnalysable(std::size_t units)
{
    // Tested before memory, so an overlong text gives ValueError however little memory is left. A
    // text of exactly kMaxTextUnits passes.
    if (units > kMaxTextUnits) {
        throw py::value_error("text too long: " + std::to_string(units) +
                              " UTF-16 code units, at most 2147483647 can be analysed");
    }
    if (!EnoughMemoryToAnalyze(units)) {
        throw CMemoryRefusal("not enough memory to analyse a text of " + std::to_string(units) +
                             " UTF-16 code units");
    }
}

}  // namespace veldane
