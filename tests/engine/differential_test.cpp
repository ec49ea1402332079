// SPDX-License-Identifier: GPL-3.0-or-later
// The engine against a slow, literal reference analyzer, and the invariants of its result.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>
#include <set>

#include "engine/keyword_analyzer.h"
#include "engine/keyword_order.h"
#include "tests/engine/test_util.h"
#include "tests/reference/reference_analyzer.h"

namespace veldane {

namespace {

// The reference's records in the same notation as test_util::Describe.
std::string Describe(const std::vector<reference::Record>& records)
{
    // The records are turned into engine keywords so that both sides pass through the one
    // formatter in test_util; the two strings can then differ only where the data differ.
    std::vector<CKeyword> keywords;
    for (const auto& r : records) {
        CKeyword k(r.text, static_cast<CharClass>(r.kind), r.frequency);
        // Only the position is taken from the record, so line and flag are filled with 0. Those
        // two are compared between engine runs in ExpectSameAnalysis, not against the reference.
        for (auto p : r.positions) k.GetOccurrences().push_back({0, 0, p});
        keywords.push_back(std::move(k));
    }
    return test_util::Describe(keywords);
}

// Compares the engine with the reference after each phase first and on the final result
// afterwards, so the first failure names the earliest phase that differs. The ASSERT macros return
// from this function alone; a caller that loops has to look at HasFatalFailure to stop.
void ExpectSameAsReference(const std::u16string& text)
{
    CKeywordAnalyzer analyzer;
    analyzer.SetText(text);
    // The index in this array is also the phase number given to reference::Analyze, so the order
    // here must be the reference's: at i = 2 the records after JoinCompounds are compared with
    // reference::Analyze(text, 2).
    const Phase phases[] = {Phase::Segmentation,          Phase::JoinModifiers,
                            Phase::JoinCompounds,         Phase::JoinPhrases,
                            Phase::StripLeadingParticles, Phase::TrimTrailingParticles,
                            Phase::JoinLettersAndDigits};
    // The bound is the length of phases; an entry added to the array is not compared until this
    // number grows with it.
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(testing::Message() << "after phase " << i);
        ASSERT_EQ(test_util::Describe(analyzer.RecordsAfter(phases[i])),
                  Describe(reference::Analyze(text, i).keywords));
    }
    // The same analyzer has already answered RecordsAfter seven times, so the full analysis must
    // also come out right after those partial ones.
    analyzer.Analyze();
    const auto expected = reference::Analyze(text);
    ASSERT_EQ(analyzer.GetSegmentedText(), expected.segmented);
    ASSERT_EQ(test_util::Describe(analyzer.GetKeywords()), Describe(expected.keywords));
    for (std::size_t i = 0; i < expected.keywords.size(); ++i)
        ASSERT_EQ(analyzer.GetKeywords()[i].GetFrequency(), expected.keywords[i].frequency);
    // Positions kept without records: the same keywords, each with the reference's positions.
    const CAnalysis positions =
        AnalyzeText(text, {.keepOccurrences = false, .keepPositions = true});
    // Without occurrence records the result is read from Counts(), and Keywords() has to stay
    // empty.
    ASSERT_TRUE(positions.Keywords().empty());
    ASSERT_EQ(positions.Counts().size(), expected.keywords.size());
    for (std::size_t i = 0; i < expected.keywords.size(); ++i) {
        const CKeywordCount& count = positions.Counts()[i];
        ASSERT_EQ(count.text, expected.keywords[i].text);
        ASSERT_EQ(count.frequency, expected.keywords[i].frequency);
        // Positions takes the index of the entry in Counts(), so both lists must keep the same
        // order. The range is copied into a vector below to compare it with the reference's list
        // in one step.
        const CKeywordPositions places = positions.Positions(i);
        ASSERT_EQ(std::vector<std::int32_t>(places.begin(), places.end()),
                  expected.keywords[i].positions);
    }
    // An index one past the last keyword must give an empty range.
    ASSERT_TRUE(positions.Positions(expected.keywords.size()).empty());
}

// Every property the counting promises, checked on the result alone.
void ExpectResultInvariants(const CKeywordAnalyzer& analyzer)
{
    const auto& keywords = analyzer.GetKeywords();
    std::set<std::u16string> seen;
    std::uint32_t lastBucket = 0;
    // Stays null until the first keyword has been seen, so that the order check below has a
    // predecessor to compare with.
    const CKeywordText* lastText = nullptr;
    for (const CKeyword& k : keywords) {
        SCOPED_TRACE(test_util::Utf8(k.GetText()));
        // A keyword is at least two units long, and the kinds excluded below (digits, hiragana,
        // spaces and Other) may not be the kind of a finished keyword.
        EXPECT_GE(k.GetLength(), 2u);
        EXPECT_TRUE(k.GetKind() != CharClass::Other && k.GetKind() != CharClass::HalfWidthDigit &&
                    k.GetKind() != CharClass::FullWidthDigit &&
                    k.GetKind() != CharClass::Hiragana && k.GetKind() != CharClass::Space);
        // emplace reports false in second when the text is already in the set, which means that
        // one text was counted in two entries.
        EXPECT_TRUE(seen.emplace(k.GetText()).second) << "duplicate text";
        EXPECT_EQ(static_cast<std::size_t>(k.GetFrequency()), k.GetOccurrences().size());
        for (std::size_t i = 0; i < k.GetOccurrences().size(); ++i) {
            // Positions index the source text, so they lie from 0 up to, but not including, its
            // size. Within a keyword they rise strictly, which also rules out the same occurrence
            // recorded twice.
            const auto p = k.GetOccurrences()[i].position;
            EXPECT_GE(p, 0);
            EXPECT_LT(static_cast<std::size_t>(p), analyzer.SourceText().size());
            if (i > 0) {
                EXPECT_LT(k.GetOccurrences()[i - 1].position, p);
            }
        }
        // The bucket depends on the number of keywords as well as on the hash, so it has to be
        // computed with the size of the finished list; the same text can fall into another bucket
        // in a longer list.
        const std::uint32_t bucket = KeywordBucket(KeywordHash(k.GetText()), keywords.size());
        if (lastText) {
            EXPECT_LE(lastBucket, bucket);
            // Buckets may repeat but not fall, and inside one bucket the texts rise strictly.
            // Together these fix one order for a given set of keywords, which lets the other tests
            // compare results index by index.
            if (lastBucket == bucket) {
                EXPECT_LT(CompareText(*lastText, k.GetText()), 0);
            }
        }
        lastBucket = bucket;
        // Points into the analyzer's own keyword list, which this loop does not change, so the
        // pointer is still good in the next round.
        lastText = &k.GetText();
    }
}

// Characters that take part in every rule: modifier endings, particles, continuations of each
// set, the honorific prefix, every class, spaces and breaks, lone surrogates.
const std::u16string_view kAlphabet[] = {
    u"お", u"い", u"た", u"ま",     u"な",     u"の", u"あ",     u"こ", u"そ", u"ど", u"が", u"は",
    u"て", u"で", u"を", u"と",     u"に",     u"へ", u"も",     u"か", u"ら", u"よ", u"り", u"れ",
    u"ん", u"っ", u"る", u"ね",     u"ぶ",     u"や", u"ご",     u"ち", u"う", u"ろ", u"ぎ", u"ば",
    u"・", u"ー", u"カ", u"タ",     u"ナ",     u"漢", u"字",     u"本", u"々", u"人", u"A",  u"b",
    u"1",  u"Ａ", u"ｂ", u"１",     u"\u3000", u" ",  u"\n",     u"\r", u"「", u"」", u"。", u"、",
    u".",  u"|",  u"〆", u"\xD800", u"\xDC00", u"\0", u"\xFEFF", u"(",  u"\"",
};

// Draws a length from 0 to maxLength and then adds picks from kAlphabet until the text has that
// length, so empty texts occur too. The generator is passed by reference: each call continues its
// sequence, and a copy would give the same text every time.
std::u16string RandomText(std::mt19937& random, std::size_t maxLength)
{
    std::uniform_int_distribution<std::size_t> length(0, maxLength);
    // Both ends of uniform_int_distribution are included, hence the - 1.
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kAlphabet) - 1);
    std::u16string text;
    for (std::size_t n = length(random); text.size() < n;) text += kAlphabet[pick(random)];
    return text;
}

