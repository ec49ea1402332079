// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <pybind11/pybind11.h>

#include <string>

#include "input/text_reader.h"

namespace veldane {

// The reading options of encoding="auto" or an encoding's name (text/encoding.h) and
// errors="strict" or "replace". ValueError for other values.
CReadOptions ReadOptionsFrom(const std::string& encoding, const std::string& errors);

// The path as the operating system takes it: os.fsencode of a str, bytes or path-like object.
std::string FileSystemPath(pybind11::handle path);

// Defines veldane.read_text in `module`.
void BindFileReading(pybind11::module_& module);

}  // namespace veldane
