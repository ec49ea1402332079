// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/corpus/corpus_counts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/keyword_analyzer.h"
#include "input/text_reader.h"

namespace veldane {
namespace {

// Random texts from a few characters of each class, so that words recur across texts and the
// joining passes have work to do.
std::u16string RandomText(std::mt19937& random, std::size_t length)
{
    // Each character here is one UTF-16 unit, so picking by index can't cut a character in half.
    // The comma, full stop, newline and space also let a text hold breaks between its words.
    static constexpr std::u16string_view kUnits =
        u"東京都山川本日語学タワーテスカナのはをにがとAbcz12、。\n ";
    // The distribution includes both ends, so the upper one has to be size() - 1 to stay inside
    // kUnits.
    std::uniform_int_distribution<std::size_t> pick(0, kUnits.size() - 1);
    std::u16string text;
    for (std::size_t i = 0; i < length; ++i) text += kUnits[pick(random)];
    return text;
}

std::vector<std::u16string> RandomTexts(unsigned seed, std::size_t count)
{
    std::mt19937 random(seed);
    // Length 0 is in range, so an empty text may be among those returned. A fixed seed repeats the
    // same texts from run to run with the same standard library.
    std::uniform_int_distribution<std::size_t> length(0, 400);
    std::vector<std::u16string> texts;
    for (std::size_t i = 0; i < count; ++i) texts.push_back(RandomText(random, length(random)));
    return texts;
}

// The totals of one keyword, kept apart from the types under test. `documents` counts the texts
// that have the keyword, however often each of them has it.
struct CExpected {
    std::int64_t frequency = 0;
    std::int64_t documents = 0;
    CharClass kind = CharClass::Other;
};

// The merge as a plain reading of its rules: each text analysed on its own, the counts summed in
// a map, the kind of the first text that has the keyword.
std::map<std::u16string, CExpected> SummedAnalyses(const std::vector<std::u16string>& texts)
{
    // The keys are copies of the keyword texts, because each analysis ends with its pass of the
    // loop while the map is returned.
    std::map<std::u16string, CExpected> expected;
    for (const std::u16string& text : texts) {
        const CAnalysis analysis = AnalyzeText(text, {.keepOccurrences = false});
        for (const CKeywordCount& count : analysis.Counts()) {
            // try_emplace leaves an existing entry alone and `fresh` is true only for a new one,
            // so the kind stays that of the earliest text. A keyword found 2 times in text 0 and 3
            // times in text 4 ends with frequency 5, documents 2 and the kind from text 0.
            auto [entry, fresh] = expected.try_emplace(std::u16string(count.text));
            if (fresh) entry->second.kind = count.kind;
            entry->second.frequency += count.frequency;
            // Adding one per entry is right only because Counts() lists a keyword once for a text.
            entry->second.documents += 1;
        }
    }
    return expected;
}

// Rows as a map, so that a comparison ignores their order and their positions.
std::map<std::u16string, CExpected> AsMap(const std::vector<CKeywordRow>& rows)
{
    std::map<std::u16string, CExpected> map;
    for (const CKeywordRow& row : rows) {
        // emplace keeps the first of two equal texts, so a repeated row would vanish from the map.
        // The check on `second` reports it instead.
        EXPECT_TRUE(
            map.emplace(std::u16string(row.text), CExpected{row.frequency, row.documents, row.kind})
                .second)
            << "a text twice";
    }
    return map;
}

// Comparing two maps compares their values with ==, and this overload is found because it stands
// in the same namespace as CExpected.
bool operator==(const CExpected& a, const CExpected& b)
{
    return a.frequency == b.frequency && a.documents == b.documents && a.kind == b.kind;
}

TEST(CorpusCountsTest, MergedCountsAreThePerTextAnalysesSummed)
{
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        const std::vector<std::u16string> texts = RandomTexts(seed, 40);
        CCorpusCounts counts;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            // The analysis is gone at the end of each pass, while the rows are read after the
            // loop. The counts therefore have to be usable without the analyses they were fed
            // from.
            const CAnalysis analysis = AnalyzeText(texts[i], {.keepOccurrences = false});
            counts.AddDocument(static_cast<std::uint32_t>(i), analysis.Counts());
        }
        const std::map<std::u16string, CExpected> expected = SummedAnalyses(texts);
        // The number of distinct keywords is compared by itself, since Size() is not derived from
        // the rows that the next check reads.
        EXPECT_EQ(counts.Size(), expected.size());
        EXPECT_TRUE(AsMap(counts.Rows()) == expected);

