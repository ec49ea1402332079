#include "app/corpus_counts.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "engine/keyword_order.h"

namespace veldane {

namespace {

// Code units per text block: large enough that blocks are few, small enough that the last one
// wastes little.
constexpr std::size_t kTextBlockUnits = std::size_t{1} << 16;

// FNV-1a over the code units, then mixed so that the low bits that pick a slot depend on all.
std::uint64_t TextHash(std::u16string_view text) noexcept
{
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (const char16_t unit : text) h = (h ^ unit) * 0x100000001B3ull;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 32);
}

// GCC drops a prefetch behind a test of the same container's emptiness, so callers compute the
// address from a plain pointer.
void Prefetch(const void* address) noexcept
{
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    static_cast<void>(address);
#endif
}

}  // namespace

CCorpusCounts::CCorpusCounts(bool keepPositions) : m_keepPositions(keepPositions) {}
CCorpusCounts::~CCorpusCounts() = default;
CCorpusCounts::CCorpusCounts(CCorpusCounts&&) noexcept = default;
CCorpusCounts& CCorpusCounts::operator=(CCorpusCounts&&) noexcept = default;

std::u16string_view CCorpusCounts::TextOf(const CEntry& entry) noexcept
{
    return {entry.length <= kInlineUnits ? entry.inlineText : entry.text, entry.length};
}

void CCorpusCounts::Grow()
{
    CLargeVector<CEntry> old = std::move(m_table);
    m_table.assign(std::max<std::size_t>(256, old.size() * 2), CEntry());
    const std::size_t mask = m_table.size() - 1;
    for (const CEntry& entry : old) {
        if (entry.id == kEmpty) continue;
        std::size_t slot = entry.hash & mask;
        while (m_table[slot].id != kEmpty) slot = (slot + 1) & mask;
        m_table[slot] = entry;
    }
}

CCorpusCounts::CEntry& CCorpusCounts::Find(std::u16string_view text, std::uint64_t hash,
                                           bool& fresh)
{
    // At most 70 % full: short probes, and a table of this corpus's size fits one size step.
    if (10 * (m_size + 1) > 7 * m_table.size()) Grow();
    const std::size_t mask = m_table.size() - 1;
    std::size_t slot = hash & mask;
    for (; m_table[slot].id != kEmpty; slot = (slot + 1) & mask) {
        CEntry& entry = m_table[slot];
        if (entry.hash == hash && entry.length == text.size() && TextOf(entry) == text) {
            fresh = false;
            return entry;
        }
    }
    if (m_size >= std::numeric_limits<std::uint32_t>::max() - 1) throw std::bad_alloc();
    fresh = true;
    CEntry& entry = m_table[slot];
    entry.hash = hash;
    entry.length = static_cast<std::uint32_t>(text.size());
    return entry;
}

CCorpusCounts::CEntry& CCorpusCounts::Count(std::u16string_view text, std::uint64_t hash,
                                            CharClass kind, std::int64_t frequency,
                                            std::uint32_t document)
{
    bool fresh = false;
    CEntry& entry = Find(text, hash, fresh);
    if (fresh) {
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
        entry.id = static_cast<std::uint32_t>(m_size++);
        entry.firstDocument = document;
        entry.kind = kind;
        if (m_keepPositions) m_positions.emplace_back();
    }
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
    // Most keywords are found in a table much larger than the caches: the slot of each is asked
    // for some keywords ahead, and the long text in that slot a few keywords later, so that the
    // look-ups overlap instead of waiting one after another.
    constexpr std::size_t kSlotAhead = 16;
    constexpr std::size_t kTextAhead = 8;
    constexpr std::size_t kRing = 32;  // a power of two above kSlotAhead
    std::uint64_t hashes[kRing];
    const std::size_t n = keywords.size();
    // The table grows before the look-ups, so that the slots asked for are the slots used.
    while (10 * (m_size + n + 1) > 7 * m_table.size()) Grow();
    const CEntry* table = m_table.data();
    const std::size_t mask = m_table.size() - 1;
    for (std::size_t i = 0; i < std::min(n, kSlotAhead); ++i) {
        hashes[i] = TextHash(keywords[i].text);
        Prefetch(table + (hashes[i] & mask));
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kSlotAhead < n) {
            const std::size_t ahead = (i + kSlotAhead) % kRing;
            hashes[ahead] = TextHash(keywords[i + kSlotAhead].text);
            Prefetch(table + (hashes[ahead] & mask));
        }
        if (i + kTextAhead < n) {
            const CEntry& entry = table[hashes[(i + kTextAhead) % kRing] & mask];
            if (entry.id != kEmpty && entry.length > kInlineUnits) Prefetch(entry.text);
        }
        const CKeywordCount& keyword = keywords[i];
        Count(keyword.text, hashes[i % kRing], keyword.kind, keyword.frequency, document);
    }
}

