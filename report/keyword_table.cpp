// SPDX-License-Identifier: GPL-3.0-or-later

#include "report/keyword_table.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "base/background_task.h"
#include "base/large_buffer.h"
#include "report/decimal.h"
#include "report/kind_names.h"
#include "report/measure_table.h"
#include "text/utf8.h"

namespace veldane {

namespace {

// What one row holds, whatever it was made from.
struct CRowCells {
    std::u16string_view text;
    CharClass kind = CharClass::Other;
    long long frequency = 0;
    long long documents = 0;
};

CRowCells CellsOf(const CKeywordCount& keyword) noexcept
{
    return {keyword.text, keyword.kind, keyword.frequency, 1};
}

CRowCells CellsOf(const CKeywordRow& row) noexcept
{
    return {row.text, row.kind, row.frequency, row.documents};
}

// Writes the cells of one row into a growing UTF-16 text; the window's rows have no path.
class CUtf16Row {
public:
    explicit CUtf16Row(std::u16string& out) noexcept : m_out(out) {}
    void Text(std::u16string_view text) { m_out += text; }
    void Path(std::string_view) {}
    void Kind(CharClass kind) { m_out += KindDisplayName(kind); }
    void Number(long long value) { AppendDecimal(m_out, value); }
    void Measure(double value, bool integer)
    {
        std::string digits;
        if (integer && std::isfinite(value)) {
            AppendDecimal(digits, static_cast<long long>(value));
        } else {
            AppendShortestDouble(digits, value);
        }
        for (const char c : digits) m_out += static_cast<char16_t>(c);
    }
    void Separator() { m_out += u'\t'; }
    void EndRow() { m_out += u'\n'; }

private:
    std::u16string& m_out;
};

// The kinds' display names in UTF-8, made once.
const std::array<std::string, KindNumber(CharClass::Compound) + 1>& Utf8KindNames()
{
    static const auto names = [] {
        std::array<std::string, KindNumber(CharClass::Compound) + 1> result;
        for (std::size_t kind = 0; kind < result.size(); ++kind)
            AppendUtf8(result[kind], KindDisplayName(static_cast<std::int32_t>(kind)));
        return result;
    }();
    return names;
}

bool NeedsCsvQuotes(std::u16string_view text) noexcept
{
    return std::any_of(text.begin(), text.end(), [](char16_t unit) {
        return unit == u',' || unit == u'"' || unit == u'\r' || unit == u'\n';
    });
}

bool NeedsCsvQuotes(std::string_view bytes) noexcept
{
    return bytes.find_first_of(",\"\r\n") != std::string_view::npos;
}

// Writes the cells of one row as UTF-8 into room reserved beforehand (RowRoom).
template <TableFormat Format>
class CUtf8Row {
public:
    explicit CUtf8Row(char* out) noexcept : m_out(out) {}
    void Text(std::u16string_view text) noexcept
    {
        if (Format == TableFormat::Tsv || !NeedsCsvQuotes(text)) {
            m_out = WriteUtf8(m_out, text);
            return;
        }
        *m_out++ = '"';
        for (std::size_t quote; (quote = text.find(u'"')) != std::u16string_view::npos;) {
            m_out = WriteUtf8(m_out, text.substr(0, quote + 1));
            *m_out++ = '"';
            text.remove_prefix(quote + 1);
        }
        m_out = WriteUtf8(m_out, text);
        *m_out++ = '"';
    }
    void Path(std::string_view path) noexcept
    {
        if (Format == TableFormat::Tsv || !NeedsCsvQuotes(path)) {
            m_out = std::copy(path.begin(), path.end(), m_out);
            return;
        }
        *m_out++ = '"';
        for (const char c : path) {
            if (c == '"') *m_out++ = '"';
            *m_out++ = c;
        }
        *m_out++ = '"';
    }
    void Kind(CharClass kind) noexcept
    {
        const auto& names = Utf8KindNames();
        const auto index = static_cast<std::size_t>(KindNumber(kind));
        if (index < names.size())
            m_out = std::copy(names[index].begin(), names[index].end(), m_out);
    }
    void Number(long long value) noexcept { m_out = WriteDecimal(m_out, value); }
    void Measure(double value, bool integer) noexcept
    {
        m_out = integer && std::isfinite(value) ? WriteDecimal(m_out, static_cast<long long>(value))
                                                : WriteShortestDouble(m_out, value);
    }
    void Separator() noexcept { *m_out++ = Format == TableFormat::Tsv ? '\t' : ','; }
    void EndRow() noexcept
    {
        if (Format == TableFormat::Csv) *m_out++ = '\r';
        *m_out++ = '\n';
    }
    char* End() const noexcept { return m_out; }

private:
    char* m_out;
};

// The kind name, three numbers, five separators and a line end fit in this many bytes.
constexpr std::size_t kUtf8RowExtra = 96;

// The most bytes a row can take: 3 per unit of text (a quote doubled takes 2), 2 per byte of
// the path (each may be a doubled quote), the quotes around both, a separator and a number per
// measure column and the rest.
std::size_t RowRoom(std::u16string_view text, std::string_view path,
                    std::size_t measures = 0) noexcept
{
    return 3 * text.size() + 2 * path.size() + kUtf8RowExtra + measures * (kMaxDoubleChars + 1);
}

// The measures of a row: its values, one per column, and its texts, one per text column.
struct CRowMeasures {
    std::span<const CMeasureColumn> columns;
    std::span<const double> values;
    std::span<const std::u16string> texts;
};

// The one writer of a row: the path when the layout asks for it, the first `columnCount` cells
// (the frequency left out when the layout says so), the number of documents when the layout
// asks for it, then the measures, separated, and the line end.
template <typename Row>
void WriteRow(Row& row, const CRowCells& cells, int columnCount, CTableLayout layout,
              std::string_view path, CRowMeasures measures = {})
{
    bool first = true;
    auto separate = [&row, &first] {
        if (!first) row.Separator();
        first = false;
    };
    // The leading columns come first among the columns, so their texts are the row's first.
    std::size_t leading = 0;
    while (leading < measures.columns.size() && measures.columns[leading].leading) {
        separate();
        row.Text(measures.texts[leading++]);
    }
    if (layout.path) {
        separate();
        row.Path(path);
    }
    for (int column = 0; column < columnCount; ++column) {
        if (column == 3 && !layout.frequency) continue;
        separate();
        switch (column) {
            case 0:
                row.Text(cells.text);
                break;
            case 1:
                row.Kind(cells.kind);
                break;
            case 2:
                row.Number(static_cast<long long>(cells.text.size()));
                break;
            case 3:
                row.Number(cells.frequency);
                break;
            default:  // columns beyond the table are empty cells
                break;
        }
    }
    if (layout.documents) {
        separate();
        row.Number(cells.documents);
    }
    for (std::size_t i = leading, text = leading; i < measures.columns.size(); ++i) {
        separate();
        if (measures.columns[i].text) {
            row.Text(measures.texts[text++]);
        } else {
            row.Measure(measures.values[i], measures.columns[i].integer);
        }
    }
    row.EndRow();
}

// Appends the rows of [row, end) to `out` as UTF-8, straight into the text, some rows at a
// time, so that only about the bytes written are ever touched.
template <TableFormat Format, typename Iterator>
void AppendUtf8Rows(std::string& out, Iterator row, Iterator end, CTableLayout layout,
                    std::string_view path)
{
    const std::string_view rowPath = layout.path ? path : std::string_view();
    auto room = [rowPath](const auto& keyword) { return RowRoom(CellsOf(keyword).text, rowPath); };
    std::size_t total = out.size();
    for (auto r = row; r != end; ++r) total += room(*r);
    ReserveLarge(out, total);
    constexpr std::size_t kGroupBytes = 65536;
    while (row != end) {
        std::size_t groupBytes = 0;
        auto groupEnd = row;
        for (; groupEnd != end && groupBytes < kGroupBytes; ++groupEnd)
            groupBytes += room(*groupEnd);
        const std::size_t used = out.size();
        out.resize(used + groupBytes);
        CUtf8Row<Format> writer(out.data() + used);
        for (; row != groupEnd; ++row)
            WriteRow(writer, CellsOf(*row), kKeywordColumnCount, layout, rowPath);
        out.resize(static_cast<std::size_t>(writer.End() - out.data()));
    }
}

// Starts loading what row `index` of `table` is written from into the caches.
void PrefetchMeasureRow(const CMeasureTable& table, std::uint32_t index, std::size_t measures,
                        std::size_t textColumns) noexcept
{
#if defined(__GNUC__)
    __builtin_prefetch(&table.rows[index]);
    __builtin_prefetch(&table.values[index * measures]);
    if (textColumns > 0) __builtin_prefetch(&table.texts[index * textColumns]);
#else
    static_cast<void>(table);
    static_cast<void>(index);
    static_cast<void>(measures);
    static_cast<void>(textColumns);
#endif
}

// Appends the rows `order` of `table` to `out` as UTF-8 with their measures, straight into the
// text. The order is mostly a sort by a measure, so the rows are read far apart: each row's
// room is taken as it is written, when its cells are read anyway, and rows some places ahead
// are loaded into the caches while the row before them is written.
template <TableFormat Format>
void AppendUtf8MeasureRows(std::string& out, const CMeasureTable& table,
                           std::span<const std::uint32_t> order, CTableLayout layout)
{
    const std::size_t measures = table.columns.size();
    const std::size_t textColumns = table.TextColumns();
    // Rows this far ahead have their cells loaded, half as far their texts.
    constexpr std::size_t kAhead = 16;
    constexpr std::size_t kGroupBytes = 65536;
    constexpr std::size_t kGuessedRowBytes = 48;
    ReserveLarge(out, out.size() + order.size() * (kGuessedRowBytes + 8 * measures));
    std::size_t used = out.size();
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i + kAhead < order.size())
            PrefetchMeasureRow(table, order[i + kAhead], measures, textColumns);
#if defined(__GNUC__)
        if (i + kAhead / 2 < order.size())
            __builtin_prefetch(table.rows[order[i + kAhead / 2]].text.data());
#endif
        const std::uint32_t index = order[i];
        const std::span<const std::u16string> texts =
            std::span<const std::u16string>(table.texts).subspan(index * textColumns, textColumns);
        std::size_t room = RowRoom(table.rows[index].text, {}, measures);
        for (const std::u16string& text : texts) room += 3 * text.size() + 2;
        if (out.size() - used < room) {
            // Room for some rows more at a time; the text grows by doubling.
            const std::size_t wanted = used + std::max(room, kGroupBytes);
            if (wanted > out.capacity()) ReserveLarge(out, std::max(wanted, 2 * out.capacity()));
            out.resize(wanted);
        }
        CUtf8Row<Format> writer(out.data() + used);
        WriteRow(writer, CellsOf(table.rows[index]), kKeywordColumnCount, layout, {},
                 {table.columns, table.RowValues(index), texts});
        used = static_cast<std::size_t>(writer.End() - out.data());
    }
    out.resize(used);
}

