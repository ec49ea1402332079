#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/keyword.h"

namespace veldane {

// The column sort of the keyword list: per-column direction flags, the four sort keys and the
// eight orders they give. No Qt.

// What the rows are sorted by: one key per column of the list, in column order.
enum class SortKey { Text, Kind, Length, Frequency };

// The key of list column `column` (0 text, 1 kind, 2 length, 3 frequency); nullopt for any other
// column.
std::optional<SortKey> SortKeyOfColumn(int column) noexcept;

// The eight orders, each returning -1, 0 or 1.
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

// The order of `key` in the given direction: the one of the eight functions above that it
// names. Returns -1, 0 or 1.
int CompareKeywords(const CKeyword& a, const CKeyword& b, SortKey key, bool ascending) noexcept;

// Sort directions of the four columns: 1 ascending, 0 descending. All start at 1.
using SortDirections = std::array<std::int32_t, 4>;
inline constexpr SortDirections kInitialSortDirections = {1, 1, 1, 1};

// Flips the flag of `column` (0 to 3) and returns its new value; other columns give 0 and
// change nothing.
std::int32_t FlipSortDirection(SortDirections& directions, int column) noexcept;

// Sorts the first `count` rows (at most rows.size()) in place into the order of CompareKeywords
// for `key` and `ascending`; the rows after them stay. Rows that compare equal keep the order
// they had among themselves, in both directions. Only pointers move.
void SortKeywordRows(std::vector<const CKeyword*>& rows, std::size_t count, SortKey key,
                     bool ascending);

}  // namespace veldane
