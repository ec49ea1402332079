// SPDX-License-Identifier: GPL-3.0-or-later

#include "stats/term_scores.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>

#include "base/background_task.h"

namespace veldane {

namespace {

// Products of the factors up to this are taken as they are; a larger one (perhaps grown to
// infinity) gives way to the sum of logarithms.
constexpr double kMostProduct = 1e150;

// Tables of fewer keywords are split into units on one thread, and never on more than this many.
constexpr std::size_t kKeywordsForThreads = 65536;
constexpr std::size_t kMostThreads = 8;

}  // namespace

std::uint32_t CUnitNeighbours::CShard::IdOf(std::u16string_view unit, std::uint64_t hash)
{
    const auto [slot, fresh] = ids.FindOrAdd(
        hash,
        [&](const CUnitSlot& s) {
            return s.hash == hash && std::u16string_view(s.text, s.length) == unit;
        },
        [&](CUnitSlot& s) {
            s.hash = hash;
            s.text = unit.data();
            s.length = static_cast<std::uint32_t>(unit.size());
            s.idPlusOne = static_cast<std::uint32_t>(ids.Size() + 1);
        });
    static_cast<void>(fresh);
    return slot->idPlusOne - 1;
}

std::optional<std::uint32_t> CUnitNeighbours::Find(std::u16string_view unit) const noexcept
{
    const std::uint64_t hash = TextHash(unit);
    const CShard& shard = m_shards[ShardOf(hash)];
    const CUnitSlot* slot = shard.ids.Find(hash, [&](const CUnitSlot& s) {
        return s.hash == hash && std::u16string_view(s.text, s.length) == unit;
    });
    if (slot == nullptr) return std::nullopt;
    return shard.base + slot->idPlusOne - 1;
}

CUnitNeighbours::CUnitNeighbours(std::span<const CTermCount> keywords, LrCount count)
    : m_keywords(keywords)
{
    // The keywords in parts, each split into its units (and their texts' hashes) on a thread of
    // its own; the parts are kept as they are, never copied into one list.
    const std::size_t parts =
        keywords.size() < kKeywordsForThreads
            ? 1
            : std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMostThreads);
    m_parts.resize(parts);
    const auto splitPart = [&](std::size_t p) {
        CPart& part = m_parts[p];
        part.first = keywords.size() * p / parts;
        const std::size_t end = keywords.size() * (p + 1) / parts;
        // A keyword has no more units than code units: room for them all at once, of which
        // only the pages used are ever touched.
        std::size_t most = 0;
        for (std::size_t k = part.first; k < end; ++k) most += keywords[k].text.size();
        part.units.reserve(most);
        part.hashes.reserve(most);
        part.ends.reserve(end - part.first);
        std::vector<CTermUnit> units;
        for (std::size_t k = part.first; k < end; ++k) {
            SplitTermUnits(keywords[k].text, units);
            for (const CTermUnit& unit : units) {
                part.units.push_back(unit);
                part.hashes.push_back(TextHash(keywords[k].text.substr(unit.begin, unit.length)));
            }
            part.ends.push_back(part.units.size());
        }
        part.ids.resize(part.units.size());
    };
    RunInParts(parts, splitPart);
    std::size_t unitCount = 0;
    for (const CPart& part : m_parts) unitCount += part.units.size();
    // Every unit gets its id from the shard of its hash, each shard on a thread of its own and
    // in the keywords' order; the ids of a shard follow those of the shards before it. A
    // keyword's units are mostly units of other keywords as well: a shard's table starts at a
    // quarter of its share of the units and grows if it must.
    m_shards.resize(parts);
    const auto fillShard = [&](std::size_t s) {
        CShard& shard = m_shards[s];
        shard.ids.Reserve(unitCount / parts / 4 + 1);
        for (CPart& part : m_parts) {
            for (std::size_t k = 0; k < part.ends.size(); ++k) {
                const std::u16string_view text = keywords[part.first + k].text;
                const auto [begin, end] = part.UnitRange(k);
                for (std::size_t i = begin; i < end; ++i) {
                    if (ShardOf(part.hashes[i]) != s) continue;
                    const CTermUnit& unit = part.units[i];
                    part.ids[i] = shard.IdOf(text.substr(unit.begin, unit.length), part.hashes[i]);
                }
            }
        }
    };
    RunInParts(parts, fillShard);
    std::uint32_t ids = 0;
    for (CShard& shard : m_shards) {
        shard.base = ids;
        ids += static_cast<std::uint32_t>(shard.ids.Size());
    }
    m_left.assign(ids, 0);
    m_right.assign(ids, 0);
    // Each unit's id among all units, and the neighbours of each pair. The distinct pairs seen
    // so far, for type counts: left id in the high half.
    std::unordered_set<std::uint64_t> pairs;
    for (CPart& part : m_parts) {
        for (std::size_t k = 0; k < part.ends.size(); ++k) {
            const std::int64_t frequency = keywords[part.first + k].frequency;
            const auto [begin, end] = part.UnitRange(k);
            for (std::size_t i = begin; i < end; ++i) {
                part.ids[i] += m_shards[ShardOf(part.hashes[i])].base;
                if (i == begin || !part.units[i].joinsPrevious) continue;
                const std::uint32_t x = part.ids[i - 1];
                const std::uint32_t y = part.ids[i];
                if (count == LrCount::Token) {
                    m_right[x] += frequency;
                    m_left[y] += frequency;
                } else if (pairs.insert(std::uint64_t{x} << 32 | y).second) {
                    m_right[x] += 1;
                    m_left[y] += 1;
                }
            }
        }
        // The hashes have served.
        std::vector<std::uint64_t>().swap(part.hashes);
    }
    // The product of a long compound's factors can pass the range of a double, their sum of
    // logarithms cannot.
    m_logs.resize(m_left.size());
    m_factors.resize(m_left.size());
    for (std::size_t id = 0; id < m_logs.size(); ++id) {
        const double left = static_cast<double>(m_left[id]) + 1;
        const double right = static_cast<double>(m_right[id]) + 1;
        m_factors[id] = left * right;
        m_logs[id] = std::log(left) + std::log(right);
    }
}