TEST(Differential, RandomTextsMatchTheReference)
{
    // The seed is fixed so that a failure comes back on the next run. The standard leaves the
    // algorithm of uniform_int_distribution open, so another standard library may draw other
    // texts.
    std::mt19937 random(20261215);
    for (int i = 0; i < 3000; ++i) {
        // The first 2000 texts have at most 12 units, which keeps a failing one short enough to
        // trace by hand; the last 1000 have up to 300 and let the rules meet in longer runs.
        const std::u16string text = RandomText(random, i < 2000 ? 12 : 300);
        SCOPED_TRACE(test_util::Utf8(text));
        ExpectSameAsReference(text);
        CKeywordAnalyzer analyzer;
        analyzer.SetText(text);
        analyzer.Analyze();
        ExpectResultInvariants(analyzer);
        // A failed ASSERT in a helper leaves only that helper, so without this check the loop
        // would go on and report every later text as well.
        if (HasFatalFailure()) return;
    }
}

// Everything an analysis gives, line and flag of each occurrence included.
void ExpectSameAnalysis(const CKeywordAnalyzer& a, const CKeywordAnalyzer& b)
{
    // The sizes are asserted before each loop because both lists are read with the same index;
    // going on after a difference in size could read past the shorter one.
    ASSERT_EQ(a.GetSegmentedText(), b.GetSegmentedText());
    ASSERT_EQ(a.GetKeywords().size(), b.GetKeywords().size());
    for (std::size_t i = 0; i < a.GetKeywords().size(); ++i) {
        const CKeyword& x = a.GetKeywords()[i];
        const CKeyword& y = b.GetKeywords()[i];
        ASSERT_EQ(x.GetText(), y.GetText()) << "keyword " << i;
        ASSERT_EQ(x.GetKind(), y.GetKind());
        ASSERT_EQ(x.GetFrequency(), y.GetFrequency());
        ASSERT_EQ(x.GetOccurrences().size(), y.GetOccurrences().size());
        for (std::size_t o = 0; o < x.GetOccurrences().size(); ++o) {
            const COccurrence& p = x.GetOccurrences()[o];
            const COccurrence& q = y.GetOccurrences()[o];
            ASSERT_TRUE(p.line == q.line && p.flag == q.flag && p.position == q.position)
                << "occurrence " << o << " of keyword " << i;
        }
    }
}

