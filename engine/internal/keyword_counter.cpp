// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/internal/keyword_counter.h"

#include <algorithm>
#include <atomic>
#include <numeric>
#include <span>

#include "base/background_task.h"
#include "base/text_hash.h"
#include "engine/keyword_order.h"

namespace veldane {

namespace {

// The test of a keyword index slot for the entry whose text is `text`, of TextHash `hash`.
template <typename Entries>
auto HoldsText(const Entries& entries, std::u16string_view text, std::uint64_t hash) noexcept
{
    return [&entries, text, hash](const CKeywordSlot& slot) noexcept {
        return slot.hash == static_cast<std::uint32_t>(hash) && entries[slot.entry].Text() == text;
    };
}

// Runs work(i) for each i from 0 to count - 1 on up to `threads` threads, each taking the
// next i as it is done with one: a thread that the system lets wait holds up only its i.
template <typename Work>
void OnThreads(std::size_t count, std::size_t threads, const Work& work)
{
    std::atomic<std::size_t> next{0};
    RunInParts(std::clamp<std::size_t>(threads, 1, count), [&](std::size_t) {
        for (std::size_t i = next++; i < count; i = next++) work(i);
    });
}

// The most keywords that a counter's index makes room for before it counts.
constexpr std::size_t kMostReservedKeywords = std::size_t{1} << 17;

// Starts loading the cache line at `p`, for a read some time later.
inline void Prefetch(const void* p) noexcept
{
#if defined(__GNUC__)
    __builtin_prefetch(p);
#else
    static_cast<void>(p);
#endif
}

// The index of a shard of the merged entries: small, so from the general heap, where whole
// huge pages for each of many shards would take more room than the slots.
struct CShardIndexTraits : CKeywordIndexTraits {
    using Allocator = std::allocator<CKeywordSlot>;
};

}  // namespace

CKeywordPositions CKeywordPositionLists::Of(std::size_t place) const noexcept
{
    std::array<std::span<const std::int32_t>, 2> parts;
    for (std::size_t part = 0; part < 2; ++part) {
        if (place + 1 >= starts[part].size()) continue;
        parts[part] =
            std::span(positions[part])
                .subspan(starts[part][place], starts[part][place + 1] - starts[part][place]);
    }
    return {parts[0], parts[1]};
}

void CCounter::Reserve(std::size_t units, KeptPlaces kept)
{
    m_kept = kept;
    // Every selected record has two units or more.
    if (m_kept == KeptPlaces::Occurrences) m_counted.reserve(units / 2 + 1);
    if (m_kept == KeptPlaces::Positions) m_placed.reserve(units / 2 + 1);
    // Distinct keywords grow slower than the text; this guess holds real texts without a copy.
    m_entries.reserve(units / 16 + 1024);
    // Room for a keyword per 32 units, as a part of a few MB has, but for 131,072 at most:
    // distinct keywords grow slower than the text (a 100 MB text has 264,000), and the slots
    // are all written at once. A part's index then never grows, as each growth gives pages
    // back to the system, which stops the other parts' threads.
    m_index.Reserve(std::min<std::size_t>(units / 32, kMostReservedKeywords));
    m_keyStore.SetFirstBlock(units / 16);
    if (!m_orderKeys) return;
    m_keywordHashes.reserve(units / 16 + 1024);
    m_prefixes.reserve(units / 16 + 1024);
}

void CCounter::Add(std::u16string_view text, bool transient, CharClass kind,
                   const COccurrence& occurrence)
{
    const std::uint64_t hash = TextHash(text);
    if (transient) {
        // The text may change right after, so it is counted at once, after the waiting
        // records before it.
        Finish();
        CountNow(text, true, kind, hash, occurrence);
        return;
    }
    if (m_waitingSize == kWaitingCount) CountFirstWaiting();
    m_index.Prefetch(hash);
    m_waiting[(m_waitingFirst + m_waitingSize) % kWaitingCount] = {
        text.data(), static_cast<std::uint32_t>(text.size()), kind, hash, occurrence};
    ++m_waitingSize;
}

void CCounter::Finish()
{
    while (m_waitingSize > 0) CountFirstWaiting();
}

void CCounter::CountFirstWaiting()
{
    const CWaiting& w = m_waiting[m_waitingFirst];
    CountNow({w.text, w.length}, false, w.kind, w.hash, w.occurrence);
    m_waitingFirst = (m_waitingFirst + 1) % kWaitingCount;
    --m_waitingSize;
}

void CCounter::SortIntoShards(std::size_t shardCount)
{
    shardCount = std::clamp<std::size_t>(shardCount, 1, kMostShards);
    m_shards.assign(shardCount, {});
    m_shardOf.resize(m_entries.size());
    for (std::vector<CShardItem>& shard : m_shards)
        shard.reserve(m_entries.size() / shardCount + m_entries.size() / shardCount / 4 + 16);
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const std::uint64_t hash = TextHash(m_entries[i].Text());
        const auto s = static_cast<std::uint8_t>((hash >> 32) * shardCount >> 32);
        m_shardOf[i] = s;
        m_shards[s].push_back({static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(hash)});
    }
}

