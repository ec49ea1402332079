// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/keyword_analyzer.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <system_error>
#include <thread>
#include <utility>

#include "base/background_task.h"
#include "base/large_buffer.h"
#include "engine/internal/keyword_counter.h"
#include "engine/japanese_rules.h"

namespace veldane {

using namespace japanese_rules;

namespace {

constexpr char16_t kLineFeed = u'\n';
constexpr char16_t kSeparator = u'|';
constexpr char16_t kHonorificPrefix = u'お';
constexpr char16_t kLineFeedText[] = u"\n";

// Texts of records that are no longer one stretch of the source, as when a merge joined two
// records with a space between them. Slots are reused, and a deque keeps the texts in place
// while new slots are taken.
class CTextPool {
public:
    std::uint32_t Take(std::u16string_view text)
    {
        if (m_free.empty()) {
            m_texts.emplace_back(text);
            return static_cast<std::uint32_t>(m_texts.size());
        }
        const std::uint32_t slot = m_free.back();
        m_free.pop_back();
        (*this)[slot].assign(text);
        return slot;
    }
    void Release(std::uint32_t slot)
    {
        (*this)[slot].clear();
        m_free.push_back(slot);
    }
    std::u16string& operator[](std::uint32_t slot) { return m_texts[slot - 1]; }
    const std::u16string& operator[](std::uint32_t slot) const { return m_texts[slot - 1]; }

private:
    std::deque<std::u16string> m_texts;
    std::vector<std::uint32_t> m_free;
};

// A record while the passes run: a text, a kind and its one occurrence. The text is a view of
// a stretch of the source (or of the constant line feed), or a slot of the text pool once a
// merge joined texts that do not touch in the source. Records are small plain values, so the
// passes hand them on by copy.
struct CRecord {
    const char16_t* data = nullptr;  // the viewed text, when ownedText is 0
    std::uint32_t length = 0;
    std::uint32_t ownedText = 0;  // slot in the text pool, 0 for none
    CharClass kind = CharClass::Other;
    COccurrence occurrence;
};

// The analysis as one stream. Segmentation makes the records in text order and hands each to
// the first pass; every pass hands its output records, in order, to the next. A pairwise pass
// keeps only its pending first record, so it makes exactly the decisions of a walk over the
// whole list, and no phase needs the whole list at once.
class CPipeline {
public:
    // A pipeline over all of source, or over source[begin, end). A part after the first must
    // begin with a line feed that begins its run: no pass joins a record to that one, so the
    // parts give the records of the whole text.
    CPipeline(const std::u16string& source, std::optional<Phase> last, bool keepRecords = true)
        : CPipeline(source, 0, source.size(), last, keepRecords)
    {
    }
    CPipeline(const std::u16string& source, std::size_t begin, std::size_t end,
              std::optional<Phase> last, bool keepRecords = true)
        : m_source(source),
          m_begin(begin),
          m_end(end),
          m_stopAfter(last ? static_cast<int>(*last) : -1),
          m_keepRecords(keepRecords),
          m_seenFirstRecord(begin > 0)
    {
    }

    // What the counting keeps of each record (by default its occurrence).
    void SetKept(KeptPlaces kept) noexcept { m_kept = kept; }
    // A pipeline over one of several parts, whose counts the first's takes in and orders (see
    // CCounter::Append): its counter keeps no keys for the order.
    void SetOneOfSeveral() noexcept { m_counter.SetOrderKeys(false); }
    // The most threads that the lists are made on (CCounter::SetListThreads).
    void SetListThreads(unsigned threads) noexcept { m_counter.SetListThreads(threads); }
    // What is counted: with words or compounds, the runs are cut into tokens and counted in
    // place of the joining passes (the segmented text stays the same).
    void SetTokens(TokenUnit tokens) noexcept { m_tokens = tokens; }
    // The counter that Run adds the units it has gone through to (CKeywordAnalyzer::SetProgress).
    void SetProgress(std::atomic<std::size_t>* unitsDone) noexcept { m_progress = unitsDone; }
    // Runs the analysis; with countOnThread the counting runs on a second thread.
    // Without `segmented`, no segmented text is made.
    void Run(std::u16string* segmented, bool countOnThread = false);
    // Takes in the counts of the pipelines over the parts after this one's, in text order, on
    // up to `threads` threads; they must live until TakeKeywords, TakeCounts or TakePositions
    // has run (TakePositions takes their positions over). lines[p] line feeds were counted
    // before laters[p].
    void Append(std::span<const std::unique_ptr<CPipeline>> laters,
                std::span<const std::int32_t> lines, unsigned threads)
    {
        std::vector<CCounter*> counters;
        for (const std::unique_ptr<CPipeline>& later : laters)
            counters.push_back(&later->m_counter);
        m_counter.Append(counters, lines, threads);
    }
    // Sorts the counted entries into shards ahead of Append (CCounter::SortIntoShards).
    void SortIntoShards(std::size_t shards) { m_counter.SortIntoShards(shards); }
    // The line feeds counted in the part.
    std::int32_t Lines() const noexcept { return m_lines; }
    std::vector<CKeyword> TakeKeywords(CKeywordMemory& memory, bool parallel)
    {
        return m_counter.TakeKeywords(memory, parallel);
    }
    void TakeCounts(std::u16string& texts, std::vector<CKeywordCount>& counts, bool parallel,
                    bool ordered)
    {
        m_counter.TakeCounts(texts, counts, parallel, ordered);
    }
    void TakePositions(std::u16string& texts, std::vector<CKeywordCount>& counts,
                       CKeywordPositionLists& lists, bool parallel, bool stream)
    {
        m_counter.TakePositions(texts, counts, lists, parallel, stream);
    }
    std::vector<CKeyword> TakeRecords() { return std::move(m_records); }
    std::size_t RecordCount() const noexcept { return m_recordCount; }

private:
    // A pairwise pass's pending first record.
    struct CPending {
        CRecord record;
        bool present = false;
    };

