// SPDX-License-Identifier: GPL-3.0-or-later

#include "input/xlsx_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veldane {

namespace {

// Wraps row elements in the smallest worksheet the tests need. The rows go in as they are, so
// callers must pass well-formed XML with its special characters already escaped.
std::string Sheet(std::string_view rows)
{
    return "<worksheet "
           "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
           std::string(rows) + "</sheetData></worksheet>";
}

TEST(XlsxReaderTest, RefusesBadSheets)
{
    // The limits are tested one step past the end. XFE is 24 * 676 + 6 * 26 + 5 = 16385, one more
    // than the 16384 columns allowed, and row 1048577 is refused even though it has no cells. In
    // the last case the cells come as A1, C1, B1, yet the message says columns 1 and 3: the
    // reference gives the column, not the order in the XML.
    const struct {
        const char* name;
        std::string rows;
        const char* message;
    } cases[] = {
        {"no rows", "", "no header: the sheet is empty"},
        {"a row past the last",
         "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a</t></is></c></row><row r=\"1048577\"/>",
         "row 1048577: more than the 1048576 rows a sheet may have"},
        {"a column past the last",
         "<row r=\"1\"><c r=\"XFE1\" t=\"inlineStr\"><is><t>a</t></is></c></row>",
         "row 1: cell XFE1 is right of the 16384 columns a sheet may have"},
        {"rows out of order", "<row r=\"3\"><c r=\"A3\"><v>1</v></c></row><row r=\"2\"/>",
         "row 2 comes after row 3"},
        {"a shared string past the end", "<row r=\"1\"><c r=\"B1\" t=\"s\"><v>2</v></c></row>",
         "row 1, column B: shared string 2 is not in the workbook's 2 strings"},
        {"a number that is not one", "<row r=\"1\"><c r=\"A1\"><v>1,5</v></c></row>",
         "row 1, column A: a number cell holds \"1,5\""},
        {"a reference without a row", "<row r=\"1\"><c r=\"AB\"><v>1</v></c></row>",
         "row 1: a cell reference \"AB\" that is not a column and a row"},
        {"a name twice in the header",
         "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"C1\" t=\"s\"><v>0</v></c>"
         "<c r=\"B1\" t=\"s\"><v>1</v></c></row>",
         "row 1: columns 1 and 3 of the header are both named \"x\""},
    };
    CXlsxContext context;
    // Shared strings are numbered from 0, so 0 is x and 1 is y, and 2 is the first index past the
    // end. The case with a repeated header name needs both entries.
    context.sharedStrings = {u"x", u"y"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTableData table;
        const auto error = ParseSheetXml(Sheet(c.rows), context, table);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->message, c.message);
        // Holds also when the error comes after a row that could be the header, as when row 2
        // follows row 3.
        EXPECT_TRUE(table.header.empty());
    }
}

TEST(XlsxReaderTest, HeaderFromTheFirstRowWithACellAndTrailingEmptyCellsDropped)
{
    // Row 2 holds only an empty styled cell, so row 3 is the header; D3 is empty and dropped.
    const std::string xml = Sheet(
        "<row r=\"2\"><c r=\"A2\" s=\"1\"/></row>"
        "<row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t>a</t></is></c><c r=\"B3\" "
        "t=\"inlineStr\"><is><t>b</t>"
        "</is></c><c r=\"D3\" t=\"inlineStr\"><is><t></t></is></c></row>"
        "<row r=\"9\"><c r=\"B9\"><v>-0</v></c><c r=\"D9\" t=\"s\"></c></row>");
    CTableData table;
    // The context is empty, with no shared strings and no styles. The s="1" of A2 and the t="s" of
    // D9, which has no value, must still be read without an error.
    const auto error = ParseSheetXml(xml, CXlsxContext{}, table);
    ASSERT_FALSE(error) << error->message;
    EXPECT_EQ(table.header, (std::vector<std::u16string>{u"a", u"b"}));
    ASSERT_EQ(table.rows.size(), 1u);
    // The line is the row's own number from its r attribute, not its place among the rows read.
    EXPECT_EQ(table.rows[0].line, 9u);
    // A9 is not in the XML and is filled in as an empty cell, so that B9 stays under b. The value
    // -0 is written as 0, and D9, right of the two header columns, is empty and dropped.
    EXPECT_EQ(table.rows[0].cells, (std::vector<std::u16string>{u"", u"0"}));
}

