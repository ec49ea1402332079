#include "app/keyword_query.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>
#include <utility>

#include "app/stop_words.h"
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

bool Passes(const CRowView& row, const CKeywordQuery& query, std::u16string_view search)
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
    if (query.search && !MatchesSearch(row.text, search, query.match)) return false;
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

// The order of `key` between two keywords in its ascending direction: <0, 0 or >0.
int CompareByKey(const CRowView& a, const CRowView& b, KeywordSortKey key) noexcept
{
    if (key == KeywordSortKey::Text) return CompareText(a.text, b.text);
    const std::uint64_t x = OrderedNumber(a, key);
    const std::uint64_t y = OrderedNumber(b, key);
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Sorts `entries` stably by the bytes of their values from `firstByte` up to `endByte`, one byte
// a pass from the lowest: a radix sort. A byte in which all values agree needs no pass; the
// values of a column mostly differ in their lowest bytes only. Linear in the number of entries,
// where a comparison sort would spend log n passes on a column of few distinct values.
template <typename Entry, typename ValueOf>
void RadixSort(std::vector<Entry>& entries, ValueOf valueOf, unsigned firstByte, unsigned endByte)
{
    const std::size_t count = entries.size();
    if (count < 2) return;
    std::array<std::array<std::size_t, 256>, 8> starts{};
    for (const Entry& entry : entries) {
        const std::uint64_t value = valueOf(entry);
        for (unsigned byte = firstByte; byte < endByte; ++byte)
            ++starts[byte][value >> 8 * byte & 0xFF];
    }
    std::vector<Entry> sorted;
    for (unsigned byte = firstByte; byte < endByte; ++byte) {
        std::array<std::size_t, 256>& bucket = starts[byte];
        const unsigned shift = 8 * byte;
        if (bucket[valueOf(entries.front()) >> shift & 0xFF] == count) continue;
        std::size_t start = 0;
        for (std::size_t& first : bucket) start += std::exchange(first, start);
        sorted.resize(count);
        for (const Entry& entry : entries) sorted[bucket[valueOf(entry) >> shift & 0xFF]++] = entry;
        entries.swap(sorted);
    }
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

// A keyword being sorted by text: the chunk of its text being compared, its text and its index.
struct CTextRow {
    std::uint64_t key;
    std::u16string_view text;
    std::uint32_t index;
};

// Sorts rows, keyed by the first chunk of their texts, into text order, four code units at a
// time: by the first chunk, then each run of rows that agree on it by the next chunk, and so
// on. Where two chunks differ, either both texts have units there and the first different
// unit decides, or the shorter text ends there, is a prefix of the other and comes first in
// ascending order: the chunk order is the text order, and the inverted chunks of a descending
// sort give the reverse. A run whose texts all end within the chunks compared agrees on every
// unit, and the longer texts only add U+0000 units: there the shorter text comes first in
// ascending order and last in descending order, and equal texts keep the order of their
// indices. Returns whether any two texts are equal.
bool SortByText(std::vector<CTextRow>& rows, bool descending)
{
    bool equalTexts = false;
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
                                  return a.index < b.index;
                              });
                    for (std::size_t k = i + 1; k < j; ++k)
                        equalTexts = equalTexts || rows[k - 1].text.size() == rows[k].text.size();
                }
            }
            i = j;
        }
    }
    return equalTexts;
}

// Sorts the selected keywords by a list of keys, the first deciding. Every run of keywords that
// a sort is given lies in ascending index order (the selection does, and a stable sort leaves
// the keywords that it finds equal in the order it found them), so that "keep the order they
// had" and "by index" are one rule, and a sort needs only the keywords' indices.
template <typename Keyword>
class CKeywordSorter {
public:
    CKeywordSorter(std::span<const Keyword> keywords, std::span<const CKeywordOrder> orders)
        : m_keywords(keywords), m_orders(orders)
    {
    }

    // Sorts `rows` (indices of keywords, ascending) by the keys from `level` on.
    void Sort(std::span<std::uint32_t> rows, std::size_t level) const
    {
        if (rows.size() < 2 || level == m_orders.size()) return;
        if (rows.size() < kSmallSort) {
            std::sort(rows.begin(), rows.end(), [this, level](std::uint32_t a, std::uint32_t b) {
                return Less(a, b, level);
            });
            return;
        }
        const CKeywordOrder order = m_orders[level];
        if (order.key == KeywordSortKey::Text) {
            SortTexts(rows, level, !order.ascending);
        } else {
            SortNumbers(rows, level, order.key, !order.ascending);
        }
    }

    // Whether keyword a goes before keyword b by the keys from `level` on, then by index.
    bool Less(std::uint32_t a, std::uint32_t b, std::size_t level = 0) const noexcept
    {
        const CRowView x = View(m_keywords[a]);
        const CRowView y = View(m_keywords[b]);
        for (const CKeywordOrder& order : m_orders.subspan(level)) {
            const int result = CompareByKey(x, y, order.key);
            if (result != 0) return order.ascending ? result < 0 : result > 0;
        }
        return a < b;
    }

private:
    // Runs shorter than this are sorted by comparisons, on all keys at once: the passes of the
    // radix sort and the chunks of the text sort cost more than they save on a few keywords,
    // of which many may come, one run per value of a first key.
    static constexpr std::size_t kSmallSort = 64;