    std::u16string_view Text(const CRecord& r) const noexcept
    {
        return r.ownedText ? std::u16string_view(m_pool[r.ownedText])
                           : std::u16string_view(r.data, r.length);
    }
    void KeepFirst(CRecord& r, std::size_t length);
    void DropFirst(CRecord& r);
    void MergeIntoSecond(const CRecord& first, CRecord& second, CharClass kind);

    void EndRun(std::size_t start, std::size_t end, CharClass cls, std::int32_t line,
                std::int32_t flag, std::u16string* segmented);
    // True when the stream ends after `done`: the record is then collected or counted.
    bool StopsAfter(Phase done, const CRecord& record)
    {
        if (static_cast<int>(done) != m_stopAfter) [[likely]]
            return false;
        Collect(record);
        return true;
    }
    void Collect(const CRecord& record);
    void Discard(const CRecord& record);

    void JoinModifiers(const CRecord& next);
    void JoinCompounds(const CRecord& next);
    void JoinPhrases(const CRecord& next);
    void StripLeadingParticles(CRecord record);
    void TrimTrailingParticles(CRecord record);
    void JoinLettersAndDigits(const CRecord& next);
    void Count(const CRecord& record);

    // A word or compound being cut: a stretch of the source, its kind, and the line and flag of
    // the run where it begins.
    struct CToken {
        std::uint32_t start = 0;
        std::uint32_t end = 0;
        CharClass kind = CharClass::Other;
        std::int32_t line = 0;
        std::int32_t flag = 0;
    };
    void CutWords(std::size_t start, std::size_t end, CharClass cls, std::int32_t line,
                  std::int32_t flag);
    void AddWord(const CToken& word);
    void EndCompound();
    void EndTokens();
    void CountToken(const CToken& token);

    // Each stage hands its output here; the stream goes on to the next stage.
    void AfterSegmentation(const CRecord& r)
    {
        if (!StopsAfter(Phase::Segmentation, r)) JoinModifiers(r);
    }
    void AfterModifiers(const CRecord& r)
    {
        if (!StopsAfter(Phase::JoinModifiers, r)) JoinCompounds(r);
    }
    void AfterCompounds(const CRecord& r)
    {
        if (!StopsAfter(Phase::JoinCompounds, r)) JoinPhrases(r);
    }
    void AfterPhrases(const CRecord& r)
    {
        if (!StopsAfter(Phase::JoinPhrases, r)) StripLeadingParticles(r);
    }
    void AfterStrip(const CRecord& r)
    {
        if (!StopsAfter(Phase::StripLeadingParticles, r)) TrimTrailingParticles(r);
    }
    void AfterTrim(const CRecord& r)
    {
        if (!StopsAfter(Phase::TrimTrailingParticles, r)) JoinLettersAndDigits(r);
    }
    void AfterLetters(const CRecord& r)
    {
        if (!StopsAfter(Phase::JoinLettersAndDigits, r)) Count(r);
    }