        // Concatenating the texts would join keywords across them and count differently.
        std::u16string joined;
        // Nothing is put between the texts, so one that ends in 東京 and a next one that starts with
        // タワー would read as 東京タワー across the seam.
        for (const std::u16string& text : texts) joined += text;
        const CAnalysis whole = AnalyzeText(joined, {.keepOccurrences = false});
        std::map<std::u16string, std::int64_t> wholeCounts;
        // Plain assignment is enough, as the analysis of one text lists each keyword once.
        for (const CKeywordCount& count : whole.Counts())
            wholeCounts[std::u16string(count.text)] = count.frequency;
        std::map<std::u16string, std::int64_t> mergedCounts;
        // Only the frequencies are carried over: in the joined text there is a single document, so
        // document counts could not be compared.
        for (const auto& [text, entry] : expected) mergedCounts[text] = entry.frequency;
        // This guards the test itself. If the joined text counted the same as the merge, the
        // checks above could not tell a merge from an analysis of the concatenation.
        EXPECT_NE(wholeCounts, mergedCounts) << "the texts should join somewhere";
    }
}

// The merged list has the order that the counting gives to the merged set of texts: the same as
// the analysis of a text that holds each of those texts once, kept apart by commas.
TEST(CorpusCountsTest, OrderIsTheCountingOrderOfTheMergedTexts)
{
    std::mt19937 random(7);
    // The range a to z is folded onto six letters below: 'a' is 97, 97 % 6 is 1, which gives 'b',
    // and 'z' is 122, which gives 'c'. With so few letters there are only 36 words of two letters,
    // so short words recur within and across documents.
    std::uniform_int_distribution<int> letter('a', 'z');
    std::uniform_int_distribution<int> wordLength(2, 20);
    CCorpusCounts counts;
    std::u16string everyWord;
    for (std::uint32_t document = 0; document < 30; ++document) {
        std::u16string text;
        for (int w = 0; w < 40; ++w) {
            std::u16string word;
            // The length is drawn once, before the letters of the word, and then counted down.
            // Changing the order of the draws changes the texts that the seed gives.
            for (int i = wordLength(random); i > 0; --i)
                word += static_cast<char16_t>(letter(random) % 6 + 'a');
            // The comma follows the last word too. When the texts are strung together in
            // `everyWord`, the end of one document therefore can't fuse with the first word of the
            // next.
            text += word + u",";
        }
        everyWord += text;
        const CAnalysis analysis = AnalyzeText(text, {.keepOccurrences = false});
        counts.AddDocument(document, analysis.Counts());
    }
    const CAnalysis reference = AnalyzeText(everyWord, {.keepOccurrences = false});
    const std::vector<CKeywordRow> rows = counts.Rows();
    // The loop indexes both lists, so a difference in size has to end the test here.
    ASSERT_EQ(rows.size(), reference.Counts().size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The comparison is by place, which is what tests the order. It stops at the first
        // mismatch, as one row out of place would shift many after it.
        ASSERT_EQ(rows[i].text, reference.Counts()[i].text) << i;
    }
}

TEST(CorpusCountsTest, OneDocumentListsItsAnalysis)
{
    const CReadResult sample = ReadTextFile(VELDANE_SOURCE_DIR "/samples/library.txt");
    ASSERT_EQ(sample.status, ReadStatus::Ok);
    // The list holds copies of the three texts for the length of the loop. The empty one goes
    // through the same checks, so a document without any characters must also list exactly what
    // its analysis does.
    for (const std::u16string& text : {sample.text, RandomTexts(11, 1).front(), std::u16string()}) {
        const CAnalysis analysis = AnalyzeText(text, {.keepOccurrences = false});
        CCorpusCounts counts;
        counts.AddDocument(0, analysis.Counts());
        const std::vector<CKeywordRow> rows = counts.Rows();
        ASSERT_EQ(rows.size(), analysis.Counts().size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // Taking both entries by the same index means that the order of the rows has to equal
            // that of the analysis, beyond their contents.
            const CKeywordCount& count = analysis.Counts()[i];
            EXPECT_EQ(rows[i].text, count.text);
            EXPECT_EQ(rows[i].kind, count.kind);
            EXPECT_EQ(rows[i].frequency, count.frequency);
            // A document counts once for a keyword, even where its frequency is higher.
            EXPECT_EQ(rows[i].documents, 1);
        }
    }
}