    // Sorts each run of more than one keyword that the sort of `level` found equal (the pairs
    // of neighbours that `equal` names) by the next keys.
    template <typename Equal>
    void SortTies(std::span<std::uint32_t> rows, std::size_t level, Equal equal) const
    {
        if (level + 1 == m_orders.size()) return;
        for (std::size_t i = 0; i < rows.size();) {
            std::size_t j = i + 1;
            while (j < rows.size() && equal(j - 1, j)) ++j;
            if (j - i > 1) Sort(rows.subspan(i, j - i), level + 1);
            i = j;
        }
    }

    void SortTexts(std::span<std::uint32_t> rows, std::size_t level, bool descending) const
    {
        std::vector<CTextRow> sorted;
        sorted.reserve(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (i + kTextPrefetchDistance < rows.size())
                Prefetch(TextOf(m_keywords[rows[i + kTextPrefetchDistance]]).data());
            const std::u16string_view text = TextOf(m_keywords[rows[i]]);
            sorted.push_back({TextChunk(text, 0, descending), text, rows[i]});
        }
        const bool equalTexts = SortByText(sorted, descending);
        for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = sorted[i].index;
        if (!equalTexts) return;
        SortTies(rows, level, [&sorted](std::size_t a, std::size_t b) {
            return sorted[a].text == sorted[b].text;
        });
    }

    void SortNumbers(std::span<std::uint32_t> rows, std::size_t level, KeywordSortKey key,
                     bool descending) const
    {
        // Values inverted for a descending sort; their smallest and largest.
        std::vector<std::uint64_t> values;
        values.reserve(rows.size());
        std::uint64_t low = std::numeric_limits<std::uint64_t>::max();
        std::uint64_t high = 0;
        for (const std::uint32_t index : rows) {
            std::uint64_t value = OrderedNumber(View(m_keywords[index]), key);
            if (descending) value = ~value;
            low = std::min(low, value);
            high = std::max(high, value);
            values.push_back(value);
        }
        if (high - low <= std::numeric_limits<std::uint32_t>::max()) {
            // The usual case: the values less the smallest fit 32 bits, and each value and its
            // keyword's index fit one 64-bit key, which halves the memory moved.
            for (std::size_t i = 0; i < rows.size(); ++i)
                values[i] = (values[i] - low) << 32 | rows[i];
            RadixSort(
                values, [](std::uint64_t packed) { return packed; }, 4, 8);
            for (std::size_t i = 0; i < rows.size(); ++i)
                rows[i] = static_cast<std::uint32_t>(values[i]);
            SortTies(rows, level, [&values](std::size_t a, std::size_t b) {
                return values[a] >> 32 == values[b] >> 32;
            });
            return;
        }
        struct CNumberRow {
            std::uint64_t value;
            std::uint32_t index;
        };
        std::vector<CNumberRow> sorted(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) sorted[i] = {values[i] - low, rows[i]};
        RadixSort(
            sorted, [](const CNumberRow& row) { return row.value; }, 0, 8);
        for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = sorted[i].index;
        SortTies(rows, level, [&sorted](std::size_t a, std::size_t b) {
            return sorted[a].value == sorted[b].value;
        });
    }

    std::span<const Keyword> m_keywords;
    std::span<const CKeywordOrder> m_orders;
};

template <typename Keyword>
std::vector<std::uint32_t> Select(std::span<const Keyword> keywords, const CKeywordQuery& query)
{
    std::vector<std::uint32_t> selected;
    if (query.passesNone || (query.top && *query.top == 0)) return selected;
    const bool all = query.SelectsAll();
    const std::u16string_view search = query.search ? ZeroTerminated(*query.search) : u"";
    // The empty string stands at the start of every text: there the string test passes every
    // keyword without reading its text.
    const bool searchReadsTexts =
        query.search && !(search.empty() &&
                          (query.match == MatchMode::Partial || query.match == MatchMode::Prefix));
    const bool readsTexts = searchReadsTexts || query.stopWords != nullptr;
    selected.reserve(all ? keywords.size() : keywords.size() / 4);
    const std::size_t count = keywords.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (readsTexts && i + kTextPrefetchDistance < count)
            Prefetch(TextOf(keywords[i + kTextPrefetchDistance]).data());
        if (all || Passes(View(keywords[i]), query, search))
            selected.push_back(static_cast<std::uint32_t>(i));
    }
    const std::size_t keep = std::min(selected.size(), query.top.value_or(selected.size()));
    if (query.sort == KeywordSortKey::None) {
        selected.resize(keep);
        return selected;
    }

    std::vector<CKeywordOrder> orders = {{query.sort, query.ascending}};
    for (const CKeywordOrder& order : query.thenBy) {
        if (order.key != KeywordSortKey::None) orders.push_back(order);
    }
    const CKeywordSorter<Keyword> sorter(keywords, orders);
    if (keep < selected.size() / 8) {
        // A short top: only its rows need an order.
        std::partial_sort(
            selected.begin(), selected.begin() + static_cast<std::ptrdiff_t>(keep), selected.end(),
            [&sorter](std::uint32_t a, std::uint32_t b) { return sorter.Less(a, b); });
    } else {
        sorter.Sort(selected, 0);
    }
    selected.resize(keep);
    return selected;
}

}  // namespace

bool CKeywordQuery::SelectsAll() const noexcept
{
    return !search && !minLength && !maxLength && !minFrequency && !maxFrequency && !minDocuments &&
           kinds == 0 && stopWords == nullptr && !passesNone && sort == KeywordSortKey::None &&
           !top;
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
