// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the table that ReadXlsxTable reads from a sheet of a workbook, for the Python tests
// that compare it with what openpyxl wrote: "header" and the names, then each row's number and
// cells, all separated by tabs, with tab, line feed, carriage return and backslash written as
// \t, \n, \r and \\. On an error prints "error" and the message, and exits with 1.
//   xlsx_table_dump FILE [SHEET]

#include <cstdio>
#include <string>

#include "input/xlsx_reader.h"
#include "text/utf8.h"

namespace {

void PrintCell(std::u16string_view cell)
{
    std::string text;
    veldane::AppendUtf8(text, cell);
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '\t':
                escaped += "\\t";
                break;
            case '\n':
                escaped += "\\n";
                break;
            case '\r':
                escaped += "\\r";
                break;
            case '\\':
                escaped += "\\\\";
                break;
            default:
                escaped += c;
        }
    }
    std::fputs(escaped.c_str(), stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fputs("usage: xlsx_table_dump FILE [SHEET]\n", stderr);
        return 2;
    }
    veldane::CTableData table;
    if (const auto error = veldane::ReadXlsxTable(argv[1], argc == 3 ? argv[2] : "", table)) {
        std::printf("error\t%s\n", error->message.c_str());
        return 1;
    }
    std::fputs("header", stdout);
    for (const std::u16string& name : table.header) {
        std::fputc('\t', stdout);
        PrintCell(name);
    }
    std::fputc('\n', stdout);
    for (const veldane::CTableRow& row : table.rows) {
        std::printf("%u", row.line);
        for (const std::u16string& cell : row.cells) {
            std::fputc('\t', stdout);
            PrintCell(cell);
        }
        std::fputc('\n', stdout);
    }
    return 0;
}