void CCounter::Append(std::span<CCounter* const> laters, std::span<const std::int32_t> lines,
                      unsigned threads)
{
    if (laters.empty()) return;
    std::vector<CCounter*> parts{this};
    parts.insert(parts.end(), laters.begin(), laters.end());
    const std::size_t partCount = parts.size();
    // A shard's texts are those whose hash's high half falls in its share: the tables index
    // them by the low half, so the shards spread as evenly as the slots do.
    const std::size_t shardCount = ShardsFor(threads);
    constexpr std::uint32_t kNew = 0x80000000;  // in `maps`: the part that added the text

    for (CCounter* part : parts) {
        if (part->m_shards.size() != shardCount) part->SortIntoShards(shardCount);
    }
    // Each part's entries by shard, and the shard of each entry.
    std::vector<std::vector<std::vector<CShardItem>>> items(partCount);
    std::vector<std::vector<std::uint8_t>> shardOf(partCount);
    for (std::size_t p = 0; p < partCount; ++p) {
        items[p] = std::move(parts[p]->m_shards);
        shardOf[p] = std::move(parts[p]->m_shardOf);
    }
    // Where each part's notes begin in each shard's.
    std::vector<std::vector<std::size_t>> firstTaken(partCount,
                                                     std::vector<std::size_t>(shardCount, 0));
    for (std::size_t p = 1; p < partCount; ++p) {
        for (std::size_t s = 0; s < shardCount; ++s)
            firstTaken[p][s] = firstTaken[p - 1][s] + items[p - 1][s].size();
    }

    // Each shard takes its texts from every part in text order, so that a text's first part
    // gives its entry (text and kind) and the others add their frequencies. Of each text taken
    // the shard notes its number in the shard (and kNew), in the order taken: the parts'
    // texts one part after another, each part's in its order.
    std::vector<std::vector<CEntry>> shards(shardCount);
    std::vector<std::vector<std::uint32_t>> taken(shardCount);
    const auto mergeShard = [&](std::size_t s) {
        std::vector<CEntry>& merged = shards[s];
        taken[s].reserve(firstTaken.back()[s] + items.back()[s].size());
        COpenTable<CShardIndexTraits> index;
        // Room for the texts of the first part's shard and as many again: the freeing and
        // mapping of memory would stop the other threads' page faults.
        merged.reserve(2 * items.front()[s].size() + 1024);
        index.Reserve(items.front()[s].size() + items.front()[s].size() / 2 + 1024);
        for (std::size_t p = 0; p < partCount; ++p) {
            const auto& entries = parts[p]->m_entries;
            std::vector<CShardItem>& list = items[p][s];
            // Some items ahead, the entry is loaded; then its text and its home slot.
            constexpr std::size_t kAhead = 8;
            for (std::size_t k = 0; k < list.size(); ++k) {
                if (k + 2 * kAhead < list.size()) Prefetch(&entries[list[k + 2 * kAhead].entry]);
                if (k + kAhead < list.size()) {
                    Prefetch(entries[list[k + kAhead].entry].text);
                    index.Prefetch(list[k + kAhead].hash);
                }
                const CEntry& e = entries[list[k].entry];
                const std::uint32_t hash = list[k].hash;
                const auto [slot, added] = index.FindOrAdd(
                    hash, HoldsText(merged, e.Text(), hash), [&](CKeywordSlot& fresh) {
                        fresh = {static_cast<std::uint32_t>(merged.size()), hash};
                        merged.push_back(e);
                    });
                if (!added) merged[slot->entry].frequency += e.frequency;
                taken[s].push_back(slot->entry | (added ? kNew : 0));
            }
        }
    };
    OnThreads(shardCount, threads, mergeShard);
    items.clear();

    // Walks the notes of part p's entries in its order, calling note(entry, shard, note).
    const auto walk = [&](std::size_t p, const auto& note) {
        std::vector<std::size_t> next = firstTaken[p];
        for (std::size_t i = 0; i < shardOf[p].size(); ++i) {
            const std::uint8_t s = shardOf[p][i];
            note(i, s, taken[s][next[s]++]);
        }
    };

    // The numbers of the entries taken in one part after another: each part's new texts, in
    // its order, after those of the parts before.
    std::vector<std::size_t> firstNumber(partCount + 1, 0);
    RunInParts(partCount, [&](std::size_t p) {
        std::size_t added = 0;
        walk(p,
             [&](std::size_t, std::uint8_t, std::uint32_t value) { added += (value & kNew) != 0; });
        firstNumber[p + 1] = added;
    });
    for (std::size_t p = 0; p < partCount; ++p) firstNumber[p + 1] += firstNumber[p];
    const std::size_t total = firstNumber[partCount];
    std::vector<std::vector<std::uint32_t>> numberOf(shardCount);  // shard entry -> number
    for (std::size_t s = 0; s < shardCount; ++s) numberOf[s].resize(shards[s].size());
    // A shard entry is new in one part only, so the parts write apart.
    RunInParts(partCount, [&](std::size_t p) {
        auto number = static_cast<std::uint32_t>(firstNumber[p]);
        walk(p, [&](std::size_t, std::uint8_t s, std::uint32_t value) {
            if (value & kNew) numberOf[s][value & ~kNew] = number++;
        });
    });
    // Of each later part's entries, its number here, for its occurrences and positions.
    std::vector<std::vector<std::uint32_t>> maps(partCount);
    if (m_kept != KeptPlaces::None) {
        RunInParts(partCount - 1, [&](std::size_t q) {
            const std::size_t p = q + 1;
            maps[p].resize(shardOf[p].size());
            walk(p, [&](std::size_t i, std::uint8_t s, std::uint32_t value) {
                maps[p][i] = numberOf[s][value & ~kNew];
            });
        });
    }
    shardOf.clear();
    taken.clear();

    CFillingVector<CEntry> entries(total);
    CLargeVector<std::uint32_t> keywordHashes(total);
    CLargeVector<std::uint64_t> prefixes(total);
    OnThreads(shardCount, threads, [&](std::size_t s) {
        for (std::size_t i = 0; i < shards[s].size(); ++i) {
            const CEntry& e = shards[s][i];
            const std::uint32_t number = numberOf[s][i];
            entries[number] = e;
            keywordHashes[number] = KeywordHash(e.Text());
            prefixes[number] = KeywordPrefix(e.Text());
        }
        std::vector<CEntry>().swap(shards[s]);
    });
    m_entries = std::move(entries);
    m_keywordHashes = std::move(keywordHashes);
    m_prefixes = std::move(prefixes);
    m_orderKeys = true;
    // This counter's entries keep their numbers; the later parts' entries are no longer
    // needed, only their numbers here for the occurrences and positions (their texts stay in
    // their stores or the source).
    for (std::size_t p = 1; p < partCount; ++p) {
        CLaterPart& part = m_laters.emplace_back();
        part.counter = parts[p];
        part.lines = lines[p - 1];
        part.entries = std::move(maps[p]);
        CFillingVector<CEntry>().swap(parts[p]->m_entries);
    }
}

