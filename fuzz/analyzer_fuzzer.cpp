// SPDX-License-Identifier: GPL-3.0-or-later
// The analyzer on arbitrary UTF-16 text: the input's bytes in pairs, low byte first, are the
// code units (lone surrogates, U+0000 and U+FEFF included); an odd last byte is dropped. Every
// result invariant is checked, the segmented text is checked against the source text, a second
// analysis (on up to 16 threads, the text cut into as many parts) must give the same result,
// the segmented text written in parts must be the whole one, the progress counter must count
// every unit once, positions kept without records must be the records' positions, and short
// texts must give exactly what the literal reference analyzer gives.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/char_class.h"
#include "engine/keyword_analyzer.h"
#include "engine/keyword_order.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "tests/reference/reference_analyzer.h"

namespace veldane {

namespace {

// The reference analyzer copies texts at every merge and allocates a node per record; beyond
// this length it would take most of the fuzzer's time.
constexpr std::size_t kReferenceLimit = 2000;

// Texts up to this length also have the records after one pass compared with the reference's,
// which keeps RecordsAfter itself under test; a difference in the whole result compares them
// after every pass anyway.
constexpr std::size_t kRecordsLimit = 256;

constexpr char16_t kHonorificPrefix = u'お';
constexpr char16_t kSeparator = u'|';

bool IsSpace(char16_t unit) noexcept
{
    return ClassifyChar(unit) == CharClass::Space;
}

// Walks the segments of `segmented` against the source text: each segment must be one whole
// run of one class of the source, in order, every run except the space runs must have its
// segment, and a kanji run right after a "お" must carry that "お" in front a second time.
void CheckSegmentedText(std::u16string_view source, std::u16string_view segmented)
{
    FUZZ_CHECK(segmented.empty() || segmented.back() == kSeparator);
    std::size_t j = 0;  // the next unit of the source
    std::size_t k = 0;  // the next unit of the segmented text
    for (;;) {
        while (j < source.size() && IsSpace(source[j])) ++j;
        if (j == source.size()) break;
        const std::size_t bar = segmented.find(kSeparator, k);
        FUZZ_CHECK(bar != std::u16string_view::npos);
        std::u16string_view segment = segmented.substr(k, bar - k);
        FUZZ_CHECK(!segment.empty());

        const CharClass runClass = ClassifyChar(source[j]);
        const bool honorific =
            runClass == CharClass::Kanji && j > 0 && source[j - 1] == kHonorificPrefix;
        if (honorific) {
            FUZZ_CHECK(segment.size() >= 2 && segment.front() == kHonorificPrefix);
            segment.remove_prefix(1);
        }
        FUZZ_CHECK(source.substr(j, segment.size()) == segment);
        for (char16_t unit : segment) FUZZ_CHECK(ClassifyChar(unit) == runClass);
        j += segment.size();
        FUZZ_CHECK(j == source.size() || ClassifyChar(source[j]) != runClass);
        k = bar + 1;
    }
    FUZZ_CHECK(k == segmented.size());
}

// Whether `text` stands in the source at `position` when the source's space-class units are
// skipped: joined keywords omit the spaces that stood between their parts, and a stripped
// leading particle moves the position on by one unit, which may be a space that stood between
// the particle and the rest ("・ 東京" gives 東京 at the position of the space).
bool StandsAt(std::u16string_view source, std::size_t position, std::u16string_view text)
{
    std::size_t j = position;
    for (char16_t unit : text) {
        while (j < source.size() && IsSpace(source[j])) ++j;
        if (j == source.size() || source[j] != unit) return false;
        ++j;
    }
    return true;
}

void CheckKeywords(const CKeywordAnalyzer& analyzer)
{
    const std::u16string& source = analyzer.SourceText();
    const std::vector<CKeyword>& keywords = analyzer.GetKeywords();
    std::set<std::u16string_view> texts;
    const CKeyword* previous = nullptr;
    std::uint32_t previousBucket = 0;
    for (const CKeyword& keyword : keywords) {
        const CKeywordText& text = keyword.GetText();
        const CharClass kind = keyword.GetKind();
        FUZZ_CHECK(keyword.GetLength() == text.size());
        FUZZ_CHECK(keyword.GetLength() >= 2);
        FUZZ_CHECK(kind >= CharClass::Break && kind <= CharClass::Compound);
        FUZZ_CHECK(kind != CharClass::Space && kind != CharClass::Other &&
                   kind != CharClass::HalfWidthDigit && kind != CharClass::FullWidthDigit &&
                   kind != CharClass::Hiragana);
        FUZZ_CHECK(texts.insert(text).second);

        const COccurrenceList& occurrences = keyword.GetOccurrences();
        FUZZ_CHECK(keyword.GetFrequency() >= 1);
        FUZZ_CHECK(static_cast<std::size_t>(keyword.GetFrequency()) == occurrences.size());
        for (std::size_t i = 0; i < occurrences.size(); ++i) {
            const std::int32_t position = occurrences[i].position;
            FUZZ_CHECK(position >= 0);
            FUZZ_CHECK(static_cast<std::size_t>(position) < source.size());
            FUZZ_CHECK(i == 0 || occurrences[i - 1].position < position);
            FUZZ_CHECK(StandsAt(source, static_cast<std::size_t>(position), text));
        }

        const std::uint32_t bucket = KeywordBucket(KeywordHash(text), keywords.size());
        if (previous != nullptr) {
            FUZZ_CHECK(previousBucket <= bucket);
            FUZZ_CHECK(previousBucket < bucket || CompareText(previous->GetText(), text) < 0);
        }
        previous = &keyword;
        previousBucket = bucket;
    }
}

bool SameOccurrences(const COccurrenceList& a, const COccurrenceList& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].line != b[i].line || a[i].flag != b[i].flag || a[i].position != b[i].position)
            return false;
    }
    return true;
}

