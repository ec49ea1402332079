// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/corpus/corpus_counts.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "base/background_task.h"
#include "base/text_hash.h"
#include "engine/keyword_order.h"

namespace veldane {

namespace {

// Keywords counted at once: enough that their slots lie close together in a table of a large
// corpus, few enough that the batch stays in the caches while it is sorted.
constexpr std::size_t kBatchKeywords = std::size_t{1} << 16;
constexpr std::size_t kRadixBits = 11;

// Code units per text block: large enough that blocks are few, small enough that the last one
// wastes little.
constexpr std::size_t kTextBlockUnits = std::size_t{1} << 16;

// Makes room for `more` elements after those of `items`, doubling the room when it grows, so
// that appending batch after batch copies each element a few times at most.
template <typename Vector>
void RoomFor(Vector& items, std::size_t more)
{
    if (items.size() + more > items.capacity())
        ReserveLarge(items, std::max(items.size() + more, 2 * items.capacity()));
}

}  // namespace

CCorpusCounts::CCorpusCounts(bool keepPositions)
    : m_keepPositions(keepPositions), m_batchKeywords(kBatchKeywords)
{
}

void CCorpusCounts::SetBatchKeywords(std::size_t keywords) noexcept
{
    m_batchKeywords = std::max<std::size_t>(keywords, 1);
}

void CCorpusCounts::Reserve(std::size_t keywords)
{
    Flush();
    m_table.Reserve(keywords);
}
CCorpusCounts::~CCorpusCounts() = default;
CCorpusCounts::CCorpusCounts(CCorpusCounts&&) noexcept = default;
CCorpusCounts& CCorpusCounts::operator=(CCorpusCounts&&) noexcept = default;

std::u16string_view CCorpusCounts::TextOf(const CEntry& entry) noexcept
{
    return {entry.length <= kInlineUnits ? entry.inlineText : entry.text, entry.length};
}

CKeywordRow CCorpusCounts::RowOf(const CEntry& entry) noexcept
{
    CKeywordRow row;
    row.text = TextOf(entry);
    row.kind = entry.kind;
    row.frequency = entry.frequency;
    row.documents = entry.documents;
    return row;
}

std::uint32_t CCorpusCounts::NextId() const
{
    // An id is a number below kEmpty.
    if (m_table.Size() >= std::numeric_limits<std::uint32_t>::max() - 1) throw std::bad_alloc();
    return static_cast<std::uint32_t>(m_table.Size());
}

void CCorpusCounts::MakeEntry(CEntry& entry, std::u16string_view text, std::uint64_t hash,
                              CharClass kind, std::uint32_t document)
{
    const std::uint32_t id = NextId();
    entry.hash = hash;
    entry.length = static_cast<std::uint32_t>(text.size());
    if (text.size() <= kInlineUnits) {
        std::copy(text.begin(), text.end(), entry.inlineText);
    } else {
        // A long text goes to the end of the blocks, in a new block when the last is full.
        if (m_textBlocks.empty() ||
            m_textBlocks.back().capacity() - m_textBlocks.back().size() < text.size()) {
            m_textBlocks.emplace_back();
            m_textBlocks.back().reserve(std::max(kTextBlockUnits, text.size()));
        }
        std::u16string& block = m_textBlocks.back();
        entry.text = block.data() + block.size();
        block.append(text);
    }
    entry.firstDocument = document;
    entry.kind = kind;
    if (m_keepPositions) m_positions.emplace_back();
    entry.id = id;
}

CCorpusCounts::CEntry& CCorpusCounts::Count(std::u16string_view text, std::uint64_t hash,
                                            CharClass kind, std::int64_t frequency,
                                            std::uint32_t document)
{
    const auto fill = [&](CEntry& fresh) { MakeEntry(fresh, text, hash, kind, document); };
    CEntry& entry = *m_table.FindOrAdd(hash, HoldsText(text, hash), fill).first;
    entry.frequency += frequency;
    entry.documents += 1;
    if (document < entry.firstDocument) {
        entry.firstDocument = document;
        entry.kind = kind;
    }
    return entry;
}

void CCorpusCounts::AddDocument(std::uint32_t document, std::span<const CKeywordCount> keywords)
{
    if (m_pending.capacity() == 0) m_pending.reserve(m_batchKeywords + 1024);
    for (const CKeywordCount& keyword : keywords) {
        if (m_pendingTexts.size() + keyword.text.size() > std::numeric_limits<std::uint32_t>::max())
            Flush();
        CPending pending;
        pending.hash = TextHash(keyword.text);
        pending.frequency = keyword.frequency;
        pending.offset = static_cast<std::uint32_t>(m_pendingTexts.size());
        pending.length = static_cast<std::uint32_t>(keyword.text.size());
        pending.document = document;
        pending.kind = keyword.kind;
        m_pendingTexts.append(keyword.text);
        m_pending.push_back(pending);
    }
    if (m_pending.size() >= m_batchKeywords) Flush();
}

void CCorpusCounts::Flush()
{
    if (m_pending.empty()) return;
    // Most of a batch is found in the table; should it grow on the way, the rest of the batch
    // is merely counted in a less favourable order.
    m_table.Reserve(1);
    const std::size_t mask = m_table.Capacity() - 1;
    // A radix sort on the slot, least significant digit first, kRadixBits at a time.
    // The scratch array stays between batches: a fresh one would be fresh pages every time.
    std::vector<CPending>& sorted = m_sortScratch;
    sorted.resize(m_pending.size());
    for (std::size_t shift = 0; (mask >> shift) != 0; shift += kRadixBits) {
        std::vector<std::size_t> starts((std::size_t{1} << kRadixBits) + 1, 0);
        auto digit = [&](const CPending& p) {
            return (m_table.Home(p.hash) >> shift) & ((std::size_t{1} << kRadixBits) - 1);
        };
        for (const CPending& p : m_pending) ++starts[digit(p) + 1];
        for (std::size_t d = 1; d < starts.size(); ++d) starts[d] += starts[d - 1];
        for (const CPending& p : m_pending) sorted[starts[digit(p)]++] = p;
        m_pending.swap(sorted);
    }
    if (m_partsPerDocument > 0) RoomFor(m_parts, m_pending.size());
    for (const CPending& p : m_pending) {
        const CEntry& entry = Count(std::u16string_view(m_pendingTexts).substr(p.offset, p.length),
                                    p.hash, p.kind, p.frequency, p.document);
        if (m_partsPerDocument > 0) {
            m_parts.push_back({entry.id, p.document * m_partsPerDocument,
                               static_cast<std::uint32_t>(p.frequency)});
        }
    }
    m_pending.clear();
    m_pendingTexts.clear();
}

std::size_t CCorpusCounts::Size()
{
    Flush();
    return m_table.Size();
}

void CCorpusCounts::AddDocument(std::uint32_t document, std::span<const CKeyword> keywords)
{
    Flush();
    for (const CKeyword& keyword : keywords) {
        const std::u16string_view text = keyword.GetText();
        const CEntry& entry =
            Count(text, TextHash(text), keyword.GetKind(), keyword.GetFrequency(), document);
        if (!m_keepPositions) continue;
        std::vector<CDocumentPosition>& positions = m_positions[entry.id];
        if (!positions.empty() && positions.back().document > document) m_positionsSorted = false;
        for (const COccurrence& occurrence : keyword.GetOccurrences())
            positions.push_back({document, occurrence.position});
    }
}

void CCorpusCounts::KeepParts(std::uint32_t partsPerDocument) noexcept
{
    m_partsPerDocument = std::max<std::uint32_t>(partsPerDocument, 1);
}

void CCorpusCounts::AddDocumentParts(std::uint32_t document,
                                     std::span<const CKeywordCount> keywords,
                                     std::span<const CPartCount> parts,
                                     std::span<const std::uint32_t> starts)
{
    Flush();
    RoomFor(m_parts, parts.size());
    const std::uint32_t first = document * m_partsPerDocument;
    for (std::size_t i = 0; i < keywords.size(); ++i) {
        const CKeywordCount& keyword = keywords[i];
        const CEntry& entry =
            Count(keyword.text, TextHash(keyword.text), keyword.kind, keyword.frequency, document);
        for (std::uint32_t k = starts[i]; k < starts[i + 1]; ++k)
            m_parts.push_back({entry.id, first + parts[k].part, parts[k].count});
    }
}

void CCorpusCounts::Merge(CCorpusCounts&& other)
{
    Flush();
    other.Flush();
    const bool positions = m_keepPositions && other.m_keepPositions;
    // Their ids as ours, for their part counts.
    std::vector<std::uint32_t> ids(other.m_parts.empty() ? 0 : other.m_table.Size());
    other.m_table.ForEach([&](CEntry& theirs) {
        const auto [found, fresh] =
            m_table.FindOrAdd(theirs.hash, HoldsText(TextOf(theirs), theirs.hash), [&](CEntry& e) {
                const std::uint32_t id = NextId();
                if (m_keepPositions) m_positions.emplace_back();
                // Its long text stays in the other's blocks, which move here below.
                e = theirs;
                e.id = id;
            });
        CEntry& entry = *found;
        if (!ids.empty()) ids[theirs.id] = entry.id;
        if (!fresh) {
            entry.frequency += theirs.frequency;
            entry.documents += theirs.documents;
            if (theirs.firstDocument < entry.firstDocument) {
                entry.firstDocument = theirs.firstDocument;
                entry.kind = theirs.kind;
            }
        }
        if (positions) {
            std::vector<CDocumentPosition>& mine = m_positions[entry.id];
            std::vector<CDocumentPosition>& added = other.m_positions[theirs.id];
            if (mine.empty()) {
                mine = std::move(added);
            } else {
                mine.insert(mine.end(), added.begin(), added.end());
                m_positionsSorted = false;
            }
        }
    });
    m_positionsSorted = m_positionsSorted && other.m_positionsSorted;
    for (std::u16string& block : other.m_textBlocks) m_textBlocks.push_back(std::move(block));
    if (!ids.empty()) {
        if (m_parts.empty()) {
            m_parts = std::move(other.m_parts);
            for (CPartEntry& part : m_parts) part.id = ids[part.id];
        } else {
            RoomFor(m_parts, other.m_parts.size());
            for (const CPartEntry& part : other.m_parts)
                m_parts.push_back({ids[part.id], part.part, part.count});
        }
    }
    const std::uint32_t partsPerDocument = other.m_partsPerDocument;
    const std::size_t batchKeywords = other.m_batchKeywords;
    other = CCorpusCounts(other.m_keepPositions);
    other.m_partsPerDocument = partsPerDocument;
    other.m_batchKeywords = batchKeywords;
}

void CCorpusCounts::AddRows(std::uint32_t firstDocument, std::span<const CKeywordRow> rows)
{
    Flush();
    // The counts end with at least as many keywords as the larger side has; the rows of
    // partial counts share most of their texts, so more room is not made before it is needed.
    m_table.Reserve(std::max(m_table.Size(), rows.size()) + 1);
    // The rows are counted in the order of their slots, as a batch is (see m_pending).
    std::vector<std::pair<std::uint64_t, std::uint32_t>> order(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        order[i] = {TextHash(rows[i].text), static_cast<std::uint32_t>(i)};
    std::sort(order.begin(), order.end(), [this](const auto& a, const auto& b) {
        return m_table.Home(a.first) < m_table.Home(b.first);
    });
    for (const auto& [hash, index] : order) {
        const CKeywordRow& row = rows[index];
        CEntry& entry = Count(row.text, hash, row.kind, row.frequency, firstDocument);
        // Count took the row for one document.
        entry.documents += static_cast<std::uint32_t>(row.documents - 1);
    }
}

std::vector<CKeywordRow> CCorpusCounts::UnorderedRows()
{
    Flush();
    std::vector<CKeywordRow> rows;
    ReserveLarge(rows, m_table.Size());
    m_table.ForEach([&](const CEntry& entry) { rows.push_back(RowOf(entry)); });
    return rows;
}

void CCorpusCounts::RenumberDocuments(std::span<const std::uint32_t> numbers)
{
    Flush();
    auto renumber = [numbers](std::uint32_t document) {
        return document < numbers.size() ? numbers[document] : document;
    };
    m_table.ForEach([&](CEntry& entry) { entry.firstDocument = renumber(entry.firstDocument); });
    for (std::vector<CDocumentPosition>& positions : m_positions)
        for (CDocumentPosition& place : positions) place.document = renumber(place.document);
    if (m_partsPerDocument > 0) {
        const std::uint32_t per = m_partsPerDocument;
        for (CPartEntry& part : m_parts)
            part.part = renumber(part.part / per) * per + part.part % per;
    }
}

std::vector<CKeywordRow> CCorpusCounts::Rows()
{
    Flush();
    if (!m_positionsSorted) {
        for (std::vector<CDocumentPosition>& positions : m_positions)
            std::sort(positions.begin(), positions.end());
        m_positionsSorted = true;
    }
    // The rows in the table's order, gathered in huge pages: fresh small pages cost more to map
    // than the ordering itself.
    CLargeVector<CKeywordRow> unordered;
    unordered.reserve(m_table.Size());
    m_table.ForEach([&](const CEntry& entry) {
        CKeywordRow row = RowOf(entry);
        if (m_keepPositions) row.positions = m_positions[entry.id];
        unordered.push_back(row);
    });
    return OrderedKeywordRows(unordered);
}

CRowParts CCorpusCounts::RowsWithParts()
{
    Flush();
    CLargeVector<CKeywordRow> unordered;
    CLargeVector<std::uint32_t> idOf;
    unordered.reserve(m_table.Size());
    idOf.reserve(m_table.Size());
    m_table.ForEach([&](const CEntry& entry) {
        unordered.push_back(RowOf(entry));
        idOf.push_back(entry.id);
    });
    const std::vector<std::uint32_t> order = KeywordRowOrder(unordered);
    CRowParts result;
    ReserveLarge(result.rows, order.size());
    std::vector<std::uint32_t> rowOfId(order.size());
    for (std::size_t r = 0; r < order.size(); ++r) {
        result.rows.push_back(unordered[order[r]]);
        rowOfId[idOf[order[r]]] = static_cast<std::uint32_t>(r);
    }
    // The part counts grouped by row, each row's in part order, whatever order the workers'
    // counts merged in: the measures then add them up in one order, and the same corpus gives
    // the same doubles. One counting sort by row, then each row's parts sorted by part on
    // several threads (a row holds a part once, so the order is the same however it is
    // sorted); a counting sort by part before it would be one more pass over every count on
    // this thread alone.
    result.starts.assign(order.size() + 1, 0);
    for (const CPartEntry& part : m_parts) ++result.starts[rowOfId[part.id] + 1];
    for (std::size_t r = 1; r < result.starts.size(); ++r) result.starts[r] += result.starts[r - 1];
    {
        std::vector<std::uint64_t> next(result.starts.begin(), result.starts.end() - 1);
        ReserveLarge(result.parts, m_parts.size());
        result.parts.resize(m_parts.size());
        for (const CPartEntry& part : m_parts)
            result.parts[next[rowOfId[part.id]]++] = {part.part, part.count};
    }
    m_parts = std::vector<CPartEntry>();
    const auto byPart = [](const CPartCount& x, const CPartCount& y) { return x.part < y.part; };
    const std::size_t rowCount = order.size();
    RunOverRanges(rowCount, PartsFor(rowCount, kRowsPerPart),
                  [&](std::size_t, std::size_t first, std::size_t last) {
                      for (std::size_t r = first; r < last; ++r) {
                          const auto begin =
                              result.parts.begin() + static_cast<std::ptrdiff_t>(result.starts[r]);
                          const auto end = result.parts.begin() +
                                           static_cast<std::ptrdiff_t>(result.starts[r + 1]);
                          if (!std::is_sorted(begin, end, byPart)) std::sort(begin, end, byPart);
                      }
                  });
    return result;
}

std::vector<CKeywordRow> OrderedKeywordRows(std::span<const CKeywordRow> unordered)
{
    const std::vector<std::uint32_t> order = KeywordRowOrder(unordered);
    std::vector<CKeywordRow> rows;
    ReserveLarge(rows, order.size());
    for (const std::uint32_t i : order) rows.push_back(unordered[i]);
    return rows;
}

std::vector<std::uint32_t> KeywordRowOrder(std::span<const CKeywordRow> unordered)
{
    // The bucket order by a counting sort on the buckets, then text order within each bucket,
    // which reads the texts only when their first four units are the same. The sort reads
    // arrays of the buckets and first units, not the rows' texts, which lie far apart.
    const std::size_t count = unordered.size();
    CLargeVector<std::uint32_t> buckets(count);
    CLargeVector<std::uint64_t> prefixes(count);
    // A long list's hashes and its buckets' sorts in ranges on several threads.
    const std::size_t ranges = PartsFor(count, kRowsPerPart);
    std::vector<std::size_t> rangeBuckets(ranges, 1);
    RunOverRanges(count, ranges, [&](std::size_t range, std::size_t first, std::size_t last) {
        std::size_t most = 1;
        for (std::size_t i = first; i < last; ++i) {
            buckets[i] = KeywordBucket(KeywordHash(unordered[i].text), count);
            most = std::max<std::size_t>(most, buckets[i] + std::size_t{1});
            prefixes[i] = KeywordPrefix(unordered[i].text);
        }
        rangeBuckets[range] = most;
    });
    const std::size_t bucketCount = *std::max_element(rangeBuckets.begin(), rangeBuckets.end());
    CLargeVector<std::uint32_t> starts(bucketCount + 1, 0);
    for (const std::uint32_t bucket : buckets) ++starts[bucket + 1];
    for (std::size_t b = 1; b <= bucketCount; ++b) starts[b] += starts[b - 1];
    std::vector<std::uint32_t> order(count);
    {
        CLargeVector<std::uint32_t> next(starts.begin(), starts.end() - 1);
        for (std::size_t i = 0; i < count; ++i)
            order[next[buckets[i]]++] = static_cast<std::uint32_t>(i);
    }
    const auto textLess = [&](std::uint32_t x, std::uint32_t y) {
        if (prefixes[x] != prefixes[y]) return prefixes[x] < prefixes[y];
        return CompareText(unordered[x].text, unordered[y].text) < 0;
    };
    // The texts are distinct, so each bucket has one order however the buckets are shared out.
    RunOverRanges(bucketCount, ranges, [&](std::size_t, std::size_t first, std::size_t last) {
        for (std::size_t b = first; b < last; ++b) {
            if (starts[b + 1] - starts[b] < 2) continue;
            std::sort(order.begin() + static_cast<std::ptrdiff_t>(starts[b]),
                      order.begin() + static_cast<std::ptrdiff_t>(starts[b + 1]), textLess);
        }
    });
    return order;
}

}  // namespace veldane