// Counts one selected record: a new text becomes an entry, a known one adds to its frequency.
void CCounter::CountNow(std::u16string_view text, bool transient, CharClass kind,
                        std::uint64_t hash, const COccurrence& occurrence)
{
    const auto [slot, added] =
        m_index.FindOrAdd(hash, HoldsText(m_entries, text, hash), [&](CKeywordSlot& fresh) {
            const char16_t* key = transient ? m_keyStore.Keep(text) : text.data();
            fresh = {static_cast<std::uint32_t>(m_entries.size()),
                     static_cast<std::uint32_t>(hash)};
            m_entries.push_back({key, static_cast<std::uint32_t>(text.size()), kind, 1});
            if (m_orderKeys) {
                m_keywordHashes.push_back(KeywordHash(text));
                m_prefixes.push_back(KeywordPrefix(text));
            }
        });
    if (!added) ++m_entries[slot->entry].frequency;
    if (m_kept == KeptPlaces::Occurrences) {
        m_counted.emplace_back(slot->entry, occurrence);
    } else if (m_kept == KeptPlaces::Positions) {
        m_placed.push_back(std::uint64_t{slot->entry} << 32 |
                           static_cast<std::uint32_t>(occurrence.position));
    }
}

CLargeVector<std::uint32_t> CCounter::Order(bool parallel) const
{
    const std::size_t count = m_entries.size();
    // Each entry's bucket. The sort within a bucket compares the entries' first four units as
    // a number before it compares their texts.
    CLargeVector<std::uint32_t> bucketOf(count);
    CLargeVector<std::uint32_t> bucketStart(1);
    for (std::size_t i = 0; i < count; ++i) {
        bucketOf[i] = KeywordBucket(m_keywordHashes[i], count);
        if (bucketOf[i] + 2 > bucketStart.size()) bucketStart.resize(bucketOf[i] + 2);
        ++bucketStart[bucketOf[i] + 1];
    }
    for (std::size_t b = 1; b < bucketStart.size(); ++b) bucketStart[b] += bucketStart[b - 1];
    CLargeVector<std::uint32_t> order(count);
    {
        CLargeVector<std::uint32_t> next(bucketStart.begin(), bucketStart.end());
        for (std::uint32_t i = 0; i < count; ++i) order[next[bucketOf[i]]++] = i;
    }
    auto sortBuckets = [&](std::size_t first, std::size_t last) {
        for (std::size_t b = first; b < last; ++b) {
            std::sort(order.begin() + bucketStart[b], order.begin() + bucketStart[b + 1],
                      [this](std::uint32_t x, std::uint32_t y) {
                          if (m_prefixes[x] != m_prefixes[y]) return m_prefixes[x] < m_prefixes[y];
                          return m_entries[x].Text() < m_entries[y].Text();
                      });
        }
    };
    const std::size_t buckets = bucketStart.size() - 1;
    const std::size_t threads = ListThreads(parallel);
    if (threads > 1) {
        // Four stretches of buckets per thread, taken one after another.
        const std::size_t stretches = 4 * threads;
        OnThreads(stretches, threads, [&](std::size_t k) {
            sortBuckets(buckets * k / stretches, buckets * (k + 1) / stretches);
        });
    } else {
        sortBuckets(0, buckets);
    }
    return order;
}

