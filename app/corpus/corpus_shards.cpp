// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/corpus/corpus_shards.h"

#include <algorithm>
#include <limits>

#include "base/background_task.h"
#include "base/text_hash.h"

namespace veldane {

namespace {

// Shards: enough that fifteen workers seldom want the same one at once, few enough that the
// tables of a corpus of a few hundred thousand texts fill the huge pages they are given (a
// table of a quarter huge page or more takes whole ones). The high bits of the text's hash pick
// the shard; the tables pick their slots by the low ones.
constexpr unsigned kShardBits = 4;
constexpr std::size_t kShards = std::size_t{1} << kShardBits;

// Keywords that a worker gathers for one shard before it hands them over: enough that taking
// the shard's lock is rare, few enough that what waits (kShards shares of each worker) stays
// a small part of the corpus's memory. A worker that finds the shard busy goes on gathering,
// and waits for it only when its share has grown to kMostShareKeywords.
constexpr std::size_t kShareKeywords = 1024;
constexpr std::size_t kMostShareKeywords = 16 * kShareKeywords;

// The keywords that a shard's counts take in before they count them in the order of their
// slots: a shard's table is small enough to stay in the caches, so a few shares' worth.
constexpr std::size_t kShardBatchKeywords = 4 * kShareKeywords;

std::size_t ShardOf(std::u16string_view text) noexcept
{
    return static_cast<std::size_t>(TextHash(text) >> (64 - kShardBits));
}

}  // namespace

CShardedCounts::CShardedCounts(unsigned workers, std::uint32_t partsPerDocument)
    : m_partsPerDocument(partsPerDocument)
{
    m_shards.reserve(kShards);
    for (std::size_t s = 0; s < kShards; ++s) {
        m_shards.push_back(std::make_unique<CShard>());
        CCorpusCounts& counts = m_shards.back()->counts;
        counts.SetBatchKeywords(kShardBatchKeywords);
        if (partsPerDocument > 0) counts.KeepParts(partsPerDocument);
    }
    m_workers.resize(std::max(workers, 1u));
    for (CWorker& worker : m_workers) worker.shares.resize(kShards);
}

CShardedCounts::~CShardedCounts() = default;

void CShardedCounts::AddDocument(unsigned worker, std::uint32_t document,
                                 std::span<const CKeywordCount> keywords)
{
    CWorker& mine = m_workers[worker];
    for (const CKeywordCount& keyword : keywords) Gather(mine, document, keyword, {});
}

void CShardedCounts::AddDocumentParts(unsigned worker, std::uint32_t document,
                                      std::span<const CKeywordCount> keywords,
                                      std::span<const CPartCount> parts,
                                      std::span<const std::uint32_t> starts)
{
    CWorker& mine = m_workers[worker];
    for (std::size_t i = 0; i < keywords.size(); ++i)
        Gather(mine, document, keywords[i], parts.subspan(starts[i], starts[i + 1] - starts[i]));
}

void CShardedCounts::Gather(CWorker& worker, std::uint32_t document, const CKeywordCount& keyword,
                            std::span<const CPartCount> parts)
{
    const std::size_t shard = ShardOf(keyword.text);
    CShare& share = worker.shares[shard];
    if (share.texts.size() + keyword.text.size() > std::numeric_limits<std::uint32_t>::max() ||
        share.parts.size() + parts.size() > std::numeric_limits<std::uint32_t>::max())
        Hand(worker, shard);
    if (share.keywords.capacity() == 0) share.keywords.reserve(kShareKeywords);
    CWaiting waiting;
    waiting.document = document;
    waiting.offset = static_cast<std::uint32_t>(share.texts.size());
    waiting.length = static_cast<std::uint32_t>(keyword.text.size());
    waiting.frequency = keyword.frequency;
    waiting.kind = keyword.kind;
    share.texts.append(keyword.text);
    share.parts.insert(share.parts.end(), parts.begin(), parts.end());
    waiting.partsEnd = static_cast<std::uint32_t>(share.parts.size());
    share.keywords.push_back(waiting);
    if (share.keywords.size() < kShareKeywords) return;
    CShard& target = *m_shards[shard];
    std::unique_lock lock(target.mutex, std::try_to_lock);
    if (!lock.owns_lock()) {
        if (share.keywords.size() < kMostShareKeywords) return;
        lock.lock();
    }
    Count(worker, shard);
}

void CShardedCounts::Hand(CWorker& worker, std::size_t shard)
{
    if (worker.shares[shard].keywords.empty()) return;
    const std::lock_guard lock(m_shards[shard]->mutex);
    Count(worker, shard);
}

void CShardedCounts::Count(CWorker& worker, std::size_t shard)
{
    Count(worker.shares[shard], shard, worker.counts, worker.starts);
}

void CShardedCounts::Count(CShare& share, std::size_t shard, std::vector<CKeywordCount>& counts,
                           std::vector<std::uint32_t>& starts)
{
    CShard& target = *m_shards[shard];
    // The keywords go over a document at a time, as they came.
    const std::u16string_view texts(share.texts);
    std::uint32_t partsBegin = 0;
    for (std::size_t first = 0; first < share.keywords.size();) {
        const std::uint32_t document = share.keywords[first].document;
        std::size_t last = first;
        counts.clear();
        starts.assign(1, 0);
        for (; last < share.keywords.size() && share.keywords[last].document == document; ++last) {
            const CWaiting& w = share.keywords[last];
            counts.push_back({texts.substr(w.offset, w.length), w.kind, w.frequency});
            starts.push_back(w.partsEnd - partsBegin);
        }
        if (m_partsPerDocument > 1) {
            target.counts.AddDocumentParts(
                document, counts, std::span<const CPartCount>(share.parts).subspan(partsBegin),
                starts);
        } else {
            target.counts.AddDocument(document, std::span<const CKeywordCount>(counts));
        }
        partsBegin = share.keywords[last - 1].partsEnd;
        first = last;
    }
    share.keywords.clear();
    share.texts.clear();
    share.parts.clear();
}

CCorpusCounts CShardedCounts::Take()
{
    // What the workers still hold, handed to each shard and counted there on several threads,
    // a range of shards each: a shard's counts do not depend on the order its shares come in.
    std::vector<std::size_t> sizes(kShards, 0);
    RunOverRanges(kShards, PartsFor(kShards, 1),
                  [&](std::size_t, std::size_t first, std::size_t last) {
                      std::vector<CKeywordCount> counts;
                      std::vector<std::uint32_t> starts;
                      for (std::size_t shard = first; shard < last; ++shard) {
                          const std::lock_guard lock(m_shards[shard]->mutex);
                          for (CWorker& worker : m_workers) {
                              CShare& share = worker.shares[shard];
                              if (!share.keywords.empty()) Count(share, shard, counts, starts);
                              share = CShare();
                          }
                          sizes[shard] = m_shards[shard]->counts.Size();
                      }
                  });
    m_workers.clear();
    std::size_t keywords = 0;
    for (const std::size_t size : sizes) keywords += size;
    // The shards share no text, so the merged table holds their sum; each shard goes once it
    // is merged.
    CCorpusCounts merged;
    if (m_partsPerDocument > 0) merged.KeepParts(m_partsPerDocument);
    merged.Reserve(keywords);
    for (std::unique_ptr<CShard>& shard : m_shards) {
        merged.Merge(std::move(shard->counts));
        shard.reset();
    }
    m_shards.clear();
    return merged;
}

}  // namespace veldane
