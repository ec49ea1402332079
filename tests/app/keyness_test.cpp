// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/statistics/keyness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/corpus/corpus_counts.h"
#include "app/corpus/corpus_run.h"
#include "app/corpus/frequency_list.h"
#include "app/statistics/dispersion.h"
#include "engine/keyword_analyzer.h"

namespace veldane {
namespace {

// A list comes either with a header line that names its columns or without one, in analyze's
// columns: text, kind, length, frequency and, as a fifth, documents. In the first case 東京タワー gets
// the frequency 3 from its fourth field, not the 5 before it. With a header the names decide, so
// an x in the ignored score column does no harm.
TEST(FrequencyListTest, ColumnsOfAHeaderOrOfAnalyze)
{
    // The vectors run in parallel, one entry for each expected row, except that documents may be
    // empty. A blank kind, or a row that ends before its kind, must give kUnknownKind and not a
    // refusal.
    const struct {
        const char* name;
        std::string bytes;
        std::vector<std::u16string> texts;
        std::vector<std::int64_t> frequencies;
        std::vector<std::int64_t> documents;  // empty: no documents column
        std::vector<CharClass> kinds;
    } cases[] = {
        {"analyze's columns",
         "東京タワー\t複合語\t5\t3\nABC\t半角英字\t3\t1\n、、\t\t2\t4\n",
         {u"東京タワー", u"ABC", u"、、"},
         {3, 1, 4},
         {},
         {CharClass::Compound, CharClass::HalfWidthLetter, kUnknownKind}},
        {"analyze --documents", "東京\t漢字\t2\t3\t2\n", {u"東京"}, {3}, {2}, {CharClass::Kanji}},
        {"header in any order, other columns ignored",
         "text\tdocuments\tscore\tfrequency\n東京\t1\t0.5\t7\n大阪\t2\tx\t0\n",
         {u"東京", u"大阪"},
         {7, 0},
         {1, 2},
         {kUnknownKind, kUnknownKind}},
        {"header with a kind, a row ending before it",
         "text\tfrequency\tkind\n東京\t1\t漢字\n大阪\t2\n",
         {u"東京", u"大阪"},
         {1, 2},
         {},
         {CharClass::Kanji, kUnknownKind}},
        {"mark, CR LF and empty lines",
         "\xEF\xBB\xBFtext\tfrequency\r\n\r\n東京\t1\r\n\n大阪\t2",
         {u"東京", u"大阪"},
         {1, 2},
         {},
         {kUnknownKind, kUnknownKind}},
        {"empty", "", {}, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CFrequencyListResult result = ParseFrequencyList(c.bytes, "x.tsv");
        ASSERT_TRUE(result.ok) << result.error;
        const CFrequencyList& list = result.list;
        ASSERT_EQ(list.rows.size(), c.texts.size());
        EXPECT_EQ(list.hasDocuments, !c.documents.empty());
        // The list's size is the sum of its frequencies, not its number of rows: 3 + 1 + 4 = 8 in
        // the first case, and 0 for empty input, which is accepted.
        std::int64_t size = 0;
        for (std::size_t i = 0; i < c.texts.size(); ++i) {
            EXPECT_EQ(list.rows[i].text, c.texts[i]);
            EXPECT_EQ(list.rows[i].frequency, c.frequencies[i]);
            if (!c.documents.empty()) {
                EXPECT_EQ(list.rows[i].documents, c.documents[i]);
            }
            EXPECT_EQ(list.rows[i].kind, c.kinds[i]);
            size += c.frequencies[i];
        }
        EXPECT_EQ(list.size, size);
    }
}

// The list's lines are named as the file has them, empty lines counted.
TEST(FrequencyListTest, LinesAreTheFilesLines)
{
    const CFrequencyListResult result = ParseFrequencyList("text\tfrequency\n\n東京\t1\n", "x");
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.list.lines, (std::vector<std::uint32_t>{3}));
    const CFrequencyListResult twice =
        ParseFrequencyList("a\t\t1\t1\n\nb\t\t1\t1\n\na\t\t1\t1\n", "x");
    EXPECT_EQ(twice.error, "x:5: \"a\" is listed twice (first on line 1)");
    // The offset counts from the start of the input, not of the line: the first line takes bytes 0
    // to 6, b is byte 7, and C3, a lead byte with a tab where its continuation byte belongs, is
    // byte 8.
    const CFrequencyListResult invalid = ParseFrequencyList("a\t\t1\t1\nb\xC3\t\t1\t1\n", "x");
    EXPECT_EQ(invalid.error.rfind("x:2: invalid UTF-8 at byte offset 8", 0), 0u) << invalid.error;
}

// A list read in parts of a few units gives what it gives read whole: its rows and lines, or
// the first refusal in the file's order, whichever part it is in.
TEST(FrequencyListTest, PartsReadAtTheSameTimeGiveTheWholeListsResult)
{
    std::string rows = "text\tfrequency\n";
    for (int i = 0; i < 200; ++i) {
        rows += "語" + std::to_string(i) + "\t" + std::to_string(i) + (i % 7 == 0 ? "\r\n" : "\n");
        if (i % 13 == 0) rows += "\n";
    }
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"rows", rows},
        {"an error late", rows + "語x\t-1\n"},
        {"an error early and one late",
         "text\tfrequency\n語a\tx\n" + rows.substr(15) + "語x\t-1\n"},
        {"a text twice across parts", rows + "語3\t1\n"},
        {"a sum too large late", rows + "大\t9007199254740991\n"},
        {"invalid UTF-8 late", rows + "語\xC3\t1\n"},
        {"an error early and invalid UTF-8 late",
         "text\tfrequency\n語a\tx\n" + rows.substr(15) + "語\xC3\t1\n"},
        {"empty lines before the header", std::string(300, '\n') + rows},
        {"a byte-order mark, and one that begins a line",
         "\xEF\xBB\xBF" + rows + "\xEF\xBB\xBF語z\t1\n" + rows.substr(15)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CFrequencyListResult whole = ParseFrequencyList(c.bytes, "x", std::size_t{1} << 30);
        // Seven bytes are fewer than a late row takes: 語199, a tab, 199 and a line feed are 3 + 3
        // + 1 + 3 + 1 = 11 bytes. Cuts at that distance fall inside lines, while 1000 leaves many
        // whole rows to a part.
        for (const std::size_t bytes : {std::size_t{7}, std::size_t{100}, std::size_t{1000}}) {
            const CFrequencyListResult parts = ParseFrequencyList(c.bytes, "x", bytes);
            EXPECT_EQ(parts.ok, whole.ok);
            EXPECT_EQ(parts.error, whole.error);
            EXPECT_EQ(parts.list.lines, whole.list.lines);
            ASSERT_EQ(parts.list.rows.size(), whole.list.rows.size());
            for (std::size_t i = 0; i < parts.list.rows.size(); ++i) {
                EXPECT_EQ(parts.list.rows[i].text, whole.list.rows[i].text);
                EXPECT_EQ(parts.list.rows[i].frequency, whole.list.rows[i].frequency);
            }
        }
    }
    // 1 header line, 200 rows and 16 empty lines (after rows 0, 13, ..., 195) before it.
    EXPECT_EQ(ParseFrequencyList(cases[1].bytes, "x", 7).error, "x:218: negative frequency \"-1\"");
    EXPECT_EQ(ParseFrequencyList(cases[2].bytes, "x", 7).error,
              "x:2: frequency \"x\" is not a number");
    // The invalid byte follows 語 on line 218: past the header (15 bytes), the 200 rows (5 bytes
    // and twice the digits of i each, 2 * 490 digits in all, and 29 CRs: 2,009 bytes), the 16
    // empty lines and 語's 3 bytes, at 15 + 2,009 + 16 + 3 = 2,043.
    EXPECT_EQ(ParseFrequencyList(cases[5].bytes, "x", 7).error.substr(0, 40),
              "x:218: invalid UTF-8 at byte offset 2043");
    EXPECT_EQ(ParseFrequencyList(cases[6].bytes, "x", 7).error.rfind("x:219: invalid UTF-8", 0),
              0u);
}

TEST(FrequencyListTest, RowsGivenAsValues)
{
    const std::vector<std::u16string> texts = {u"東京", u"大阪"};
    const std::vector<std::int64_t> frequencies = {3, 4};
    // The empty arguments stand for columns not given: the rows are still made, with kUnknownKind
    // as their kind, and the size is 3 + 4 = 7.
    const CFrequencyListResult made = MakeFrequencyList(texts, frequencies, {}, {});
    ASSERT_TRUE(made.ok);
    EXPECT_EQ(made.list.size, 7);
    EXPECT_EQ(made.list.rows[1].text, u"大阪");
    EXPECT_EQ(made.list.rows[1].kind, kUnknownKind);
    const std::vector<std::int64_t> negative = {3, -4};
    EXPECT_EQ(MakeFrequencyList(texts, negative, {}, {}).error,
              "row 2 (\"大阪\"): negative frequency -4");
    const std::vector<std::u16string> twice = {u"東京", u"東京"};
    EXPECT_EQ(MakeFrequencyList(twice, frequencies, {}, {}).error,
              "row 2 (\"東京\"): listed twice (first in row 1)");
}

// Target 東京 (kanji) 3, タワー 1; reference タワー (compound in the list) 2, 大阪 5.
TEST(KeynessRowsTest, TargetsRowsThenTheReferencesOthers)
{
    const std::u16string texts[] = {u"東京", u"タワー", u"大阪"};
    const CKeywordRow target[] = {{texts[0], CharClass::Kanji, 3, 2, {}},
                                  {texts[1], CharClass::Katakana, 1, 1, {}}};
    const CKeywordRow reference[] = {{texts[1], CharClass::Compound, 2, 1, {}},
                                     {texts[2], kUnknownKind, 5, 3, {}}};
    const CKeynessCorpus t{target, 4, 2};
    const CKeynessCorpus r{reference, 7, 4};
    const CMeasureTable table = KeynessRows(t, r, KeynessBy::Frequency);
    ASSERT_EQ(table.rows.size(), 3u);
    const struct {
        std::u16string_view text;
        CharClass kind;
        std::int64_t a;
        double b;
    } expected[] = {{texts[0], CharClass::Kanji, 3, 0},
                    {texts[1], CharClass::Katakana, 1, 2},
                    {texts[2], kUnknownKind, 0, 5}};
    // The target's rows come first, then the texts that the reference alone has. タワー is merged
    // into its target row and keeps the kind Katakana; 大阪 gets the frequency 0 and the reference's
    // 5 in column 0.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(table.rows[i].text, expected[i].text);
        EXPECT_EQ(table.rows[i].kind, expected[i].kind);
        EXPECT_EQ(table.rows[i].frequency, expected[i].a);
        EXPECT_EQ(table.Value(i, 0), expected[i].b);
    }
    // By documents a and b count documents: 東京 2 of 2 against 0 of 4; a/c = 1 > 0.
    const CMeasureTable documents = KeynessRows(t, r, KeynessBy::Documents);
    // Counting by documents changes both sides: 東京 has the frequency 2 instead of 3, 大阪 has 3
    // instead of 5 in column 0, and that column is renamed.
    EXPECT_EQ(documents.columns[0].name, "reference_documents");
    EXPECT_EQ(documents.rows[0].frequency, 2);
    EXPECT_EQ(documents.rows[2].frequency, 0);
    EXPECT_EQ(documents.Value(2, 0), 3);
    // log_ratio of 東京 by documents: log2((2/2) / (0.5/4)) = 3.
    EXPECT_EQ(documents.Value(0, *documents.ColumnIndex("log_ratio")), 3.0);