// On two threads a text with a line break is analysed as two parts whose counts are then
// merged; a text without one is counted on a second thread, the records handed over in
// batches (long texts fill many, so the passes also wait for the counting thread).
TEST(Differential, TwoThreadsGiveTheSameResult)
{
    std::mt19937 random(151226);
    for (int i = 0; i < 40; ++i) {
        std::u16string text = RandomText(random, i < 30 ? 3000 : 200000);
        // Odd rounds lose all their line feeds and so take the path with a single stream; even
        // rounds keep them and can be cut in two.
        if (i % 2) std::erase(text, u'\n');
        CKeywordAnalyzer oneThread;
        // The largest size_t is a threshold that no text reaches, so this run stays on one thread
        // and serves as the expected result. The 0 given to the other analyzer lets even the
        // shortest text use two.
        oneThread.SetThreadThreshold(static_cast<std::size_t>(-1));
        oneThread.SetText(text);
        oneThread.Analyze();
        CKeywordAnalyzer twoThreads;
        twoThreads.SetThreadThreshold(0);
        twoThreads.SetText(text);
        twoThreads.Analyze();
        twoThreads.Analyze();  // a second analysis starts from scratch
        ExpectSameAnalysis(oneThread, twoThreads);
        if (HasFatalFailure()) return;
        // Counts only, on two threads: the same texts, kinds and frequencies.
        const CAnalysis counts =
            AnalyzeText(text, {.keepOccurrences = false, .threadThreshold = 0});
        ASSERT_EQ(counts.Counts().size(), oneThread.GetKeywords().size());
        for (std::size_t k = 0; k < counts.Counts().size(); ++k) {
            const CKeywordCount& c = counts.Counts()[k];
            const CKeyword& expected = oneThread.GetKeywords()[k];
            // The entries are compared index by index, so the order of the counts has to match the
            // order of the keywords, not just their contents.
            ASSERT_TRUE(c.text == expected.GetText() && c.kind == expected.GetKind() &&
                        c.frequency == expected.GetFrequency())
                << "keyword " << k;
        }
        // Positions kept without records, on one thread and on two: the counts in order, each
        // with the positions of its occurrences.
        for (const std::size_t threshold : {static_cast<std::size_t>(-1), std::size_t{0}}) {
            const CAnalysis kept = AnalyzeText(
                text,
                {.keepOccurrences = false, .threadThreshold = threshold, .keepPositions = true});
            ASSERT_EQ(kept.Counts().size(), oneThread.GetKeywords().size());
            for (std::size_t k = 0; k < kept.Counts().size(); ++k) {
                const CKeywordCount& c = kept.Counts()[k];
                const CKeyword& expected = oneThread.GetKeywords()[k];
                ASSERT_TRUE(c.text == expected.GetText() && c.kind == expected.GetKind() &&
                            c.frequency == expected.GetFrequency())
                    << "keyword " << k;
                // The expected positions come from the one-thread run that kept its records, so
                // the two ways of storing positions are checked against each other.
                std::vector<std::int32_t> expectedPositions;
                for (const COccurrence& o : expected.GetOccurrences())
                    expectedPositions.push_back(o.position);
                const CKeywordPositions places = kept.Positions(k);
                ASSERT_EQ(places.size(), expectedPositions.size());
                ASSERT_EQ(std::vector<std::int32_t>(places.begin(), places.end()),
                          expectedPositions)
                    << "keyword " << k << " at threshold " << threshold;
            }
        }
        // Counts in no order: the same counts, each once.
        CAnalysisOptions unordered{.keepOccurrences = false};
        unordered.orderCounts = false;
        const CAnalysis loose = AnalyzeText(text, unordered);
        // Maps keyed by text take the order out of the comparison. The emplace below fails on a
        // text listed twice, which plain assignment into the map would hide.
        std::map<std::u16string, std::pair<CharClass, std::int64_t>> expectedCounts;
        for (const CKeyword& keyword : oneThread.GetKeywords())
            expectedCounts[std::u16string(keyword.GetText())] = {keyword.GetKind(),
                                                                 keyword.GetFrequency()};
        std::map<std::u16string, std::pair<CharClass, std::int64_t>> looseCounts;
        for (const CKeywordCount& c : loose.Counts())
            ASSERT_TRUE(
                looseCounts.emplace(std::u16string(c.text), std::pair(c.kind, c.frequency)).second);
        ASSERT_EQ(looseCounts, expectedCounts);
    }
}

