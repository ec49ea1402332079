// SPDX-License-Identifier: GPL-3.0-or-later

#include "input/table_reader.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <utility>

#include "base/background_task.h"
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

std::optional<CTableError> CheckLineLimit(std::uint64_t line)
{
    if (line <= std::numeric_limits<std::uint32_t>::max()) {
        return std::nullopt;
    }
    return CTableError{"more than " + std::to_string(std::numeric_limits<std::uint32_t>::max()) +
                       " lines"};
}

// Reads the records from the cursor to the end of its text into `rows`, each of `width` cells,
// blank lines and blank rows left out. Returns the first error, the rows before it read.
std::optional<CTableError> ReadRows(CDelimitedCursor& cursor, char16_t separator, bool quoting,
                                    std::size_t width, std::vector<CTableRow>& rows)
{
    const std::u16string_view text = cursor.text;
    std::vector<std::u16string> cells;
    while (cursor.pos < text.size()) {
        // An empty line is a blank row whatever the header's width.
        if (cursor.AtLineEnd()) {
            cursor.SkipLineEnd();
            continue;
        }
        const std::uint64_t line = cursor.line;
        if (auto error = CheckLineLimit(line)) {
            return error;
        }
        cells.clear();
        cells.reserve(width);
        if (auto error = ReadRecord(cursor, separator, quoting, cells)) {
            return error;
        }
        if (cells.size() != width) {
            return LineError(
                line, FieldCount(cells.size()) + " where the header has " + std::to_string(width));
        }
        if (AllEmpty(cells)) {
            continue;
        }
        rows.push_back(CTableRow{static_cast<std::uint32_t>(line), std::move(cells)});
        cells = {};
    }
    return std::nullopt;
}

// Where the text from `begin` is cut into up to `parts` parts: `parts` + 1 increasing
// positions from `begin` to the text's end, each inner one just after a line feed. With
// `quoting`, a cut is at the first line feed at or after an even share of the text that has an
// even number of quotes before it from `begin`; the quotes of each share are counted at once.
std::vector<std::size_t> CutDelimitedText(std::u16string_view text, std::size_t begin,
                                          std::size_t parts, bool quoting)
{
    const std::size_t length = text.size() - begin;
    parts = std::clamp<std::size_t>(parts, 1, std::max<std::size_t>(length, 1));
    std::vector<std::size_t> shares(parts + 1);
    for (std::size_t p = 0; p <= parts; ++p) {
        shares[p] = begin + length * p / parts;
    }
    std::vector<std::uint8_t> oddQuotes(parts, 0);
    if (quoting && parts > 1) {
        RunInParts(parts, [&](std::size_t p) {
            const std::u16string_view share = text.substr(shares[p], shares[p + 1] - shares[p]);
            oddQuotes[p] =
                static_cast<std::uint8_t>(std::count(share.begin(), share.end(), u'"') & 1);
        });
    }
    std::vector<std::size_t> cuts(parts + 1, text.size());
    cuts[0] = begin;
    bool inQuotes = false;
    for (std::size_t p = 1; p < parts; ++p) {
        inQuotes = inQuotes != (oddQuotes[p - 1] != 0);
        bool quoted = inQuotes;
        std::size_t at = shares[p];
        while (at < text.size() && (text[at] != u'\n' || quoted)) {
            quoted = quoted != (quoting && text[at] == u'"');
            ++at;
        }
        cuts[p] = std::max(cuts[p - 1], std::min(at + 1, text.size()));
    }
    return cuts;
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
    return ParseDelimitedTable(text, kind, 1, out);
}

std::optional<CTableError> ParseDelimitedTable(std::u16string_view text, TableFileKind kind,
                                               std::size_t parts, CTableData& out)
{
    out = {};
    if (kind == TableFileKind::Xlsx) {
        return CTableError{"an XLSX workbook is not delimited text"};
    }
    const char16_t separator = kind == TableFileKind::Csv ? u',' : u'\t';
    const bool quoting = kind == TableFileKind::Csv;
    CDelimitedCursor cursor{text};
    std::vector<std::u16string> header;
    while (cursor.pos < text.size() && cursor.AtLineEnd()) {
        cursor.SkipLineEnd();
    }
    if (cursor.pos == text.size()) {
        return CTableError{"no header: the table is empty"};
    }
    if (auto error = CheckLineLimit(cursor.line)) {
        return error;
    }
    const std::uint64_t headerLine = cursor.line;
    if (auto error = ReadRecord(cursor, separator, quoting, header)) {
        return error;
    }
    if (auto error = CheckTableHeader(header)) {
        return LineError(headerLine, error->message);
    }
    const std::size_t width = header.size();

    // The rows after the header are read in parts at once, each from a line feed that is not
    // inside quotes if the quotes before it are paired as they are in a well-formed table. A
    // part read to its end without an error ends where the one reading of the whole text would
    // end a record, so the part after it begins at a record; the first part that fails (a
    // quoted field running past its end, or a true error) and all after it are read again as
    // one, from the line where it begins, which gives the one reading's error or rows.
    const std::vector<std::size_t> cuts =
        CutDelimitedText(text, cursor.pos, std::max<std::size_t>(parts, 1), quoting);
    const std::size_t count = cuts.size() - 1;
    std::vector<std::vector<CTableRow>> partRows(count);
    std::vector<std::uint64_t> lineEnds(count, 0);
    std::vector<std::uint8_t> failed(count, 0);
    RunInParts(count, [&](std::size_t p) {
        CDelimitedCursor part{text.substr(0, cuts[p + 1]), cuts[p], p == 0 ? cursor.line : 1};
        failed[p] = ReadRows(part, separator, quoting, width, partRows[p]) ? 1 : 0;
        lineEnds[p] = part.line - (p == 0 ? cursor.line : 1);
    });
    std::size_t rowCount = 0;
    for (const std::vector<CTableRow>& rows : partRows) {
        rowCount += rows.size();
    }
    out.rows.reserve(rowCount);
    std::uint64_t line = cursor.line;
    for (std::size_t p = 0; p < count; ++p) {
        if (failed[p] != 0 || line + lineEnds[p] > std::numeric_limits<std::uint32_t>::max()) {
            CDelimitedCursor rest{text, cuts[p], line};
            if (auto error = ReadRows(rest, separator, quoting, width, out.rows)) {
                out = {};
                return error;
            }
            break;
        }
        const std::uint64_t before = p == 0 ? 0 : line - 1;
        for (CTableRow& row : partRows[p]) {
            row.line = static_cast<std::uint32_t>(row.line + before);
            out.rows.push_back(std::move(row));
        }
        line += lineEnds[p];
    }
    out.header = std::move(header);
    return std::nullopt;
}

}  // namespace veldane