// Documents spread over partial counts in any way, added and merged in any order, give the
// counts of adding them all to one, positions included.
TEST(CorpusCountsTest, PartialCountsMergeInAnyGrouping)
{
    const std::vector<std::u16string> texts = RandomTexts(5, 30);
    // The analyses are kept for the whole test, because every trial adds spans of their keywords
    // again.
    std::vector<CAnalysis> analyses;
    for (const std::u16string& text : texts)
        analyses.push_back(AnalyzeText(text, {.keepOccurrences = true}));
    // Counts made with `true` keep positions, and they are fed keywords with their occurrences in
    // place of plain counts. That is why the analyses above are made with keepOccurrences.
    CCorpusCounts whole(true);
    // The reference adds the documents in ascending order to a single object. Naming the span's
    // element type selects the AddDocument that takes keywords.
    for (std::size_t i = 0; i < analyses.size(); ++i)
        whole.AddDocument(static_cast<std::uint32_t>(i),
                          std::span<const CKeyword>(analyses[i].Keywords()));
    const std::vector<CKeywordRow> expected = whole.Rows();

    std::mt19937 random(9);
    for (int trial = 0; trial < 8; ++trial) {
        SCOPED_TRACE(trial);
        // The trials run through 1, 2, 3 and 4 partial counts twice: trial 5 gives 1 + 5 % 4 = 2.
        // With one partial the merging loop below does nothing, so those trials test the order of
        // adding alone.
        const std::size_t partialCount = 1 + trial % 4;
        std::vector<CCorpusCounts> partials;
        for (std::size_t p = 0; p < partialCount; ++p) partials.emplace_back(true);
        std::vector<std::size_t> order(analyses.size());
        // `order` starts as the document numbers in sequence and is then shuffled, so each
        // document is added exactly once in a trial.
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::shuffle(order.begin(), order.end(), random);
        std::uniform_int_distribution<std::size_t> pick(0, partialCount - 1);
        // The partial is drawn at random for each document, so some may stay empty and must still
        // merge. The number passed is the original index, not the place in the shuffle; otherwise
        // kinds and positions could not match the reference.
        for (const std::size_t i : order)
            partials[pick(random)].AddDocument(static_cast<std::uint32_t>(i),
                                               std::span<const CKeyword>(analyses[i].Keywords()));
        std::shuffle(partials.begin(), partials.end(), random);
        // The first partial becomes the target and is left moved from, which is why the merging
        // starts at index 1.
        CCorpusCounts merged = std::move(partials.front());
        for (std::size_t p = 1; p < partials.size(); ++p) merged.Merge(std::move(partials[p]));
        const std::vector<CKeywordRow> rows = merged.Rows();
        ASSERT_EQ(rows.size(), expected.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].text, expected[i].text);
            EXPECT_EQ(rows[i].kind, expected[i].kind);
            EXPECT_EQ(rows[i].frequency, expected[i].frequency);
            EXPECT_EQ(rows[i].documents, expected[i].documents);
            // This compares length and sequence, so positions must come out in document order
            // although the documents went in shuffled.
            EXPECT_TRUE(std::ranges::equal(rows[i].positions, expected[i].positions));
        }
    }
}

