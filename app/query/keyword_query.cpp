// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/query/keyword_query.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>
#include <utility>

#include "app/corpus/stop_words.h"
#include "base/radix_sort.h"
#include "engine/keyword_order.h"

namespace veldane {

namespace {

struct CRowView {
    std::u16string_view text;
    CharClass kind;
    std::int64_t frequency;
    std::int64_t documents;
};

CRowView View(const CKeywordCount& keyword) noexcept
{
    return {keyword.text, keyword.kind, keyword.frequency, 1};
}

CRowView View(const CKeywordRow& row) noexcept
{
    return {row.text, row.kind, row.frequency, row.documents};
}

CRowView View(const CKeyword& keyword) noexcept
{
    return {keyword.GetText(), keyword.GetKind(), keyword.GetFrequency(), 1};
}

std::u16string_view TextOf(const CKeywordCount& keyword) noexcept
{
    return keyword.text;
}

std::u16string_view TextOf(const CKeywordRow& row) noexcept
{
    return row.text;
}

std::u16string_view TextOf(const CKeyword& keyword) noexcept
{
    return keyword.GetText();
}

void Prefetch(const void* address) noexcept
{
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

// How many keywords ahead a pass over the list asks for a text: a text too long for the room
// inside its record (seven units with GCC's library) lies in the analysis's block in the order
// in which the keywords first occur in the source text, not in list order, so a pass that reads
// texts would wait on memory more than it computes. Far enough ahead to cover a memory access
// while the keywords between are handled, near enough that the texts are still cached when
// reached.
constexpr std::size_t kTextPrefetchDistance = 8;

std::int32_t Frequency32(std::int64_t frequency) noexcept
{
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(frequency, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max()));
}

// The search string up to its first U+0000, as MatchesSearch takes it.
std::u16string_view ZeroTerminated(std::u16string_view text) noexcept
{
    return text.substr(0, text.find(u'\0'));
}

// Whether a keyword passes the conditions of `query`; `search` is its search string cut at the
// first U+0000, or null when the string test passes every keyword.
bool Passes(const CRowView& row, const CKeywordQuery& query, const std::u16string_view* search)
{
    // The tests have no side effects, so those that need no text go first.
    const auto length = static_cast<std::uint32_t>(row.text.size());
    if (query.minLength && length < static_cast<std::uint32_t>(*query.minLength)) return false;
    if (query.maxLength && length > static_cast<std::uint32_t>(*query.maxLength)) return false;
    const std::int32_t frequency = Frequency32(row.frequency);
    if (query.minFrequency && frequency < *query.minFrequency) return false;
    if (query.maxFrequency && frequency > *query.maxFrequency) return false;
    if (query.minDocuments && row.documents < *query.minDocuments) return false;
    if (query.kinds != 0) {
        const std::int32_t kind = KindNumber(row.kind);
        if (kind < 0 || kind > 31 || (query.kinds >> kind & 1u) == 0) return false;
    }
    if (search != nullptr && !MatchesSearch(row.text, *search, query.match)) return false;
    if (query.stopWords != nullptr && query.stopWords->Contains(row.text)) return false;
    return true;
}

// A number key as an unsigned number whose order is the key's ascending order: signed numbers
// get their sign bit flipped.
std::uint64_t OrderedNumber(const CRowView& row, KeywordSortKey key) noexcept
{
    constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;
    switch (key) {
        case KeywordSortKey::Kind:
            return static_cast<std::uint64_t>(std::int64_t{KindNumber(row.kind)}) ^ kSignBit;
        case KeywordSortKey::Length:
            return static_cast<std::uint32_t>(row.text.size());
        case KeywordSortKey::Frequency:
            return static_cast<std::uint64_t>(row.frequency) ^ kSignBit;
        case KeywordSortKey::Documents:
            return static_cast<std::uint64_t>(row.documents) ^ kSignBit;
        case KeywordSortKey::None:
        case KeywordSortKey::Text:
            break;
    }
    return 0;
}

// The code units of a text chunk: four fit in a key.
constexpr std::size_t kChunkUnits = 4;

// The four code units of `text` from `offset`, the first in the highest bits; units past the
// end count as 0. Inverted for a descending sort, which reverses the order of the chunks.
std::uint64_t TextChunk(std::u16string_view text, std::size_t offset, bool descending) noexcept
{
    std::uint64_t key = 0;
    for (std::size_t i = offset; i < offset + kChunkUnits; ++i) {
        key = (key << 16) | (i < text.size() ? text[i] : 0u);
    }
    return descending ? ~key : key;
}

// A keyword being sorted by text: the chunk of its text being compared, its text and its place
// before the sort. Places fit 32 bits, as keyword indices do.
struct CTextRow {
    std::uint64_t key;
    std::u16string_view text;
    std::uint32_t place;
};

// Sorts rows, keyed by the first chunk of their texts, into text order, four code units at a
// time: by the first chunk, then each run of rows that agree on it by the next chunk, and so
// on. Where two chunks differ, either both texts have units there and the first different
// unit decides, or the shorter text ends there, is a prefix of the other and comes first in
// ascending order: the chunk order is the text order, and the inverted chunks of a descending
// sort give the reverse. A run whose texts all end within the chunks compared agrees on every
// unit, and the longer texts only add U+0000 units: there the shorter text comes first in
// ascending order and last in descending order, and equal texts keep their places' order.
void SortByText(std::vector<CTextRow>& rows, bool descending)
{
    struct CRun {
        std::size_t first;
        std::size_t last;
        std::size_t offset;
    };
    const auto keyLess = [](const CTextRow& a, const CTextRow& b) { return a.key < b.key; };
    std::vector<CRun> pending = {{0, rows.size(), 0}};
    while (!pending.empty()) {
        const CRun run = pending.back();
        pending.pop_back();
        std::sort(rows.begin() + static_cast<std::ptrdiff_t>(run.first),
                  rows.begin() + static_cast<std::ptrdiff_t>(run.last), keyLess);

        const std::size_t next = run.offset + kChunkUnits;
        for (std::size_t i = run.first; i < run.last;) {
            std::size_t j = i + 1;
            bool longer = rows[i].text.size() > next;
            for (; j < run.last && rows[j].key == rows[i].key; ++j) {
                longer = longer || rows[j].text.size() > next;
            }
            if (j - i > 1) {
                if (longer) {
                    for (std::size_t k = i; k < j; ++k)
                        rows[k].key = TextChunk(rows[k].text, next, descending);
                    pending.push_back({i, j, next});
                } else {
                    std::sort(rows.begin() + static_cast<std::ptrdiff_t>(i),
                              rows.begin() + static_cast<std::ptrdiff_t>(j),
                              [descending](const CTextRow& a, const CTextRow& b) {
                                  const std::size_t x = a.text.size();
                                  const std::size_t y = b.text.size();
                                  if (x != y) return descending ? x > y : x < y;
                                  return a.place < b.place;
                              });
                }
            }
            i = j;
        }
    }
}

// How many keywords ahead a pass in an order other than the list's asks for a keyword's record:
// the keywords of `within` may lie anywhere in the list.
constexpr std::size_t kRecordPrefetchDistance = 16;

// The selected keywords in stable sorted order: `selected` holds their indices in the order that
// ties keep; the result holds the first `keep` of them after the sort.
template <typename Keyword>
class CKeywordSorter {
public:
    CKeywordSorter(std::span<const Keyword> keywords, const std::vector<std::uint32_t>& selected,
                   KeywordSortKey key, bool ascending)
        : m_keywords(keywords), m_selected(selected), m_key(key), m_ascending(ascending)
    {
    }

