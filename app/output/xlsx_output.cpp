// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/output/xlsx_output.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "app/query/keyword_rows.h"
#include "base/background_task.h"
#include "report/keyword_table.h"
#include "report/xlsx_sheet.h"

namespace veldane {

namespace {

// Writes `rows` (keyword rows without a path) as a sheet.
std::string WriteRowsXlsx(std::span<const CKeywordRow> rows, CTableLayout layout,
                          const std::string& path)
{
    const std::vector<std::string> names = TableHeaderNames(layout);
    CXlsxSheet sheet(path, names);
    // A sheet that could not be opened is reported before any row is visited. Later failures come
    // back through Close(), whose result therefore must not be dropped.
    if (!sheet.Error().empty()) return sheet.Error();
    VisitKeywordTable(sheet, rows, layout);
    return sheet.Close();
}

}  // namespace

std::string WriteOneInputXlsx(const CKeywordOutputOptions& options, const CKeywordQuery& query,
                              const CAnalysis& analysis, const std::string& path)
{
    // Kept in a local because the rows are handed on as a span, which doesn't own them.
    const CKeywordRowSet set = SelectKeywordRows(analysis, query, false);
    return WriteRowsXlsx(set.rows, {.documents = options.documents}, path);
}

std::string WriteCorpusXlsx(const CKeywordOutputOptions& options, const CKeywordQuery& query,
                            CCorpusResult& result, const std::string& path)
{
    std::vector<CKeywordRow> rows = result.counts.Rows();
    // A query that selects everything skips the copy of the rows. Otherwise they are copied in the
    // order that SelectKeywords returns.
    if (!query.SelectsAll()) {
        std::vector<CKeywordRow> shown;
        for (const std::uint32_t index : SelectKeywords(std::span<const CKeywordRow>(rows), query))
            shown.push_back(rows[index]);
        rows = std::move(shown);
    }
    return WriteRowsXlsx(rows, {.documents = options.documents}, path);
}

std::string WriteMeasureXlsx(const CMeasureTable& table, std::span<const std::uint32_t> order,
                             CMeasureLayout layout, const std::string& path)
{
    const CTableLayout tableLayout{.documents = layout.documents, .frequency = layout.frequency};
    const std::vector<std::string> names = TableHeaderNames(tableLayout, table.columns);
    CXlsxSheet sheet(path, names);
    if (!sheet.Error().empty()) return sheet.Error();
    // Without a row source the table already holds its rows, and `order` indexes them directly.
    if (!table.rowSource) {
        VisitMeasureTable(sheet, table, order, tableLayout);
        return sheet.Close();
    }
    // Rows made as they are written: a part at a time, as the text formats take them.
    constexpr std::size_t kSourcedRows = 8 * kRowsPerPart;
    // The part, its storage and its order are declared outside the loop and reused for each turn.
    CMeasureTable part;
    part.columns = table.columns;
    std::u16string storage;
    std::vector<std::uint32_t> partOrder;
    for (std::size_t begin = 0; begin < order.size(); begin += kSourcedRows) {
        const std::size_t end = std::min(order.size(), begin + kSourcedRows);
        table.rowSource->make(order.subspan(begin, end - begin), part, storage);
        partOrder.resize(end - begin);
        // `order` numbers rows of the whole table, but the part holds only this turn's rows,
        // already in the wanted order. Its own order is therefore 0, 1, 2 and so on, starting
        // again at 0 each turn.
        std::iota(partOrder.begin(), partOrder.end(), std::uint32_t{0});
        VisitMeasureTable(sheet, part, partOrder, tableLayout);
    }
    // An empty `order` skips the loop and still gives a workbook with its header row.
    return sheet.Close();
}

}  // namespace veldane
