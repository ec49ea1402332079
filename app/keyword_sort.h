#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/keyword.h"

namespace veldane {

// The column sort of the keyword list: per-column direction flags and eight comparators. No Qt.

// Compares two keywords; returns -1, 0 or 1.
using KeywordComparator = int (*)(const CKeyword& a, const CKeyword& b);

// Text order: code units as unsigned 16-bit numbers, a prefix before the longer text.
int CompareTextAscending(const CKeyword& a, const CKeyword& b) noexcept;
int CompareTextDescending(const CKeyword& a, const CKeyword& b) noexcept;
// Kinds and frequencies as signed 32-bit numbers, lengths as unsigned ones.
int CompareKindAscending(const CKeyword& a, const CKeyword& b) noexcept;
int CompareKindDescending(const CKeyword& a, const CKeyword& b) noexcept;
int CompareLengthAscending(const CKeyword& a, const CKeyword& b) noexcept;
int CompareLengthDescending(const CKeyword& a, const CKeyword& b) noexcept;
int CompareFrequencyAscending(const CKeyword& a, const CKeyword& b) noexcept;
int CompareFrequencyDescending(const CKeyword& a, const CKeyword& b) noexcept;

// Sort directions of the four columns: 1 ascending, 0 descending. All start at 1.
using SortDirections = std::array<std::int32_t, 4>;
inline constexpr SortDirections kInitialSortDirections = {1, 1, 1, 1};

// Flips the flag of `column` (0 to 3) and returns its new value; other columns give 0 and
// change nothing.
std::int32_t FlipSortDirection(SortDirections& directions, int column) noexcept;

// The comparator of `column` (0 text, 1 kind, 2 length, 3 frequency) for the direction flag
// `ascending` (non-zero: ascending); nullptr for any other column.
KeywordComparator SelectComparator(int column, std::int32_t ascending) noexcept;

// Sorts the first `count` rows (at most rows.size()) in place by `comparator`. Rows whose keys
// compare equal end up in no defined order. Only pointers move.
void SortKeywordRows(std::vector<const CKeyword*>& rows, std::size_t count,
                     KeywordComparator comparator);

}  // namespace veldane