    const std::u16string& m_source;
    std::size_t m_begin;
    std::size_t m_end;
    std::int32_t m_lines = 0;  // line feeds counted up to the end of the part
    int m_stopAfter;           // the phase after which records are collected, or -1 to count them
    bool m_keepRecords;        // false: records after the last phase are counted, not kept
    KeptPlaces m_kept = KeptPlaces::Occurrences;
    TokenUnit m_tokens = TokenUnit::Keyword;
    std::size_t m_recordCount = 0;
    std::atomic<std::size_t>* m_progress = nullptr;

    CTextPool m_pool;
    CPending m_segmented;  // the last record made, which a kanji run may still take お from
    CPending m_modifiers;
    CPending m_compounds;
    CPending m_phrases;
    CPending m_letters;
    bool m_seenFirstRecord;

    // The letter word that a digit run right after it may still join.
    CToken m_letter;
    bool m_letterPresent = false;
    // The touching words of the compound being cut: the whole stretch (the first word's kind),
    // how many words, whether one is kanji or katakana, and, until one is, the words themselves,
    // which are counted one by one when none is.
    CToken m_compound;
    std::size_t m_compoundWords = 0;
    bool m_compoundHolds = false;
    std::vector<CToken> m_compoundParts;

    std::vector<CKeyword> m_records;
    CCounter m_counter;
    std::unique_ptr<CCountingThread> m_countingThread;
};

void CPipeline::KeepFirst(CRecord& r, std::size_t length)
{
    if (r.ownedText)
        m_pool[r.ownedText].resize(length);
    else
        r.length = static_cast<std::uint32_t>(length);
}

void CPipeline::DropFirst(CRecord& r)
{
    if (r.ownedText) {
        m_pool[r.ownedText].erase(0, 1);
    } else {
        ++r.data;
        --r.length;
    }
}

// The later record absorbs the earlier one: first's text goes in front, second takes the kind
// and first's occurrence (where the joined text begins); first is then discarded. Texts that
// touch in the source stay a view. Otherwise the joined text lives in first's pool slot, so a
// record that absorbs one neighbour after another grows in amortised constant time per unit.
void CPipeline::MergeIntoSecond(const CRecord& first, CRecord& second, CharClass kind)
{
    if (!first.ownedText && !second.ownedText && first.data + first.length == second.data) {
        second.data = first.data;
        second.length += first.length;
    } else {
        const std::uint32_t slot = first.ownedText
                                       ? first.ownedText
                                       : m_pool.Take(std::u16string_view(first.data, first.length));
        m_pool[slot] += Text(second);
        if (second.ownedText) m_pool.Release(second.ownedText);
        second.ownedText = slot;
    }
    second.kind = kind;
    second.occurrence = first.occurrence;
}

void CPipeline::Run(std::u16string* segmented, bool countOnThread)
{
    const std::size_t n = m_end - m_begin;
    if (n == 0) return;
    const char16_t* s = m_source.data();
    if (segmented) ReserveLarge(*segmented, segmented->size() + n + n / 2);
    if (m_stopAfter < 0) {
        m_counter.Reserve(n, m_kept);
        if (countOnThread) {
            try {
                m_countingThread = std::make_unique<CCountingThread>(m_counter, n);
            } catch (const std::system_error&) {
                // No thread to be had: the counting runs here.
            }
        }
    }

    // A line feed counts only where it begins a run; the marker falls to 0 for good there. A
    // part after the first begins with such a line feed; its lines count from there.
    std::int32_t line = s[m_begin] == kLineFeed ? 1 : 0;
    std::int32_t marker = s[m_begin] == kLineFeed ? 0 : 1;
    std::size_t start = m_begin;
    std::int32_t flag = 0;
    CharClass cls = ClassifyChar(s[m_begin]);
    // The progress is told at run ends, a million units apart: a test per run, not per unit.
    constexpr std::size_t kProgressUnits = std::size_t{1} << 20;
    std::size_t told = m_begin;
    for (std::size_t j = m_begin + 1; j < m_end; ++j) {
        const CharClass c = ClassifyChar(s[j]);
        if (c == cls) continue;
        if (m_progress != nullptr && j - told >= kProgressUnits) [[unlikely]] {
            m_progress->fetch_add(j - told, std::memory_order_relaxed);
            told = j;
        }
        EndRun(start, j, cls, line, flag, segmented);
        if (s[j] == kLineFeed) {
            ++line;
            marker = 0;
        }
        flag = marker;
        start = j;
        cls = c;
    }
    EndRun(start, m_end, cls, line, flag, segmented);
    m_lines = line;
    if (m_progress != nullptr) m_progress->fetch_add(m_end - told, std::memory_order_relaxed);

    // The end of the text: each stage passes on its pending record, in stream order.
    if (m_segmented.present) AfterSegmentation(m_segmented.record);
    if (m_modifiers.present) AfterModifiers(m_modifiers.record);
    if (m_compounds.present) AfterCompounds(m_compounds.record);
    if (m_phrases.present) AfterPhrases(m_phrases.record);
    if (m_letters.present) AfterLetters(m_letters.record);
    if (m_tokens != TokenUnit::Keyword) EndTokens();
    if (m_countingThread) {
        m_countingThread->Finish();
        m_countingThread.reset();
    } else {
        m_counter.Finish();
    }
    m_counter.ReleaseIndex();
}

void CPipeline::EndRun(std::size_t start, std::size_t end, CharClass cls, std::int32_t line,
                       std::int32_t flag, std::u16string* segmented)
{
    if (cls == CharClass::Space) return;
    const char16_t* s = m_source.data();
    if (m_tokens != TokenUnit::Keyword) {
        // The segmented text is the keywords' one, the honorific prefix in both segments.
        if (segmented) {
            if (cls == CharClass::Kanji && start >= 1 && s[start - 1] == kHonorificPrefix)
                *segmented += kHonorificPrefix;
            segmented->append(s + start, end - start);
            *segmented += kSeparator;
        }
        CutWords(start, end, cls, line, flag);
        return;
    }
    CRecord record;
    record.kind = cls;
    record.occurrence = {line, flag, static_cast<std::int32_t>(start)};
    record.data = s + start;
    record.length = static_cast<std::uint32_t>(end - start);
    if (cls == CharClass::Break) {
        record.data = kLineFeedText;
        record.length = 1;
    } else if (cls == CharClass::Kanji && start >= 1 && s[start - 1] == kHonorificPrefix) {
        // The honorific prefix お moves from the hiragana run before (the last record made) to
        // this kanji run; the segmented text keeps it in both segments.
        --m_segmented.record.length;
        --record.data;
        ++record.length;
        record.occurrence.position = static_cast<std::int32_t>(start - 1);
        if (segmented) *segmented += kHonorificPrefix;
    }
    if (segmented) {
        segmented->append(s + start, end - start);
        *segmented += kSeparator;
    }

    if (m_segmented.present) AfterSegmentation(m_segmented.record);
    m_segmented.record = record;
    m_segmented.present = true;
}

void CPipeline::Collect(const CRecord& record)
{
    ++m_recordCount;
    if (m_keepRecords) {
        CKeyword keyword(std::u16string(Text(record)), record.kind, 1);
        keyword.GetOccurrences().push_back(record.occurrence);
        m_records.push_back(std::move(keyword));
    }
    Discard(record);
}

void CPipeline::Discard(const CRecord& record)
{
    if (record.ownedText) m_pool.Release(record.ownedText);
}

// A hiragana modifier joins the kanji word after it, into a kanji record.
void CPipeline::JoinModifiers(const CRecord& next)
{
    CPending& first = m_modifiers;
    CRecord second = next;
    if (first.present && second.kind == CharClass::Kanji && EndsInModifier(Text(first.record)))
        MergeIntoSecond(first.record, second, CharClass::Kanji);
    else if (first.present)
        AfterModifiers(first.record);
    first.record = second;
    first.present = true;
}

// Letters or katakana before kanji, kanji before katakana, and okurigana and particles after
// katakana and kanji join into compounds. A compound starts no join, so each join takes two.
void CPipeline::JoinCompounds(const CRecord& next)
{
    CPending& first = m_compounds;
    CRecord second = next;
    if (first.present) {
        const CharClass kind = first.record.kind;
        const auto text = Text(second);
        const char16_t head = text.empty() ? u'\0' : text[0];
        bool join = false;
        if (kind == CharClass::HalfWidthLetter || kind == CharClass::FullWidthLetter)
            join = second.kind == CharClass::Kanji;
        else if (kind == CharClass::Katakana)
            join =
                second.kind == CharClass::Kanji || (!text.empty() && IsKatakanaContinuation(head));
        else if (kind == CharClass::Kanji)
            join =
                second.kind == CharClass::Katakana || (!text.empty() && IsKanjiContinuation(head));
        if (join)
            MergeIntoSecond(first.record, second, CharClass::Compound);
        else
            AfterCompounds(first.record);
    }
    first.record = second;
    first.present = true;
}

// Compounds join the words after them into phrases, unless they end in が, は, て or で. A
// join through a continuation character ends the phrase: the joined record is passed on
// untested, and the next pair starts after it.
void CPipeline::JoinPhrases(const CRecord& next)
{
    CPending& first = m_phrases;
    CRecord second = next;
    if (first.present && first.record.kind == CharClass::Compound &&
        !EndsInPhraseEnding(Text(first.record))) {
        const auto text = Text(second);
        if (second.kind == CharClass::Katakana || second.kind == CharClass::Kanji) {
            MergeIntoSecond(first.record, second, CharClass::Compound);
            first.record = second;
            return;
        }
        if (!text.empty() && IsPhraseContinuation(text[0])) {
            MergeIntoSecond(first.record, second, CharClass::Compound);
            first.present = false;
            AfterPhrases(second);
            return;
        }
        if (second.kind == CharClass::Compound) {
            MergeIntoSecond(first.record, second, CharClass::Compound);
            first.record = second;
            return;
        }
    }
    if (first.present) AfterPhrases(first.record);
    first.record = second;
    first.present = true;
}

// Drops one leading particle of hiragana and compound records; the first record of the list
// is never examined.
void CPipeline::StripLeadingParticles(CRecord record)
{
    if (!m_seenFirstRecord) {
        m_seenFirstRecord = true;
    } else if ((record.kind == CharClass::Hiragana || record.kind == CharClass::Compound) &&
               StartsWithLeadingParticle(Text(record))) {
        DropFirst(record);
        ++record.occurrence.position;
    }
    AfterStrip(record);
}

// Cuts trailing particles of hiragana and compound records. The cuts of one record depend on
// its text alone, so one walk does what a walk over the hiragana and then one over the
// compounds would.
void CPipeline::TrimTrailingParticles(CRecord record)
{
    if (record.kind == CharClass::Hiragana || record.kind == CharClass::Compound) {
        auto text = Text(record);
        while (japanese_rules::CutTrailingParticle(text)) {
        }
        KeepFirst(record, text.size());
    }
    AfterTrim(record);
}

// Letters gather the letters and digits of the same width that follow them.
void CPipeline::JoinLettersAndDigits(const CRecord& next)
{
    CPending& first = m_letters;
    CRecord second = next;
    if (first.present) {
        const CharClass kind = first.record.kind;
        if (kind == CharClass::HalfWidthLetter &&
            (second.kind == CharClass::HalfWidthDigit || second.kind == CharClass::HalfWidthLetter))
            MergeIntoSecond(first.record, second, CharClass::HalfWidthLetter);
        else if (kind == CharClass::FullWidthLetter && (second.kind == CharClass::FullWidthDigit ||
                                                        second.kind == CharClass::FullWidthLetter))
            MergeIntoSecond(first.record, second, CharClass::FullWidthLetter);
        else
            AfterLetters(first.record);
    }
    first.record = second;
    first.present = true;
}

// Keeps records of two or more units that are not Other, digits or hiragana, and folds equal
// texts into the first of them.
void CPipeline::Count(const CRecord& record)
{
    const auto text = Text(record);
    const bool selected = record.kind != CharClass::Other &&
                          record.kind != CharClass::HalfWidthDigit &&
                          record.kind != CharClass::FullWidthDigit &&
                          record.kind != CharClass::Hiragana && text.size() >= 2;
    if (selected) {
        // A pooled text changes once the record is discarded.
        const bool transient = record.ownedText != 0;
        if (m_countingThread)
            m_countingThread->Add(text, transient, record.kind, record.occurrence);
        else
            m_counter.Add(text, transient, record.kind, record.occurrence);
    }
    Discard(record);
}

// The units cut from both ends of a half-width letter run before it is a word.
bool IsLetterRunEdge(char16_t unit) noexcept
{
    return unit == u'-' || unit == u'\'' || unit == u'^' || unit == u'_' || unit == u'`';
}

constexpr char16_t kMiddleDot = u'\u30FB';       // ・, cut from both ends of a katakana run
constexpr char16_t kProlongedSound = u'\u30FC';  // ー

// Cuts the words of one run: kanji, katakana, letter and digit runs are words (letter runs
// without "-", "'", "^", "_", "`" at their ends, katakana runs without "・" at theirs); a
// letter word takes the digit run of its width that begins where it ends. Every other run only
// separates words.
void CPipeline::CutWords(std::size_t start, std::size_t end, CharClass cls, std::int32_t line,
                         std::int32_t flag)
{
    const char16_t* s = m_source.data();
    const bool halfDigit = cls == CharClass::HalfWidthDigit;
    const bool fullDigit = cls == CharClass::FullWidthDigit;
    if (m_letterPresent) {
        m_letterPresent = false;
        const bool sameWidth = m_letter.kind == CharClass::HalfWidthLetter ? halfDigit : fullDigit;
        if (sameWidth && m_letter.end == start) {
            CToken joined = m_letter;
            joined.end = static_cast<std::uint32_t>(end);
            AddWord(joined);
            return;
        }
        AddWord(m_letter);
    }
    switch (cls) {
        case CharClass::HalfWidthLetter:
            while (start < end && IsLetterRunEdge(s[start])) ++start;
            while (end > start && IsLetterRunEdge(s[end - 1])) --end;
            if (start == end) return;
            [[fallthrough]];
        case CharClass::FullWidthLetter:
            m_letter = {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end), cls,
                        line, flag};
            m_letterPresent = true;
            return;
        case CharClass::Katakana: {
            while (start < end && s[start] == kMiddleDot) ++start;
            while (end > start && s[end - 1] == kMiddleDot) --end;
            bool sound = false;  // a unit other than ー and ・
            for (std::size_t j = start; j < end && !sound; ++j)
                sound = s[j] != kProlongedSound && s[j] != kMiddleDot;
            if (!sound) return;
            break;
        }
        case CharClass::Kanji:
        case CharClass::HalfWidthDigit:
        case CharClass::FullWidthDigit:
            break;
        default:
            return;
    }
    AddWord({static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end), cls, line, flag});
}

