// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/char_class.h"
#include "engine/keyword.h"

namespace veldane {

// Peak memory of holding and analysing a text, per UTF-16 code unit, with a margin: measured on
// Japanese documents at about 7.3 bytes per unit for the keyword list (the text itself, the
// segmented text, the records and the keyword list together).
inline constexpr std::size_t kAnalysisBytesPerUnit = 12;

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

// What an analysis counts: the keywords (phrases joined and trimmed by the rules of Japanese
// usage), the words (maximal runs of one character class of the kanji, katakana, letter and
// digit classes, letters joined with the digits right after them), or the compounds (touching
// words that hold a kanji or katakana word, and the words outside them).
//
// A word is a run of kanji, of katakana without "・" at its ends (none when only "ー" and "・"
// are left), of half-width letters without "-", "'", "^", "_" and "`" at its ends, of
// full-width letters, or of digits of either width; a letter word and the digit run of its
// width that begins where it ends are one word, of the letter kind. Every other unit separates
// words. A compound of two words or more has the kind Compound, one of a single word the word's
// kind. Words and compounds of one unit and of digits are counted too.
enum class TokenUnit { Keyword, Word, Compound };

// Turns a UTF-16 text into its segmented text and the list of its distinct keywords.
//
// Use: Reset, SetText (or AdoptSourceText), Analyze, then read GetSegmentedText and
// GetKeywords. Reset, SetText, AdoptSourceText and Analyze invalidate every reference into the
// keyword list. Positions and lengths count UTF-16 code units. The analyzer reports no errors;
// allocation failure throws std::bad_alloc.
class CBlockResource;
struct CKeywordPositionLists;
class CAnalysis;
struct CAnalysisOptions;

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
    // keywords (or cuts and counts the words or compounds instead of the passes, SetTokens).
    // Returns 1.
    int Analyze();

    // The distinct keywords of the last analysis, in bucket order of the keyword hash (see
    // keyword_order.h). Each has length >= 2, a kind outside {3, 4, 6, 8}, frequency equal to
    // its number of occurrences, and its occurrences in text order. Words and compounds
    // (SetTokens) have length >= 1 and a kind of 4 to 7 or 9 to 11.
    const std::vector<CKeyword>& GetKeywords() const noexcept { return keywords; }

    // The record list as it stands after `last` (every record with frequency 1 and one
    // occurrence), without counting. For tests and diagnostics; changes nothing.
    std::vector<CKeyword> RecordsAfter(Phase last) const;
    // The number of records after `last`, without keeping them. For measuring the phases.
    std::size_t CountRecordsAfter(Phase last) const;

    // Texts of at least this many units are analysed on several threads (SetThreads) when the
    // machine has two cores or more, with the same result: a text with a line break as parts
    // cut at line feeds that begin a run, each on a thread of its own, one without counted
    // beside the passes; the keyword list is then made by two threads.
    void SetThreadThreshold(std::size_t units) noexcept;
    static constexpr std::size_t kDefaultThreadThreshold = std::size_t{1} << 18;

    // The threads that a text of the threshold's length or more is analysed on: up to
    // `threads` parts (at least 1), of at least `partUnits` units each but for the two that any
    // such text is cut into when `threads` is 2 or more. Two threads and kDefaultPartUnits
    // from the start.
    void SetThreads(unsigned threads, std::size_t partUnits = kDefaultPartUnits) noexcept;
    // A part's least length: a few MB of text, whose analysis outweighs starting its thread
    // and merging its counts many times over.
    static constexpr std::size_t kDefaultPartUnits = std::size_t{1} << 21;

    // With a counter, Analyze adds the code units of the source text that it has gone through to
    // it as it goes, about every million units, for a progress line: it reaches the text's
    // length shortly before Analyze returns (the keywords are ordered after). None from the
    // start.
    void SetProgress(std::atomic<std::size_t>* unitsDone) noexcept { m_progress = unitsDone; }

