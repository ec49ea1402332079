// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/table_reader.h"

namespace veldane {

// The most rows and columns a sheet may have (the limits of Excel's file format).
inline constexpr std::uint32_t kMaxXlsxRows = 1048576;
inline constexpr std::uint32_t kMaxXlsxColumns = 16384;

// What the cells of a sheet need from the rest of its workbook.
struct CXlsxContext {
    std::vector<std::u16string> sharedStrings;  // xl/sharedStrings.xml in order
    // Per cell format (the index a cell's s= names in cellXfs): true when the format shows a
    // number as a date or a time. An index past the end is not a date.
    std::vector<bool> dateStyles;
    bool date1904 = false;  // workbook.xml's date1904: serial 0 is 1904-01-01, not 1899-12-31
};

// One sheet of a workbook, as xl/workbook.xml lists it with the part its relationship names.
struct CXlsxSheet {
    std::string name;  // UTF-8
    std::string part;  // the path of its part inside the zip, e.g. "xl/worksheets/sheet1.xml"
};

// The sheets of a workbook and its date system.
struct CXlsxWorkbook {
    std::vector<CXlsxSheet> sheets;  // in workbook order
    bool date1904 = false;
};

// Parses xl/workbook.xml (`workbookXml`) with its relationships (xl/_rels/workbook.xml.rels,
// `relsXml`) into the sheets in workbook order with the parts they live in (a target relative to
// xl/, or absolute from the zip's root with a leading '/'). Returns the error or nullopt.
std::optional<CTableError> ParseWorkbookXml(std::string_view workbookXml, std::string_view relsXml,
                                            CXlsxWorkbook& out);

// Parses xl/sharedStrings.xml into its strings in order: each <si>'s plain <t> or the texts of
// its rich-text runs <r><t> joined (phonetic runs <rPh> left out). Returns the error or nullopt.
std::optional<CTableError> ParseSharedStringsXml(std::string_view xml,
                                                 std::vector<std::u16string>& out);

// Parses xl/styles.xml into `dateStyles` (see CXlsxContext): a cell format is a date when its
// numFmtId is a built-in date or time format (14-22, 45-47) or a custom numFmt whose code holds
// d, m, y, h or s outside quotes and brackets. Returns the error or nullopt.
std::optional<CTableError> ParseStylesXml(std::string_view xml, std::vector<bool>& dateStyles);

// Parses a worksheet's XML into `out`, its first row the header (checked as CheckTableHeader
// does) and each later row cut or padded to the header's width (a cell right of the header that
// is not empty is an error), blank and skipped rows left out. Cells are placed by their r=
// references (missing ones empty). Texts: shared strings, inline strings, t="str", booleans as
// TRUE/FALSE, errors as their cached text, numbers in their shortest decimal form, numbers in a
// date format as YYYY-MM-DD with " hh:mm:ss" when they have a time part. Streams the XML through
// expat. Returns the error or nullopt.
std::optional<CTableError> ParseSheetXml(std::string_view xml, const CXlsxContext& context,
                                         CTableData& out);

// The text of a cell's number in a date format: the serial `serial` (days since the epoch of
// the 1900 system, with its 1900-02-29 at 60, or of the 1904 system) as "YYYY-MM-DD", with
// " hh:mm:ss" (rounded to the second) when it has a time part. nullopt for a serial outside
// 0 .. 2958465 (9999-12-31).
std::optional<std::u16string> XlsxDateText(double serial, bool date1904);

// The text of a number cell's value: the shortest decimal that reads back as the same double.
std::u16string XlsxNumberText(double value);

// Reads the sheet named `sheet` (UTF-8; empty: the first sheet in workbook order) of the XLSX
// file at `path` into `out` (first row the header, as ParseSheetXml). Opened with libzip; the
// workbook, relationships, shared strings, styles and the sheet parsed with expat (streaming,
// never the whole sheet's DOM); a part larger than 2 GiB uncompressed is refused. Returns the
// error or nullopt.
std::optional<CTableError> ReadXlsxTable(const std::string& path, std::string_view sheet,
                                         CTableData& out);

// Reads a sheet as ReadXlsxTable does from the bytes of an XLSX file held in memory.
std::optional<CTableError> ReadXlsxTableFromBuffer(std::string_view bytes, std::string_view sheet,
                                                   CTableData& out);

}  // namespace veldane