// Counts a word, or with compounds adds it to the touching words before it.
void CPipeline::AddWord(const CToken& word)
{
    if (m_tokens == TokenUnit::Word) {
        CountToken(word);
        return;
    }
    if (m_compoundWords > 0 && m_compound.end != word.start) EndCompound();
    if (m_compoundWords == 0) {
        m_compound = word;
        m_compoundHolds = false;
    }
    m_compound.end = word.end;
    ++m_compoundWords;
    if (word.kind == CharClass::Kanji || word.kind == CharClass::Katakana) m_compoundHolds = true;
    if (!m_compoundHolds) m_compoundParts.push_back(word);
}

// Counts the touching words gathered: as one compound when one of them is kanji or katakana (of
// the word's kind when it is alone), else each word alone.
void CPipeline::EndCompound()
{
    if (m_compoundWords == 0) return;
    if (m_compoundHolds) {
        CToken compound = m_compound;
        if (m_compoundWords > 1) compound.kind = CharClass::Compound;
        CountToken(compound);
    } else {
        for (const CToken& word : m_compoundParts) CountToken(word);
    }
    m_compoundWords = 0;
    m_compoundParts.clear();
}

// The end of the part: the pending letter word and compound are counted.
void CPipeline::EndTokens()
{
    if (m_letterPresent) {
        m_letterPresent = false;
        AddWord(m_letter);
    }
    EndCompound();
}