    // The result is the reason why two corpora cannot be compared, or nullopt when they can. A
    // size of 0 would be a divisor in a/c or b/d; an unknown number of documents matters only when
    // documents are what is counted.
    EXPECT_EQ(KeynessProblem(t, {reference, 0, 4}, KeynessBy::Frequency),
              "the reference corpus holds no keywords");
    EXPECT_EQ(KeynessProblem({target, 0, 2}, r, KeynessBy::Frequency),
              "the target corpus holds no keywords");
    EXPECT_EQ(KeynessProblem(t, {reference, 7, std::nullopt}, KeynessBy::Documents),
              "the reference corpus has no number of documents");
    EXPECT_EQ(KeynessProblem(t, {reference, 7, std::nullopt}, KeynessBy::Frequency), std::nullopt);
    EXPECT_EQ(KeynessJsonHead(t, {reference, 7, std::nullopt}),
              "\"target\": {\"size\": 4, \"documents\": 2}, \"reference\": {\"size\": 7, "
              "\"documents\": null}");
}

// A position belongs to the last part that starts at or before it, which skips the empty parts:
// with 3 units in 5 parts, parts 2 and 3 both start at 1, and position 1 goes to part 3.
TEST(PartOfPositionTest, EqualPartsInCodeUnits)
{
    // 10 units in 3 parts: floor(i * 10 / 3) = 0, 3, 6: parts 0-2, 3-5, 6-9.
    const std::uint32_t parts10[] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 2};
    for (std::int64_t p = 0; p < 10; ++p) EXPECT_EQ(PartOfPosition(p, 10, 3), parts10[p]) << p;
    // More parts than units: 3 units in 5 parts start at 0, 0, 1, 1, 2 (parts 0 and 2 empty).
    const std::uint32_t parts3[] = {1, 3, 4};
    for (std::int64_t p = 0; p < 3; ++p) EXPECT_EQ(PartOfPosition(p, 3, 5), parts3[p]) << p;
    // The largest text and the most parts.
    const std::int64_t length = 2147483647;
    EXPECT_EQ(PartOfPosition(length - 1, length, kMaxPartsPerFile), kMaxPartsPerFile - 1);
    EXPECT_EQ(PartOfPosition(0, length, kMaxPartsPerFile), 0u);
    // The two products are 4,294,900,000 and 4,295,000,000, one on each side of 2^32 =
    // 4,294,967,296.
    EXPECT_TRUE(PartsFit(42949, 100000));
    EXPECT_FALSE(PartsFit(42950, 100000));
}

