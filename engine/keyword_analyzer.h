#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/char_class.h"
#include "engine/keyword.h"

namespace veldane {

// The phases of an analysis, in the order Analyze runs them.
enum class Phase {
    Segmentation,
    JoinModifiers,
    JoinCompounds,
    JoinPhrases,
    StripLeadingParticles,
    TrimTrailingParticles,
    JoinLettersAndDigits,
};

// Turns a UTF-16 text into its segmented text and the list of its distinct keywords.
//
// Use: Reset, SetText (or AdoptSourceText), Analyze, then read GetSegmentedText and
// GetKeywords. Reset, SetText, AdoptSourceText and Analyze invalidate every reference into the
// keyword list. Positions and lengths count UTF-16 code units. The analyzer reports no errors;
// allocation failure throws std::bad_alloc.
class CBlockResource;

class CKeywordAnalyzer {
public:
    CKeywordAnalyzer();
    ~CKeywordAnalyzer();
    CKeywordAnalyzer(CKeywordAnalyzer&&) noexcept;
    CKeywordAnalyzer& operator=(CKeywordAnalyzer&&) noexcept;

    // Empties both texts and the keyword list. Returns 1.
    int Reset();
    // Copies text into the source text and the segmented text; the keyword list is unchanged.
    int SetText(std::u16string_view text);
    // Takes text as the source text without copying; nothing else changes (used by the loader).
    void AdoptSourceText(std::u16string&& text) noexcept;

    // A copy of the source text.
    std::u16string GetSourceText() const { return sourceText; }
    const std::u16string& SourceText() const noexcept { return sourceText; }
    // The runs of the last analysis, each followed by "|"; the plain text after SetText.
    const std::u16string& GetSegmentedText() const noexcept { return segmentedText; }

    // Segments the source text, runs the joining and trimming passes and counts the distinct
    // keywords. Returns 1.
    int Analyze();

    // The distinct keywords of the last analysis, in bucket order of the keyword hash (see
    // keyword_order.h). Each has length >= 2, a kind outside {3, 4, 6, 8}, frequency equal to
    // its number of occurrences, and its occurrences in text order.
    const std::vector<CKeyword>& GetKeywords() const noexcept { return keywords; }

    // The record list as it stands after `last` (every record with frequency 1 and one
    // occurrence), without counting. For tests and diagnostics; changes nothing.
    std::vector<CKeyword> RecordsAfter(Phase last) const;
    // The number of records after `last`, without keeping them. For measuring the phases.
    std::size_t CountRecordsAfter(Phase last) const;

    // With false, Analyze leaves the segmented text empty: for callers that never read it, as
    // making it is a good part of the work. True from the start.
    void SetMakeSegmentedText(bool make) noexcept;
    // With true, Analyze leaves the keyword list empty and gives the distinct keywords' texts,
    // kinds and frequencies only, in the same order (GetKeywordCounts): for callers that print
    // just the counts, as the keyword records and their occurrences take most of the memory.
    // False from the start.
    void SetCountsOnly(bool only) noexcept;
    // The keywords of the last analysis made with SetCountsOnly(true). The texts are views into
    // the analyzer, valid until the next Reset or Analyze.
    const std::vector<CKeywordCount>& GetKeywordCounts() const noexcept { return keywordCounts; }

    // Texts of at least this many units are analysed on two threads when the machine has two
    // cores or more, with the same result: a text with a line break as two parts, cut at one
    // near the middle, one without counted beside the passes; the keyword list is then made by
    // two threads.
    void SetThreadThreshold(std::size_t units) noexcept;
    static constexpr std::size_t kDefaultThreadThreshold = std::size_t{1} << 18;

    // Removes one trailing particle from text (shortening the view). True when a
    // single-character particle was removed and another cut may follow; false when a
    // two-character ending was removed or nothing was.
    static bool CutTrailingParticle(std::u16string_view& text) noexcept;

private:
    static std::size_t SplitPoint(std::u16string_view text) noexcept;

    std::u16string segmentedText;
    std::u16string sourceText;
    // Holds the texts and occurrence lists of `keywords`, so it is declared first and outlives
    // them.
    std::vector<std::unique_ptr<CBlockResource>> keywordMemory;
    std::vector<CKeyword> keywords;
    std::u16string keywordCountTexts;  // the texts that keywordCounts view
    std::vector<CKeywordCount> keywordCounts;
    std::size_t threadThreshold = kDefaultThreadThreshold;
    bool makeSegmentedText = true;
    bool countsOnly = false;
};

}  // namespace veldane
