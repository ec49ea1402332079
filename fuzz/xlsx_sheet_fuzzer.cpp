// SPDX-License-Identifier: GPL-3.0-or-later
// The XML parts of an XLSX workbook and the workbook itself from a buffer. A sheet read with
// success has a header of non-empty, distinct names, rows of exactly the header's width that
// are not blank, numbered upwards within the sheet's 1,048,576 rows; on failure the table is
// empty and the message is not. Shared strings, styles and workbooks must not crash or leak,
// and a failure leaves them empty too.
//
// Input: one byte choosing the part (0 shared strings, 1 a sheet, 2 styles, 3 a workbook with
// its relationships after the first NUL byte, 4 the bytes of a whole XLSX file), then its bytes.
// The sheet is read with three shared strings and cell formats 1 and 3 as dates.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "input/xlsx_reader.h"

namespace {

using namespace veldane;

void CheckTable(const std::optional<CTableError>& error, const CTableData& table)
{
    if (error) {
        FUZZ_CHECK(!error->message.empty());
        FUZZ_CHECK(table.header.empty() && table.rows.empty());
        return;
    }
    FUZZ_CHECK(!table.header.empty());
    FUZZ_CHECK(table.header.size() <= kMaxXlsxColumns);
    std::set<std::u16string> names;
    for (const std::u16string& name : table.header) {
        FUZZ_CHECK(!name.empty());
        FUZZ_CHECK(names.insert(name).second);
    }
    std::uint32_t previous = 0;
    for (const CTableRow& row : table.rows) {
        FUZZ_CHECK(row.cells.size() == table.header.size());
        FUZZ_CHECK(row.line > previous && row.line <= kMaxXlsxRows);
        previous = row.line;
        bool blank = true;
        for (const std::u16string& cell : row.cells) blank = blank && cell.empty();
        FUZZ_CHECK(!blank);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 5) {
        case 0: {
            std::vector<std::u16string> strings;
            if (ParseSharedStringsXml(bytes, strings)) FUZZ_CHECK(strings.empty());
            break;
        }
        case 1: {
            CXlsxContext context;
            context.sharedStrings = {u"name", u"値", u""};
            context.dateStyles = {false, true, false, true};
            context.date1904 = (size & 1) != 0;
            CTableData table;
            const auto error = ParseSheetXml(bytes, context, table);
            CheckTable(error, table);
            break;
        }
        case 2: {
            std::vector<bool> dates;
            (void)ParseStylesXml(bytes, dates);
            break;
        }
        case 3: {
            const std::size_t nul = bytes.find('\0');
            const std::string_view workbook = bytes.substr(0, nul);
            const std::string_view rels =
                nul == std::string_view::npos ? std::string_view() : bytes.substr(nul + 1);
            CXlsxWorkbook book;
            if (ParseWorkbookXml(workbook, rels, book)) FUZZ_CHECK(book.sheets.empty());
            break;
        }
        default: {
            CTableData table;
            const auto error = ReadXlsxTableFromBuffer(bytes, "", table);
            CheckTable(error, table);
            break;
        }
    }
    return 0;
}
