// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <pybind11/pybind11.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace veldane {

// The storage of a Python str as CPython keeps it (PEP 393): `length` code points of `kind`
// bytes each (1 Latin-1, 2 UCS-2, 4 UCS-4). A str is immutable, so its storage may be read
// without the GIL while a reference to it is held.
struct CStrStorage {
    const void* data = nullptr;
    std::size_t length = 0;
    int kind = 1;
};

// The storage of `str`, which must be a str.
CStrStorage StorageOfStr(PyObject* str) noexcept;

// Where each UTF-16 code unit of a text made from a str stands in that str: a code point above
// U+FFFF takes two units but one index in the str. Empty (every position maps to itself) unless
// the str holds such a code point.
class CCodePointIndex {
public:
    // The index for the UTF-16 form of `str` (see Utf16FromStr), `units` code units long.
    static CCodePointIndex Of(const CStrStorage& str, std::size_t units);

    // The index in the str of the code point that UTF-16 unit `unit` belongs to; `unit` may be
    // the length of the text (the end maps to the end).
    std::size_t CodePointOf(std::size_t unit) const noexcept
    {
        if (m_secondUnits.empty()) return unit;
        const std::size_t word = unit / 64;
        const std::uint64_t below = (std::uint64_t{1} << (unit % 64)) - 1;
        return unit - m_pairsBefore[word] -
               static_cast<std::size_t>(__builtin_popcountll(m_secondUnits[word] & below));
    }

private:
    // Bit u set: unit u is the second unit of a pair made from one code point of the str.
    std::vector<std::uint64_t> m_secondUnits;
    // For each word of m_secondUnits, the bits set in the words before it.
    std::vector<std::size_t> m_pairsBefore;
};

// The number of UTF-16 code units of `str`: its length plus one per code point above U+FFFF.
std::size_t Utf16Length(const CStrStorage& str) noexcept;

// The UTF-16 form of `str`, `units` (Utf16Length) code units long, made straight from its
// storage: every code point up to U+FFFF is one unit, surrogates too (a lone surrogate in the
// str stays one, as Python's "surrogatepass" error handler writes it), every other one a pair.
// Runs without the GIL. Throws std::bad_alloc.
std::u16string Utf16FromStr(const CStrStorage& str, std::size_t units);

// `object` as UTF-16 when it is a str. Throws a TypeError that names `what` otherwise (bytes
// are refused with a hint to decode them).
std::u16string Utf16FromObject(pybind11::handle object, const char* what);

// The str of a UTF-16 text: a surrogate pair becomes its code point; a lone surrogate stays a
// code point of its own, as "surrogatepass" reads it. Needs the GIL.
pybind11::str StrFromUtf16(std::u16string_view text);

// A TypeError naming `what` unless `object` is a str; bytes get a hint to decode them first.
void RequireStr(pybind11::handle object, const char* what);

}  // namespace veldane