// A token is always one stretch of the source, so its text stays in place.
void CPipeline::CountToken(const CToken& token)
{
    const std::u16string_view text(m_source.data() + token.start, token.end - token.start);
    const COccurrence occurrence{token.line, token.flag, static_cast<std::int32_t>(token.start)};
    if (m_countingThread)
        m_countingThread->Add(text, false, token.kind, occurrence);
    else
        m_counter.Add(text, false, token.kind, occurrence);
}

}  // namespace

CKeywordAnalyzer::CKeywordAnalyzer() = default;
CKeywordAnalyzer::~CKeywordAnalyzer() = default;
CKeywordAnalyzer::CKeywordAnalyzer(CKeywordAnalyzer&&) noexcept = default;
CKeywordAnalyzer& CKeywordAnalyzer::operator=(CKeywordAnalyzer&&) noexcept = default;

void CKeywordAnalyzer::SetThreadThreshold(std::size_t units) noexcept
{
    m_threadThreshold = units;
}

// Where the text can be cut into two parts that the passes treat as one stream: a line feed
// that begins a run, as no pass joins a record to a line break. The first such place from the
// middle on, else the last one before it; 0 for none.
std::size_t CKeywordAnalyzer::SplitPoint(std::u16string_view text) noexcept
{
    auto splits = [text](std::size_t j) {
        return text[j] == kLineFeed && ClassifyChar(text[j - 1]) != CharClass::Break;
    };
    const std::size_t middle = text.size() / 2;
    if (middle == 0) return 0;
    for (std::size_t j = middle; j < text.size(); ++j)
        if (splits(j)) return j;
    for (std::size_t j = middle - 1; j > 0; --j)
        if (splits(j)) return j;
    return 0;
}