    std::vector<std::uint32_t> Sorted(std::size_t keep) const
    {
        if (keep < m_selected.size() / 8) return Top(keep);
        std::vector<std::uint32_t> sorted = m_key == KeywordSortKey::Text ? ByText() : ByNumber();
        sorted.resize(keep);
        return sorted;
    }

private:
    // The keyword at `place` of the selection; asks for the one kRecordPrefetchDistance ahead.
    const Keyword& At(std::size_t place) const noexcept
    {
        if (place + kRecordPrefetchDistance < m_selected.size())
            Prefetch(&m_keywords[m_selected[place + kRecordPrefetchDistance]]);
        return m_keywords[m_selected[place]];
    }

    // A short top: only its rows need an order, which a partial sort by comparisons finds, on
    // keys read once.
    std::vector<std::uint32_t> Top(std::size_t keep) const
    {
        const auto firstOf = [this, keep](auto& entries, auto less) {
            std::partial_sort(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(keep),
                              entries.end(), less);
            std::vector<std::uint32_t> sorted(keep);
            for (std::size_t i = 0; i < keep; ++i) sorted[i] = m_selected[entries[i].place];
            return sorted;
        };
        if (m_key == KeywordSortKey::Text) {
            struct CEntry {
                std::u16string_view text;
                std::uint32_t place;
            };
            std::vector<CEntry> entries(m_selected.size());
            for (std::size_t i = 0; i < entries.size(); ++i)
                entries[i] = {TextOf(At(i)), static_cast<std::uint32_t>(i)};
            const bool ascending = m_ascending;
            return firstOf(entries, [ascending](const CEntry& a, const CEntry& b) {
                const int order =
                    ascending ? CompareText(a.text, b.text) : CompareText(b.text, a.text);
                return order != 0 ? order < 0 : a.place < b.place;
            });
        }
        struct CEntry {
            std::uint64_t value;
            std::uint32_t place;
        };
        std::vector<CEntry> entries(m_selected.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const std::uint64_t value = OrderedNumber(View(At(i)), m_key);
            entries[i] = {m_ascending ? value : ~value, static_cast<std::uint32_t>(i)};
        }
        return firstOf(entries, [](const CEntry& a, const CEntry& b) {
            return a.value != b.value ? a.value < b.value : a.place < b.place;
        });
    }

