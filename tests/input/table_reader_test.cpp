// SPDX-License-Identifier: GPL-3.0-or-later

#include "input/table_reader.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace veldane {

namespace {

// A table as one string per row, "line|cell|cell", so that a case's expectation reads at a glance.
std::vector<std::u16string> Flatten(const CTableData& table)
{
    std::vector<std::u16string> out;
    // The word "header" stands where the other rows have a line number, so the result has at least
    // one element: a table with no names and no rows gives just "header".
    std::u16string header = u"header";
    for (const std::u16string& name : table.header) {
        header += u'|' + name;
    }
    out.push_back(header);
    for (const CTableRow& row : table.rows) {
        std::u16string text = std::u16string(1, static_cast<char16_t>(u'0' + row.line));
        for (const std::u16string& cell : row.cells) {
            text += u'|' + cell;
        }
        out.push_back(text);
    }
    return out;
}

struct CParseCase {
    const char* name;
    std::u16string_view text;
    TableFileKind kind;
    std::vector<std::u16string> expected;  // Flatten's rows; lines are single digits here
};

// Runs each text through both overloads of ParseDelimitedTable, whole and in parts, against one
// expectation, so that splitting the text cannot change the rows.
TEST(TableReaderTest, ParsesDelimitedText)
{
    const CParseCase cases[] = {
        {"plain CSV with a final line end",
         u"a,b\n1,2\n3,4\n",
         TableFileKind::Csv,
         {u"header|a|b", u"2|1|2", u"3|3|4"}},
        {"no final line end", u"a,b\n1,2", TableFileKind::Csv, {u"header|a|b", u"2|1|2"}},
        {"CR LF and CR line ends",
         u"a,b\r\n1,2\r3,4\r\n",
         TableFileKind::Csv,
         {u"header|a|b", u"2|1|2", u"3|3|4"}},
        {"quotes, doubled quotes and commas inside quotes",
         u"a,b\n\"x,y\",\"say \"\"hi\"\"\"\n",
         TableFileKind::Csv,
         {u"header|a|b", u"2|x,y|say \"hi\""}},
        {"a line break inside quotes counts toward later lines",
         u"a,b\n\"one\ntwo\",2\r\n\"3\r\n\",4\n5,6\n",
         TableFileKind::Csv,
         {u"header|a|b", u"2|one\ntwo|2", u"4|3\r\n|4", u"6|5|6"}},
        {"empty fields, and an empty quoted field",
         u"a,b,c\n,,x\n\"\",y,\n",
         TableFileKind::Csv,
         {u"header|a|b|c", u"2|||x", u"3||y|"}},
        {"blank lines and rows of empty cells are left out",
         u"a,b\n\n1,2\n,\n\"\",\"\"\n\n3,4",
         TableFileKind::Csv,
         {u"header|a|b", u"3|1|2", u"7|3|4"}},
        {"a quote inside an unquoted field is an ordinary character",
         u"a\n5\" disk\n",
         TableFileKind::Csv,
         {u"header|a", u"2|5\" disk"}},
        {"TSV takes quotes as they are",
         u"a\tb\n\"x\t\"y\"\n",
         TableFileKind::Tsv,
         {u"header|a|b", u"2|\"x|\"y\""}},
        {"TSV keeps commas in a cell",
         u"a\tb\n1,5\t2\n",
         TableFileKind::Tsv,
         {u"header|a|b", u"2|1,5|2"}},
        {"Japanese text",
         u"本文,著者\n吾輩は猫である,夏目\n",
         TableFileKind::Csv,
         {u"header|本文|著者", u"2|吾輩は猫である|夏目"}},
        {"a header alone", u"a,b\n", TableFileKind::Csv, {u"header|a|b"}},
        {"odd quotes in unquoted fields before line breaks inside quotes",
         u"a,b\n5\",x\n\"p\nq\",\"r\"\"\n\"\n1\"2,3\n",
         TableFileKind::Csv,
         {u"header|a|b", u"2|5\"|x", u"3|p\nq|r\"\n", u"6|1\"2|3"}},
    };
    for (const CParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTableData table;
        const auto error = ParseDelimitedTable(c.text, c.kind, table);
        // The message is streamed only when the assertion fails, so error is not dereferenced when
        // it is empty. A failure here ends the whole test, as there is no table worth comparing.
        ASSERT_FALSE(error) << error->message;
        EXPECT_EQ(Flatten(table), c.expected);
        // Read in parts, cut wherever the shares fall (inside quotes too), the same rows.
        for (std::size_t parts = 2; parts <= c.text.size() + 1; ++parts) {
            // The loop ends one above the count of UTF-16 units, so the last round asks for more
            // parts than there are units: "a,b\n" has 4 and is read in 2, 3, 4 and 5 parts.
            SCOPED_TRACE("parts " + std::to_string(parts));
            CTableData inParts;
            const auto partError = ParseDelimitedTable(c.text, c.kind, parts, inParts);
            ASSERT_FALSE(partError) << partError->message;
            EXPECT_EQ(Flatten(inParts), c.expected);
        }
    }
}

struct CErrorCase {
    const char* name;
    std::u16string_view text;
    TableFileKind kind;
    // Compared as a whole, so a change of wording in the reader needs the same change here. Lines
    // and columns in the messages count from 1.
    const char* message;
};

TEST(TableReaderTest, RefusesBadTables)
{
    const CErrorCase cases[] = {
        {"an empty text", u"", TableFileKind::Csv, "no header: the table is empty"},
        {"only line ends", u"\n\r\n", TableFileKind::Tsv, "no header: the table is empty"},
        {"an empty header name", u"a,,c\n1,2,3\n", TableFileKind::Csv,
         "line 1: column 2 of the header is empty"},
        {"a name given twice", u"b,a,b,a\n", TableFileKind::Csv,
         "line 1: columns 1 and 3 of the header are both named \"b\""},
        {"a name given twice, after a blank line", u"\n日本,x,日本\n", TableFileKind::Csv,
         "line 2: columns 1 and 3 of the header are both named \"日本\""},
        {"too many fields", u"a,b,c\n1,2,3\n1,2,3,4\n", TableFileKind::Csv,
         "line 3: 4 fields where the header has 3"},
        {"too few fields, counted after a quoted line break", u"a,b\n\"x\ny\",1\n2\n",
         TableFileKind::Csv, "line 4: 1 field where the header has 2"},
        {"a TSV row too short", u"a\tb\n1\n", TableFileKind::Tsv,
         "line 2: 1 field where the header has 2"},
        {"a quote never closed", u"a,b\n1,2\n3,\"open\n4,5\n", TableFileKind::Csv,
         "line 3: column 2: a quote that opens here is never closed"},
        {"text after a closing quote", u"a,b\n\"x\"y,2\n", TableFileKind::Csv,
         "line 2: column 1: text after the closing quote of a field (a quote inside a quoted field "
         "is written "
         "twice)"},
        {"an XLSX kind", u"a\n", TableFileKind::Xlsx, "an XLSX workbook is not delimited text"},
        {"the first of two errors, after a quoted line break", u"a,b\n\"x\ny\",1\n2\n3,\"\n",
         TableFileKind::Csv, "line 4: 1 field where the header has 2"},
        {"an error after rows that end in a quote", u"a,b\n1,\"2\"\n3,\"4\"\n5\n",
         TableFileKind::Csv, "line 4: 1 field where the header has 2"},
    };
    for (const CErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTableData table;
        // Filled beforehand so that the check for an empty header below proves that the parser
        // clears what the caller passed in, and does not merely leave a new table untouched.
        table.header = {u"left over"};
        const auto error = ParseDelimitedTable(c.text, c.kind, table);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->message, c.message);
        EXPECT_TRUE(table.header.empty());
        EXPECT_TRUE(table.rows.empty());
        // Read in parts, the first error in the text and no rows.
        for (std::size_t parts = 2; parts <= c.text.size() + 1; ++parts) {
            // The empty text has no round here, since its upper bound is 1 and the loop starts at
            // 2; it is checked by the call above alone.
            SCOPED_TRACE("parts " + std::to_string(parts));
            CTableData inParts;
            inParts.header = {u"left over"};
            const auto partError = ParseDelimitedTable(c.text, c.kind, parts, inParts);
            ASSERT_TRUE(partError);
            EXPECT_EQ(partError->message, c.message);
            EXPECT_TRUE(inParts.header.empty());
            EXPECT_TRUE(inParts.rows.empty());
        }
    }
}

TEST(TableReaderTest, KindOfPath)
{
    // The kind follows from the ending of the last path component, in upper or lower case. A dot
    // in a directory name does not count, so a.csv/notes has no kind, and neither has csv, which
    // lacks the dot. A name that is nothing but the ending, .csv, does have one.
    const struct {
        const char* path;
        std::optional<TableFileKind> kind;
    } cases[] = {
        {"a.csv", TableFileKind::Csv},
        {"dir.x/B.TSV", TableFileKind::Tsv},
        {"book.XlSx", TableFileKind::Xlsx},
        {"a.txt", std::nullopt},
        {"csv", std::nullopt},
        {"a.csv/notes", std::nullopt},
        {"a.xls", std::nullopt},
        {".csv", TableFileKind::Csv},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(TableFileKindOfPath(c.path), c.kind);
    }
}

}  // namespace

}  // namespace veldane
