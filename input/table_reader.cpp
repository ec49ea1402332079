// SPDX-License-Identifier: GPL-3.0-or-later

#include "input/table_reader.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <utility>

#include "input/text_reader.h"
#include "text/utf8.h"

namespace veldane {

namespace {

bool EndsWithNoCase(std::string_view text, std::string_view ending)
{
    if (text.size() < ending.size()) {
        return false;
    }
    return std::equal(ending.begin(), ending.end(),
                      text.end() - static_cast<std::ptrdiff_t>(ending.size()), [](char a, char b) {
                          const char lower =
                              (b >= 'A' && b <= 'Z') ? static_cast<char>(b - 'A' + 'a') : b;
                          return a == lower;
                      });
}

CTableError LineError(std::uint64_t line, std::string_view what)
{
    return CTableError{"line " + std::to_string(line) + ": " + std::string(what)};
}

std::string FieldCount(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " field" : " fields");
}

// Where a delimited text is being read: the position and its 1-based line.
struct CDelimitedCursor {
    std::u16string_view text;
    std::size_t pos = 0;
    std::uint64_t line = 1;

    bool AtLineEnd() const
    {
        return pos < text.size() && (text[pos] == u'\n' || text[pos] == u'\r');
    }

    // Steps over the line end at `pos` (CR LF, LF or CR) and counts the line.
    void SkipLineEnd()
    {
        if (text[pos] == u'\r' && pos + 1 < text.size() && text[pos + 1] == u'\n') {
            ++pos;
        }
        ++pos;
        ++line;
    }
};

std::optional<CTableError> CheckCellLength(std::size_t length, std::uint64_t line,
                                           std::size_t column)
{
    if (length <= kMaxTextUnits) {
        return std::nullopt;
    }
    return LineError(line, "column " + std::to_string(column) + ": a cell longer than " +
                               std::to_string(kMaxTextUnits) + " characters");
}

// Reads the quoted CSV field whose opening quote is at the cursor into `cell`, up to the
// separator, line end or end of text after its closing quote.
std::optional<CTableError> ReadQuotedField(CDelimitedCursor& cursor, std::size_t column,
                                           std::u16string& cell)
{
    const std::u16string_view text = cursor.text;
    const std::uint64_t openLine = cursor.line;
    ++cursor.pos;
    std::size_t segment = cursor.pos;
    for (;;) {
        // The next quote or line end; the text between is taken as it is.
        std::size_t pos = cursor.pos;
        while (pos < text.size() && text[pos] != u'"' && text[pos] != u'\n' && text[pos] != u'\r') {
            ++pos;
        }
        cursor.pos = pos;
        if (pos == text.size()) {
            return LineError(openLine, "column " + std::to_string(column) +
                                           ": a quote that opens here is never closed");
        }
        if (text[pos] != u'"') {
            cursor.SkipLineEnd();
            continue;
        }
        cell.append(text.substr(segment, pos - segment));
        if (pos + 1 < text.size() && text[pos + 1] == u'"') {
            cell.push_back(u'"');
            cursor.pos = pos + 2;
            segment = cursor.pos;
            continue;
        }
        cursor.pos = pos + 1;
        break;
    }
    if (cursor.pos < text.size() && text[cursor.pos] != u',' && !cursor.AtLineEnd()) {
        return LineError(cursor.line,
                         "column " + std::to_string(column) +
                             ": text after the closing quote of a field (a quote inside a "
                             "quoted field is written twice)");
    }
    return CheckCellLength(cell.size(), openLine, column);
}

// Reads the record that begins at the cursor (not at a line end) into `cells`, and steps over
// the line end after it.
std::optional<CTableError> ReadRecord(CDelimitedCursor& cursor, char16_t separator, bool quoting,
                                      std::vector<std::u16string>& cells)
{
    const std::u16string_view text = cursor.text;
    for (;;) {
        const std::size_t column = cells.size() + 1;
        std::u16string& cell = cells.emplace_back();
        if (quoting && cursor.pos < text.size() && text[cursor.pos] == u'"') {
            if (auto error = ReadQuotedField(cursor, column, cell)) {
                return error;
            }
        } else {
            const std::size_t start = cursor.pos;
            std::size_t pos = start;
            while (pos < text.size() && text[pos] != separator && text[pos] != u'\n' &&
                   text[pos] != u'\r') {
                ++pos;
            }
            cursor.pos = pos;
            if (auto error = CheckCellLength(pos - start, cursor.line, column)) {
                return error;
            }
            cell.assign(text.substr(start, pos - start));
        }
        if (cursor.pos < text.size() && text[cursor.pos] == separator) {
            ++cursor.pos;
            continue;
        }
        if (cursor.AtLineEnd()) {
            cursor.SkipLineEnd();
        }
        return std::nullopt;
    }
}

bool AllEmpty(const std::vector<std::u16string>& cells)
{
    return std::all_of(cells.begin(), cells.end(),
                       [](const std::u16string& cell) { return cell.empty(); });
}

}  // namespace