bool SameKeywords(const std::vector<CKeyword>& a, const std::vector<CKeyword>& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].GetText() != b[i].GetText() || a[i].GetKind() != b[i].GetKind() ||
            a[i].GetFrequency() != b[i].GetFrequency() ||
            !SameOccurrences(a[i].GetOccurrences(), b[i].GetOccurrences()))
            return false;
    }
    return true;
}

// The engine's records against the reference's: text, kind, frequency and positions.
bool SameAsReference(const std::vector<CKeyword>& records,
                     const std::vector<reference::Record>& expected)
{
    if (records.size() != expected.size()) return false;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const CKeyword& r = records[i];
        const reference::Record& e = expected[i];
        if (std::u16string_view(r.GetText()) != e.text || KindNumber(r.GetKind()) != e.kind ||
            r.GetFrequency() != e.frequency || r.GetOccurrences().size() != e.positions.size())
            return false;
        for (std::size_t o = 0; o < e.positions.size(); ++o) {
            if (r.GetOccurrences()[o].position != e.positions[o]) return false;
        }
    }
    return true;
}

// The phases in the order of the reference's pass numbers, and their names for messages.
const Phase kPhases[] = {Phase::Segmentation,          Phase::JoinModifiers,
                         Phase::JoinCompounds,         Phase::JoinPhrases,
                         Phase::StripLeadingParticles, Phase::TrimTrailingParticles,
                         Phase::JoinLettersAndDigits};
const char* const kPhaseNames[] = {
    "Segmentation",          "JoinModifiers",         "JoinCompounds",       "JoinPhrases",
    "StripLeadingParticles", "TrimTrailingParticles", "JoinLettersAndDigits"};

// The whole result against the reference; on a difference, the first pass whose records differ
// is named before the run ends, which tells where to look.
void CheckAgainstReference(const std::u16string& source, const CKeywordAnalyzer& analyzer)
{
    const reference::Result expected = reference::Analyze(source);
    if (analyzer.GetSegmentedText() == expected.segmented &&
        SameAsReference(analyzer.GetKeywords(), expected.keywords))
        return;
    for (int pass = 0; pass < static_cast<int>(std::size(kPhases)); ++pass) {
        if (!SameAsReference(analyzer.RecordsAfter(kPhases[pass]),
                             reference::Analyze(source, pass).keywords)) {
            std::fprintf(stderr, "the records differ from the reference after %s\n",
                         kPhaseNames[pass]);
            break;
        }
    }
    FUZZ_CHECK(analyzer.GetSegmentedText() == expected.segmented);
    FUZZ_CHECK(SameAsReference(analyzer.GetKeywords(), expected.keywords));
}