std::size_t CCounter::ListThreads(bool parallel) const noexcept
{
    if (!parallel) return 1;
    // A thread for each kRowsPerPart keywords, two at least, as many as were given at most.
    return std::clamp<std::size_t>(m_entries.size() / kRowsPerPart, 2,
                                   std::max<std::size_t>(m_listThreads, 2));
}

void CCounter::TakeCounts(std::u16string& texts, std::vector<CKeywordCount>& counts, bool parallel,
                          bool ordered) const
{
    CLargeVector<std::uint32_t> order;
    if (ordered) {
        order = Order(parallel);
    } else {
        order.resize(m_entries.size());
        std::iota(order.begin(), order.end(), std::uint32_t{0});
    }
    FillCounts(order, texts, counts, parallel);
}

void CCounter::FillCounts(const CLargeVector<std::uint32_t>& order, std::u16string& texts,
                          std::vector<CKeywordCount>& counts, bool parallel) const
{
    // The list is made in stretches of the order, each on a thread of its own, from where its
    // texts begin.
    const std::size_t stretches = ListThreads(parallel);
    std::vector<std::size_t> unitsBefore(stretches + 1, 0);
    const auto stretch = [&](std::size_t k) {
        return std::pair(order.size() * k / stretches, order.size() * (k + 1) / stretches);
    };
    RunInParts(stretches, [&](std::size_t k) {
        const auto [first, last] = stretch(k);
        std::size_t units = 0;
        for (std::size_t i = first; i < last; ++i) units += m_entries[order[i]].length;
        unitsBefore[k + 1] = units;
    });
    for (std::size_t k = 0; k < stretches; ++k) unitsBefore[k + 1] += unitsBefore[k];
    texts.clear();
    ReserveLarge(texts, unitsBefore.back());
    texts.resize(unitsBefore.back());
    counts.clear();
    ReserveLarge(counts, order.size());
    counts.resize(order.size());
    RunInParts(stretches, [&](std::size_t k) {
        const auto [first, last] = stretch(k);
        char16_t* text = texts.data() + unitsBefore[k];
        for (std::size_t i = first; i < last; ++i) {
            const CEntry& e = m_entries[order[i]];
            std::copy_n(e.text, e.length, text);
            counts[i] = {{text, e.length}, e.kind, e.frequency};
            text += e.length;
        }
    });
}

