// SPDX-License-Identifier: GPL-3.0-or-later

#include "report/measure_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "report/decimal.h"
#include "report/json_writer.h"
#include "report/keyword_table.h"

namespace veldane {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

TEST(ShortestDoubleTest, ShortestTextThatReadsBack)
{
    // The text and the JSON form agree for finite values. NaN and both infinities have no JSON
    // number, so they are null there and empty in text. Negative zero loses its sign, and an
    // exponent is used where it is shorter, as in 1e+06 with five characters against seven.
    const struct {
        double value;
        const char* text;
        const char* json;
    } cases[] = {
        {300, "300", "300"},
        {0.1, "0.1", "0.1"},
        {-3.373729, "-3.373729", "-3.373729"},
        {1.0 / 3.0, "0.3333333333333333", "0.3333333333333333"},
        {1e-18, "1e-18", "1e-18"},
        {4e24, "4e+24", "4e+24"},
        {1e6, "1e+06", "1e+06"},  // shorter than 1000000
        {123456, "123456", "123456"},
        {0.0, "0", "0"},
        {-0.0, "0", "0"},
        {kNaN, "", "null"},
        {kInfinity, "", "null"},
        {-kInfinity, "", "null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text;
        AppendShortestDouble(text, c.value);
        EXPECT_EQ(text, c.text);
        std::string json;
        AppendJsonNumber(json, c.value);
        EXPECT_EQ(json, c.json);
    }
}

TEST(ShortestDoubleTest, EveryFiniteValueReadsBackExactly)
{
    // These values strain the printing: the next double after 1, the smallest subnormal, the
    // largest finite value, the smallest normal one with a minus sign, and a tiny value with many
    // digits.
    const double values[] = {6.935224420760182,
                             std::nextafter(1.0, 2.0),
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::max(),
                             -std::numeric_limits<double>::min(),
                             2.0 / 3.0 * 1e-300};
    for (const double value : values) {
        std::string text;
        AppendShortestDouble(text, value);
        // No value may take more than kMaxDoubleChars characters, a bound that code setting aside
        // room for a number can rely on.
        EXPECT_LE(text.size(), kMaxDoubleChars);
        // The comparison is exact on purpose, since the shortest text must still name this very
        // double and not a close one.
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
    }
}

// Two rows with a count column, a real one with an empty value, and a sign.
CMeasureTable SampleTable()
{
    CMeasureTable table;
    table.rows.resize(2);
    table.rows[0] = {u"東京", CharClass::Kanji, 10, 3, {}};
    // This row has no known kind, which gives an empty cell in the tables and null in JSON. Its
    // text needs quoting in CSV and escaping in JSON.
    table.rows[1] = {u"a,\"b", kUnknownKind, 2, 1, {}};
    // The flag marks a column of whole numbers, though its values are still stored as doubles.
    table.columns = {{"reference_frequency", true}, {"ll", false}, {"sign", true}};
    // The values lie row by row, one for each column, so row r, column c is at r * 3 + c: the sign
    // of the second row is at 5 and is -1. NaN stands for an empty value.
    table.values = {5, 6.5, 1, 0, kNaN, -1};
    return table;
}

TEST(MeasureTableTest, TablesWithHeaderCountsAndEmptyCells)
{
    const CMeasureTable table = SampleTable();
    // The order holds row indices and decides which rows are written and in what sequence, so the
    // table itself need not be sorted. Here the second row comes first.
    const std::vector<std::uint32_t> order = {1, 0};
    std::string tsv = TableHeader(TableFormat::Tsv, {}, table.columns);
    AppendMeasureTable(tsv, TableFormat::Tsv, table, order, {});
    EXPECT_EQ(tsv,
              "text\tkind\tlength\tfrequency\treference_frequency\tll\tsign\n"
              "a,\"b\t\t4\t2\t0\t\t-1\n"
              "東京\t漢字\t2\t10\t5\t6.5\t1\n");

    // Documents in place of the frequency.
    const CTableLayout documents{.documents = true, .frequency = false};
    // The header and the rows must get the same layout and columns, or the names would not stand
    // above their values.
    std::string csv = TableHeader(TableFormat::Csv, documents, table.columns);
    AppendMeasureTable(csv, TableFormat::Csv, table, order, documents);
    EXPECT_EQ(csv,
              "text,kind,length,documents,reference_frequency,ll,sign\r\n"
              "\"a,\"\"b\",,4,1,0,,-1\r\n"
              "東京,漢字,2,3,5,6.5,1\r\n");
    std::string none;
    // An empty order writes no rows although the table has two.
    AppendMeasureTable(none, TableFormat::Tsv, table, {}, {});
    EXPECT_EQ(none, "");
}

TEST(MeasureTableTest, JsonLinesAndDocument)
{
    const CMeasureTable table = SampleTable();
    const std::vector<std::uint32_t> order = {0, 1};
    std::string lines;
    // The kind is a number here and not a printed name, and the column names serve as keys.
    AppendMeasureJsonLines(lines, table, order, {});
    EXPECT_EQ(lines,
              "{\"text\": \"東京\", \"kind\": 10, \"length\": 2, \"frequency\": 10, "
              "\"reference_frequency\": 5, \"ll\": 6.5, \"sign\": 1}\n"
              "{\"text\": \"a,\\\"b\", \"kind\": null, \"length\": 4, \"frequency\": 2, "
              "\"reference_frequency\": 0, \"ll\": null, \"sign\": -1}\n");
    const std::vector<std::uint32_t> first = {0};
    // The first argument is finished JSON that is put in front of the keywords as it is, without
    // escaping. The comma after it is written only if there is such text, as the call with an
    // empty one shows.
    EXPECT_EQ(BuildMeasureJson("\"target\": {\"size\": 12}", table, first,
                               {.documents = true, .frequency = false}),
              "{\"target\": {\"size\": 12}, \"keywords\": [{\"text\": \"東京\", \"kind\": 10, "
              "\"length\": 2, \"documents\": 3, \"reference_frequency\": 5, \"ll\": 6.5, "
              "\"sign\": 1}]}\n");
    EXPECT_EQ(BuildMeasureJson("", table, {}, {}), "{\"keywords\": []}\n");
    const std::vector<std::string> files = {"a.txt", "b\"c.txt"};
    // The result is a member without outer braces, the form that BuildMeasureJson takes as its
    // first argument.
    EXPECT_EQ(JsonFileList(files), "\"files\": [\"a.txt\", \"b\\\"c.txt\"]");
}

// A long table (two groups of rows at least) is the rows written one by one.
TEST(MeasureTableTest, LongTablesAreTheirRows)
{
    CMeasureTable table;
    const std::u16string text = u"語彙";
    table.columns = {{"x", false}};
    std::vector<std::uint32_t> order;
    // The order runs backwards, so a row's index differs from its place in the output, and code
    // that mixed the two up would fail.
    for (std::uint32_t i = 0; i < 20000; ++i) {
        table.rows.push_back({text, CharClass::Kanji, i, 1, {}});
        table.values.push_back(i / 8.0);
        order.push_back(19999 - i);
    }
    std::string all;
    AppendMeasureTable(all, TableFormat::Tsv, table, order, {});
    std::string expected;
    for (const std::uint32_t i : order) {
        expected += "語彙\t漢字\t2\t" + std::to_string(i) + "\t";
        // The expected text uses the same number printing as the table, so this test is about the
        // order and joining of rows and not about digits. Row 19999 has 19999 / 8 = 2499.875.
        AppendShortestDouble(expected, i / 8.0);
        expected += "\n";
    }
    EXPECT_EQ(all, expected);
}

// A column of texts beside numbers: a text cell in the tables (quoted in CSV as the keyword's
// text is), a JSON string, its texts row by row.
TEST(MeasureTableTest, TextColumnsInEveryFormat)
{
    CMeasureTable table;
    table.rows = {{u"東京タワー", CharClass::Compound, 3, 1, {}},
                  {u"A,B", CharClass::Other, 1, 1, {}}};
    table.columns = {{.name = "units", .text = true}, {.name = "lr"}};
    // A text column still takes a slot in the values, filled with NaN, so the lr of the second row
    // is at 1 * 2 + 1 = 3.
    table.values = {kNaN, 2, kNaN, 1.5};
    // The texts are kept apart from the values, with one per text column in each row.
    table.texts = {u"東京 タワー", u"A, \"B\""};
    // The texts are indexed by this count, so the test stops here if it is wrong.
    ASSERT_EQ(table.TextColumns(), 1u);
    const std::vector<std::uint32_t> order = {0, 1};
    std::string tsv = TableHeader(TableFormat::Tsv, {}, table.columns);
    AppendMeasureTable(tsv, TableFormat::Tsv, table, order, {});
    // TSV writes the text cell as it is, with its comma and quotes; the CSV below quotes the cell
    // and doubles the quotes.
    EXPECT_EQ(tsv,
              "text\tkind\tlength\tfrequency\tunits\tlr\n"
              "東京タワー\t複合語\t5\t3\t東京 タワー\t2\n"
              "A,B\t\t3\t1\tA, \"B\"\t1.5\n");
    std::string csv;
    AppendMeasureTable(csv, TableFormat::Csv, table, order, {});
    EXPECT_EQ(csv,
              "東京タワー,複合語,5,3,東京 タワー,2\r\n"
              "\"A,B\",,3,1,\"A, \"\"B\"\"\",1.5\r\n");
    std::string lines;
    // Choosing only row 1 shows that the text is looked up by the row's index and not by its place
    // in the output.
    AppendMeasureJsonLines(lines, table, std::vector<std::uint32_t>{1}, {});
    EXPECT_EQ(lines,
              "{\"text\": \"A,B\", \"kind\": 3, \"length\": 3, \"frequency\": 1, "
              "\"units\": \"A, \\\"B\\\"\", \"lr\": 1.5}\n");
}

// A table long enough to be written in two halves at once is its rows one by one, in order.
TEST(MeasureTableTest, TablesWrittenInTwoHalvesAreTheirRows)
{
    CMeasureTable table;
    table.columns = {{.name = "units", .text = true}, {.name = "n", .integer = true}};
    std::vector<std::uint32_t> order;
    constexpr std::uint32_t kRows = 100000;
    const std::u16string text = u"語";
    for (std::uint32_t i = 0; i < kRows; ++i) {
        table.rows.push_back({text, CharClass::Kanji, 1, 1, {}});
        table.values.push_back(kNaN);
        // Every i fits exactly in a double, and the integer flag has it printed in full: 100000
        // rows include values such as 10000, which must not turn into an exponent form.
        table.values.push_back(i);
        // Texts of one to three letters make the rows differ in bytes, so where the second half
        // starts depends on what the first half holds.
        table.texts.push_back(std::u16string(1 + i % 3, u'x'));
        // The rows are asked for backwards, from 99999 down to 0, so both halves must follow the
        // order and then be joined in the right sequence.
        order.push_back(kRows - 1 - i);
    }
    std::string all;
    AppendMeasureTable(all, TableFormat::Tsv, table, order, {});
    std::string expected;
    for (const std::uint32_t i : order)
        expected +=
            "語\t漢字\t1\t1\t" + std::string(1 + i % 3, 'x') + "\t" + std::to_string(i) + "\n";
    EXPECT_EQ(all, expected);
}

}  // namespace
}  // namespace veldane