void CKeywordAnalyzer::SetThreads(unsigned threads, std::size_t partUnits) noexcept
{
    m_threads = std::max(threads, 1u);
    m_partUnits = std::max<std::size_t>(partUnits, 1);
}

std::vector<std::size_t> CKeywordAnalyzer::CutPoints(std::u16string_view text, std::size_t parts)
{
    std::vector<std::size_t> cuts;
    if (parts < 2 || text.size() < 2) return cuts;
    if (parts == 2) {
        // Two parts as they always were: the cut nearest the middle, on either side.
        const std::size_t split = SplitPoint(text);
        if (split != 0) cuts.push_back(split);
        return cuts;
    }
    auto splits = [text](std::size_t j) {
        return text[j] == kLineFeed && ClassifyChar(text[j - 1]) != CharClass::Break;
    };
    std::size_t j = 1;
    for (std::size_t k = 1; k < parts; ++k) {
        j = std::max(j, text.size() / parts * k);
        while (j < text.size() && !splits(j)) ++j;
        if (j >= text.size()) break;
        cuts.push_back(j);
        ++j;
    }
    return cuts;
}

void CKeywordAnalyzer::SetMakeSegmentedText(bool make) noexcept
{
    m_makeSegmentedText = make;
}

void CKeywordAnalyzer::SetCountsOnly(bool only) noexcept
{
    m_countsOnly = only;
}