// Appends the rows in UTF-8; a long list in two halves at the same time.
template <TableFormat Format, typename Row>
void AppendUtf8Table(std::string& out, std::span<const Row> rows, CTableLayout layout,
                     std::string_view path)
{
    constexpr std::size_t kRowsForTwoThreads = 65536;
    if (rows.size() < kRowsForTwoThreads || std::thread::hardware_concurrency() < 2) {
        AppendUtf8Rows<Format>(out, rows.begin(), rows.end(), layout, path);
        return;
    }
    // Room for both halves at once: the second is appended without moving the first.
    const std::string_view rowPath = layout.path ? path : std::string_view();
    std::size_t total = out.size();
    for (const Row& row : rows) total += RowRoom(CellsOf(row).text, rowPath);
    ReserveLarge(out, total);
    const auto middle = rows.begin() + static_cast<std::ptrdiff_t>(rows.size() / 2);
    std::string second;
    CBackgroundTask helper(
        [&] { AppendUtf8Rows<Format>(second, middle, rows.end(), layout, path); });
    AppendUtf8Rows<Format>(out, rows.begin(), middle, layout, path);
    helper.Join();
    out += second;
}

}  // namespace

std::u16string CellText(const CKeyword& keyword, int column)
{
    std::u16string out;
    CUtf16Row cell(out);
    switch (column) {
        case 0:
            cell.Text(keyword.GetText());
            break;
        case 1:
            cell.Kind(keyword.GetKind());
            break;
        case 2:
            cell.Number(keyword.GetLength());
            break;
        case 3:
            cell.Number(keyword.GetFrequency());
            break;
        default:
            break;
    }
    return out;
}

