#include "app/keyword_query.h"

#include <algorithm>
#include <limits>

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

std::int32_t Frequency32(std::int64_t frequency) noexcept
{
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(frequency, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max()));
}

bool Passes(const CRowView& row, const CKeywordQuery& query)
{
    const auto length = static_cast<std::uint32_t>(row.text.size());
    if (query.minLength && !PassesLengthCondition(length, kConditionMinimum, *query.minLength))
        return false;
    if (query.maxLength && !PassesLengthCondition(length, kConditionMaximum, *query.maxLength))
        return false;
    const std::int32_t frequency = Frequency32(row.frequency);
    if (query.minFrequency &&
        !PassesFrequencyCondition(frequency, kConditionMinimum, *query.minFrequency))
        return false;
    if (query.maxFrequency &&
        !PassesFrequencyCondition(frequency, kConditionMaximum, *query.maxFrequency))
        return false;
    if (query.minDocuments && row.documents < *query.minDocuments) return false;
    if (query.kinds != 0) {
        const std::int32_t kind = KindNumber(row.kind);
        if (kind < 0 || kind > 31 || (query.kinds >> kind & 1u) == 0) return false;
    }
    if (query.search && !MatchesSearch(row.text, *query.search, query.match)) return false;
    if (query.stopWords != nullptr && query.stopWords->Contains(row.text)) return false;
    return true;
}

// A row being sorted: its number key (unused for text) and its place in the list.
struct CSortEntry {
    std::int64_t key;
    std::uint32_t index;
};

std::int64_t NumberKey(const CRowView& row, KeywordSortKey key) noexcept
{
    switch (key) {
        case KeywordSortKey::Kind:
            return KindNumber(row.kind);
        case KeywordSortKey::Length:
            return static_cast<std::int64_t>(static_cast<std::uint32_t>(row.text.size()));
        case KeywordSortKey::Frequency:
            return row.frequency;
        case KeywordSortKey::Documents:
            return row.documents;
        case KeywordSortKey::None:
        case KeywordSortKey::Text:
            break;
    }
    return 0;
}

template <typename Keyword>
std::vector<std::uint32_t> Select(std::span<const Keyword> keywords, const CKeywordQuery& query)
{
    std::vector<std::uint32_t> selected;
    if (query.top && *query.top == 0) return selected;
    const bool all = query.SelectsAll();
    selected.reserve(all ? keywords.size() : keywords.size() / 4);
    for (std::size_t i = 0; i < keywords.size(); ++i) {
        if (all || Passes(View(keywords[i]), query))
            selected.push_back(static_cast<std::uint32_t>(i));
    }
    const std::size_t keep = std::min(selected.size(), query.top.value_or(selected.size()));
    if (query.sort == KeywordSortKey::None) {
        selected.resize(keep);
        return selected;
    }

    // Ties go by the place in the list, which makes the order stable and lets a short top be
    // found by a partial sort.
    const bool ascending = query.ascending;
    auto cut = [&](auto& entries, auto less) {
        if (keep < entries.size() / 8) {
            std::partial_sort(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(keep),
                              entries.end(), less);
        } else {
            std::sort(entries.begin(), entries.end(), less);
        }
        std::vector<std::uint32_t> result(keep);
        for (std::size_t i = 0; i < keep; ++i) result[i] = entries[i].index;
        return result;
    };
    if (query.sort == KeywordSortKey::Text) {
        struct CTextEntry {
            std::u16string_view text;
            std::uint32_t index;
        };
        std::vector<CTextEntry> entries;
        entries.reserve(selected.size());
        for (const std::uint32_t index : selected)
            entries.push_back({View(keywords[index]).text, index});
        return cut(entries, [ascending](const CTextEntry& a, const CTextEntry& b) {
            const int order = ascending ? CompareText(a.text, b.text) : CompareText(b.text, a.text);
            return order != 0 ? order < 0 : a.index < b.index;
        });
    }
    std::vector<CSortEntry> entries;
    entries.reserve(selected.size());
    for (const std::uint32_t index : selected)
        entries.push_back({NumberKey(View(keywords[index]), query.sort), index});
    return cut(entries, [ascending](const CSortEntry& a, const CSortEntry& b) {
        if (a.key != b.key) return ascending ? a.key < b.key : a.key > b.key;
        return a.index < b.index;
    });
}

}  // namespace

bool CKeywordQuery::SelectsAll() const noexcept
{
    return !search && !minLength && !maxLength && !minFrequency && !maxFrequency && !minDocuments &&
           kinds == 0 && stopWords == nullptr && sort == KeywordSortKey::None && !top;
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
