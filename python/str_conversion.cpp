// SPDX-License-Identifier: GPL-3.0-or-later

#include "python/str_conversion.h"

#include <algorithm>
#include <new>

namespace py = pybind11;

namespace veldane {

namespace {

// Converts Python str to UTF-16 and back, and maps UTF-16 positions to str indices. On the way in,
// RequireStr checks the type, StorageOfStr exposes the buffer, Utf16Length counts the units and
// Utf16FromStr writes that many. CCodePointIndex::Of needs the same count. Only 4-byte storage can
// hold code points above U+FFFF, so the other kinds take shorter paths.
bool IsSurrogate(char32_t unit) noexcept
{
    return unit >= 0xD800 && unit <= 0xDFFF;
}

}  // namespace

CStrStorage StorageOfStr(PyObject* str) noexcept
{
    CStrStorage storage;
    // These macros do not check the type, and no reference is taken: the caller keeps the str
    // alive.
    storage.data = PyUnicode_DATA(str);
    storage.length = static_cast<std::size_t>(PyUnicode_GET_LENGTH(str));
    storage.kind = static_cast<int>(PyUnicode_KIND(str));
    return storage;
}

std::size_t Utf16Length(const CStrStorage& str) noexcept
{
    if (str.kind != PyUnicode_4BYTE_KIND) return str.length;
    const auto* points = static_cast<const Py_UCS4*>(str.data);
    return str.length + static_cast<std::size_t>(std::count_if(
                            points, points + str.length, [](Py_UCS4 c) { return c > 0xFFFF; }));
}

// units must be Utf16Length(str): the loops write without a bounds check, so a smaller number
// would overrun the buffer.
std::u16string Utf16FromStr(const CStrStorage& str, std::size_t units)
{
    std::u16string text;
    // Every unit is written below, so the zero fill of resize is the only waste.
    text.resize(units);
    char16_t* out = text.data();
    switch (str.kind) {
        case PyUnicode_1BYTE_KIND: {
            const auto* points = static_cast<const Py_UCS1*>(str.data);
            // Latin-1 values equal their code points, so widening is the whole conversion.
            std::copy(points, points + str.length, out);
            break;
        }
        case PyUnicode_2BYTE_KIND: {
            const auto* points = static_cast<const Py_UCS2*>(str.data);
            std::copy(points, points + str.length, out);
            break;
        }
        default: {
            const auto* points = static_cast<const Py_UCS4*>(str.data);
            for (std::size_t i = 0; i < str.length; ++i) {
                const Py_UCS4 c = points[i];
                // For U+1F600 the remainder is 0xF600: its upper bits 0x3D give 0xD83D, its lower
                // ten bits 0x200 give 0xDE00.
                if (c <= 0xFFFF) {
                    *out++ = static_cast<char16_t>(c);
                } else {
                    *out++ = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
                    *out++ = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
                }
            }
            break;
        }
    }
    return text;
}

CCodePointIndex CCodePointIndex::Of(const CStrStorage& str, std::size_t units)
{
    CCodePointIndex index;
    // Equal lengths mean that no code point became a pair, so the empty index serves as the
    // identity.
    if (str.kind != PyUnicode_4BYTE_KIND || units == str.length) return index;
    // One bit per unit, and one more word so that the end of the text has a word too.
    index.m_secondUnits.assign(units / 64 + 1, 0);
    const auto* points = static_cast<const Py_UCS4*>(str.data);
    std::size_t unit = 0;
    for (std::size_t i = 0; i < str.length; ++i) {
        // unit stands on the pair's first half, so it steps on before marking. In a text of 'a',
        // U+1F600, 'b' the pair takes units 1 and 2, and bit 2 is set.
        if (points[i] > 0xFFFF) {
            ++unit;
            index.m_secondUnits[unit / 64] |= std::uint64_t{1} << (unit % 64);
        }
        ++unit;
    }
    // Running totals let a lookup count the bits of one word instead of scanning the text.
    index.m_pairsBefore.resize(index.m_secondUnits.size());
    std::size_t before = 0;
    for (std::size_t w = 0; w < index.m_secondUnits.size(); ++w) {
        index.m_pairsBefore[w] = before;
        before += static_cast<std::size_t>(__builtin_popcountll(index.m_secondUnits[w]));
    }
    return index;
}

void RequireStr(py::handle object, const char* what)
{
    if (PyUnicode_Check(object.ptr())) return;
    std::string message =
        std::string(what) + " must be str, not " + std::string(Py_TYPE(object.ptr())->tp_name);
    if (PyBytes_Check(object.ptr()) || PyByteArray_Check(object.ptr())) {
        message += " (decode the bytes first, or read a file with veldane.read_text)";
    }
    throw py::type_error(message);
}

std::u16string Utf16FromObject(py::handle object, const char* what)
{
    // Must precede StorageOfStr, which would read any other object as a str.
    RequireStr(object, what);
    const CStrStorage storage = StorageOfStr(object.ptr());
    return Utf16FromStr(storage, Utf16Length(storage));
}

py::str StrFromUtf16(std::u16string_view text)
{
    // A surrogate, paired or lone, rules out the direct copy, which would keep the halves of a
    // pair as two code points.
    const auto surrogate =
        std::find_if(text.begin(), text.end(), [](char16_t u) { return IsSurrogate(u); });
    PyObject* str = nullptr;
    if (surrogate == text.end()) {
        str = PyUnicode_FromKindAndData(PyUnicode_2BYTE_KIND, text.data(),
                                        static_cast<Py_ssize_t>(text.size()));
    } else {
        std::u32string points;
        points.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char32_t u = text[i];
            if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                text[i + 1] <= 0xDFFF) {
                // 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
                points.push_back(0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00));
                ++i;
            } else {
                points.push_back(u);
            }
        }
        str = PyUnicode_FromKindAndData(PyUnicode_4BYTE_KIND, points.data(),
                                        static_cast<Py_ssize_t>(points.size()));
    }
    if (str == nullptr) throw py::error_already_set();
    // The call returned a new reference, so it is stolen; borrowing would leak it.
    return py::reinterpret_steal<py::str>(str);
}

}  // namespace veldane
