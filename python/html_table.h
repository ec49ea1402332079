// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <pybind11/pybind11.h>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

namespace veldane {

// The rows that the notebook view of an Analysis, a view of one or a Corpus shows.
inline constexpr std::size_t kHtmlRows = 10;

// An HTML table for _repr_html_: `caption` (plain text) above it, a header row of `headers`,
// then one row per tuple of `rows` (its items in the order of the headers, each shown as its
// str()), and below it how many of `total` rows are not shown. Every text is escaped
// (html.escape), so keywords such as "<b>" show as they are. Returns a str.
pybind11::str HtmlTable(const std::string& caption, std::initializer_list<const char*> headers,
                        const std::vector<pybind11::object>& rows, std::size_t total);

}  // namespace veldane
