// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "input/text_reader.h"

namespace veldane {

// The first rows of a table file (CSV, TSV, XLSX), for a front end that lets its user choose
// the text column before the table is read as documents. No Qt.
struct CTablePreview {
    std::vector<std::u16string> header;             // the first row's cells
    std::vector<std::vector<std::u16string>> rows;  // the first rows after the header
    std::size_t rowCount = 0;  // all rows after the header (blank ones left out)
    std::string error;         // why the file could not be read (one line, UTF-8); empty: read
};

// Reads the table at `path` as the documents of a corpus read it (its kind from its extension;
// CSV and TSV decoded with `read`, XLSX from the sheet `sheet` or the first) and keeps the
// header and at most `rows` rows. An error for a file of another kind, one that cannot be read
// or a table that is refused (the reader's message). Throws std::bad_alloc.
CTablePreview PreviewTableFile(const std::string& path, const std::string& sheet,
                               const CReadOptions& read, std::size_t rows);

// Whether `path` names a table by its extension (.csv, .tsv or .xlsx, in any case), as the
// documents of a corpus with a text column are read.
bool IsTablePath(std::string_view path);

}  // namespace veldane
