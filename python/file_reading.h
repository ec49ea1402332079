// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <pybind11/pybind11.h>

#include <optional>
#include <string>
#include <vector>

#include "app/statistics/run.h"

namespace veldane {

// The reading options of encoding="auto" or an encoding's name (text/encoding.h) and
// errors="strict" or "replace". ValueError for other values.
CReadOptions ReadOptionsFrom(const std::string& encoding, const std::string& errors);

// The normal form of normalize=None, 'nfkc' or 'nfkc_cf' (text/normalization.h). ValueError for
// another value.
Normalization NormalizationFrom(const std::optional<std::string>& normalize);

// What is counted for tokens='keyword', 'word' or 'compound' (app/query/query_names.h).
// ValueError for another value.
TokenUnit TokensFrom(const std::string& tokens);
// The name of `tokens` as tokens= takes it.
std::string TokensName(TokenUnit tokens);

// The path as the operating system takes it: os.fsencode of a str, bytes or path-like object.
std::string FileSystemPath(pybind11::handle path);

// The paths given where several are taken: a str, bytes or os.PathLike object is one path (not
// an iterable of characters); anything else is iterated. TypeError when it is neither.
std::vector<pybind11::object> PathObjects(pybind11::handle paths);

// Defines veldane.read_text in `module`.
void BindFileReading(pybind11::module_& module);

}  // namespace veldane