    std::vector<std::uint32_t> ByText() const
    {
        const bool descending = !m_ascending;
        std::vector<CTextRow> rows;
        rows.reserve(m_selected.size());
        for (std::size_t i = 0; i < m_selected.size(); ++i) {
            if (i + kTextPrefetchDistance < m_selected.size())
                Prefetch(TextOf(m_keywords[m_selected[i + kTextPrefetchDistance]]).data());
            const std::u16string_view text = TextOf(At(i));
            rows.push_back({TextChunk(text, 0, descending), text, static_cast<std::uint32_t>(i)});
        }
        SortByText(rows, descending);
        std::vector<std::uint32_t> sorted(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) sorted[i] = m_selected[rows[i].place];
        return sorted;
    }

    std::vector<std::uint32_t> ByNumber() const
    {
        // Values inverted for a descending sort; their smallest and largest.
        const std::size_t count = m_selected.size();
        std::vector<std::uint64_t> values(count);
        std::uint64_t low = std::numeric_limits<std::uint64_t>::max();
        std::uint64_t high = 0;
        for (std::size_t i = 0; i < count; ++i) {
            std::uint64_t value = OrderedNumber(View(At(i)), m_key);
            if (!m_ascending) value = ~value;
            low = std::min(low, value);
            high = std::max(high, value);
            values[i] = value;
        }
        std::vector<std::uint32_t> sorted(count);
        if (high - low <= std::numeric_limits<std::uint32_t>::max()) {
            // The usual case: the values less the smallest fit 32 bits, and each value and its
            // place fit one 64-bit key, which halves the memory moved.
            for (std::size_t i = 0; i < count; ++i) values[i] = (values[i] - low) << 32 | i;
            RadixSort(
                values, [](std::uint64_t packed) { return packed; }, 4, 8);
            for (std::size_t i = 0; i < count; ++i)
                sorted[i] = m_selected[static_cast<std::uint32_t>(values[i])];
            return sorted;
        }
        struct CNumberRow {
            std::uint64_t value;
            std::uint32_t place;
        };
        std::vector<CNumberRow> rows(count);
        for (std::size_t i = 0; i < count; ++i)
            rows[i] = {values[i] - low, static_cast<std::uint32_t>(i)};
        RadixSort(
            rows, [](const CNumberRow& row) { return row.value; }, 0, 8);
        for (std::size_t i = 0; i < count; ++i) sorted[i] = m_selected[rows[i].place];
        return sorted;
    }