std::optional<TableFileKind> TableFileKindOfPath(std::string_view path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (EndsWithNoCase(name, ".csv")) {
        return TableFileKind::Csv;
    }
    if (EndsWithNoCase(name, ".tsv")) {
        return TableFileKind::Tsv;
    }
    if (EndsWithNoCase(name, ".xlsx")) {
        return TableFileKind::Xlsx;
    }
    return std::nullopt;
}

std::optional<CTableError> CheckTableHeader(const std::vector<std::u16string>& header)
{
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (header[i].empty()) {
            return CTableError{"column " + std::to_string(i + 1) + " of the header is empty"};
        }
    }
    // Sorted by name, then by column, equal names stand together; of the names given twice,
    // the one whose second column comes first is named.
    std::vector<std::size_t> order(header.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::sort(order.begin(), order.end(), [&header](std::size_t a, std::size_t b) {
        return header[a] != header[b] ? header[a] < header[b] : a < b;
    });
    std::optional<std::pair<std::size_t, std::size_t>> twice;
    for (std::size_t i = 1; i < order.size(); ++i) {
        if (header[order[i]] == header[order[i - 1]] && (!twice || order[i] < twice->second)) {
            twice = {order[i - 1], order[i]};
        }
    }
    if (!twice) {
        return std::nullopt;
    }
    std::string message = "columns " + std::to_string(twice->first + 1) + " and " +
                          std::to_string(twice->second + 1) + " of the header are both named \"";
    AppendUtf8(message, header[twice->first]);
    message += '"';
    return CTableError{std::move(message)};
}

std::optional<CTableError> ParseDelimitedTable(std::u16string_view text, TableFileKind kind,
                                               CTableData& out)
{
    out = {};
    if (kind == TableFileKind::Xlsx) {
        return CTableError{"an XLSX workbook is not delimited text"};
    }
    const char16_t separator = kind == TableFileKind::Csv ? u',' : u'\t';
    const bool quoting = kind == TableFileKind::Csv;
    CDelimitedCursor cursor{text};
    bool haveHeader = false;
    std::vector<std::u16string> cells;
    while (cursor.pos < text.size()) {
        // An empty line is a blank row whatever the header's width.
        if (cursor.AtLineEnd()) {
            cursor.SkipLineEnd();
            continue;
        }
        const std::uint64_t line = cursor.line;
        if (line > std::numeric_limits<std::uint32_t>::max()) {
            return CTableError{"more than " +
                               std::to_string(std::numeric_limits<std::uint32_t>::max()) +
                               " lines"};
        }
        cells.clear();
        if (haveHeader) {
            cells.reserve(out.header.size());
        }
        if (auto error = ReadRecord(cursor, separator, quoting, cells)) {
            out = {};
            return error;
        }
        if (!haveHeader) {
            if (auto error = CheckTableHeader(cells)) {
                return LineError(line, error->message);
            }
            out.header = std::move(cells);
            cells = {};
            haveHeader = true;
            continue;
        }
        if (cells.size() != out.header.size()) {
            const std::size_t width = out.header.size();
            out = {};
            return LineError(
                line, FieldCount(cells.size()) + " where the header has " + std::to_string(width));
        }
        if (AllEmpty(cells)) {
            continue;
        }
        out.rows.push_back(CTableRow{static_cast<std::uint32_t>(line), std::move(cells)});
        cells = {};
    }
    if (!haveHeader) {
        return CTableError{"no header: the table is empty"};
    }
    return std::nullopt;
}

}  // namespace veldane
