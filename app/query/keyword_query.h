// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/query/keyword_filter.h"
#include "engine/keyword.h"
#include "report/keyword_row.h"

namespace veldane {

// Which keywords of a list a front end prints, and in what order: the window's filters (search
// string with match mode, length and frequency bounds) and column sorts, with more conditions
// (documents, kinds, stop words) and a cut after the first rows. No Qt.

class CStopWords;

// The key of a sort; None keeps the list's order.
enum class KeywordSortKey { None, Text, Kind, Length, Frequency, Documents };

// Every condition is optional; bounds are inclusive, as the window's.
struct CKeywordQuery {
    std::optional<std::u16string> search;  // tested by MatchesSearch with `match`
    MatchMode match = MatchMode::Partial;
    // Compared with the length as unsigned 32-bit numbers, so that -1 stands for 2^32 - 1.
    std::optional<std::int32_t> minLength;
    std::optional<std::int32_t> maxLength;
    // Compared with the frequency as signed 32-bit numbers.
    std::optional<std::int32_t> minFrequency;
    std::optional<std::int32_t> maxFrequency;
    std::optional<std::int64_t> minDocuments;
    std::uint32_t kinds = 0;                // bit n lets kind n pass; 0 lets every kind pass
    const CStopWords* stopWords = nullptr;  // keywords left out; not owned
    bool passesNone = false;                // no keyword passes (a condition none can meet)
    KeywordSortKey sort = KeywordSortKey::None;
    bool ascending = false;
    std::optional<std::size_t> top;  // at most this many rows, after filtering and sorting
    // When set, only these keywords are tested, in this order, which stands for the list's
    // order: the result keeps it where `sort` finds keywords equal, or all of it without a
    // sort. Indices into the list (others are skipped); not owned. A sort of rows that an
    // earlier query selected orders them anew and keeps the earlier order among equal ones.
    std::optional<std::span<const std::uint32_t>> within;

    // Whether the query passes every keyword in the list's order.
    bool SelectsAll() const noexcept;
};

// The direction a sort key takes unless told: numbers descending (most first), text and kind
// ascending.
bool DefaultAscending(KeywordSortKey key) noexcept;

// The indices of the keywords that pass every condition of `query`, sorted as it asks and cut
// to its top. The sort orders texts by their code units as unsigned 16-bit numbers (a prefix
// before the longer text), kinds, frequencies and numbers of documents as signed numbers and
// lengths as unsigned ones, and is stable: keywords that compare equal keep the order of the
// list (or of `within`), whichever the direction. A frequency beyond 32 bits is tested as
// 2^31 - 1 and sorted as it is. Keyword counts of one text count as one document each. A sort
// by a number is a radix sort, linear in the number of keywords; texts and a top much shorter
// than the selection are sorted by comparisons.
std::vector<std::uint32_t> SelectKeywords(std::span<const CKeywordCount> keywords,
                                          const CKeywordQuery& query);
std::vector<std::uint32_t> SelectKeywords(std::span<const CKeywordRow> keywords,
                                          const CKeywordQuery& query);
std::vector<std::uint32_t> SelectKeywords(std::span<const CKeyword> keywords,
                                          const CKeywordQuery& query);

}  // namespace veldane