int CKeywordAnalyzer::Reset()
{
    segmentedText.clear();
    sourceText.clear();
    keywords.clear();
    m_keywordCounts.clear();
    m_keywordCountTexts.clear();
    m_keywordPositions.reset();
    m_keywordMemory.clear();
    return 1;
}

int CKeywordAnalyzer::SetText(std::u16string_view text)
{
    sourceText.assign(text);
    segmentedText.assign(text);
    return 1;
}

void CKeywordAnalyzer::AdoptSourceText(std::u16string&& text) noexcept
{
    sourceText = std::move(text);
}

int CKeywordAnalyzer::Analyze()
{
    // The list is emptied even for an empty text, so that a second Analyze without Reset
    // never runs the passes over the counted keywords of the first.
    keywords.clear();
    m_keywordMemory.clear();
    m_keywordCounts.clear();
    m_keywordCountTexts.clear();
    m_keywordPositions.reset();
    segmentedText.clear();
    const std::size_t n = sourceText.size();
    const bool parallel =
        n >= m_threadThreshold && m_threads > 1 && std::thread::hardware_concurrency() > 1;
    std::u16string* segmented = m_makeSegmentedText ? &segmentedText : nullptr;
    const std::vector<std::size_t> cuts =
        parallel ? CutPoints(sourceText, std::clamp<std::size_t>(n / m_partUnits, 2, m_threads))
                 : std::vector<std::size_t>();
    const bool keepPositions = m_countsOnly && m_keepPositions;
    const KeptPlaces kept = !m_countsOnly   ? KeptPlaces::Occurrences
                            : keepPositions ? KeptPlaces::Positions
                                            : KeptPlaces::None;
    auto takeResult = [this, parallel, keepPositions](CPipeline& pipeline) {
        if (keepPositions) {
            m_keywordPositions = std::make_unique<CKeywordPositionLists>();
            pipeline.TakePositions(m_keywordCountTexts, m_keywordCounts, *m_keywordPositions,
                                   parallel, m_keepStream);
        } else if (m_countsOnly)
            pipeline.TakeCounts(m_keywordCountTexts, m_keywordCounts, parallel, m_orderCounts);
        else
            keywords = pipeline.TakeKeywords(m_keywordMemory, parallel);
    };
    if (cuts.empty()) {
        // One stream; on two threads its counting runs beside the passes.
        CPipeline pipeline(sourceText, std::nullopt);
        pipeline.SetKept(kept);
        pipeline.SetTokens(m_tokens);
        pipeline.SetProgress(m_progress);
        pipeline.SetListThreads(m_threads);
        pipeline.Run(segmented, parallel);
        takeResult(pipeline);
        return 1;
    }
    // Parts of the text, each analysed on a thread of its own; the first then takes in the
    // counts of the others, in text order.
    const std::size_t partCount = cuts.size() + 1;
    std::vector<std::unique_ptr<CPipeline>> parts;
    parts.reserve(partCount);
    for (std::size_t p = 0; p < partCount; ++p) {
        const std::size_t begin = p == 0 ? 0 : cuts[p - 1];
        const std::size_t end = p + 1 < partCount ? cuts[p] : n;
        parts.push_back(std::make_unique<CPipeline>(sourceText, begin, end, std::nullopt));
        parts.back()->SetKept(kept);
        parts.back()->SetOneOfSeveral();
        parts.back()->SetListThreads(m_threads);
        parts.back()->SetTokens(m_tokens);
        parts.back()->SetProgress(m_progress);
    }
    // Room for the whole segmented text, so that the later parts' are appended in place.
    if (segmented) ReserveLarge(*segmented, n + n / 2);
    std::vector<std::u16string> laterSegmented(partCount - 1);
    RunInParts(partCount, [&](std::size_t p) {
        parts[p]->Run(!segmented ? nullptr : p == 0 ? segmented : &laterSegmented[p - 1]);
        parts[p]->SortIntoShards(CCounter::ShardsFor(static_cast<unsigned>(partCount)));
    });
    std::vector<std::int32_t> linesBefore(partCount - 1);
    std::int32_t lines = parts.front()->Lines();
    for (std::size_t p = 1; p < partCount; ++p) {
        if (segmented) {
            segmentedText += laterSegmented[p - 1];
            laterSegmented[p - 1] = std::u16string();
        }
        linesBefore[p - 1] = lines;
        lines += parts[p]->Lines();
    }
    parts.front()->Append(std::span(parts).subspan(1), linesBefore,
                          static_cast<unsigned>(partCount));
    takeResult(*parts.front());
    return 1;
}

