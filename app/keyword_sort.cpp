#include "app/keyword_sort.h"

#include <algorithm>
#include <string_view>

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

// Where a sort reads its key, and whether it runs the other way.
enum class SortKey { Text, Kind, Length, Frequency };

struct CSortOrder {
    KeywordComparator comparator;
    SortKey key;
    bool descending;
};

constexpr CSortOrder kSortOrders[] = {
    {CompareTextAscending, SortKey::Text, false},
    {CompareTextDescending, SortKey::Text, true},
    {CompareKindAscending, SortKey::Kind, false},
    {CompareKindDescending, SortKey::Kind, true},
    {CompareLengthAscending, SortKey::Length, false},
    {CompareLengthDescending, SortKey::Length, true},
    {CompareFrequencyAscending, SortKey::Frequency, false},
    {CompareFrequencyDescending, SortKey::Frequency, true},
};

// The order of `comparator`, or nullptr for a comparator that is not one of the eight.
const CSortOrder* FindSortOrder(KeywordComparator comparator) noexcept
{
    for (const CSortOrder& order : kSortOrders) {
        if (order.comparator == comparator) return &order;
    }
    return nullptr;
}

// A row being sorted: its current key, its text and its record. The rows are sorted as small
// values in one array, so the records and their texts are read once or a few times instead
// of at every comparison.
struct CSortRow {
    std::uint64_t key;
    std::u16string_view text;
    const CKeyword* keyword;
};

bool KeyLess(const CSortRow& a, const CSortRow& b) noexcept
{
    return a.key < b.key;
}

// A number whose unsigned order is the ascending order of the column: signed numbers get their
// sign bit flipped.
std::uint64_t NumberKey(const CKeyword& keyword, SortKey key) noexcept
{
    switch (key) {
        case SortKey::Kind:
            return static_cast<std::uint32_t>(keyword.GetKind()) ^ 0x8000'0000u;
        case SortKey::Length:
            return keyword.GetLength();
        case SortKey::Frequency:
            return static_cast<std::uint32_t>(keyword.GetFrequency()) ^ 0x8000'0000u;
        case SortKey::Text:
            break;
    }
    return 0;
}

// The code units of a text chunk: four fit in a key.
constexpr std::size_t kChunkUnits = 4;

// The four code units of `text` from `offset`, the first in the highest bits; units past the
// end count as 0.
std::uint64_t TextChunk(std::u16string_view text, std::size_t offset) noexcept
{
    std::uint64_t key = 0;
    for (std::size_t i = offset; i < offset + kChunkUnits; ++i) {
        key = (key << 16) | (i < text.size() ? text[i] : 0u);
    }
    return key;
}

// Sorts rows, keyed by the first chunk of their texts, into ascending text order, four code
// units at a time: by the first chunk, then each run of rows that agree on it by the next
// chunk, and so on. Where two chunks differ,
// either both texts have units there and the first different unit decides, or the shorter
// text ends there, is a prefix of the other and comes first: the chunk order is the text
// order. A run whose texts all end within the chunks compared agrees on every unit, and the
// longer texts only add U+0000 units: shorter first.
void SortByText(std::vector<CSortRow>& rows)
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
                    for (std::size_t k = i; k < j; ++k) rows[k].key = TextChunk(rows[k].text, next);
                    pending.push_back({i, j, next});
                } else {
                    std::sort(rows.begin() + static_cast<std::ptrdiff_t>(i),
                              rows.begin() + static_cast<std::ptrdiff_t>(j),
                              [](const CSortRow& a, const CSortRow& b) {
                                  return a.text.size() < b.text.size();
                              });
                }
            }
            i = j;
        }
    }
}

// How many rows ahead the sort asks for a record and for its text: the records behind a sorted
// array lie anywhere in memory, and most texts have their own heap block.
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

std::int32_t FlipSortDirection(SortDirections& directions, int column) noexcept
{
    if (column < 0 || column >= static_cast<int>(directions.size())) return 0;
    std::int32_t& flag = directions[static_cast<std::size_t>(column)];
    flag = flag == 0 ? 1 : 0;
    return flag;
}

KeywordComparator SelectComparator(int column, std::int32_t ascending) noexcept
{
    switch (column) {
        case 0:
            return ascending ? CompareTextAscending : CompareTextDescending;
        case 1:
            return ascending ? CompareKindAscending : CompareKindDescending;
        case 2:
            return ascending ? CompareLengthAscending : CompareLengthDescending;
        case 3:
            return ascending ? CompareFrequencyAscending : CompareFrequencyDescending;
        default:
            return nullptr;
    }
}

void SortKeywordRows(std::vector<const CKeyword*>& rows, std::size_t count,
                     KeywordComparator comparator)
{
    count = std::min(count, rows.size());
    const auto end = rows.begin() + static_cast<std::ptrdiff_t>(count);
    const CSortOrder* order = FindSortOrder(comparator);
    if (order == nullptr) {
        std::sort(rows.begin(), end, [comparator](const CKeyword* a, const CKeyword* b) {
            return comparator(*a, *b) < 0;
        });
        return;
    }

    const bool byText = order->key == SortKey::Text;
    std::vector<CSortRow> sorted;
    sorted.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kRecordPrefetchDistance < count) Prefetch(rows[i + kRecordPrefetchDistance]);
        if (byText && i + kTextPrefetchDistance < count) {
            Prefetch(rows[i + kTextPrefetchDistance]->GetText().data());
        }
        const CKeyword& keyword = *rows[i];
        const std::uint64_t key =
            byText ? TextChunk(keyword.GetText(), 0) : NumberKey(keyword, order->key);
        sorted.push_back({key, keyword.GetText(), &keyword});
    }
    if (byText) {
        SortByText(sorted);
    } else {
        std::sort(sorted.begin(), sorted.end(), KeyLess);
    }
    // A descending order is the ascending one read backwards; rows with equal keys have no
    // defined order either way.
    if (order->descending) {
        std::transform(sorted.rbegin(), sorted.rend(), rows.begin(),
                       [](const CSortRow& row) { return row.keyword; });
    } else {
        std::transform(sorted.begin(), sorted.end(), rows.begin(),
                       [](const CSortRow& row) { return row.keyword; });
    }
}

}  // namespace veldane