// The records after one pass, chosen by the text's length, against the reference's.
void CheckRecordsAfterOnePass(const std::u16string& source, const CKeywordAnalyzer& analyzer)
{
    const std::size_t pass = source.size() % std::size(kPhases);
    FUZZ_CHECK(SameAsReference(analyzer.RecordsAfter(kPhases[pass]),
                               reference::Analyze(source, static_cast<int>(pass)).keywords));
}

}  // namespace

}  // namespace veldane

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace veldane;
    CFuzzInput input(data, size);
    const std::u16string source = input.RestAsText();

    CKeywordAnalyzer analyzer;
    analyzer.SetThreadThreshold(static_cast<std::size_t>(-1));  // one thread
    analyzer.SetText(source);
    FUZZ_CHECK(analyzer.GetSegmentedText() == source);
    FUZZ_CHECK(analyzer.Analyze() == 1);
    FUZZ_CHECK(analyzer.SourceText() == source);
    CheckSegmentedText(source, analyzer.GetSegmentedText());
    CheckKeywords(analyzer);

    // The analyses below that run on several threads cut the text into up to this many parts
    // of one unit or more, a number from 1 to 16 drawn from the input's last byte.
    const unsigned threads = size == 0 ? 1u : 1u + data[size - 1] % 16u;

    // A second analysis of the same analyzer, and one by a fresh analyzer after a reset of
    // other content, give the same result. For every eighth input the fresh analyzer works on
    // several threads (threads cost most of the time of a run).
    const std::u16string segmented = analyzer.GetSegmentedText();
    const std::vector<CKeyword> keywords = analyzer.GetKeywords();
    FUZZ_CHECK(analyzer.Analyze() == 1);
    FUZZ_CHECK(analyzer.GetSegmentedText() == segmented);
    FUZZ_CHECK(SameKeywords(analyzer.GetKeywords(), keywords));

    CKeywordAnalyzer other;
    if (size % 8 == 0) {
        other.SetThreadThreshold(0);
        other.SetThreads(threads, 1);
    }
    other.SetText(u"前の解析のテキスト abc 123");
    other.Analyze();
    FUZZ_CHECK(other.Reset() == 1);
    FUZZ_CHECK(other.GetSegmentedText().empty() && other.GetKeywords().empty());
    other.SetText(source);
    other.Analyze();
    FUZZ_CHECK(other.GetSegmentedText() == segmented);
    FUZZ_CHECK(SameKeywords(other.GetKeywords(), keywords));

    // The segmented text in parts, as --format json writes it, is the same text for any size
    // of the parts.
    std::u16string parts;
    const std::size_t partUnits = 1 + size % 61;
    FUZZ_CHECK(WriteSegmentedText(source, partUnits, [&parts](std::u16string_view part) {
        parts += part;
        return true;
    }));
    FUZZ_CHECK(parts == segmented);

    // The progress counter of an analysis goes through every unit once (every fourth input,
    // on several threads for every eighth).
    if (size % 4 == 0) {
        std::atomic<std::size_t> units = 0;
        const CAnalysis counted = AnalyzeText(
            source, {.makeSegmentedText = false,
                     .threadThreshold = size % 8 == 0 ? 0 : static_cast<std::size_t>(-1),
                     .threads = threads,
                     .partUnits = 1,
                     .progress = &units});
        FUZZ_CHECK(units.load() == source.size());
        FUZZ_CHECK(SameKeywords(counted.Keywords(), keywords));
    }

    // Positions kept without records (as the output of one input asks for json) are the
    // records' counts in the same order, each with its occurrences' positions (every other
    // input, on several threads for every fourth).
    if (size % 2 == 1 || size % 4 == 0) {
        const CAnalysis kept = AnalyzeText(
            source, {.keepOccurrences = false,
                     .makeSegmentedText = false,
                     .threadThreshold = size % 4 == 0 ? 0 : static_cast<std::size_t>(-1),
                     .threads = threads,
                     .partUnits = 1,
                     .keepPositions = true});
        FUZZ_CHECK(kept.Keywords().empty());
        FUZZ_CHECK(kept.Counts().size() == keywords.size());
        for (std::size_t i = 0; i < keywords.size(); ++i) {
            const CKeywordCount& count = kept.Counts()[i];
            FUZZ_CHECK(count.text == keywords[i].GetText() && count.kind == keywords[i].GetKind() &&
                       count.frequency == keywords[i].GetFrequency());
            const CKeywordPositions places = kept.Positions(i);
            const COccurrenceList& occurrences = keywords[i].GetOccurrences();
            FUZZ_CHECK(places.size() == occurrences.size());
            for (std::size_t o = 0; o < occurrences.size(); ++o)
                FUZZ_CHECK(places[o] == occurrences[o].position);
        }
        FUZZ_CHECK(kept.Positions(keywords.size()).empty());
    }

    if (source.size() <= kReferenceLimit) CheckAgainstReference(source, analyzer);
    if (source.size() <= kRecordsLimit) CheckRecordsAfterOnePass(source, analyzer);
    return 0;
}