bool WriteSegmentedText(const std::u16string& source, std::size_t partUnits,
                        const std::function<bool(std::u16string_view)>& write)
{
    const std::size_t n = source.size();
    std::u16string segmented;
    for (std::size_t begin = 0; begin < n;) {
        // The parts meet where the analysis's own two parts may meet (SplitPoint): at a line
        // feed that begins its run, which no pass joins to the run before.
        std::size_t end = std::min(n, begin + std::max<std::size_t>(partUnits, 1));
        while (end < n &&
               !(source[end] == kLineFeed && ClassifyChar(source[end - 1]) != CharClass::Break))
            ++end;
        CPipeline pipeline(source, begin, end, Phase::Segmentation, false);
        segmented.clear();
        pipeline.Run(&segmented);
        if (!write(segmented)) return false;
        begin = end;
    }
    return true;
}

CAnalysis AnalyzeText(std::u16string text, const CAnalysisOptions& options)
{
    CAnalysis analysis;
    analysis.m_options = options;
    CKeywordAnalyzer& analyzer = *analysis.m_analyzer;
    analyzer.SetThreadThreshold(options.threadThreshold);
    analyzer.SetThreads(options.threads, options.partUnits);
    analyzer.SetMakeSegmentedText(options.makeSegmentedText);
    analyzer.SetCountsOnly(!options.keepOccurrences);
    analyzer.SetOrderCounts(options.orderCounts);
    analyzer.SetKeepPositions(!options.keepOccurrences && options.keepPositions);
    analyzer.SetKeepStream(options.keepStream);
    analyzer.SetProgress(options.progress);
    analyzer.SetTokens(options.tokens);
    analyzer.AdoptSourceText(std::move(text));
    analyzer.Analyze();
    if (options.keepOccurrences) {
        analysis.m_counts.reserve(analyzer.GetKeywords().size());
        for (const CKeyword& keyword : analyzer.GetKeywords())
            analysis.m_counts.push_back(
                {keyword.GetText(), keyword.GetKind(), keyword.GetFrequency()});
    }
    return analysis;
}

std::vector<CKeyword> CKeywordAnalyzer::RecordsAfter(Phase last) const
{
    CPipeline pipeline(sourceText, last);
    pipeline.Run(nullptr);
    return pipeline.TakeRecords();
}

std::size_t CKeywordAnalyzer::CountRecordsAfter(Phase last) const
{
    CPipeline pipeline(sourceText, last, false);
    pipeline.Run(nullptr);
    return pipeline.RecordCount();
}

std::span<const std::uint64_t> CKeywordAnalyzer::TokenStream(std::size_t part) const noexcept
{
    if (!m_keywordPositions || part >= m_keywordPositions->stream.size()) return {};
    return m_keywordPositions->stream[part];
}

CKeywordPositions CKeywordAnalyzer::KeywordPositions(std::size_t index) const noexcept
{
    return m_keywordPositions ? m_keywordPositions->Of(index) : CKeywordPositions();
}

bool CKeywordAnalyzer::CutTrailingParticle(std::u16string_view& text) noexcept
{
    return japanese_rules::CutTrailingParticle(text);
}

}  // namespace veldane