// Gives an empty text when the file cannot be opened; the tests take that as a sign to skip.
std::u16string ReadCorpus(const char* name)
{
    std::ifstream in(std::string(VELDANE_SHARED_DIR) + "/corpus/" + name, std::ios::binary);
    if (!in) return {};
    // The extra parentheses around the first iterator keep this from being read as the declaration
    // of a function.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::u16string text;
    // Starts behind the first two bytes, the place of a UTF-16 byte order mark, and joins each
    // pair low byte first: 0x42 0x30 gives 0x3042, あ. The casts to unsigned char stop bytes from
    // 0x80 up from being sign-extended into the other half. An odd last byte is dropped.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                      static_cast<unsigned char>(bytes[i + 1]) << 8);
    return text;
}

TEST(Differential, JapaneseDocumentsMatchTheReference)
{
    for (const char* name : {"ja-small.txt", "ja-small-crlf.txt"}) {
        SCOPED_TRACE(name);
        const std::u16string text = ReadCorpus(name);
        // GTEST_SKIP returns from the whole test, so when the first document is missing the second
        // is not tried either.
        if (text.empty()) GTEST_SKIP() << "corpus " << name << " not found beside the project";
        ExpectSameAsReference(text);
        CKeywordAnalyzer analyzer;
        analyzer.SetText(text);
        analyzer.Analyze();
        // Two empty results would also be equal; the lower bound shows that the document really
        // gave keywords to compare.
        EXPECT_GT(analyzer.GetKeywords().size(), 1000u);
        ExpectResultInvariants(analyzer);
        CKeywordAnalyzer twoThreads;
        twoThreads.SetThreadThreshold(0);
        twoThreads.SetText(text);
        twoThreads.Analyze();
        ExpectSameAnalysis(analyzer, twoThreads);
    }
}