// Random documents counted into partial counts that merge in a scrambled order, document 5
// not counted (a file that failed) and the others renumbered: each row's parts are the
// documents that hold it, by their new numbers, with their frequencies, in part order.
TEST(CorpusPartsTest, PartsAreEachDocumentsCountsWhateverTheMerge)
{
    std::mt19937 random(7);
    const std::u16string_view units = u"東京都山タワーのはを、。 ";
    std::vector<std::u16string> texts;
    for (int i = 0; i < 40; ++i) {
        std::u16string text;
        for (int n = 0; n < 60; ++n) text += units[random() % units.size()];
        texts.push_back(text);
    }
    // Keyword text to new document number to frequency. Documents 0 to 4 keep their numbers and 6
    // to 39 move down by one, so 39 becomes 38.
    std::map<std::u16string, std::map<std::uint32_t, std::uint32_t>> expected;
    std::vector<CCorpusCounts> partials(3);
    for (CCorpusCounts& partial : partials) partial.KeepParts();
    std::vector<CAnalysis> analyses;
    for (std::uint32_t d = 0; d < texts.size(); ++d) {
        if (d == 5) continue;
        analyses.push_back(AnalyzeText(texts[d], {.keepOccurrences = false}));
        // The reference points into the newest analysis and is used within this pass only, as the
        // next push_back may move the analyses to new memory.
        const std::vector<CKeywordCount>& keywords = analyses.back().Counts();
        for (const CKeywordCount& count : keywords)
            expected[std::u16string(count.text)][d < 5 ? d : d - 1] = count.frequency;
        // As 7 leaves the remainder 1 by 3, this is d % 3: the first partial gets documents 0, 3,
        // 6, the second 1, 4, 7, the third 2, 8, 11. Joining such partials end to end would not
        // give part order.
        partials[(d * 7) % 3].AddDocument(d, std::span<const CKeywordCount>(keywords));
    }
    CCorpusCounts counts = std::move(partials[2]);
    counts.Merge(std::move(partials[0]));
    counts.Merge(std::move(partials[1]));
    std::vector<std::size_t> analysed;
    for (std::size_t d = 0; d < texts.size(); ++d)
        if (d != 5) analysed.push_back(d);
    // Renumbering waits until the merges are done, because the partial counts were made under the
    // old numbers. The 39 analysed documents become 0 to 38.
    counts.RenumberDocuments(AnalysedDocumentNumbers(texts.size(), analysed));
    const CRowParts rows = counts.RowsWithParts();
    ASSERT_EQ(rows.rows.size(), expected.size());
    for (std::size_t r = 0; r < rows.rows.size(); ++r) {
        const std::span<const CPartCount> parts = rows.PartsOf(r);
        // Strictly rising numbers rule out a part listed twice, which the map built below would
        // hide by keeping the last count.
        for (std::size_t k = 1; k < parts.size(); ++k) EXPECT_LT(parts[k - 1].part, parts[k].part);
        std::map<std::uint32_t, std::uint32_t> got;
        for (const CPartCount& part : parts) got[part.part] = part.count;
        EXPECT_EQ(got, expected.at(std::u16string(rows.rows[r].text)));
    }
}