TEST(CorpusCountsTest, PositionsAreEveryOccurrenceInDocumentOrder)
{
    // 東京タワー is five units long and と takes index 5, so the second occurrence starts at 6.
    const std::u16string a = u"東京タワーと東京タワー";
    const std::u16string b = u"東京タワー";
    const CAnalysis first = AnalyzeText(a, {.keepOccurrences = true});
    const CAnalysis second = AnalyzeText(b, {.keepOccurrences = true});
    CCorpusCounts counts(true);
    // Document 4 goes in before document 1, so rows that kept the order of adding would fail the
    // position check below.
    counts.AddDocument(4, std::span<const CKeyword>(second.Keywords()));
    counts.AddDocument(1, std::span<const CKeyword>(first.Keywords()));
    const std::vector<CKeywordRow> rows = counts.Rows();
    // The particle と gives no row of its own: the two texts have one keyword between them.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].frequency, 3);
    EXPECT_EQ(rows[0].documents, 2);
    // Each pair is the document number and the offset in that document's text: two occurrences in
    // document 1, then one in document 4. They add up to the frequency of 3.
    const std::vector<CDocumentPosition> expected = {{1, 0}, {1, 6}, {4, 0}};
    EXPECT_TRUE(std::ranges::equal(rows[0].positions, expected));

    // The array is indexed by the old number and holds the new one: 1 becomes 0 and 4 becomes 1.
    // It needs five entries to reach index 4, though no document has the numbers 0, 2 and 3. The
    // new numbers rise with the old, so the positions stay in order.
    const std::uint32_t numbers[] = {0, 0, 0, 0, 1};
    counts.RenumberDocuments(numbers);
    const std::vector<CDocumentPosition> renumbered = {{0, 0}, {0, 6}, {1, 0}};
    // The rows are fetched again because those above were taken before the renumbering. The
    // temporary list lives until the end of the whole statement, which covers the comparison.
    EXPECT_TRUE(std::ranges::equal(counts.Rows()[0].positions, renumbered));
}

// Large documents are counted in batches, and the table grows while a batch is counted: the
// counts are still those of a plain map.
TEST(CorpusCountsTest, ManyKeywordsAcrossBatchesAndGrowth)
{
    // This map is filled straight from the generated keywords, without AnalyzeText, so the test
    // controls text, kind and frequency.
    std::map<std::u16string, CExpected> expected;
    CCorpusCounts counts;
    std::mt19937 random(3);
    // A document takes 30000 of 100000 possible numbers, so about three in ten of its keywords are
    // also in any given other document. Both new and known keywords therefore keep turning up.
    std::uniform_int_distribution<int> pick(0, 99999);
    for (std::uint32_t document = 0; document < 4; ++document) {
        std::set<std::u16string> texts;
        // The set drops repeated draws, and the loop goes on until the texts are distinct. The
        // size asked for must stay below the 100000 texts that can be made, or the loop would not
        // end.
        while (texts.size() < 30000) {
            const int n = pick(random);
            // Short and long keywords are mixed: 9 gives 語9 with 2 units, while 10 gives the
            // katakana phrase with 12 units plus 2 digits. The number alone decides the prefix, so
            // two numbers can't give the same text.
            std::u16string text = n % 3 == 0 ? u"語" : u"カタカナの長いキーワード";
            for (const char c : std::to_string(n)) text += static_cast<char16_t>(c);
            texts.insert(text);
        }
        std::vector<CKeywordCount> keywords;
        for (const std::u16string& text : texts) {
            // Even documents use one kind and odd ones another, so a keyword shared by documents 1
            // and 2 shows whether the kind of the first was kept.
            const auto kind = static_cast<CharClass>(document % 2 == 0 ? 9 : 11);
            // The length of the text serves as the frequency, so counts credited to a text of
            // another length would show in the totals.
            keywords.push_back({text, kind, static_cast<std::int32_t>(text.size())});
            CExpected& e = expected[text];
            // Zero documents means that operator[] has just made the entry. This test has to come
            // before the increment below, or the kind would not be set.
            if (e.documents == 0) e.kind = kind;
            e.frequency += static_cast<std::int64_t>(text.size());
            e.documents += 1;
        }
        counts.AddDocument(document, keywords);
    }
    EXPECT_EQ(counts.Size(), expected.size());
    EXPECT_TRUE(AsMap(counts.Rows()) == expected);
}