std::int64_t CUnitNeighbours::Left(std::u16string_view unit) const noexcept
{
    const std::optional<std::uint32_t> id = Find(unit);
    return id ? m_left[*id] : 0;
}

std::int64_t CUnitNeighbours::Right(std::u16string_view unit) const noexcept
{
    const std::optional<std::uint32_t> id = Find(unit);
    return id ? m_right[*id] : 0;
}

CTermScore CUnitNeighbours::ScoreAt(std::size_t index) const noexcept
{
    const CPart& part = PartOf(index);
    const auto [begin, end] = part.UnitRange(index - part.first);
    CTermScore score;
    if (end > begin) {
        // The product itself while it stays well inside a double's range, as the formula
        // reads; the sum of logarithms beyond.
        const double exponent = 1.0 / (2.0 * static_cast<double>(end - begin));
        double product = 1;
        double logs = 0;
        for (std::size_t i = begin; i < end; ++i) {
            product *= m_factors[part.ids[i]];
            logs += m_logs[part.ids[i]];
        }
        score.lr = product < kMostProduct ? std::pow(product, exponent) : std::exp(logs * exponent);
    }
    score.flr = static_cast<double>(m_keywords[index].frequency) * score.lr;
    return score;
}

std::vector<CTermScore> TermScores(std::span<const CTermCount> keywords, LrCount count)
{
    const CUnitNeighbours neighbours(keywords, count);
    std::vector<CTermScore> scores;
    scores.reserve(keywords.size());
    for (std::size_t k = 0; k < keywords.size(); ++k) scores.push_back(neighbours.ScoreAt(k));
    return scores;
}

}  // namespace veldane