// The analysis of `text` with records, with counts alone, ordered, and with positions, and
// with counts in no order (which come in the order of first counting, the parts' merged
// entries numbered as one thread numbers its own), on as many threads as `threads` allows,
// each part at least one unit long.
struct CPartedAnalyses {
    // Filled through SetThreads and SetText, while the three results below come from AnalyzeText
    // with the same limits, so both entry points are covered.
    CKeywordAnalyzer records;
    CAnalysis counts;
    CAnalysis positions;
    CAnalysis unordered;
};

// Fills all four members of result with the same text, thread count and threshold. A threshold of
// 0 with several threads gives the parted run, and one thread with the largest threshold gives the
// run it is compared with.
void AnalyzeInParts(const std::u16string& text, unsigned threads, std::size_t threshold,
                    CPartedAnalyses& result)
{
    result.records.SetThreadThreshold(threshold);
    // The second argument is the smallest part in units, the counterpart of partUnits below; 1
    // lets even very short texts be cut.
    result.records.SetThreads(threads, 1);
    result.records.SetText(text);
    result.records.Analyze();
    result.counts = AnalyzeText(text, {.keepOccurrences = false,
                                       .threadThreshold = threshold,
                                       .threads = threads,
                                       .partUnits = 1});
    result.positions = AnalyzeText(text, {.keepOccurrences = false,
                                          .threadThreshold = threshold,
                                          .threads = threads,
                                          .partUnits = 1,
                                          .keepPositions = true});
    result.unordered = AnalyzeText(text, {.keepOccurrences = false,
                                          .threadThreshold = threshold,
                                          .threads = threads,
                                          .partUnits = 1,
                                          .orderCounts = false});
}

// The same records, counts and positions as the analysis on one thread, `one`.
void ExpectSameParted(const CPartedAnalyses& one, const CPartedAnalyses& many)
{
    ExpectSameAnalysis(one.records, many.records);
    if (testing::Test::HasFatalFailure()) return;
    // The loop walks over pointers to the members of one, and the address then selects the member
    // of many that belongs to it. The pointers have to go to the members themselves, since a copy
    // would match none of the addresses.
    for (const auto* pair : {&one.counts, &one.positions, &one.unordered}) {
        const CAnalysis& x = *pair;
        const CAnalysis& y = pair == &one.counts      ? many.counts
                             : pair == &one.positions ? many.positions
                                                      : many.unordered;
        ASSERT_EQ(x.Counts().size(), y.Counts().size());
        for (std::size_t k = 0; k < x.Counts().size(); ++k) {
            const CKeywordCount& a = x.Counts()[k];
            const CKeywordCount& b = y.Counts()[k];
            // The unordered counts are compared by index too, so their order must not depend on
            // the number of threads.
            ASSERT_TRUE(a.text == b.text && a.kind == b.kind && a.frequency == b.frequency)
                << "keyword " << k;
            // keepPositions is set only for the positions analysis; for the other two this asks
            // just that both sides give the same ranges.
            const CKeywordPositions p = x.Positions(k);
            const CKeywordPositions q = y.Positions(k);
            ASSERT_EQ(std::vector<std::int32_t>(p.begin(), p.end()),
                      std::vector<std::int32_t>(q.begin(), q.end()))
                << "keyword " << k;
        }
    }
}

