// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/output/keyword_output.h"
#include "app/statistics/ngrams_runner.h"
#include "tests/support/temp_dir.h"

namespace veldane {

namespace {

// Two documents whose keywords are known (README.md's example, and its first sentence twice):
//   0: 東京タワー は 高い 。 東京タワー の 近く に、 ABC123 という 店がある 。
//   1: 東京タワー は 高い LF 東京タワー は 高い 。
// The runs of tokens: [東京タワー 高い] [東京タワー 近く ABC123 店がある] in 0 ("。" parts
// them, "に、" does not), [東京タワー 高い] [東京タワー 高い] in 1 (the line break parts them).
const std::vector<std::string> kTexts = {
    "東京タワーは高い。東京タワーの近くに、ABC123という店がある。",
    "東京タワーは高い\n東京タワーは高い。",
};

CNgramsRequest RequestOf(const CTempDir& dir, std::size_t minN, std::size_t maxN)
{
    CNgramsRequest request;
    request.source.files.emplace();
    for (std::size_t i = 0; i < kTexts.size(); ++i)
        request.source.files->push_back({dir.Write(std::to_string(i) + ".txt", kTexts[i])});
    request.reading.encoding = Encoding::Utf8;
    request.reading.jobs = 2;  // one document per worker, so that the counts are merged
    request.minN = minN;
    request.maxN = maxN;
    return request;
}

struct CExpectedRow {
    std::u16string text;
    std::int64_t frequency;
    std::int64_t documents;
    double n;
};

// The rows of `outcome` in its order.
std::vector<CExpectedRow> Shown(const CRunOutcome<CMeasureResult>& outcome)
{
    std::vector<CExpectedRow> rows;
    const CMeasureTable& table = outcome.result->table;
    for (const std::uint32_t r : outcome.result->order) {
        rows.push_back({std::u16string(table.rows[r].text), table.rows[r].frequency,
                        table.rows[r].documents, table.Value(r, 0)});
    }
    return rows;
}

void ExpectRows(const std::vector<CExpectedRow>& actual, const std::vector<CExpectedRow>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actual[i].text, expected[i].text);
        EXPECT_EQ(actual[i].frequency, expected[i].frequency);
        EXPECT_EQ(actual[i].documents, expected[i].documents);
        EXPECT_EQ(actual[i].n, expected[i].n);
    }
}

// A query that `set` sets.
template <typename Set>
CKeywordQuery Query(Set set)
{
    CKeywordQuery query;
    set(query);
    return query;
}

}  // namespace

