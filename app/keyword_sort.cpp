#include "app/keyword_sort.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "engine/keyword_order.h"

namespace veldane {

namespace {

template <typename T>
int Order(T a, T b) noexcept
{
    return a > b ? 1 : (a < b ? -1 : 0);
}

int Sign(int value) noexcept
{
    return value > 0 ? 1 : (value < 0 ? -1 : 0);
}

// A row being sorted by text: its current key, its text, its record and its place before the
// sort. The rows are sorted as small values in one array, so the records and their texts are
// read once or a few times instead of at every comparison; the place breaks ties. Places fit
// 32 bits, as a text has fewer than 2^31 units and so fewer than 2^30 keywords.
struct CTextRow {
    std::uint64_t key;
    std::u16string_view text;
    const CKeyword* keyword;
    std::uint32_t place;
};

bool KeyLess(const CTextRow& a, const CTextRow& b) noexcept
{
    return a.key < b.key;
}

// A number column's key: a number whose unsigned order is the column's ascending order (signed
// numbers get their sign bit flipped), inverted for a descending sort, in the high half, and
// the row's place in the low half.
std::uint64_t NumberKey(const CKeyword& keyword, SortKey key, std::uint32_t place,
                        bool descending) noexcept
{
    std::uint32_t value = 0;
    switch (key) {
        case SortKey::Kind:
            value = static_cast<std::uint32_t>(keyword.GetKind()) ^ 0x8000'0000u;
            break;
        case SortKey::Length:
            value = keyword.GetLength();
            break;
        case SortKey::Frequency:
            value = static_cast<std::uint32_t>(keyword.GetFrequency()) ^ 0x8000'0000u;
            break;
        case SortKey::Text:
            break;
    }
    if (descending) value = ~value;
    return std::uint64_t{value} << 32 | place;
}

// Sorts number keys, given in the order of their places, by their high halves: a radix sort,
// one byte a pass from the lowest, each pass stable, so that equal numbers stay in the order of
// their places. A byte in which all keys agree needs no pass; the values of a column mostly
// differ in their lowest bytes only. Linear in the number of keys, where a comparison sort
// would spend log n passes on a column of few distinct values.
void SortNumberKeys(std::vector<std::uint64_t>& keys)
{
    std::vector<std::uint64_t> sorted(keys.size());
    for (unsigned shift = 32; shift < 64; shift += 8) {
        std::array<std::size_t, 256> starts{};
        for (const std::uint64_t key : keys) ++starts[key >> shift & 0xFF];
        if (starts[keys.front() >> shift & 0xFF] == keys.size()) continue;
        std::size_t start = 0;
        for (std::size_t& bucket : starts) start += std::exchange(bucket, start);
        for (const std::uint64_t key : keys) sorted[starts[key >> shift & 0xFF]++] = key;
        keys.swap(sorted);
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
    std::vector<CRun> pending = {{0, rows.size(), 0}};
    while (!pending.empty()) {
        const CRun run = pending.back();
        pending.pop_back();
        std::sort(rows.begin() + static_cast<std::ptrdiff_t>(run.first),
                  rows.begin() + static_cast<std::ptrdiff_t>(run.last), KeyLess);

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

// How many rows ahead the sort asks for a record and for its text: the rows may point at the
// records in any order (an earlier sort leaves them so), and a text too long for the room inside
// its record (seven units with GCC's library) lies in the analysis's block in the order in which
// the keywords first occur in the source text, not in list order.
constexpr std::size_t kRecordPrefetchDistance = 16;
constexpr std::size_t kTextPrefetchDistance = 8;

void Prefetch(const void* address) noexcept
{
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

}  // namespace

std::optional<SortKey> SortKeyOfColumn(int column) noexcept
{
    switch (column) {
        case 0:
            return SortKey::Text;
        case 1:
            return SortKey::Kind;
        case 2:
            return SortKey::Length;
        case 3:
            return SortKey::Frequency;
        default:
            return std::nullopt;
    }
}

int CompareTextAscending(const CKeyword& a, const CKeyword& b) noexcept
{
    return Sign(CompareText(a.GetText(), b.GetText()));
}

int CompareTextDescending(const CKeyword& a, const CKeyword& b) noexcept
{
    return Sign(CompareText(b.GetText(), a.GetText()));
}

int CompareKindAscending(const CKeyword& a, const CKeyword& b) noexcept
{
    return Order<std::int32_t>(KindNumber(a.GetKind()), KindNumber(b.GetKind()));
}

int CompareKindDescending(const CKeyword& a, const CKeyword& b) noexcept
{
    return Order<std::int32_t>(KindNumber(b.GetKind()), KindNumber(a.GetKind()));
}

int CompareLengthAscending(const CKeyword& a, const CKeyword& b) noexcept
{
    return Order<std::uint32_t>(a.GetLength(), b.GetLength());
}

int CompareLengthDescending(const CKeyword& a, const CKeyword& b) noexcept
{
    return Order<std::uint32_t>(b.GetLength(), a.GetLength());
}

int CompareFrequencyAscending(const CKeyword& a, const CKeyword& b) noexcept
{
    return Order<std::int32_t>(a.GetFrequency(), b.GetFrequency());
}

int CompareFrequencyDescending(const CKeyword& a, const CKeyword& b) noexcept
{
    return Order<std::int32_t>(b.GetFrequency(), a.GetFrequency());
}

int CompareKeywords(const CKeyword& a, const CKeyword& b, SortKey key, bool ascending) noexcept
{
    switch (key) {
        case SortKey::Text:
            return ascending ? CompareTextAscending(a, b) : CompareTextDescending(a, b);
        case SortKey::Kind:
            return ascending ? CompareKindAscending(a, b) : CompareKindDescending(a, b);
        case SortKey::Length:
            return ascending ? CompareLengthAscending(a, b) : CompareLengthDescending(a, b);
        case SortKey::Frequency:
            return ascending ? CompareFrequencyAscending(a, b) : CompareFrequencyDescending(a, b);
    }
    return 0;
}

std::int32_t FlipSortDirection(SortDirections& directions, int column) noexcept
{
    if (column < 0 || column >= static_cast<int>(directions.size())) return 0;
    std::int32_t& flag = directions[static_cast<std::size_t>(column)];
    flag = flag == 0 ? 1 : 0;
    return flag;
}

void SortKeywordRows(std::vector<const CKeyword*>& rows, std::size_t count, SortKey key,
                     bool ascending)
{
    count = std::min(count, rows.size());
    if (count < 2) return;
    const bool descending = !ascending;
    if (key == SortKey::Text) {
        std::vector<CTextRow> sorted;
        sorted.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            if (i + kRecordPrefetchDistance < count) Prefetch(rows[i + kRecordPrefetchDistance]);
            if (i + kTextPrefetchDistance < count) {
                Prefetch(rows[i + kTextPrefetchDistance]->GetText().data());
            }
            const CKeyword& keyword = *rows[i];
            sorted.push_back({TextChunk(keyword.GetText(), 0, descending), keyword.GetText(),
                              &keyword, static_cast<std::uint32_t>(i)});
        }
        SortByText(sorted, descending);
        std::transform(sorted.begin(), sorted.end(), rows.begin(),
                       [](const CTextRow& row) { return row.keyword; });
        return;
    }

    std::vector<std::uint64_t> keys;
    keys.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kRecordPrefetchDistance < count) Prefetch(rows[i + kRecordPrefetchDistance]);
        keys.push_back(NumberKey(*rows[i], key, static_cast<std::uint32_t>(i), descending));
    }
    SortNumberKeys(keys);
    const std::vector<const CKeyword*> before(rows.begin(),
                                              rows.begin() + static_cast<std::ptrdiff_t>(count));
    std::transform(keys.begin(), keys.end(), rows.begin(), [&before](std::uint64_t sortKey) {
        return before[static_cast<std::uint32_t>(sortKey)];
    });
}

}  // namespace veldane