    // The distinct keywords' texts, kinds and frequencies of the last analysis made for
    // AnalyzeText without occurrences (see CAnalysisOptions). The texts are views into the
    // analyzer, valid until the next Reset or Analyze.
    const std::vector<CKeywordCount>& GetKeywordCounts() const noexcept { return m_keywordCounts; }

    // Removes one trailing particle from text (shortening the view), by the rule of
    // japanese_rules.h. True when a single-character particle was removed and another cut may
    // follow; false when a two-character ending was removed or nothing was.
    static bool CutTrailingParticle(std::u16string_view& text) noexcept;

private:
    friend class CAnalysis;
    friend CAnalysis AnalyzeText(std::u16string text, const struct CAnalysisOptions& options);

    // With false, Analyze leaves the segmented text empty. True from the start.
    void SetMakeSegmentedText(bool make) noexcept;
    // What Analyze counts: the keywords, or the words or compounds (the segmented text stays
    // the keywords' one). Keywords from the start.
    void SetTokens(TokenUnit tokens) noexcept { m_tokens = tokens; }
    // With true, Analyze leaves the keyword list empty and gives the keyword counts only
    // (GetKeywordCounts), in the same order. False from the start.
    void SetCountsOnly(bool only) noexcept;
    // With false, the counts of a counts-only analysis come in no defined order. True from the
    // start.
    void SetOrderCounts(bool order) noexcept { m_orderCounts = order; }
    // With true, a counts-only analysis keeps each keyword's positions too, and its counts come
    // ordered. False from the start.
    void SetKeepPositions(bool keep) noexcept { m_keepPositions = keep; }
    // The positions of the keyword at `index` of GetKeywordCounts when they were kept; none
    // otherwise.
    CKeywordPositions KeywordPositions(std::size_t index) const noexcept;
    // With true and positions kept, the counts' positions are kept as the counted records in
    // text order (TokenStream) instead of each keyword's. False from the start.
    void SetKeepStream(bool keep) noexcept { m_keepStream = keep; }
    // The stream kept by SetKeepStream over the first (0) or second (1) half of the text that
    // the analysis counted apart; empty otherwise.
    std::span<const std::uint64_t> TokenStream(std::size_t part) const noexcept;

    static std::size_t SplitPoint(std::u16string_view text) noexcept;
    // Where the text is cut into up to `parts` parts that the passes treat as one stream: at
    // line feeds that begin a run, the first from each even share on; increasing, none for a
    // text without such a line feed.
    static std::vector<std::size_t> CutPoints(std::u16string_view text, std::size_t parts);

    std::u16string segmentedText;
    std::u16string sourceText;
    // Holds the texts and occurrence lists of `keywords`, so it is declared first and outlives
    // them.
    std::vector<std::unique_ptr<CBlockResource>> m_keywordMemory;
    std::vector<CKeyword> keywords;
    std::u16string m_keywordCountTexts;  // the texts that m_keywordCounts view
    std::vector<CKeywordCount> m_keywordCounts;
    std::unique_ptr<CKeywordPositionLists> m_keywordPositions;  // of m_keywordCounts, when kept
    std::size_t m_threadThreshold = kDefaultThreadThreshold;
    unsigned m_threads = 2;
    std::size_t m_partUnits = kDefaultPartUnits;
    TokenUnit m_tokens = TokenUnit::Keyword;
    bool m_makeSegmentedText = true;
    bool m_countsOnly = false;
    bool m_orderCounts = true;
    bool m_keepPositions = false;
    bool m_keepStream = false;
    std::atomic<std::size_t>* m_progress = nullptr;
};