// The kind is the one of the first document by number, whatever the order of adding.
TEST(CorpusCountsTest, KindComesFromTheFirstDocument)
{
    const std::u16string text = u"ab";
    const CKeywordCount asLetters{text, CharClass::HalfWidthLetter, 1};
    const CKeywordCount asCompound{text, CharClass::Compound, 2};
    // The same rule is tested on a text of 2 units and on one of 40, so that it holds for short
    // and long keywords alike.
    const std::u16string longText(40, u'x');
    const CKeywordCount longLetters{longText, CharClass::HalfWidthLetter, 1};
    const CKeywordCount longCompound{longText, CharClass::Compound, 1};
    CCorpusCounts counts;
    // The later document goes in first. Document 3 is added in two calls, each with a different
    // keyword.
    counts.AddDocument(3, std::span(&asCompound, 1));
    counts.AddDocument(3, std::span(&longCompound, 1));
    CCorpusCounts other;
    // Document 2 reaches the counts only through the merge, after document 3, yet its kind has to
    // win for both texts.
    other.AddDocument(2, std::span(&asLetters, 1));
    other.AddDocument(2, std::span(&longLetters, 1));
    // Document 5 brings the other kind back for the short text, and being later it must not change
    // the result.
    other.AddDocument(5, std::span(&asCompound, 1));
    counts.Merge(std::move(other));
    // Merge has to leave its argument empty, and this reads the moved-from object on purpose.
    EXPECT_EQ(other.Size(), 0u);
    const std::vector<CKeywordRow> rows = counts.Rows();
    ASSERT_EQ(rows.size(), 2u);
    for (const CKeywordRow& row : rows) {
        SCOPED_TRACE(row.text.size());
        EXPECT_EQ(row.kind, CharClass::HalfWidthLetter);
    }
    const auto ab = std::ranges::find(rows, std::u16string_view(text), &CKeywordRow::text);
    ASSERT_NE(ab, rows.end());
    // The frequency is 2 from document 3, 1 from document 2 and 2 from document 5.
    EXPECT_EQ(ab->frequency, 5);
    EXPECT_EQ(ab->documents, 3);
}

// Partial counts of ranges of documents, passed on as their rows and added in any order, at any
// depth (ranges of ranges), give the counts of adding every document to one, kinds included.
// The rows without the order are the ordered rows, each once, without positions.
TEST(CorpusCountsTest, UnorderedRowsAreTheRowsInAnotherOrder)
{
    const std::vector<std::u16string> texts = RandomTexts(4, 20);
    CCorpusCounts counts(true);
    std::vector<CAnalysis> analyses;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        analyses.push_back(AnalyzeText(texts[i], {.keepOccurrences = true}));
        counts.AddDocument(static_cast<std::uint32_t>(i),
                           std::span<const CKeyword>(analyses.back().Keywords()));
    }
    // Both lists come from the same unchanged counts, so any difference between them beyond order
    // and positions is an error.
    std::vector<CKeywordRow> unordered = counts.UnorderedRows();
    std::vector<CKeywordRow> ordered = counts.Rows();
    ASSERT_EQ(unordered.size(), ordered.size());
    // A text stands in one row only, so sorting by text alone gives a single possible order and
    // lets the two lists be compared index by index.
    auto byText = [](const CKeywordRow& a, const CKeywordRow& b) { return a.text < b.text; };
    std::sort(unordered.begin(), unordered.end(), byText);
    std::sort(ordered.begin(), ordered.end(), byText);
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        EXPECT_EQ(unordered[i].text, ordered[i].text);
        EXPECT_EQ(unordered[i].kind, ordered[i].kind);
        EXPECT_EQ(unordered[i].frequency, ordered[i].frequency);
        EXPECT_EQ(unordered[i].documents, ordered[i].documents);
        // The counts do keep positions here, so the unordered rows leave them out even when there
        // are some.
        EXPECT_TRUE(unordered[i].positions.empty());
    }
}