    std::span<const Keyword> m_keywords;
    const std::vector<std::uint32_t>& m_selected;
    KeywordSortKey m_key;
    bool m_ascending;
};

template <typename Keyword>
std::vector<std::uint32_t> Select(std::span<const Keyword> keywords, const CKeywordQuery& query)
{
    std::vector<std::uint32_t> selected;
    if (query.passesNone || (query.top && *query.top == 0)) return selected;
    const std::u16string_view search = query.search ? ZeroTerminated(*query.search) : u"";
    // The empty string stands at the start of every text: there the string test passes every
    // keyword without reading its text.
    const bool searchReadsTexts =
        query.search && !(search.empty() &&
                          (query.match == MatchMode::Partial || query.match == MatchMode::Prefix));
    const bool readsTexts = searchReadsTexts || query.stopWords != nullptr;
    const bool tests = query.minLength || query.maxLength || query.minFrequency ||
                       query.maxFrequency || query.minDocuments || query.kinds != 0 ||
                       searchReadsTexts || query.stopWords != nullptr;
    const auto passes = [&](const Keyword& keyword) {
        return !tests || Passes(View(keyword), query, searchReadsTexts ? &search : nullptr);
    };
    const std::size_t count = keywords.size();
    if (query.within) {
        const std::span<const std::uint32_t> within = *query.within;
        selected.reserve(within.size());
        for (std::size_t i = 0; i < within.size(); ++i) {
            if (tests && i + kRecordPrefetchDistance < within.size() &&
                within[i + kRecordPrefetchDistance] < count)
                Prefetch(&keywords[within[i + kRecordPrefetchDistance]]);
            if (readsTexts && i + kTextPrefetchDistance < within.size() &&
                within[i + kTextPrefetchDistance] < count)
                Prefetch(TextOf(keywords[within[i + kTextPrefetchDistance]]).data());
            if (within[i] < count && passes(keywords[within[i]])) selected.push_back(within[i]);
        }
    } else {
        selected.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            if (readsTexts && i + kTextPrefetchDistance < count)
                Prefetch(TextOf(keywords[i + kTextPrefetchDistance]).data());
            if (passes(keywords[i])) selected.push_back(static_cast<std::uint32_t>(i));
        }
    }
    const std::size_t keep = std::min(selected.size(), query.top.value_or(selected.size()));
    if (query.sort == KeywordSortKey::None || selected.size() < 2) {
        selected.resize(keep);
        return selected;
    }
    return CKeywordSorter<Keyword>(keywords, selected, query.sort, query.ascending).Sorted(keep);
}

}  // namespace

bool CKeywordQuery::SelectsAll() const noexcept
{
    return !search && !minLength && !maxLength && !minFrequency && !maxFrequency && !minDocuments &&
           kinds == 0 && stopWords == nullptr && !passesNone && sort == KeywordSortKey::None &&
           !top && !within;
}

bool DefaultAscending(KeywordSortKey key) noexcept
{
    return key == KeywordSortKey::Text || key == KeywordSortKey::Kind;
}

std::vector<std::uint32_t> SelectKeywords(std::span<const CKeywordCount> keywords,
                                          const CKeywordQuery& query)
{
    return Select(keywords, query);
}

std::vector<std::uint32_t> SelectKeywords(std::span<const CKeywordRow> keywords,
                                          const CKeywordQuery& query)
{
    return Select(keywords, query);
}

std::vector<std::uint32_t> SelectKeywords(std::span<const CKeyword> keywords,
                                          const CKeywordQuery& query)
{
    return Select(keywords, query);
}

}  // namespace veldane