void CCounter::TakePositions(std::u16string& texts, std::vector<CKeywordCount>& counts,
                             CKeywordPositionLists& lists, bool parallel, bool stream)
{
    const std::size_t count = m_entries.size();
    const CLargeVector<std::uint32_t> order = Order(parallel);
    {
        CLargeVector<std::uint32_t> rank(count);  // entry -> place in the list
        for (std::uint32_t place = 0; place < count; ++place) rank[order[place]] = place;
        // Each part's numbers are in text order: counted by keyword, then each position put
        // at its keyword's next place, they give each keyword's positions one after another in
        // text order. The numbers' pages are given back as they are read, so that the lists
        // take little more room than the numbers did.
        std::array<CLargeVector<std::uint64_t>, 2> packed;
        const std::size_t partCount = m_laters.empty() ? 1 : 2;
        // The second list holds the later parts' positions one part after another, which keeps
        // each keyword's in text order.
        const auto countPart = [&](std::size_t part) {
            CLargeVector<std::uint32_t>& starts = lists.starts[part];
            starts.assign(count + 1, 0);
            const auto add = [&](CLargeVector<std::uint64_t>& numbers,
                                 const std::vector<std::uint32_t>* entries) {
                for (std::uint64_t& p : numbers) {
                    std::uint32_t entry = static_cast<std::uint32_t>(p >> 32);
                    if (entries) entry = (*entries)[entry];
                    const std::uint32_t place = rank[entry];
                    ++starts[place + 1];
                    p = std::uint64_t{place} << 32 | (p & 0xFFFFFFFF);
                }
            };
            if (part == 0) {
                packed[0] = std::move(m_placed);
                add(packed[0], nullptr);
            } else if (m_laters.size() == 1) {
                packed[1] = std::move(m_laters.front().counter->m_placed);
                add(packed[1], &m_laters.front().entries);
            } else {
                std::size_t total = 0;
                for (const CLaterPart& later : m_laters) total += later.counter->m_placed.size();
                packed[1].reserve(total);
                for (CLaterPart& later : m_laters) {
                    CLargeVector<std::uint64_t> numbers = std::move(later.counter->m_placed);
                    add(numbers, &later.entries);
                    packed[1].insert(packed[1].end(), numbers.begin(), numbers.end());
                }
            }
            for (std::size_t place = 1; place <= count; ++place) starts[place] += starts[place - 1];
        };
        const auto placePart = [&](std::size_t part) {
            CLargeVector<std::uint64_t>& numbers = packed[part];
            CFillingVector<std::int32_t>& positions = lists.positions[part];
            const CLargeVector<std::uint32_t>& starts = lists.starts[part];
            CLargeVector<std::uint32_t> next(starts.begin(), starts.end() - 1);
            positions.resize(numbers.size());
            constexpr std::size_t kStep = kHugePage / sizeof(std::uint64_t);
            for (std::size_t first = 0; first < numbers.size(); first += kStep) {
                const std::size_t last = std::min(numbers.size(), first + kStep);
                for (std::size_t i = first; i < last; ++i) {
                    positions[next[numbers[i] >> 32]++] =
                        static_cast<std::int32_t>(numbers[i] & 0xFFFFFFFF);
                }
                ReleasePages(numbers.data(), last * sizeof(std::uint64_t));
            }
            CLargeVector<std::uint64_t>().swap(packed[part]);
        };
        for (std::size_t part = 0; part < 2; ++part) {
            lists.positions[part].clear();
            lists.starts[part].clear();
            lists.stream[part].clear();
        }
        if (stream) {
            // The numbers, now of places in the list, are the stream itself.
            for (std::size_t part = 0; part < partCount; ++part) {
                countPart(part);
                lists.stream[part] = std::move(packed[part]);
                CLargeVector<std::uint32_t>().swap(lists.starts[part]);
            }
            FillCounts(order, texts, counts, parallel);
            return;
        }
        // A part's list is written all over while its numbers are read, so the parts are
        // placed one after the other (two at once would hold both lists and both parts'
        // numbers); the second part is counted while the first is placed.
        if (parallel && partCount == 2) {
            CBackgroundTask helper([&] { countPart(1); });
            countPart(0);
            placePart(0);
            helper.Join();
            placePart(1);
        } else {
            for (std::size_t part = 0; part < partCount; ++part) {
                countPart(part);
                placePart(part);
            }
        }
    }
    FillCounts(order, texts, counts, parallel);
}

