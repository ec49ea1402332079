// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veldane {

// The kind of a table file, from its name's extension (.csv, .tsv, .xlsx; any case).
enum class TableFileKind { Csv, Tsv, Xlsx };

// The kind of the table file at `path`, from the extension of its last component in any case;
// nullopt for any other extension or none.
std::optional<TableFileKind> TableFileKindOfPath(std::string_view path);

// One row of a table below its header.
struct CTableRow {
    std::uint32_t line = 0;  // CSV/TSV: 1-based line where the row begins; XLSX: its row number
    std::vector<std::u16string> cells;  // exactly header.size() cells (XLSX: missing cells empty)
};

// A table read from a file: the header's names and the rows after it.
struct CTableData {
    std::vector<std::u16string> header;  // the first row's cells
    std::vector<CTableRow>
        rows;  // the rows after the header, blank rows (every cell empty) left out
};

// Why a table could not be read: one line in UTF-8, without the file's name, naming the line or
// row and the column where that helps (for example "line 12: 4 fields where the header has 3").
struct CTableError {
    std::string message;
};

// Parses decoded text (a byte-order mark already removed) as CSV (RFC 4180: separator ',', quotes,
// doubled quotes, separators and line breaks inside quotes, CR LF or LF or CR line ends) or TSV
// (tab-separated, no quoting: a quote is an ordinary character). The header's names must be
// non-empty and distinct; every row must have as many fields as the header (named by its line); a
// cell longer than the engine's text limit (kMaxTextUnits) is refused. A text that is empty or
// holds only line ends has no header and is refused. Returns the error, or nullopt with `out`
// filled (its former contents replaced). `kind` Xlsx is refused as not delimited text.
std::optional<CTableError> ParseDelimitedTable(std::u16string_view text, TableFileKind kind,
                                               CTableData& out);

// As ParseDelimitedTable above, the rows after the header read in up to `parts` parts at once
// (one thread each, the first on the calling thread), cut at line feeds: the same table, or
// the same error (the first in the text) with `out` empty, as one reading gives.
std::optional<CTableError> ParseDelimitedTable(std::u16string_view text, TableFileKind kind,
                                               std::size_t parts, CTableData& out);

// Checks the header of a table read from any kind of file: every name non-empty and no two the
// same. Returns the error ("column 3 of the header is empty", "columns 2 and 5 of the header are
// both named \"x\"") or nullopt.
std::optional<CTableError> CheckTableHeader(const std::vector<std::u16string>& header);

}  // namespace veldane
