// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/corpus/table_preview.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "app/corpus/input_reading.h"
#include "input/table_reader.h"
#include "input/xlsx_reader.h"

namespace veldane {

// Chooses the reader from the path's extension, parses the whole table into a local CTableData,
// then moves the header and leading rows into the preview. `sheet` matters only for XLSX and
// `read` only for the delimited kinds. A failure returns early with just the error set, so header
// and rows stay empty.
CTablePreview PreviewTableFile(const std::string& path, const std::string& sheet,
                               const CReadOptions& read, std::size_t rows)
{
    CTablePreview preview;
    const std::optional<TableFileKind> kind = TableFileKindOfPath(path);
    if (!kind) {
        preview.error = "not a table file (.csv, .tsv or .xlsx)";
        return preview;
    }
    CTableData table;
    std::optional<CTableError> error;
    if (*kind == TableFileKind::Xlsx) {
        error = ReadXlsxTable(path, sheet, table);
    } else {
        CReadResult text = ReadFileText(path, read);
        if (text.status != ReadStatus::Ok) {
            preview.error = ReadFailureMessage(InputName(path), text);
            return preview;
        }
        error = ParseDelimitedTable(text.text, *kind, table);
    }
    if (error) {
        preview.error = std::move(error->message);
        return preview;
    }
    preview.header = std::move(table.header);
    // Counts the rows parsed, not those kept: with 500 rows and `rows` 20, rowCount is 500 and 20
    // are moved out.
    preview.rowCount = table.rows.size();
    const std::size_t kept = std::min(rows, table.rows.size());
    preview.rows.reserve(kept);
    for (std::size_t i = 0; i < kept; ++i) preview.rows.push_back(std::move(table.rows[i].cells));
    return preview;
}

bool IsTablePath(std::string_view path)
{
    return TableFileKindOfPath(path).has_value();
}

}  // namespace veldane