std::vector<CKeyword> CCounter::TakeKeywords(CKeywordMemory& memory, bool parallel)
{
    const std::size_t count = m_entries.size();
    const CLargeVector<std::uint32_t> order = Order(parallel);
    CLargeVector<std::uint32_t> rank(count);  // entry -> place in the result
    for (std::uint32_t place = 0; place < count; ++place) rank[order[place]] = place;

    // The list is made in two halves, each with a memory block of its own, so that the halves
    // can be filled at the same time. Each keyword's text and occurrence list are allocated
    // once, at their final size.
    const std::size_t split = parallel ? count / 2 : count;
    // A string may take more room than its text: one that outgrows its inline room takes at
    // least twice that room. 16 units more are ample for that and the terminator.
    constexpr std::size_t kStringSlack = 16;
    std::array<std::size_t, 2> bytes{};
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t occurrences =
            m_kept == KeptPlaces::Occurrences ? m_entries[i].frequency : 0;
        bytes[rank[i] >= split] +=
            occurrences * sizeof(COccurrence) +
            (std::size_t{m_entries[i].length} + kStringSlack) * sizeof(char16_t);
    }
    memory.clear();
    for (std::size_t half = 0; half < 2; ++half)
        memory.push_back(std::make_unique<CBlockResource>(bytes[half]));
    std::vector<CKeyword> result;
    ReserveLarge(result, count);
    for (std::size_t place = 0; place < count; ++place)
        result.emplace_back(std::u16string_view(), CharClass::Other, 0,
                            memory[place >= split].get());

    // The keywords are filled in entry order, which reads their texts in source order.
    auto fill = [&](std::size_t first, std::size_t last) {
        for (std::size_t i = 0; i < count; ++i) {
            if (rank[i] < first || rank[i] >= last) continue;
            const CEntry& e = m_entries[i];
            CKeyword& keyword = result[rank[i]];
            keyword.SetText(e.Text());
            keyword.SetKind(e.kind);
            keyword.SetFrequency(e.frequency);
            if (m_kept == KeptPlaces::Occurrences)
                keyword.GetOccurrences().reserve(static_cast<std::size_t>(e.frequency));
        }
        for (const CCounted& c : m_counted) {
            const std::uint32_t place = rank[c.entry];
            if (place >= first && place < last)
                result[place].GetOccurrences().push_back(c.Occurrence());
        }
        for (const CLaterPart& later : m_laters) {
            for (const CCounted& c : later.counter->m_counted) {
                const std::uint32_t place = rank[later.entries[c.entry]];
                if (place < first || place >= last) continue;
                COccurrence occurrence = c.Occurrence();
                occurrence.line += later.lines;
                result[place].GetOccurrences().push_back(occurrence);
            }
        }
    };
    if (split < count) {
        CBackgroundTask helper([&] { fill(split, count); });
        fill(0, split);
        helper.Join();
    } else {
        fill(0, count);
    }
    return result;
}