void AppendKeywordRow(std::u16string& out, const CKeyword& keyword, int columnCount)
{
    CUtf16Row row(out);
    WriteRow(row, {keyword.GetText(), keyword.GetKind(), keyword.GetFrequency(), 1}, columnCount,
             {}, {});
}

std::u16string BuildKeywordTsv(std::span<const CKeyword* const> keywords)
{
    std::u16string out;
    for (const CKeyword* keyword : keywords) AppendKeywordRow(out, *keyword);
    return out;
}

std::string BuildKeywordTsvUtf8(std::span<const CKeywordCount> keywords)
{
    std::string out;
    AppendUtf8Table<TableFormat::Tsv>(out, keywords, {}, {});
    return out;
}

std::string TableHeader(TableFormat format, CTableLayout layout,
                        std::span<const CMeasureColumn> columns)
{
    const char separator = format == TableFormat::Tsv ? '\t' : ',';
    std::string out;
    std::size_t leading = 0;
    for (; leading < columns.size() && columns[leading].leading; ++leading) {
        out += columns[leading].name;
        out += separator;
    }
    if (layout.path) {
        out += "path";
        out += separator;
    }
    out += "text";
    for (const char* word : {"kind", "length"}) {
        out += separator;
        out += word;
    }
    if (layout.frequency) {
        out += separator;
        out += "frequency";
    }
    if (layout.documents) {
        out += separator;
        out += "documents";
    }
    for (const CMeasureColumn& column : columns.subspan(leading)) {
        out += separator;
        out += column.name;
    }
    out += format == TableFormat::Tsv ? "\n" : "\r\n";
    return out;
}