TEST(CorpusCountsTest, RowsOfDocumentRangesAddUpToTheWholeCounts)
{
    std::vector<std::u16string> texts = RandomTexts(7, 24);
    // "システム" is katakana alone and a compound before a particle: its kind must be the first
    // document's wherever the ranges are cut.
    texts.insert(texts.begin() + 5, u"システムを。");
    // Each insertion lies behind the one before, so the three texts stay at 5, 9 and 17 and the
    // list ends with 27. The random texts contain neither シ nor ム, so no other document can have
    // the keyword.
    texts.insert(texts.begin() + 9, u"システム。");
    texts.insert(texts.begin() + 17, u"システムを。");
    std::vector<CAnalysis> analyses;
    for (const std::u16string& text : texts)
        analyses.push_back(AnalyzeText(text, {.keepOccurrences = false}));
    // Counts the documents from `from` up to, but not including, `to`. They keep their numbers in
    // the whole corpus, which lets ranges be compared by their starts.
    auto countRange = [&](std::size_t from, std::size_t to) {
        CCorpusCounts counts;
        for (std::size_t i = from; i < to; ++i)
            counts.AddDocument(static_cast<std::uint32_t>(i),
                               std::span<const CKeywordCount>(analyses[i].Counts()));
        return counts;
    };
    CCorpusCounts whole = countRange(0, texts.size());
    const std::vector<CKeywordRow> expected = whole.Rows();
    const auto kind =
        std::ranges::find(expected, std::u16string_view(u"システム"), &CKeywordRow::text);
    ASSERT_NE(kind, expected.end());
    // The kind comes from document 5, where を follows the word. Document 9 has it as katakana
    // alone and must not win.
    EXPECT_EQ(kind->kind, CharClass::Compound);

    struct CCase {
        const char* name;
        // The cuts must rise and stay below 27. Cuts of 1 to 17 give 17 ranges of one document and
        // a last one with documents 17 to 26.
        std::vector<std::size_t> cuts;  // range starts after 0
        // With 1 each range is a group of its own, but its rows still pass through AddRows twice:
        // into the group and then into the merged counts.
        std::size_t groupSize;          // ranges merged into one before the last step
    };
    const CCase cases[] = {
        {"one range", {}, 1},
        {"two ranges", {6}, 1},
        {"every document", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}, 1},
        {"uneven ranges", {5, 9, 10, 17, 20}, 1},
        {"ranges of ranges", {3, 5, 9, 12, 17, 18, 22}, 3},
    };
    std::mt19937 random(11);
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::size_t> starts = {0};
        starts.insert(starts.end(), c.cuts.begin(), c.cuts.end());
        // The ranges' counts, then groups of ranges added up as rows at their first start.
        struct CPart {
            // The number of the first document in the range. AddRows takes it in place of a
            // document number, so the range with the lowest start decides the kind of a keyword.
            std::uint32_t start;
            CCorpusCounts counts;
        };
        std::vector<CPart> parts;
        for (std::size_t r = 0; r < starts.size(); ++r) {
            // A range ends where the next one starts, and the last at the end of the texts: a cut
            // at 6 gives 0 to 6 and 6 to 27.
            const std::size_t end = r + 1 < starts.size() ? starts[r + 1] : texts.size();
            parts.push_back({static_cast<std::uint32_t>(starts[r]), countRange(starts[r], end)});
        }
        std::vector<CPart> groups;
        // In the last case the eight ranges form groups of 3, 3 and 2, starting at documents 0, 9
        // and 18. The first holds document 5 and the second documents 9 and 17.
        for (std::size_t g = 0; g < parts.size(); g += c.groupSize) {
            CPart group{parts[g].start, CCorpusCounts()};
            // The last group can be short, so the end is held to the number of parts.
            for (std::size_t p = g; p < std::min(parts.size(), g + c.groupSize); ++p)
                group.counts.AddRows(parts[p].start, parts[p].counts.Rows());
            groups.push_back(std::move(group));
        }
        // The start travels with its counts, so the kinds come out right in whatever order the
        // groups are added.
        std::shuffle(groups.begin(), groups.end(), random);
        CCorpusCounts merged;
        // Rows in no order add up as the ordered ones do.
        for (std::size_t g = 0; g < groups.size(); ++g) {
            CPart& group = groups[g];
            // Odd places in the shuffled list pass their rows unordered and even ones ordered, so
            // cases with several groups use both forms in one merge.
            merged.AddRows(group.start, g % 2 ? group.counts.UnorderedRows() : group.counts.Rows());
        }
        const std::vector<CKeywordRow> rows = merged.Rows();
        ASSERT_EQ(rows.size(), expected.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].text, expected[i].text);
            EXPECT_EQ(rows[i].kind, expected[i].kind);
            EXPECT_EQ(rows[i].frequency, expected[i].frequency);
            // The document counts of the rows must be summed. One added per AddRows call would
            // give too few wherever a range has a keyword in several documents.
            EXPECT_EQ(rows[i].documents, expected[i].documents);
        }
    }
}

}  // namespace
}  // namespace veldane