CCountingThread::CCountingThread(CCounter& counter, std::size_t units)
    : m_counter(counter),
      // Large batches cost fewer hand-overs; a short text needs no more room than it has records.
      m_batchItems(std::clamp<std::size_t>(units / 64, 256, 4096))
{
    // One store for the items of all batches: the batches take turns, so its pages are mapped
    // once.
    m_itemStore.resize(kBatchCount * m_batchItems);
    for (std::size_t i = 0; i < kBatchCount; ++i)
        m_batches[i].items = &m_itemStore[i * m_batchItems];
    m_current = &m_batches[0];
    for (std::size_t i = 1; i < kBatchCount; ++i) m_empty.push_back(&m_batches[i]);
    m_thread = std::thread([this] { CountBatches(); });
}

CCountingThread::~CCountingThread()
{
    Stop();
}

void CCountingThread::Add(std::u16string_view text, bool transient, CharClass kind,
                          const COccurrence& occurrence)
{
    CItem item{text.data(), static_cast<std::uint32_t>(text.size()), 0, kind, occurrence};
    if (transient) {
        item.text = nullptr;
        item.offset = static_cast<std::uint32_t>(m_current->texts.size());
        m_current->texts.append(text);
    }
    m_current->items[m_current->size++] = item;
    if (m_current->size == m_batchItems) Submit();
}

void CCountingThread::Finish()
{
    if (m_current->size > 0) Submit();
    Stop();
    if (m_failure) std::rethrow_exception(m_failure);
}

// Hands the filled batch to the thread and takes an empty one, waiting for it if need be.
void CCountingThread::Submit()
{
    std::unique_lock lock(m_mutex);
    m_full.push_back(m_current);
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return !m_empty.empty(); });
    m_current = m_empty.back();
    m_empty.pop_back();
}

void CCountingThread::CountBatches()
{
    for (;;) {
        CBatch* batch = nullptr;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return !m_full.empty() || m_done; });
            if (m_full.empty()) break;
            batch = m_full.front();
            m_full.erase(m_full.begin());
        }
        // After a failure the batches still go back, so that the passes never wait for one.
        if (!m_failure) {
            try {
                for (const CItem& item : std::span(batch->items, batch->size)) {
                    if (item.text) {
                        m_counter.Add({item.text, item.length}, false, item.kind, item.occurrence);
                    } else {
                        m_counter.Add({batch->texts.data() + item.offset, item.length}, true,
                                      item.kind, item.occurrence);
                    }
                }
            } catch (...) {
                m_failure = std::current_exception();
            }
        }
        batch->size = 0;
        batch->texts.clear();
        std::lock_guard lock(m_mutex);
        m_empty.push_back(batch);
        m_changed.notify_all();
    }
    if (!m_failure) {
        try {
            m_counter.Finish();
        } catch (...) {
            m_failure = std::current_exception();
        }
    }
}

// Lets the thread count what it was given and end, and waits for it.
void CCountingThread::Stop() noexcept
{
    if (!m_thread.joinable()) return;
    {
        std::lock_guard lock(m_mutex);
        m_done = true;
        m_changed.notify_all();
    }
    m_thread.join();
}

}  // namespace veldane