TEST(XlsxReaderTest, DateTexts)
{
    // Serials worked out from the 1900 system's count: 1 is 1900-01-01, 59 1900-02-28, 60 the
    // 1900-02-29 that Excel keeps, 61 1900-03-01; 25569 is 1970-01-01 (Unix time 0); 2958465
    // is 9999-12-31. In the 1904 system 0 is 1904-01-01 and 1462 days later is 1908-01-02.
    const struct {
        // The whole part counts days and the fraction is the time of day: .5 is 12:00:00 and 0.75
        // is 18:00:00. A whole serial gives the date alone. Below 1, the 1900 system gives the
        // time alone, while 0 in the 1904 system is a date.
        double serial;
        bool date1904;
        // Empty for a serial outside the calendar, such as -1 or the day after 9999-12-31.
        std::optional<std::u16string> text;
    } cases[] = {
        {1, false, u"1900-01-01"},
        {59, false, u"1900-02-28"},
        {60, false, u"1900-02-29"},
        {61, false, u"1900-03-01"},
        {25569.5, false, u"1970-01-01 12:00:00"},
        {25569 + 86399.4 / 86400, false, u"1970-01-01 23:59:59"},  // rounded down to the second
        {25569 + 86399.6 / 86400, false, u"1970-01-02"},           // rounded up into the next day
        {2958465, false, u"9999-12-31"},
        {2958466, false, std::nullopt},
        {-1, false, std::nullopt},
        {0.75, false, u"18:00:00"},
        {0, true, u"1904-01-01"},
        {1462, true, u"1908-01-02"},
    };
    for (const auto& c : cases) {
        // std::to_string writes six decimals, just enough to tell the two rounding cases apart:
        // 25569.999993 and 25569.999995.
        SCOPED_TRACE(std::to_string(c.serial) + (c.date1904 ? " 1904" : " 1900"));
        EXPECT_EQ(XlsxDateText(c.serial, c.date1904), c.text);
    }
}

TEST(XlsxReaderTest, DateStylesFromFormats)
{
    // The xf in cellStyleXfs has a date format but must not be counted: the flags follow the order
    // of cellXfs alone, nine entries here. Counting it would put an extra true in front and shift
    // the others by one. Formats 14, 22, 57 and 49 have no numFmt and must be known by their
    // number.
    const std::string xml =
        "<styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"[$-411]ggge&quot;年&quot;\"/>"
        "<numFmt numFmtId=\"165\" formatCode=\"0.0&quot;h&quot;\"/><numFmt numFmtId=\"166\" "
        "formatCode=\"[h]:mm\"/><numFmt numFmtId=\"167\" formatCode=\"0\\s\"/></numFmts>"
        "<cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs>"
        "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"22\"/><xf "
        "numFmtId=\"164\"/>"
        "<xf numFmtId=\"165\"/><xf numFmtId=\"166\"/><xf numFmtId=\"167\"/><xf numFmtId=\"57\"/>"
        "<xf numFmtId=\"49\"/></cellXfs></styleSheet>";
    std::vector<bool> dates;
    ASSERT_FALSE(ParseStylesXml(xml, dates));
    // 164 has only g (era) and 年 outside brackets and quotes; 165 only a quoted h; 166 has mm
    // outside its brackets; 167 an escaped s; 57 is a Japanese built-in date; 49 is text.
    EXPECT_EQ(dates,
              (std::vector<bool>{false, true, true, false, false, true, false, true, false}));
}

}  // namespace

}  // namespace veldane
