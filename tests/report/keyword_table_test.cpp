// SPDX-License-Identifier: GPL-3.0-or-later

#include "report/keyword_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/keyword_analyzer.h"
#include "text/utf8.h"

namespace veldane {
namespace {

std::string Utf8(std::u16string_view text)
{
    std::string out;
    AppendUtf8(out, text);
    return out;
}

// Keeps the order of the keywords, which the comparisons below depend on, because both TSV
// builders write rows in the order given.
std::vector<CKeywordCount> Counts(const std::vector<CKeyword>& keywords)
{
    std::vector<CKeywordCount> counts;
    for (const CKeyword& k : keywords)
        counts.push_back({k.GetText(), k.GetKind(), k.GetFrequency()});
    return counts;
}

TEST(KeywordTable, CellsAndTsv)
{
    CKeyword a(u"解析", CharClass::Kanji, 3);
    CKeyword b(u"テキスト", CharClass::Katakana, 1);
    CKeyword c(u"、、", CharClass::Punctuation, 2);
    // Columns 0 to 3 are the text, the printed kind, the length and the frequency. A column past
    // those gives an empty cell and not an error.
    EXPECT_EQ(CellText(a, 0), u"解析");
    EXPECT_EQ(CellText(a, 1), u"漢字");
    EXPECT_EQ(CellText(a, 2), u"2");
    EXPECT_EQ(CellText(a, 3), u"3");
    EXPECT_EQ(CellText(a, 4), u"");
    // Punctuation has no printed name. The cell is empty, but its tab is still written in the row
    // below, so later columns stay in place.
    EXPECT_EQ(CellText(c, 1), u"");
    const std::vector<const CKeyword*> rows = {&a, &b, &c};
    EXPECT_EQ(BuildKeywordTsv(rows), u"解析\t漢字\t2\t3\nテキスト\tカタカナ\t4\t1\n、、\t\t2\t2\n");
    EXPECT_EQ(BuildKeywordTsv({}), u"");
    std::u16string partial;
    // The last argument is the number of columns. With 0 only the line feed is written, and with 5
    // the row gets a fourth tab and an empty fifth cell.
    AppendKeywordRow(partial, a, 2);
    AppendKeywordRow(partial, c, 0);
    AppendKeywordRow(partial, b, 5);
    EXPECT_EQ(partial, u"解析\t漢字\n\nテキスト\tカタカナ\t4\t1\t\n");
}

// The TSV is written straight as UTF-8; it must be the window's copy text, converted.
TEST(KeywordTsvTest, IsTheCopyTextOfAllRowsInUtf8)
{
    CKeywordAnalyzer analyzer;
    // The text mixes scripts and widths with a valid surrogate pair and two lone halves, D800 and
    // DC00, because those are where two separate UTF-8 conversions could differ.
    analyzer.SetText(
        u"東京タワーへ行った。ＡＢＣ１２ カタカナ abc12 \xD800漢字 𠮷野家の本 テスト\n"
        u"東京タワー x\xDC00y");
    analyzer.Analyze();
    std::vector<CKeyword> keywords = analyzer.GetKeywords();
    // Keeps the comparison from passing on an almost empty list.
    ASSERT_GE(keywords.size(), 5u);
    // The kinds -1 and 99 lie outside the named range and must give empty cells in both builders.
    // 2147483647 is the largest 32-bit frequency, so it has the longest positive number to print.
    keywords.emplace_back(u"zz", static_cast<CharClass>(-1), 2147483647);
    keywords.emplace_back(u"\xDBFF", static_cast<CharClass>(99), 0);
    std::vector<const CKeyword*> rows;
    // The pointers are collected only after the last emplace_back, which could have moved the
    // keywords.
    for (const CKeyword& keyword : keywords) rows.push_back(&keyword);
    EXPECT_EQ(BuildKeywordTsvUtf8(Counts(keywords)), Utf8(BuildKeywordTsv(rows)));
    EXPECT_EQ(BuildKeywordTsvUtf8({}), "");

    // A long list is written in two halves by two threads.
    std::vector<CKeyword> many;
    // The texts vary in length through i % 7, so the two halves hold different numbers of bytes
    // and the second can't be placed by counting rows. The digits make each text unique, so a
    // lost, doubled or swapped row shows.
    for (int i = 0; i < 70000; ++i) {
        std::u16string text = u"語" + std::u16string(static_cast<std::size_t>(i % 7), u'ア');
        // to_string gives only ASCII digits here, so widening each char yields the same character
        // in UTF-16.
        for (char c : std::to_string(i)) text += static_cast<char16_t>(c);
        many.emplace_back(text, i % 2 ? CharClass::Compound : CharClass::Katakana, i);
    }
    rows.clear();
    for (const CKeyword& keyword : many) rows.push_back(&keyword);
    EXPECT_EQ(BuildKeywordTsvUtf8(Counts(many)), Utf8(BuildKeywordTsv(rows)));
}

}  // namespace
}  // namespace veldane

