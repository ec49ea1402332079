// SPDX-License-Identifier: GPL-3.0-or-later

#include "stats/term_scores.h"

#include <cmath>

namespace veldane {

std::uint32_t CUnitNeighbours::IdOf(std::u16string_view unit)
{
    const auto [it, fresh] = m_ids.try_emplace(unit, static_cast<std::uint32_t>(m_left.size()));
    if (fresh) {
        m_left.push_back(0);
        m_right.push_back(0);
    }
    return it->second;
}

CUnitNeighbours::CUnitNeighbours(std::span<const CTermCount> keywords, LrCount count)
{
    std::vector<CTermUnit>& units = m_units;
    // The distinct pairs seen so far, for type counts: left id in the high half.
    std::unordered_set<std::uint64_t> pairs;
    for (const CTermCount& keyword : keywords) {
        SplitTermUnits(keyword.text, units);
        for (std::size_t i = 1; i < units.size(); ++i) {
            if (!units[i].joinsPrevious) continue;
            const std::uint32_t x =
                IdOf(keyword.text.substr(units[i - 1].begin, units[i - 1].length));
            const std::uint32_t y = IdOf(keyword.text.substr(units[i].begin, units[i].length));
            if (count == LrCount::Token) {
                m_right[x] += keyword.frequency;
                m_left[y] += keyword.frequency;
            } else if (pairs.insert(std::uint64_t{x} << 32 | y).second) {
                m_right[x] += 1;
                m_left[y] += 1;
            }
        }
    }
    // The product of a long compound's factors can pass the range of a double, their sum of
    // logarithms cannot.
    m_logs.resize(m_left.size());
    for (std::size_t id = 0; id < m_logs.size(); ++id) {
        m_logs[id] = std::log(static_cast<double>(m_left[id]) + 1) +
                     std::log(static_cast<double>(m_right[id]) + 1);
    }
}

std::int64_t CUnitNeighbours::Left(std::u16string_view unit) const noexcept
{
    const auto it = m_ids.find(unit);
    return it == m_ids.end() ? 0 : m_left[it->second];
}

std::int64_t CUnitNeighbours::Right(std::u16string_view unit) const noexcept
{
    const auto it = m_ids.find(unit);
    return it == m_ids.end() ? 0 : m_right[it->second];
}

CTermScore CUnitNeighbours::Score(std::u16string_view text, std::int64_t frequency) const
{
    SplitTermUnits(text, m_units);
    CTermScore score;
    if (!m_units.empty()) {
        double logs = 0;
        for (const CTermUnit& unit : m_units) {
            const auto it = m_ids.find(text.substr(unit.begin, unit.length));
            if (it != m_ids.end()) logs += m_logs[it->second];
        }
        score.lr = std::exp(logs / (2.0 * static_cast<double>(m_units.size())));
    }
    score.flr = static_cast<double>(frequency) * score.lr;
    return score;
}

std::vector<CTermScore> TermScores(std::span<const CTermCount> keywords, LrCount count)
{
    const CUnitNeighbours neighbours(keywords, count);
    std::vector<CTermScore> scores;
    scores.reserve(keywords.size());
    for (const CTermCount& keyword : keywords)
        scores.push_back(neighbours.Score(keyword.text, keyword.frequency));
    return scores;
}

}  // namespace veldane
