// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <pybind11/pybind11.h>

#include "app/corpus/input_reading.h"

namespace veldane {

// Creates veldane.DecodeError (a ValueError) in `module`. Called once, when the module loads.
void RegisterReadErrors(pybind11::module_& module);

// Raises the Python exception of a failed read of the file `path` (the path object as the
// caller gave it): OSError with errno and filename for CannotOpen and ReadError (Python makes it
// FileNotFoundError, PermissionError, ... by the errno), DecodeError with encoding, offset, line,
// column and filename for InvalidText, MemoryError for OutOfMemory and ValueError
// for TooLong. `result` must not be Ok.
[[noreturn]] void RaiseReadFailure(const CReadResult& result, pybind11::handle path);

// The exception that RaiseReadFailure raises, made and not raised (analyze_files' failures).
pybind11::object ReadFailureException(const CReadResult& result, pybind11::handle path);

// The Python error for a text that cannot be analysed: ValueError when it holds more than
// kMaxTextUnits code units, MemoryError when the memory the system can still give is too small
// for `units` code units (EnoughMemoryToAnalyze). Nothing when the text can be analysed.
void CheckAnalysable(std::size_t units);

}  // namespace veldane
