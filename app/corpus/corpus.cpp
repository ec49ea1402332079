// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/corpus/corpus.h"

#include <algorithm>
#include <utility>

#include "base/background_task.h"
#include "base/text_hash.h"
#include "engine/keyword_analyzer.h"

namespace veldane {

namespace {

// The most threads that MergeCorpora merges on.
constexpr std::size_t kMostMergeThreads = 16;

}  // namespace

CCorpus::CCorpus(CCorpusCounts counts, std::size_t documents)
    : m_counts(std::move(counts)), m_documents(documents)
{
}

std::size_t CCorpus::Size()
{
    if (m_rows) return m_rows->size();
    return m_unorderedSaved ? m_saved.rows.size() : m_counts.Size();
}

const std::vector<CKeywordRow>& CCorpus::Rows()
{
    if (!m_rows && m_unorderedSaved) {
        // Saved rows are distinct texts and need only be ordered; a damaged saved form with a
        // text twice (its twins end up side by side) is counted again instead.
        std::vector<CKeywordRow> ordered = OrderedKeywordRows(m_saved.rows);
        const auto twin = std::adjacent_find(
            ordered.begin(), ordered.end(),
            [](const CKeywordRow& a, const CKeywordRow& b) { return a.text == b.text; });
        if (twin == ordered.end()) {
            m_rows = std::move(ordered);
        } else {
            m_counts.AddRows(0, m_saved.rows);
        }
        m_unorderedSaved = false;
    }
    if (!m_rows) m_rows = m_counts.Rows();
    return *m_rows;
}

std::span<const CKeywordRow> CCorpus::AnyRows(std::vector<CKeywordRow>& storage)
{
    if (m_rows) return *m_rows;
    if (m_unorderedSaved) return m_saved.rows;
    storage = m_counts.UnorderedRows();
    return storage;
}

void CCorpus::AddTo(CCorpusCounts& counts, std::uint32_t firstDocument)
{
    std::vector<CKeywordRow> storage;
    counts.AddRows(firstDocument, AnyRows(storage));
}

bool CCorpus::Save(const std::function<char*(std::size_t)>& allocate)
{
    std::vector<CKeywordRow> storage;
    const std::span<const CKeywordRow> rows = AnyRows(storage);
    SaveRows(rows, allocate(SavedRowsSize(rows)));
    return m_rows.has_value();
}

std::optional<CCorpus> CCorpus::Load(std::string_view bytes, std::size_t documents, bool ordered)
{
    std::optional<CSavedRows> saved = LoadRows(bytes);
    if (!saved) return std::nullopt;
    CCorpus corpus;
    corpus.m_documents = documents;
    corpus.m_saved = std::move(*saved);
    if (ordered) {
        corpus.m_rows = std::move(corpus.m_saved.rows);
    } else {
        corpus.m_unorderedSaved = true;
    }
    return corpus;
}

void AddTextToCounts(CCorpusCounts& counts, std::uint32_t document, std::u16string text,
                     TokenUnit tokens)
{
    // The merged counts are ordered when their rows are asked for, so each text's counts need
    // no order of their own.
    const CAnalysis analysis = AnalyzeText(std::move(text), {.tokens = tokens,
                                                             .keepOccurrences = false,
                                                             .makeSegmentedText = false,
                                                             .orderCounts = false});
    counts.AddDocument(document, std::span<const CKeywordCount>(analysis.Counts()));
}

CCorpus MergeCorpora(std::span<CCorpus* const> corpora)
{
    std::vector<std::vector<CKeywordRow>> storage(corpora.size());
    std::vector<std::span<const CKeywordRow>> rows(corpora.size());
    std::vector<std::uint32_t> firstDocument(corpora.size());
    std::size_t documents = 0;
    std::size_t total = 0;
    for (std::size_t c = 0; c < corpora.size(); ++c) {
        rows[c] = corpora[c]->AnyRows(storage[c]);
        firstDocument[c] = static_cast<std::uint32_t>(documents);
        documents += corpora[c]->Documents();
        total += rows[c].size();
    }
    // Few rows are merged on this thread, one corpus after another. Else the rows go into
    // shards by the hash of their text, each shard merged on a thread of its own from every
    // corpus in order (so each keyword's kind is still its first document's), and the shards,
    // which share no text, are merged into one table of the right size.
    const std::size_t shards =
        corpora.size() < 2 ? 1 : PartsFor(total, kRowsPerPart, kMostMergeThreads);
    CCorpusCounts counts;
    if (shards == 1) {
        for (std::size_t c = 0; c < corpora.size(); ++c) counts.AddRows(firstDocument[c], rows[c]);
        return CCorpus(std::move(counts), documents);
    }
    std::vector<std::vector<std::uint8_t>> shardOf(corpora.size());
    RunOverRanges(corpora.size(), std::min(shards, corpora.size()),
                  [&](std::size_t, std::size_t first, std::size_t last) {
                      for (std::size_t c = first; c < last; ++c) {
                          shardOf[c].resize(rows[c].size());
                          for (std::size_t r = 0; r < rows[c].size(); ++r) {
                              const std::uint64_t hash = TextHash(rows[c][r].text);
                              shardOf[c][r] =
                                  static_cast<std::uint8_t>((hash >> 32) * shards >> 32);
                          }
                      }
                  });
    std::vector<CCorpusCounts> shardCounts(shards);
    RunInParts(shards, [&](std::size_t s) {
        std::vector<CKeywordRow> mine;
        for (std::size_t c = 0; c < corpora.size(); ++c) {
            mine.clear();
            for (std::size_t r = 0; r < rows[c].size(); ++r)
                if (shardOf[c][r] == s) mine.push_back(rows[c][r]);
            shardCounts[s].AddRows(firstDocument[c], mine);
        }
    });
    std::size_t keywords = 0;
    for (CCorpusCounts& shard : shardCounts) keywords += shard.Size();
    counts.Reserve(keywords);
    for (CCorpusCounts& shard : shardCounts) {
        counts.Merge(std::move(shard));
        shard = CCorpusCounts();
    }
    return CCorpus(std::move(counts), documents);
}

}  // namespace veldane
