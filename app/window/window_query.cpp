// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/window/window_query.h"

#include <optional>
#include <utility>

namespace veldane {

namespace {

// The sort key of each list column, in column order.
constexpr std::array<KeywordSortKey, 4> kColumnKeys = {
    KeywordSortKey::Text,
    KeywordSortKey::Kind,
    KeywordSortKey::Length,
    KeywordSortKey::Frequency,
};

// Selected indices of a condition list: the empty item, the minimum and the maximum.
constexpr int kConditionNone = 0;
constexpr int kConditionMinimum = 1;
constexpr int kConditionMaximum = 2;

// Sets the bound that condition `index` names to `value`; an index of no item lets nothing
// pass.
void SetCondition(int index, std::int32_t value, std::optional<std::int32_t>& minimum,
                  std::optional<std::int32_t>& maximum, CKeywordQuery& query)
{
    if (index <= kConditionNone) return;
    if (index == kConditionMinimum) {
        minimum = value;
    } else if (index == kConditionMaximum) {
        maximum = value;
    } else {
        query.passesNone = true;
    }
}

}  // namespace

void CWindowQuery::SetFilter(CFilterControls filter)
{
    m_filter = std::move(filter);
    m_sortColumn = -1;
}

std::int32_t CWindowQuery::ClickColumn(int column)
{
    if (column < 0 || column >= static_cast<int>(m_sortAscending.size())) return 0;
    std::int32_t& flag = m_sortAscending[static_cast<std::size_t>(column)];
    flag = flag == 0 ? 1 : 0;
    m_sortColumn = column;
    return flag;
}

CKeywordQuery CWindowQuery::Query(std::span<const std::uint32_t> shown) const
{
    CKeywordQuery query;
    if (m_sortColumn >= 0) {
        const auto column = static_cast<std::size_t>(m_sortColumn);
        query.sort = kColumnKeys[column];
        query.ascending = m_sortAscending[column] != 0;
        query.within = shown;
        return query;
    }
    query.search = m_filter.search;
    if (const std::optional<MatchMode> mode = MatchModeFromText(m_filter.matchModeText)) {
        query.match = *mode;
    } else {
        query.passesNone = true;
    }
    SetCondition(m_filter.lengthCondition, ConvertValueText(m_filter.lengthValue), query.minLength,
                 query.maxLength, query);
    SetCondition(m_filter.frequencyCondition, ConvertValueText(m_filter.frequencyValue),
                 query.minFrequency, query.maxFrequency, query);
    return query;
}

}  // namespace veldane
