// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/keyword.h"
#include "report/keyword_row.h"
#include "report/measure_table.h"

namespace veldane {

// The keyword table: four columns, the keyword's text, its kind's display name, its length in
// UTF-16 code units and its frequency in decimal. The list shows its cells; the window's copy
// text and veldane-cli's TSV are its rows as tab-separated text, every cell of a row followed by
// "\t" except the last, which is followed by "\n". There is one writer of these rows, in a UTF-16
// flavour (the window) and a UTF-8 one (files and pipes), which also writes them as CSV.
inline constexpr int kKeywordColumnCount = 4;

// Text of one cell: column 0 the text, 1 the kind's display name, 2 the length and 3 the
// frequency in decimal; any other column the empty text.
std::u16string CellText(const CKeyword& keyword, int column);

// Appends the first `columnCount` cells of `keyword`'s row (cells beyond the table's four are
// empty; none when 0 or less), tab-separated, and "\n".
void AppendKeywordRow(std::u16string& out, const CKeyword& keyword,
                      int columnCount = kKeywordColumnCount);

// The rows of the given keywords, all four columns, as UTF-16.
std::u16string BuildKeywordTsv(std::span<const CKeyword* const> keywords);

// The rows of the given keyword counts, all four columns, as UTF-8: the same text as
// BuildKeywordTsv of the same keywords, converted (a lone surrogate becomes U+FFFD). A long
// list is written in two halves at the same time.
std::string BuildKeywordTsvUtf8(std::span<const CKeywordCount> keywords);

// The text forms of veldane-cli's tables.
enum class TableFormat {
    Tsv,  // as above
    Csv,  // RFC 4180: cells separated by ",", rows ended by CR LF, a cell quoted (its quotes
          // doubled) only when it holds a comma, a quote, CR or LF
};

// The cells of a table row besides the four columns: the path of the row's file first (one
// block of rows per file), the number of documents last.
struct CTableLayout {
    bool path = false;
    bool documents = false;
    bool frequency = true;  // false leaves the frequency out (rows that count documents only)
};

// The header row, in UTF-8 with the format's separators and line end: the words "text",
// "kind", "length" and "frequency", with "path" before them and "documents" after them as
// `layout` asks, then the names of the measure columns.
std::string TableHeader(TableFormat format, CTableLayout layout,
                        std::span<const CMeasureColumn> columns = {});

// Appends the rows in `format`, in UTF-8: the four cells of each as in the list, `path` (bytes,
// written as they are but for CSV quoting) first when the layout asks for it, and the number of
// documents last when it asks for that. A long list is written in two halves at the same time.
void AppendKeywordTable(std::string& out, TableFormat format, std::span<const CKeywordRow> rows,
                        CTableLayout layout, std::string_view path = {});

// Appends the rows `order` (indices into table.rows) of `table` in `format`, in UTF-8: each
// row's cells as AppendKeywordTable writes them (without a path), then one cell per measure
// column: an integer column's value as a whole number, any other as the shortest decimal that
// reads back as the same double (WriteShortestDouble), NaN or an infinity as an empty cell.
void AppendMeasureTable(std::string& out, TableFormat format, const CMeasureTable& table,
                        std::span<const std::uint32_t> order, CTableLayout layout);
// The same text handed to `sink` in pieces, in order, a long table's as its parts are made;
// false when the sink stopped it (returned false), and nothing more is handed to it then.
bool WriteMeasureTable(TableFormat format, const CMeasureTable& table,
                       std::span<const std::uint32_t> order, CTableLayout layout,
                       const std::function<bool(std::string_view)>& sink);

// Appends the texts of the rows in UTF-8, one a line ended by "\n"; each preceded by `path` and
// a tab when `path` is not empty.
void AppendKeywordWords(std::string& out, std::span<const CKeywordRow> rows,
                        std::string_view path = {});

// The cells of the tables one at a time, for the writers of formats that are not text (a
// workbook's sheet): each row's cells in the order of TableHeaderNames, then EndRow.
class ITableCells {
public:
    virtual ~ITableCells() = default;
    virtual void Text(std::u16string_view text) = 0;  // a keyword, a kind's name, a text column
    virtual void Path(std::string_view path) = 0;     // a file's path, bytes as they are
    virtual void Integer(long long value) = 0;        // a length, a count, an integer measure
    virtual void Real(double value) = 0;              // a measure; NaN or an infinity: empty
    virtual void Empty() = 0;                         // an empty cell (a kind not known)
    virtual void EndRow() = 0;
};

// The names of TableHeader's cells, one each.
std::vector<std::string> TableHeaderNames(CTableLayout layout,
                                          std::span<const CMeasureColumn> columns = {});

// Hands the cells of the rows to `cells`, as AppendKeywordTable writes them: `path` first when
// the layout asks for it, the text, the kind's display name (empty when not known), the length,
// the frequency and the number of documents as the layout asks.
void VisitKeywordTable(ITableCells& cells, std::span<const CKeywordRow> rows, CTableLayout layout,
                       std::string_view path = {});

// Hands the cells of the rows `order` (indices into table.rows) of `table` to `cells`, as
// AppendMeasureTable writes them (without a path): an integer column's value as an integer, any
// other as a real, a text column's cells as texts.
void VisitMeasureTable(ITableCells& cells, const CMeasureTable& table,
                       std::span<const std::uint32_t> order, CTableLayout layout);

}  // namespace veldane
