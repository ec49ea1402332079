/*
 * Sorts keyword rows by a column in either direction. Flipping a column's direction yields the
 * flag that comparator selection takes, and the selected comparator then drives the sort. Each
 * descending comparator is the ascending one with its operands swapped, so equal keys compare as 0
 * both ways.
 */
#include "keyword_sort.h"

#include <algorithm>

#include "keyword_order.h"

namespace {

// Compares instead of subtracting, since a difference could overflow or wrap: for the unsigned
// lengths 2 and 5, 2 - 5 would be a large positive number.
template <typename T>
int Order(T a, T b) noexcept
{
    return a > b ? 1 : (a < b ? -1 : 0);
}

int Sign(int value) noexcept
{
    return value > 0 ? 1 : (value < 0 ? -1 : 0);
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
    return Order<std::int32_t>(a.GetKind(), b.GetKind());
}

int CompareKindDescending(const CKeyword& a, const CKeyword& b) noexcept
{
    return Order<std::int32_t>(b.GetKind(), a.GetKind());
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

// A flag of 0 becomes 1, ascending, on the first flip. A column out of range changes nothing and
// returns 0, the same value as descending.
std::int32_t FlipSortDirection(SortDirections& directions, int column) noexcept
{
    if (column < 0 || column >= static_cast<int>(directions.size())) return 0;
    std::int32_t& flag = directions[static_cast<std::size_t>(column)];
    flag = flag == 0 ? 1 : 0;
    return flag;
}

// Any column outside 0 to 3 gives null, which callers must test for, because SortKeywordRows calls
// its comparator unchecked.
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
    // Rows from `count` on keep their places; a count beyond the end means all rows.
    count = std::min(count, rows.size());
    // std::sort is not stable, so rows with equal keys may change their relative order. The
    // pointers are dereferenced and must not be null.
    std::sort(
        rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(count),
        [comparator](const CKeyword* a, const CKeyword* b) { return comparator(*a, *b) < 0; });
}
