// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "app/corpus/corpus_counts.h"

namespace veldane {

// The keyword counts of a corpus whose documents several workers analyse at once, split into
// shards by the hash of the keyword text: each worker gathers its documents' keywords by shard
// and hands a shard its share once it has enough of them, so the shards fill while the workers
// go on, no worker holds a table of the whole vocabulary, and the shards, which share no
// text, merge without looking a text up twice. What the merged counts give does not depend on
// which worker counted which document, nor on the order the shares arrive in. No Qt, no files.
class CShardedCounts {
public:
    // For `workers` workers (at least 1); with `partsPerDocument` above 0 the counts keep
    // parts as CCorpusCounts::KeepParts(partsPerDocument) says.
    CShardedCounts(unsigned workers, std::uint32_t partsPerDocument = 0);
    ~CShardedCounts();
    CShardedCounts(const CShardedCounts&) = delete;
    CShardedCounts& operator=(const CShardedCounts&) = delete;

    // Adds the distinct keywords of document `document`, as CCorpusCounts::AddDocument does,
    // from worker `worker`'s thread; workers may call it at the same time, each with its own
    // number. Throws std::bad_alloc.
    void AddDocument(unsigned worker, std::uint32_t document,
                     std::span<const CKeywordCount> keywords);
    // The same with the keywords' counts per part, as CCorpusCounts::AddDocumentParts takes
    // them; the counts must keep more than one part per document.
    void AddDocumentParts(unsigned worker, std::uint32_t document,
                          std::span<const CKeywordCount> keywords,
                          std::span<const CPartCount> parts, std::span<const std::uint32_t> starts);

    // The counts of every document added, merged, once every worker has ended: the shards are
    // let go. Throws std::bad_alloc.
    CCorpusCounts Take();

private:
    // A keyword that waits in a worker's share of a shard; its text is in the share's texts and
    // its parts, when kept, in the share's parts.
    struct CWaiting {
        std::uint32_t document = 0;
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
        std::uint32_t partsEnd = 0;  // the end of its parts in the share's parts
        std::int32_t frequency = 0;
        CharClass kind = CharClass::Other;
    };
    // What one worker gathered for one shard.
    struct CShare {
        std::vector<CWaiting> keywords;
        std::u16string texts;
        std::vector<CPartCount> parts;
    };
    // The share of each shard of one worker, and room to hand one over.
    struct CWorker {
        std::vector<CShare> shares;
        std::vector<CKeywordCount> counts;
        std::vector<std::uint32_t> starts;
    };
    struct CShard {
        std::mutex mutex;
        CCorpusCounts counts;
    };

    // Puts one keyword into its share of worker `worker` and hands the share over when full.
    void Gather(CWorker& worker, std::uint32_t document, const CKeywordCount& keyword,
                std::span<const CPartCount> parts);
    // Counts what share `shard` of `worker` holds into the shard and empties it.
    void Hand(CWorker& worker, std::size_t shard);
    // The same with the shard's lock held.
    void Count(CWorker& worker, std::size_t shard);
    // Counts `share`, one of shard `shard`'s, into the shard with its lock held, using `counts`
    // and `starts` as room to hand a document over, and empties it.
    void Count(CShare& share, std::size_t shard, std::vector<CKeywordCount>& counts,
               std::vector<std::uint32_t>& starts);

    std::uint32_t m_partsPerDocument;
    std::vector<std::unique_ptr<CShard>> m_shards;
    std::vector<CWorker> m_workers;
};

}  // namespace veldane