void AppendKeywordTable(std::string& out, TableFormat format, std::span<const CKeywordRow> rows,
                        CTableLayout layout, std::string_view path)
{
    if (format == TableFormat::Tsv) {
        AppendUtf8Table<TableFormat::Tsv>(out, rows, layout, path);
    } else {
        AppendUtf8Table<TableFormat::Csv>(out, rows, layout, path);
    }
}

void AppendKeywordWords(std::string& out, std::span<const CKeywordRow> rows, std::string_view path)
{
    for (const CKeywordRow& row : rows) {
        if (!path.empty()) {
            out += path;
            out += '\t';
        }
        AppendUtf8(out, row.text);
        out += '\n';
    }
}

bool WriteMeasureTable(TableFormat format, const CMeasureTable& table,
                       std::span<const std::uint32_t> order, CTableLayout layout,
                       const std::function<bool(std::string_view)>& sink)
{
    layout.path = false;
    const auto append = [&](std::string& to, std::span<const std::uint32_t> part) {
        if (format == TableFormat::Tsv) {
            AppendUtf8MeasureRows<TableFormat::Tsv>(to, table, part, layout);
        } else {
            AppendUtf8MeasureRows<TableFormat::Csv>(to, table, part, layout);
        }
    };
    // A long table in parts of at least kRowsPerPart rows (at most eight) at the same time: its
    // numbers and texts take several times the work of the four cells of a keyword list. Each
    // part goes to the sink once it and those before it are made, and is let go: the parts are
    // never copied into one text.
    const std::size_t parts = PartsFor(order.size(), kRowsPerPart);
    std::vector<std::string> texts(parts);
    std::vector<std::unique_ptr<CBackgroundTask>> helpers;
    const auto partOf = [&](std::size_t p) {
        const std::size_t begin = order.size() * p / parts;
        const std::size_t end = order.size() * (p + 1) / parts;
        return order.subspan(begin, end - begin);
    };
    for (std::size_t p = 1; p < parts; ++p) {
        helpers.push_back(
            std::make_unique<CBackgroundTask>([&, p] { append(texts[p], partOf(p)); }));
    }
    append(texts[0], partOf(0));
    bool written = sink(texts[0]);
    std::string().swap(texts[0]);
    for (std::size_t p = 1; p < parts; ++p) {
        helpers[p - 1]->Join();
        written = written && sink(texts[p]);
        std::string().swap(texts[p]);
    }
    return written;
}