// What an analysis made by AnalyzeText keeps. Making the segmented text is a good part of the
// work, and the keyword records with their occurrences take most of the memory, so callers
// that print only counts leave them out.
struct CAnalysisOptions {
    TokenUnit tokens = TokenUnit::Keyword;  // what the records and counts are
    bool keepOccurrences = true;            // false: the keyword counts only, no records
    bool makeSegmentedText = true;          // false: the segmented text stays empty
    std::size_t threadThreshold = CKeywordAnalyzer::kDefaultThreadThreshold;
    // The threads and least part length of a text at least threadThreshold long
    // (CKeywordAnalyzer::SetThreads).
    unsigned threads = 2;
    std::size_t partUnits = CKeywordAnalyzer::kDefaultPartUnits;
    // false: the counts without records come in no defined order (the same set), which spares
    // ordering them, for callers that order them anew (the counts of a corpus).
    bool orderCounts = true;
    // With keepOccurrences false, true keeps each keyword's positions besides the counts
    // (CAnalysis::Positions), in ordered counts: a third of the records' memory, for callers
    // that need the positions and nothing else of the occurrences.
    bool keepPositions = false;
    // With keepPositions, true keeps the positions as the token stream instead (TokenStream):
    // the counted tokens in text order, for callers that read them in that order (n-grams);
    // Positions then gives none.
    bool keepStream = false;
    // When set, the units analysed are added to it as the analysis goes (SetProgress).
    std::atomic<std::size_t>* progress = nullptr;
};

// The result of one analysis, a move-only value: the source text, the segmented text (when
// asked for), the keyword records (with occurrences, when asked for) and the keyword counts.
class CAnalysis {
public:
    CAnalysis() : m_analyzer(std::make_unique<CKeywordAnalyzer>()) {}

    const std::u16string& SourceText() const noexcept { return m_analyzer->SourceText(); }
    // The runs, each followed by "|"; empty when the options left it out.
    const std::u16string& SegmentedText() const noexcept { return m_analyzer->GetSegmentedText(); }
    // The keyword records in list order, each with its occurrences in text order; empty when
    // the options left the occurrences out.
    const std::vector<CKeyword>& Keywords() const noexcept { return m_analyzer->GetKeywords(); }
    // Every distinct keyword's text (a view into this value that stays valid when the value is
    // moved), kind and frequency, in list order, whatever the options.
    const std::vector<CKeywordCount>& Counts() const noexcept
    {
        return m_options.keepOccurrences ? m_counts : m_analyzer->GetKeywordCounts();
    }
    // The positions of the keyword at `index` of Counts() in text order, a view into this value
    // that stays valid when the value is moved, when the options kept positions without
    // records; none otherwise.
    CKeywordPositions Positions(std::size_t index) const noexcept
    {
        return m_analyzer->KeywordPositions(index);
    }
    // The counted tokens in text order, when the options kept the stream: part 0, then part 1,
    // each token as its index in Counts() (the high 32 bits) and its position (the low 32
    // bits), a view into this value that stays valid when the value is moved; none otherwise.
    std::span<const std::uint64_t> TokenStream(std::size_t part) const noexcept
    {
        return m_analyzer->TokenStream(part);
    }
    const CAnalysisOptions& Options() const noexcept { return m_options; }

private:
    friend CAnalysis AnalyzeText(std::u16string text, const CAnalysisOptions& options);

    // Held on the heap, so that the texts that the counts view stay where they are when the
    // value moves (a short string would move with it).
    std::unique_ptr<CKeywordAnalyzer> m_analyzer;
    CAnalysisOptions m_options;
    std::vector<CKeywordCount> m_counts;  // views of the records' texts, with occurrences kept
};

// Analyses `text` (taken over without a copy) as CKeywordAnalyzer::Analyze does and returns the
// result with what `options` keep. Allocation failure throws std::bad_alloc.
[[nodiscard]] CAnalysis AnalyzeText(std::u16string text, const CAnalysisOptions& options = {});

// The segmented text of `source`, the same units as Analyze makes, handed to `write` in parts
// in order, so that a large text's is never held whole: each part covers about `partUnits`
// code units of the source (more where no line feed that begins a run comes sooner) and is made
// by the segmentation alone, without the later passes or the counting. Stops when `write`
// returns false and returns false then; true when every part was written. Throws
// std::bad_alloc.
bool WriteSegmentedText(const std::u16string& source, std::size_t partUnits,
                        const std::function<bool(std::u16string_view)>& write);

}  // namespace veldane