// A text cut into many parts at line feeds that begin a run, each analysed on a thread of its
// own and merged in order, gives what one thread gives: texts with many line feeds, with fewer
// line feeds than parts, and with none (one stream, counted beside the passes).
TEST(Differential, ManyPartsGiveTheSameResult)
{
    struct CCase {
        const char* name;
        std::size_t maxLength;
        // For a value n above 0, the line feed with the running number n / 2 stays in each group
        // of n. With 97 these are numbers 48, 145 and so on, counted from 0, which leaves about
        // three in a text of 20000 units. With the largest size_t the number n / 2 is never
        // reached, so none stays.
        std::size_t lineFeedsKept;  // one line feed in this many stays; 0: all stay
    };
    const CCase cases[] = {
        {"short texts", 400, 0},
        {"long texts", 100000, 0},
        {"few line feeds", 20000, 97},
        {"no line feed", 20000, std::size_t(-1)},
    };
    std::mt19937 random(29151);
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 12; ++i) {
            std::u16string text = RandomText(random, c.maxLength);
            if (c.lineFeedsKept != 0) {
                std::size_t seen = 0;
                // seen is raised only for line feeds, because && skips its right side for other
                // characters. It is captured by reference, so copies of the predicate made inside
                // erase_if share one count.
                std::erase_if(text, [&](char16_t u) {
                    return u == u'\n' && seen++ % c.lineFeedsKept != c.lineFeedsKept / 2;
                });
            }
            CPartedAnalyses one;
            // The one-thread result is made once for each text and is the expected value for all
            // four thread counts.
            AnalyzeInParts(text, 1, static_cast<std::size_t>(-1), one);
            // The counts include odd numbers and, with 16, more threads than the texts with few
            // line feeds have places to cut.
            for (const unsigned threads : {2u, 3u, 7u, 16u}) {
                SCOPED_TRACE(testing::Message() << "text " << i << ", " << threads << " threads");
                CPartedAnalyses many;
                AnalyzeInParts(text, threads, 0, many);
                ExpectSameParted(one, many);
                if (HasFatalFailure()) return;
            }
        }
    }
}

// Repeats the comparison of parts on real documents, one of them named for its CRLF line ends,
// where line feeds fall as they do in ordinary text and not at random.
TEST(Differential, JapaneseDocumentsGiveTheSameResultInManyParts)
{
    for (const char* name : {"ja-small.txt", "ja-small-crlf.txt"}) {
        SCOPED_TRACE(name);
        const std::u16string text = ReadCorpus(name);
        if (text.empty()) GTEST_SKIP() << "corpus " << name << " not found beside the project";
        CPartedAnalyses one;
        AnalyzeInParts(text, 1, static_cast<std::size_t>(-1), one);
        for (const unsigned threads : {4u, 15u}) {
            SCOPED_TRACE(testing::Message() << threads << " threads");
            CPartedAnalyses many;
            AnalyzeInParts(text, threads, 0, many);
            ExpectSameParted(one, many);
            // Stops at the first thread count that differs, since the remaining ones would
            // probably repeat the same long report.
            if (HasFatalFailure()) return;
        }
    }
}

}  // namespace

}  // namespace veldane