namespace veldane {
namespace {

// The rows cover a plain text, one with a comma and quotes, and a kind without a printed name. The
// frequency 4000000000 doesn't fit in 32 bits, so it shows that a row's count is printed from a
// wider type.
std::vector<CKeywordRow> SampleRows()
{
    return {
        {u"解析", CharClass::Kanji, 3, 2, {}},
        {u"a,\"b\"", CharClass::HalfWidthLetter, 1, 1, {}},
        {u"、、", CharClass::Punctuation, 4000000000LL, 7, {}},
    };
}

// The path is the first column and the document count the last, each only if the layout asks for
// it. In the first case a path is passed but not asked for, and must not appear. TSV leaves the
// comma and quotes of the second row as they are.
TEST(KeywordTableTest, TsvRowsAreTheCopyTextWithPathAndDocuments)
{
    const std::vector<CKeywordRow> rows = SampleRows();
    const struct {
        const char* name;
        CTableLayout layout;
        std::string path;
        std::string out;
    } cases[] = {
        {"four columns",
         {},
         "x",
         "解析\t漢字\t2\t3\na,\"b\"\t半角英字\t5\t1\n、、\t\t2\t4000000000\n"},
        {"documents",
         {.documents = true},
         "",
         "解析\t漢字\t2\t3\t2\na,\"b\"\t半角英字\t5\t1\t1\n、、\t\t2\t4000000000\t7\n"},
        {"path and documents",
         {.path = true, .documents = true},
         "d/a b.txt",
         "d/a b.txt\t解析\t漢字\t2\t3\t2\nd/a b.txt\ta,\"b\"\t半角英字\t5\t1\t1\n"
         "d/a b.txt\t、、\t\t2\t4000000000\t7\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out = "before\n";
        AppendKeywordTable(out, TableFormat::Tsv, rows, c.layout, c.path);
        EXPECT_EQ(out, "before\n" + c.out);
    }
    // Without path and documents, the rows are those of the keyword counts.
    std::vector<CKeywordCount> counts;
    // The count type takes 32 bits, so the frequencies are reduced modulo 1000: 3, 1 and
    // 4000000000 become 3, 1 and 0. The copied rows get the same reduction, so both tables hold
    // equal numbers.
    for (const CKeywordRow& row : rows)
        counts.push_back({row.text, row.kind, static_cast<std::int32_t>(row.frequency % 1000)});
    std::vector<CKeywordRow> same = rows;
    for (CKeywordRow& row : same) row.frequency %= 1000;
    std::string table;
    AppendKeywordTable(table, TableFormat::Tsv, same, {});
    EXPECT_EQ(table, BuildKeywordTsvUtf8(counts));
}

TEST(KeywordTableTest, CsvQuotesOnlyWhatNeedsIt)
{
    const std::vector<CKeywordRow> rows = {
        {u"plain", CharClass::HalfWidthLetter, 1, 1, {}},
        {u"a,b", CharClass::Other, 2, 1, {}},
        {u"say \"hi\"", CharClass::HalfWidthLetter, 3, 1, {}},
        {u"x\r\ny", CharClass::Break, 4, 1, {}},
        {u"\"", CharClass::Break, 5, 1, {}},
        {u"\xD800", CharClass::Other, 6, 1, {}},
    };
    std::string out;
    AppendKeywordTable(out, TableFormat::Csv, rows, {.path = true}, "dir,1/\"a\".txt");
    // A field is quoted if it holds a comma, a quote or a line break, and quotes inside it are
    // doubled. The path is quoted anew in every row. Lengths count the raw text, so x, CR, LF, y
    // gives 4 and the lone quote gives 1, though its field is four bytes long. The lone surrogate
    // becomes the replacement character, which needs no quotes.
    EXPECT_EQ(out,
              "\"dir,1/\"\"a\"\".txt\",plain,半角英字,5,1\r\n"
              "\"dir,1/\"\"a\"\".txt\",\"a,b\",,3,2\r\n"
              "\"dir,1/\"\"a\"\".txt\",\"say \"\"hi\"\"\",半角英字,8,3\r\n"
              "\"dir,1/\"\"a\"\".txt\",\"x\r\ny\",,4,4\r\n"
              "\"dir,1/\"\"a\"\".txt\",\"\"\"\",,1,5\r\n"
              "\"dir,1/\"\"a\"\".txt\",\xEF\xBF\xBD,,1,6\r\n");
    std::string plainPath;
    AppendKeywordTable(plainPath, TableFormat::Csv, std::span(rows).first(1),
                       {.path = true, .documents = true}, "a.txt");
    EXPECT_EQ(plainPath, "a.txt,plain,半角英字,5,1,1\r\n");
}

TEST(KeywordTableTest, HeaderWords)
{
    // The header uses the separator and line end of its format, a tab with LF or a comma with
    // CRLF, and names the optional columns in the same places as the rows have them.
    EXPECT_EQ(TableHeader(TableFormat::Tsv, {}), "text\tkind\tlength\tfrequency\n");
    EXPECT_EQ(TableHeader(TableFormat::Tsv, {.path = true, .documents = true}),
              "path\ttext\tkind\tlength\tfrequency\tdocuments\n");
    EXPECT_EQ(TableHeader(TableFormat::Csv, {.documents = true}),
              "text,kind,length,frequency,documents\r\n");
}

TEST(KeywordTableTest, LongTablesInTwoHalvesAreTheSame)
{
    std::vector<std::u16string> texts;
    for (int i = 0; i < 70000; ++i) {
        // Every third text holds a comma and a quote, so in CSV quoted and plain fields alternate
        // throughout both halves.
        std::u16string text = i % 3 == 0 ? u"a,\"" : u"語";
        for (char c : std::to_string(i)) text += static_cast<char16_t>(c);
        texts.push_back(text);
    }
    std::vector<CKeywordRow> rows;
    for (std::size_t i = 0; i < texts.size(); ++i)
        rows.push_back({texts[i], CharClass::Compound, static_cast<std::int64_t>(i), 1, {}});
    for (const TableFormat format : {TableFormat::Tsv, TableFormat::Csv}) {
        std::string whole;
        AppendKeywordTable(whole, format, rows, {.path = true, .documents = true}, "p");
        std::string pieces;
        // The same rows are appended in groups of 1000 to one string. min keeps the last group
        // inside the span if the row count is not a multiple of 1000.
        for (std::size_t i = 0; i < rows.size(); i += 1000) {
            AppendKeywordTable(
                pieces, format,
                std::span(rows).subspan(i, std::min<std::size_t>(1000, rows.size() - i)),
                {.path = true, .documents = true}, "p");
        }
        EXPECT_EQ(whole, pieces);
    }
}

TEST(KeywordWordsTest, TextsAloneWithAnOptionalPath)
{
    const std::vector<CKeywordRow> rows = SampleRows();
    std::string out;
    // Only the texts are written, one per line, without quoting even for the text with a comma and
    // quotes.
    AppendKeywordWords(out, rows);
    EXPECT_EQ(out, "解析\na,\"b\"\n、、\n");
    out.clear();
    // A path that is given comes before each text with a tab between them.
    AppendKeywordWords(out, std::span(rows).first(1), "f.txt");
    EXPECT_EQ(out, "f.txt\t解析\n");
}

}  // namespace
}  // namespace veldane
