// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <memory_resource>
#include <mutex>
#include <span>
#include <string_view>
#include <thread>
#include <vector>

#include "base/large_buffer.h"
#include "base/open_table.h"
#include "engine/keyword.h"

namespace veldane {

// Copies of texts that stay in place until the store goes: appended into blocks that grow
// from a page to a huge page's size, of small pages each taken as it is written (a text's
// parts each have a store, most of them holding little).
class CTextStore {
public:
    // Sets the size of the first block, at most a huge page, for the texts expected.
    void SetFirstBlock(std::size_t units) noexcept
    {
        m_firstBlockUnits = std::clamp(units, m_firstBlockUnits, kLargestBlockUnits);
    }
    const char16_t* Keep(std::u16string_view text)
    {
        if (m_blocks.empty() || m_blocks.back().capacity() - m_blocks.back().size() < text.size()) {
            const std::size_t last = m_blocks.empty() ? 0 : m_blocks.back().capacity();
            CFillingVector<char16_t> block;
            block.reserve(
                std::max({m_firstBlockUnits, std::min(last * 2, kLargestBlockUnits), text.size()}));
            m_blocks.push_back(std::move(block));
        }
        CFillingVector<char16_t>& block = m_blocks.back();
        const std::size_t at = block.size();
        block.insert(block.end(), text.begin(), text.end());
        return block.data() + at;
    }

private:
    std::size_t m_firstBlockUnits = 2048;
    static constexpr std::size_t kLargestBlockUnits = kHugePage / sizeof(char16_t);
    std::vector<CFillingVector<char16_t>> m_blocks;
};

// A distinct keyword while counting. Its text lies in the source, or in the counter's key store
// when the record's text was not one stretch of the source.
struct CEntry {
    const char16_t* text;
    std::uint32_t length;
    CharClass kind;
    std::int32_t frequency;

    std::u16string_view Text() const noexcept { return {text, length}; }
};

// An occurrence of a selected record and the entry it counts toward, in text order, in 12
// bytes: the flag (0 or 1) shares a word with the line, which is below 2^31 like every
// position.
struct CCounted {
    std::uint32_t entry;
    std::uint32_t lineAndFlag;
    std::int32_t position;

    CCounted(std::uint32_t e, const COccurrence& o) noexcept
        : entry(e),
          lineAndFlag(static_cast<std::uint32_t>(o.line) | static_cast<std::uint32_t>(o.flag)
                                                               << 31),
          position(o.position)
    {
    }
    COccurrence Occurrence() const noexcept
    {
        return {static_cast<std::int32_t>(lineAndFlag & 0x7FFFFFFF),
                static_cast<std::int32_t>(lineAndFlag >> 31), position};
    }
};

// A slot of the keyword index: an entry's number and the low half of its text's hash, which
// spares most comparisons of texts that only share a slot.
struct CKeywordSlot {
    static constexpr std::uint32_t kNone = 0xFFFFFFFF;

    std::uint32_t entry = kNone;  // kNone: an empty slot
    std::uint32_t hash = 0;
};

// The keyword index maps a keyword text to its entry: the keys are the entries' own texts, the
// slots 8 bytes each, at most half of them used so that probes stay short. The low 32 bits of
// the hash pick the slot, so tables up to 2^32 slots spread well.
struct CKeywordIndexTraits {
    using Slot = CKeywordSlot;
    using Allocator = CHugePageAllocator<CKeywordSlot>;
    using Probe = CLinearProbe;
    static constexpr std::size_t kMinSlots = 1024;
    static constexpr std::size_t kLoadNumerator = 1;
    static constexpr std::size_t kLoadDenominator = 2;

    static bool IsEmpty(const CKeywordSlot& slot) noexcept
    {
        return slot.entry == CKeywordSlot::kNone;
    }
    static std::uint64_t HashOf(const CKeywordSlot& slot) noexcept { return slot.hash; }
};
using CKeywordIndex = COpenTable<CKeywordIndexTraits>;

// The memory of an analysis's keywords: their texts and occurrence lists.
using CKeywordMemory = std::vector<std::unique_ptr<CBlockResource>>;

// What the counter keeps of each counted record besides the frequency it adds to.
enum class KeptPlaces {
    None,         // nothing: the keywords' counts only
    Occurrences,  // its occurrence, for keyword records with occurrence lists
    Positions,    // its position alone, for the counts with each keyword's positions
};

// Each keyword's positions of an analysis that keeps them without records, for each part of
// the text that a counter counted: the positions of the part, those of each keyword one after
// another in text order, the keywords in list order; and where each keyword's begin (one more
// than keywords, or none for a part without a counter).
struct CKeywordPositionLists {
    std::array<CFillingVector<std::int32_t>, 2> positions;
    std::array<CLargeVector<std::uint32_t>, 2> starts;
    // Instead of positions and starts, when the stream was asked for: each part's counted
    // records in text order, each as its keyword's place in the list (the high 32 bits) and its
    // position (the low 32 bits).
    std::array<CLargeVector<std::uint64_t>, 2> stream;

