// SPDX-License-Identifier: GPL-3.0-or-later

#include "python/html_table.h"

namespace py = pybind11;

namespace veldane {

py::str HtmlTable(const std::string& caption, std::initializer_list<const char*> headers,
                  const std::vector<py::object>& rows, std::size_t total)
{
    // Built as a str: keywords may hold lone surrogates, which have no UTF-8 form.
    const py::object escape = py::module_::import("html").attr("escape");
    // The pieces are gathered in a list and joined once at the end, instead of copying a growing
    // str for each cell.
    py::list parts;
    // For fixed markup only: it does not escape, so text from the caller goes through `escape`
    // instead.
    auto add = [&parts](const char* text) { parts.append(py::str(text)); };
    add("<table class=\"veldane\">\n<caption>");
    parts.append(escape(py::str(caption)));
    add("</caption>\n<thead><tr>");
    for (const char* header : headers) {
        add("<th>");
        parts.append(escape(py::str(header)));
        add("</th>");
    }
    add("</tr></thead>\n<tbody>\n");
    for (const py::object& row : rows) {
        add("<tr>");
        for (const py::handle item : row) {
            add("<td>");
            parts.append(escape(py::str(item)));
            add("</td>");
        }
        add("</tr>\n");
    }
    add("</tbody>\n</table>\n");
    // With 10 rows given and a total of 25 the line says 15 more rows. The test also keeps the
    // unsigned subtraction from wrapping.
    if (total > rows.size())
        parts.append(py::str("<p>… " + std::to_string(total - rows.size()) + " more rows</p>\n"));
    return py::str("").attr("join")(parts);
}

}  // namespace veldane