void AppendMeasureTable(std::string& out, TableFormat format, const CMeasureTable& table,
                        std::span<const std::uint32_t> order, CTableLayout layout)
{
    static_cast<void>(
        WriteMeasureTable(format, table, order, layout, [&out](std::string_view part) {
            out += part;
            return true;
        }));
}

namespace {

// Hands the cells of one row to an ITableCells, for WriteRow; separators have no cell.
class CVisitedRow {
public:
    explicit CVisitedRow(ITableCells& cells) noexcept : m_cells(cells) {}
    void Text(std::u16string_view text) { m_cells.Text(text); }
    void Path(std::string_view path) { m_cells.Path(path); }
    void Kind(CharClass kind)
    {
        // A kind without a display name (not known) is an empty cell, as in the text tables.
        const std::u16string_view name = KindDisplayName(kind);
        if (name.empty()) {
            m_cells.Empty();
        } else {
            m_cells.Text(name);
        }
    }
    void Number(long long value) { m_cells.Integer(value); }
    void Measure(double value, bool integer)
    {
        if (integer && std::isfinite(value)) {
            m_cells.Integer(static_cast<long long>(value));
        } else {
            m_cells.Real(value);
        }
    }
    void Separator() {}
    void EndRow() { m_cells.EndRow(); }

private:
    ITableCells& m_cells;
};

}  // namespace

std::vector<std::string> TableHeaderNames(CTableLayout layout,
                                          std::span<const CMeasureColumn> columns)
{
    // The tab-separated header split at its tabs: one list of names for every format.
    const std::string header = TableHeader(TableFormat::Tsv, layout, columns);
    std::vector<std::string> names;
    std::string_view rest(header.data(), header.size() - 1);
    for (std::size_t tab; (tab = rest.find('\t')) != std::string_view::npos;) {
        names.emplace_back(rest.substr(0, tab));
        rest.remove_prefix(tab + 1);
    }
    names.emplace_back(rest);
    return names;
}

void VisitKeywordTable(ITableCells& cells, std::span<const CKeywordRow> rows, CTableLayout layout,
                       std::string_view path)
{
    CVisitedRow row(cells);
    for (const CKeywordRow& keyword : rows)
        WriteRow(row, CellsOf(keyword), kKeywordColumnCount, layout, path);
}

void VisitMeasureTable(ITableCells& cells, const CMeasureTable& table,
                       std::span<const std::uint32_t> order, CTableLayout layout)
{
    layout.path = false;
    CVisitedRow row(cells);
    for (const std::uint32_t index : order) {
        WriteRow(row, CellsOf(table.rows[index]), kKeywordColumnCount, layout, {},
                 {table.columns, table.RowValues(index), table.RowTexts(index)});
    }
}

}  // namespace veldane