    // The positions of the keyword at `place`.
    CKeywordPositions Of(std::size_t place) const noexcept;
};

// Counts the selected records of an analysis, in text order, into its distinct keywords.
class CCounter {
public:
    // Makes room for the records of a text of `units` code units, keeping of each what `kept`
    // says: without occurrences the keywords get their frequencies but no occurrence lists.
    void Reserve(std::size_t units, KeptPlaces kept);
    // With false (before Reserve), the entries keep no keys for the keyword order: those of
    // the counters of a text's parts, which the first part's counter makes for all entries
    // once it took the others in (Append). True from the start.
    void SetOrderKeys(bool keep) noexcept { m_orderKeys = keep; }
    // The most threads that the lists (TakeCounts, TakePositions) are ordered and made on when
    // they are made in parallel: one per 32,768 keywords, two at least. Two from the start.
    void SetListThreads(unsigned threads) noexcept { m_listThreads = threads; }
    // Counts one record. A transient text is copied when it becomes a key; any other text must
    // stay in place until TakeKeywords has run.
    void Add(std::u16string_view text, bool transient, CharClass kind,
             const COccurrence& occurrence);
    // Counts the records that Add has not counted yet.
    void Finish();
    // Lets the index of the texts go once the last record is counted (after Finish): Append
    // and the lists need only the entries. No record may be added after.
    void ReleaseIndex() noexcept { m_index = CKeywordIndex(); }
    // Takes in the counts of `laters`, made over the parts of the text after this one's, in
    // text order; lines[p] line feeds were counted before laters[p]. The entries are merged on
    // up to `threads` threads, each taking the texts of one shard of the hash from every part
    // in text order, and come out numbered as if each part's had been taken in one after
    // another: this counter's first, then each part's new texts in its own order. The
    // counters must live until TakeKeywords or TakeCounts has run; TakePositions takes their
    // positions over. Once only: the counter must have taken in no part before.
    void Append(std::span<CCounter* const> laters, std::span<const std::int32_t> lines,
                unsigned threads);
    // The shards of the hash that Append on `threads` threads merges: four per thread (at most
    // 64), which the threads take one after another, so that a thread that waits for a
    // processor holds up a small share.
    static std::size_t ShardsFor(unsigned threads) noexcept
    {
        return std::clamp<std::size_t>(std::size_t{4} * threads, 1, kMostShards);
    }
    // Sorts the entries by the shard of their text's hash among `shardCount` shards (at most
    // 64) ahead of Append, which then finds them sorted if shardCount is its ShardsFor: on a
    // part's own thread once its part is counted, while the other parts are still counted.
    void SortIntoShards(std::size_t shardCount);

    // The keywords by bucket of their hash, in text order within a bucket, their texts and
    // occurrence lists drawn from blocks that `memory` receives. With parallel, two threads
    // make the list.
    std::vector<CKeyword> TakeKeywords(CKeywordMemory& memory, bool parallel);
    // The keywords' texts, kinds and frequencies only, in the same order, or with `ordered`
    // false in the order of first counting; the texts one after another in `texts`, which the
    // counts view.
    void TakeCounts(std::u16string& texts, std::vector<CKeywordCount>& counts, bool parallel,
                    bool ordered = true) const;
    // The counts of TakeCounts, ordered, and each keyword's positions in text order, taken
    // over into `lists` (of a counter that kept positions in the first, and of those appended
    // in the second). With parallel, two threads sort them. With `stream`, lists get the
    // counted records in text order instead (CKeywordPositionLists::stream).
    void TakePositions(std::u16string& texts, std::vector<CKeywordCount>& counts,
                       CKeywordPositionLists& lists, bool parallel, bool stream = false);

private:
    void CountNow(std::u16string_view text, bool transient, CharClass kind, std::uint64_t hash,
                  const COccurrence& occurrence);
    void CountFirstWaiting();
    // The entries in the order of the keyword list; with parallel, sorted by ListThreads.
    CLargeVector<std::uint32_t> Order(bool parallel) const;
    // The threads that the lists are ordered and made on: 1 without parallel.
    std::size_t ListThreads(bool parallel) const noexcept;
    // The counts of the entries in `order`, their texts one after another in `texts`.
    void FillCounts(const CLargeVector<std::uint32_t>& order, std::u16string& texts,
                    std::vector<CKeywordCount>& counts, bool parallel) const;