TEST(KeynessTableTest, ColumnsAndValuesPerRow)
{
    std::vector<CKeywordRow> rows(2);
    rows[0].text = u"東京";
    rows[0].frequency = 10;
    rows[1].text = u"大阪";
    rows[1].frequency = 0;
    const std::vector<std::int64_t> reference = {5, 10};
    const CMeasureTable table = KeynessTable(rows, reference, 10000, 20000, false);
    std::vector<std::string> names;
    for (const CMeasureColumn& column : table.columns) names.push_back(column.name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"reference_frequency", "ll", "ll2", "chi2", "chi2_yates",
                                        "log_ratio", "pct_diff", "bic", "p", "sign"}));
    EXPECT_TRUE(table.columns[0].integer);
    EXPECT_TRUE(table.columns[9].integer);
    EXPECT_FALSE(table.columns[1].integer);
    ASSERT_EQ(table.values.size(), 20u);
    EXPECT_EQ(table.Value(0, 0), 5);
    // The cells 10 and 5 with E = 5 and 10 give 2 (10 ln 2 + 5 ln(1/2)) = 6.931472; the other
    // 9,990 and 19,995 tokens add 0.003752, so ll has to sum all four cells.
    EXPECT_NEAR(table.Value(0, 1), 6.935224, 1e-6);
    EXPECT_EQ(table.Value(0, 5), 2.0);
    EXPECT_EQ(table.Value(1, 0), 10);
    // a = 0, b = 10: log2((0.5/10000) / (10/20000)) = log2(0.1); sign -1.
    EXPECT_NEAR(table.Value(1, 5), std::log2(0.1), 1e-12);
    EXPECT_EQ(table.Value(1, 9), -1);
    EXPECT_EQ(KeynessTable(rows, reference, 10, 10, true).columns[0].name, "reference_documents");
}

// A table long enough to be filled in two halves has the same values as its rows alone.
TEST(KeynessTableTest, LongTablesInTwoHalvesAreTheSame)
{
    std::vector<CKeywordRow> rows(100000);
    std::vector<std::int64_t> reference(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The counts run in cycles of 97 and 89 so that neighbouring rows differ, and the 1 added
        // to the reference count keeps a row from being 0 against 0.
        rows[i].frequency = static_cast<std::int64_t>(i % 97);
        reference[i] = static_cast<std::int64_t>(i % 89 + 1);
    }
    const CMeasureTable table = KeynessTable(rows, reference, 1000000, 2000000, false);
    // These are the first and last rows of each half. Row 49,999 has a = 44, b = 71 and row 50,000
    // has a = 45, b = 72, so a half filled one row off gives other values.
    for (const std::size_t i :
         {std::size_t{0}, std::size_t{49999}, std::size_t{50000}, std::size_t{99999}}) {
        const CKeynessMeasures m =
            KeynessMeasures({rows[i].frequency, reference[i], 1000000, 2000000});
        EXPECT_EQ(table.Value(i, 1), m.ll);
        EXPECT_EQ(table.Value(i, 8), m.p);
    }
}

}  // namespace
}  // namespace veldane
