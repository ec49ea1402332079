#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/keyword_filter.h"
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
    std::optional<std::int32_t> minLength;  // tested by PassesLengthCondition
    std::optional<std::int32_t> maxLength;
    std::optional<std::int32_t> minFrequency;  // tested by PassesFrequencyCondition
    std::optional<std::int32_t> maxFrequency;
    std::optional<std::int64_t> minDocuments;
    std::uint32_t kinds = 0;                // bit n lets kind n pass; 0 lets every kind pass
    const CStopWords* stopWords = nullptr;  // keywords left out; not owned
    KeywordSortKey sort = KeywordSortKey::None;
    bool ascending = false;
    std::optional<std::size_t> top;  // at most this many rows, after filtering and sorting

    // Whether the query passes every keyword in the list's order.
    bool SelectsAll() const noexcept;
};

// The direction a sort key takes unless told: numbers descending (most first), text and kind
// ascending.
bool DefaultAscending(KeywordSortKey key) noexcept;

// The indices of the keywords that pass every condition of `query`, sorted as it asks and cut
// to its top. The sort orders as the window's comparators of the same column and direction do
// (texts by code units, kinds and frequencies as signed numbers, lengths as unsigned ones; the
// number of documents as a number), and is stable: keywords that compare equal keep the order
// of the list, whichever the direction. A frequency beyond 32 bits is tested as 2^31 - 1. Keyword
// counts of one text count as one document each.
std::vector<std::uint32_t> SelectKeywords(std::span<const CKeywordCount> keywords,
                                          const CKeywordQuery& query);
std::vector<std::uint32_t> SelectKeywords(std::span<const CKeywordRow> keywords,
                                          const CKeywordQuery& query);
std::vector<std::uint32_t> SelectKeywords(std::span<const CKeyword> keywords,
                                          const CKeywordQuery& query);

}  // namespace veldane