    // Selected records whose table slot is being loaded. Each is counted kWaitingCount records
    // later, in text order, so the lookups do not wait for memory one after another.
    struct CWaiting {
        const char16_t* text;
        std::uint32_t length;
        CharClass kind;
        std::uint64_t hash;
        COccurrence occurrence;
    };
    static constexpr std::size_t kWaitingCount = 16;
    std::array<CWaiting, kWaitingCount> m_waiting;
    std::size_t m_waitingFirst = 0;
    std::size_t m_waitingSize = 0;

    // Small pages: the many counters of the parts of a text each hold some of its keywords,
    // and whole huge pages for each would take more than the entries.
    CFillingVector<CEntry> m_entries;
    // Of each entry: its keyword hash, and its first four units (0 past the end) as a number
    // that orders like the texts. Made while the text is at hand, for the ordering at the end.
    CLargeVector<std::uint32_t> m_keywordHashes;
    CLargeVector<std::uint64_t> m_prefixes;
    CLargeVector<CCounted> m_counted;
    // With positions kept, of each counted record: its entry's number in the high 32 bits and
    // its position in the low 32 bits, in text order.
    CLargeVector<std::uint64_t> m_placed;
    KeptPlaces m_kept = KeptPlaces::Occurrences;
    bool m_orderKeys = true;  // m_keywordHashes and m_prefixes are kept
    unsigned m_listThreads = 2;
    // A counter of a later part, appended: its entries' numbers here, and the lines before it.
    struct CLaterPart {
        CCounter* counter = nullptr;
        std::vector<std::uint32_t> entries;
        std::int32_t lines = 0;
    };
    std::vector<CLaterPart> m_laters;  // in text order
    // Of SortIntoShards: each shard's entries (their numbers and the low halves of their
    // text's hash) in entry order, and the shard of each entry.
    struct CShardItem {
        std::uint32_t entry;
        std::uint32_t hash;
    };
    static constexpr std::size_t kMostShards = 64;
    std::vector<std::vector<CShardItem>> m_shards;
    std::vector<std::uint8_t> m_shardOf;
    CTextStore m_keyStore;
    CKeywordIndex m_index;
};

// Runs a counter on a thread of its own: the records go over in batches, in order, while the
// passes make the next ones.
class CCountingThread {
public:
    // Batches are sized for a text of `units` code units.
    CCountingThread(CCounter& counter, std::size_t units);
    // Stops the thread; the records not yet counted are dropped.
    ~CCountingThread();
    CCountingThread(const CCountingThread&) = delete;
    CCountingThread& operator=(const CCountingThread&) = delete;

    // As CCounter::Add; a transient text is copied into the batch.
    void Add(std::u16string_view text, bool transient, CharClass kind,
             const COccurrence& occurrence);
    // Hands over the last records, waits until all are counted and rethrows the thread's
    // failure, if any.
    void Finish();

private:
    struct CItem {
        const char16_t* text;  // null: the text is in the batch's texts at `offset`
        std::uint32_t length;
        std::uint32_t offset;
        CharClass kind;
        COccurrence occurrence;
    };
    struct CBatch {
        CItem* items = nullptr;  // room for m_batchItems in m_itemStore
        std::size_t size = 0;
        std::u16string texts;
    };
    static constexpr std::size_t kBatchCount = 4;

    void Submit();
    void CountBatches();
    void Stop() noexcept;

    CCounter& m_counter;
    std::size_t m_batchItems;
    CLargeVector<CItem> m_itemStore;
    std::array<CBatch, kBatchCount> m_batches;
    CBatch* m_current = nullptr;  // the batch being filled
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<CBatch*> m_full;  // in order, oldest first
    std::vector<CBatch*> m_empty;
    bool m_done = false;
    std::exception_ptr m_failure;
    std::thread m_thread;
};

}  // namespace veldane