TEST(NgramsRunnerTest, CountsSequencesWithinLinesAndSentences)
{
    // Bigrams: 東京タワー 高い once in 0 and twice in 1 (3, in 2 documents); 東京タワー 近く,
    // 近く ABC123 and ABC123 店がある once each; none across 。 or the line break. Trigrams: the
    // two of the run of four tokens in 0. By frequency, ties by first occurrence.
    CTempDir dir;
    const struct {
        const char* name;
        std::size_t minN;
        std::size_t maxN;
        std::vector<CExpectedRow> rows;
    } cases[] = {
        {"bigrams",
         2,
         2,
         {{u"東京タワー 高い", 3, 2, 2},
          {u"東京タワー 近く", 1, 1, 2},
          {u"近く ABC123", 1, 1, 2},
          {u"ABC123 店がある", 1, 1, 2}}},
        {"trigrams",
         3,
         3,
         {{u"東京タワー 近く ABC123", 1, 1, 3}, {u"近く ABC123 店がある", 1, 1, 3}}},
        {"four tokens", 4, 4, {{u"東京タワー 近く ABC123 店がある", 1, 1, 4}}},
        {"five tokens", 5, 5, {}},
        // 東京タワー: 2 + 2 occurrences; 高い: 1 + 2. At one frequency, by (document, position,
        // n) of the first occurrence.
        {"unigrams and bigrams",
         1,
         2,
         {{u"東京タワー", 4, 2, 1},
          {u"東京タワー 高い", 3, 2, 2},
          {u"高い", 3, 2, 1},
          {u"東京タワー 近く", 1, 1, 2},
          {u"近く", 1, 1, 1},
          {u"近く ABC123", 1, 1, 2},
          {u"ABC123", 1, 1, 1},
          {u"ABC123 店がある", 1, 1, 2},
          {u"店がある", 1, 1, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IRunObserver observer;
        const CRunOutcome<CMeasureResult> outcome =
            RunNgrams(RequestOf(dir, c.minN, c.maxN), observer);
        ASSERT_TRUE(outcome.Ok()) << outcome.error.message;
        ExpectRows(Shown(outcome), c.rows);
        EXPECT_TRUE(outcome.result->layout.documents);
        EXPECT_EQ(outcome.result->paths.size(), 2u);
        // The tokens: 6 in 0 and 4 in 1, of 5 texts (東京タワー 高い 近く ABC123 店がある).
        const CCorpusSizes& sizes = outcome.result->sizes.corpus;
        EXPECT_EQ(sizes.tokens, 10);
        EXPECT_EQ(sizes.types, 5);
        EXPECT_EQ(sizes.documents, 2);
    }
}

TEST(NgramsRunnerTest, RowsMadeWhenWrittenAreWrittenAsTheWholeTable)
{
    // Unigrams and bigrams as in CountsSequencesWithinLinesAndSentences: by frequency
    // 東京タワー (4), 東京タワー 高い (3), 高い (3), then the six of frequency 1 by first
    // occurrence; ascending, those six first, then 東京タワー 高い and 高い (3, in the order of
    // their first occurrences), 東京タワー last.
    CTempDir dir;
    const struct {
        const char* name;
        bool ascending;
        std::optional<std::size_t> top;
        std::string words;
    } cases[] = {
        {"by frequency", false, std::nullopt,
         "東京タワー\n東京タワー 高い\n高い\n東京タワー 近く\n近く\n近く ABC123\nABC123\n"
         "ABC123 店がある\n店がある\n"},
        {"top 2", false, 2, "東京タワー\n東京タワー 高い\n"},
        {"ascending, top 8", true, 8,
         "東京タワー 近く\n近く\n近く ABC123\nABC123\nABC123 店がある\n店がある\n"
         "東京タワー 高い\n高い\n"},
        {"top 0", false, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CNgramsRequest request = RequestOf(dir, 1, 2);
        request.ascending = c.ascending;
        request.filters.top = c.top;
        IRunObserver observer;
        const CRunOutcome<CMeasureResult> whole = RunNgrams(request, observer);
        request.rowsWhenWritten = true;
        const CRunOutcome<CMeasureResult> made = RunNgrams(request, observer);
        ASSERT_TRUE(whole.Ok() && made.Ok());
        ASSERT_NE(made.result->table.rowSource, nullptr);
        EXPECT_TRUE(made.result->table.rows.empty());
        EXPECT_EQ(made.result->jsonHead, whole.result->jsonHead);
        EXPECT_EQ(made.result->sizes.corpus.tokens, 10);
        EXPECT_EQ(made.result->sizes.corpus.documents, 2);
        const OutputFormat formats[] = {OutputFormat::Tsv, OutputFormat::Csv, OutputFormat::Json,
                                        OutputFormat::Jsonl, OutputFormat::Words};
        for (const OutputFormat format : formats) {
            SCOPED_TRACE(static_cast<int>(format));
            const CKeywordOutputOptions options{.format = format, .header = true, .bom = true};
            const auto output = [&](const CMeasureResult& result) {
                return MeasureOutput(options, result.table, result.order, result.layout,
                                     result.jsonHead);
            };
            EXPECT_EQ(output(*made.result), output(*whole.result));
        }
        const CKeywordOutputOptions words{.format = OutputFormat::Words};
        EXPECT_EQ(MeasureOutput(words, made.result->table, made.result->order, made.result->layout),
                  c.words);
    }
    // A filter tests the rows' texts, and a sort other than by frequency orders them: the
    // whole table is made.
    const std::function<void(CNgramsRequest&)> others[] = {
        [](CNgramsRequest& r) { r.filters.search = u"高い"; },
        [](CNgramsRequest& r) { r.filters.sort = KeywordSortKey::Text; },
        [](CNgramsRequest& r) { r.sort = "n"; },
    };
    for (std::size_t i = 0; i < std::size(others); ++i) {
        SCOPED_TRACE(i);
        CNgramsRequest request = RequestOf(dir, 1, 2);
        request.rowsWhenWritten = true;
        others[i](request);
        IRunObserver observer;
        const CRunOutcome<CMeasureResult> outcome = RunNgrams(request, observer);
        ASSERT_TRUE(outcome.Ok());
        EXPECT_EQ(outcome.result->table.rowSource, nullptr);
        EXPECT_FALSE(outcome.result->table.rows.empty());
    }
}

TEST(NgramsRunnerTest, KindsAreCompoundsButForOneToken)
{
    CTempDir dir;
    IRunObserver observer;
    const CRunOutcome<CMeasureResult> outcome = RunNgrams(RequestOf(dir, 1, 2), observer);
    ASSERT_TRUE(outcome.Ok()) << outcome.error.message;
    const CMeasureTable& table = outcome.result->table;
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        SCOPED_TRACE(r);
        const CKeywordRow& row = table.rows[r];
        if (row.text == u"ABC123") {
            EXPECT_EQ(row.kind, CharClass::HalfWidthLetter);  // 半角英字, as analyze prints it
        } else {
            EXPECT_EQ(row.kind, CharClass::Compound);
        }
    }
}

TEST(NgramsRunnerTest, FiltersAndSortsTheJoinedText)
{
    CTempDir dir;
    const struct {
        const char* name;
        CKeywordQuery filters;
        std::string sort;
        bool ascending;
        std::vector<std::u16string> texts;
    } cases[] = {
        {"min frequency",
         Query([](CKeywordQuery& q) { q.minFrequency = 2; }),
         "",
         false,
         {u"東京タワー 高い"}},
        // The lengths with the space: 東京タワー 高い and 東京タワー 近く 8, 近く ABC123 9,
        // ABC123 店がある 11.
        {"length",
         Query([](CKeywordQuery& q) { q.minLength = q.maxLength = 8; }),
         "",
         false,
         {u"東京タワー 高い", u"東京タワー 近く"}},
        {"search",
         Query([](CKeywordQuery& q) { q.search = u"ABC"; }),
         "",
         false,
         {u"近く ABC123", u"ABC123 店がある"}},
        {"text",
         Query([](CKeywordQuery& q) {
             q.sort = KeywordSortKey::Text;
             q.ascending = true;
         }),
         "",
         false,
         {u"ABC123 店がある", u"東京タワー 近く", u"東京タワー 高い", u"近く ABC123"}},
        {"frequency ascending",
         {},
         "",
         true,
         {u"東京タワー 近く", u"近く ABC123", u"ABC123 店がある", u"東京タワー 高い"}},
        {"top", Query([](CKeywordQuery& q) { q.top = 1; }), "", false, {u"東京タワー 高い"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CNgramsRequest request = RequestOf(dir, 2, 2);
        request.filters = c.filters;
        request.sort = c.sort;
        request.ascending = c.ascending;
        IRunObserver observer;
        const CRunOutcome<CMeasureResult> outcome = RunNgrams(request, observer);
        ASSERT_TRUE(outcome.Ok()) << outcome.error.message;
        std::vector<std::u16string> texts;
        for (const CExpectedRow& row : Shown(outcome)) texts.push_back(row.text);
        EXPECT_EQ(texts, c.texts);
    }
}

TEST(NgramsRunnerTest, SortsByNAndTexts)
{
    // Rows of 1 to 2 tokens by n descending: the bigrams first, each n in first-occurrence
    // order; texts, one per document, give the same counts as files.
    CNgramsRequest request;
    request.source.texts = {u"東京タワーは高い。東京タワーの近くに、ABC123という店がある。",
                            u"東京タワーは高い\n東京タワーは高い。"};
    request.minN = 1;
    request.maxN = 2;
    request.sort = "n";
    IRunObserver observer;
    const CRunOutcome<CMeasureResult> outcome = RunNgrams(request, observer);
    ASSERT_TRUE(outcome.Ok()) << outcome.error.message;
    ExpectRows(Shown(outcome), {{u"東京タワー 高い", 3, 2, 2},
                                {u"東京タワー 近く", 1, 1, 2},
                                {u"近く ABC123", 1, 1, 2},
                                {u"ABC123 店がある", 1, 1, 2},
                                {u"東京タワー", 4, 2, 1},
                                {u"高い", 3, 2, 1},
                                {u"近く", 1, 1, 1},
                                {u"ABC123", 1, 1, 1},
                                {u"店がある", 1, 1, 1}});
    EXPECT_TRUE(outcome.result->paths.empty());
}

TEST(NgramsRunnerTest, CountsTheTokensOfTheReading)
{
    // Words: 東京 タワー 高 | 東京 タワー 近 ABC123 店 in 0 (hiragana part words; 、 no run),
    // 東京 タワー 高 | 東京 タワー 高 in 1. 東京 タワー 4 times; タワー 高 3; the others once.
    CNgramsRequest request;
    request.source.texts = {u"東京タワーは高い。東京タワーの近くに、ABC123という店がある。",
                            u"東京タワーは高い\n東京タワーは高い。"};
    request.reading.tokens = TokenUnit::Word;
    IRunObserver observer;
    const CRunOutcome<CMeasureResult> outcome = RunNgrams(request, observer);
    ASSERT_TRUE(outcome.Ok()) << outcome.error.message;
    ExpectRows(Shown(outcome), {{u"東京 タワー", 4, 2, 2},
                                {u"タワー 高", 3, 2, 2},
                                {u"タワー 近", 1, 1, 2},
                                {u"近 ABC123", 1, 1, 2},
                                {u"ABC123 店", 1, 1, 2}});
    // 6 + 8 words of 6 texts.
    EXPECT_EQ(outcome.result->sizes.corpus.tokens, 14);
    EXPECT_EQ(outcome.result->sizes.corpus.types, 6);
}

TEST(NgramsRunnerTest, LengthsOutsideOneToTenAreUsageErrors)
{
    const struct {
        const char* name;
        std::size_t minN;
        std::size_t maxN;
    } cases[] = {{"zero", 0, 2}, {"eleven", 2, 11}, {"reversed", 3, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CNgramsRequest request;
        request.source.texts = {u"東京タワーは高い。"};
        request.minN = c.minN;
        request.maxN = c.maxN;
        IRunObserver observer;
        const CRunOutcome<CMeasureResult> outcome = RunNgrams(request, observer);
        EXPECT_EQ(outcome.error.kind, RunErrorKind::Usage);
        EXPECT_FALSE(outcome.result);
    }
}

TEST(NgramsRunnerTest, PartsAtLineBreaksAndSentenceEnds)
{
    const struct {
        const char* name;
        std::u16string gap;
        bool parts;
    } cases[] = {
        {"particle", u"は", false},   {"comma", u"、", false},  {"full stop", u"。", true},
        {"LF", u"\n", true},          {"CR LF", u"\r\n", true}, {"full-width stop", u"．", true},
        {"exclamation", u"！", true}, {"question", u"?", true}, {"none", u"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PartsNgrams(c.gap), c.parts);
    }
}

}  // namespace veldane