void CCorpusCounts::AddDocument(std::uint32_t document, std::span<const CKeyword> keywords)
{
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

void CCorpusCounts::Merge(CCorpusCounts&& other)
{
    const bool positions = m_keepPositions && other.m_keepPositions;
    for (CEntry& theirs : other.m_table) {
        if (theirs.id == kEmpty) continue;
        bool fresh = false;
        CEntry& entry = Find(TextOf(theirs), theirs.hash, fresh);
        if (fresh) {
            // Its long text stays in the other's blocks, which move here below.
            entry = theirs;
            entry.id = static_cast<std::uint32_t>(m_size++);
            if (m_keepPositions) m_positions.emplace_back();
        } else {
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
    }
    m_positionsSorted = m_positionsSorted && other.m_positionsSorted;
    for (std::u16string& block : other.m_textBlocks) m_textBlocks.push_back(std::move(block));
    other = CCorpusCounts(other.m_keepPositions);
}

void CCorpusCounts::RenumberDocuments(std::span<const std::uint32_t> numbers)
{
    auto renumber = [numbers](std::uint32_t document) {
        return document < numbers.size() ? numbers[document] : document;
    };
    for (CEntry& entry : m_table) {
        if (entry.id != kEmpty) entry.firstDocument = renumber(entry.firstDocument);
    }
    for (std::vector<CDocumentPosition>& positions : m_positions)
        for (CDocumentPosition& place : positions) place.document = renumber(place.document);
}

std::vector<CKeywordRow> CCorpusCounts::Rows()
{
    if (!m_positionsSorted) {
        for (std::vector<CDocumentPosition>& positions : m_positions)
            std::sort(positions.begin(), positions.end());
        m_positionsSorted = true;
    }
    // The bucket order by a counting sort on the buckets (about four texts each), then text
    // order within each bucket.
    std::vector<const CEntry*> entries;
    entries.reserve(m_size);
    for (const CEntry& entry : m_table) {
        if (entry.id != kEmpty) entries.push_back(&entry);
    }
    const std::size_t count = entries.size();
    std::vector<std::uint32_t> buckets(count);
    std::size_t bucketCount = 1;
    for (std::size_t i = 0; i < count; ++i) {
        buckets[i] = KeywordBucket(KeywordHash(TextOf(*entries[i])), count);
        bucketCount = std::max<std::size_t>(bucketCount, buckets[i] + std::size_t{1});
    }
    std::vector<std::uint32_t> starts(bucketCount + 1, 0);
    for (const std::uint32_t bucket : buckets) ++starts[bucket + 1];
    for (std::size_t b = 1; b <= bucketCount; ++b) starts[b] += starts[b - 1];
    std::vector<const CEntry*> order(count);
    {
        std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
        for (std::size_t i = 0; i < count; ++i) order[next[buckets[i]]++] = entries[i];
    }
    for (std::size_t b = 0; b < bucketCount; ++b) {
        std::sort(order.begin() + static_cast<std::ptrdiff_t>(starts[b]),
                  order.begin() + static_cast<std::ptrdiff_t>(starts[b + 1]),
                  [](const CEntry* x, const CEntry* y) {
                      return CompareText(TextOf(*x), TextOf(*y)) < 0;
                  });
    }
    std::vector<CKeywordRow> rows;
    rows.reserve(count);
    for (const CEntry* entry : order) {
        CKeywordRow row;
        row.text = TextOf(*entry);
        row.kind = entry->kind;
        row.frequency = entry->frequency;
        row.documents = entry->documents;
        if (m_keepPositions) row.positions = m_positions[entry->id];
        rows.push_back(row);
    }
    return rows;
}

}  // namespace veldane
