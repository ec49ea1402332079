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

// Runs work(p) for p from 0 to parts - 1, each on a thread of its own but the first.
template <typename Work>
void RunInParts(std::size_t parts, const Work& work)
{
    std::vector<std::unique_ptr<CBackgroundTask>> helpers;
    for (std::size_t p = 1; p < parts; ++p)
        helpers.push_back(std::make_unique<CBackgroundTask>([&work, p] { work(p); }));
    work(0);
    for (const std::unique_ptr<CBackgroundTask>& helper : helpers) helper->Join();
}

}  // namespace

std::uint32_t CUnitNeighbours::CShard::IdOf(std::u16string_view unit, std::uint64_t hash)
{
    const auto [slot, fresh] = ids.FindOrAdd(
        hash,
        [&](const CUnitSlot& s) { return s.hash == hash && texts[s.numberPlusOne - 1] == unit; },
        [&](CUnitSlot& s) {
            s.hash = hash;
            s.numberPlusOne = static_cast<std::uint32_t>(texts.size() + 1);
        });
    if (fresh) texts.push_back(unit);
    return slot->numberPlusOne - 1;
}

std::optional<std::uint32_t> CUnitNeighbours::Find(std::u16string_view unit) const noexcept
{
    const std::uint64_t hash = TextHash(unit);
    const CShard& shard = m_shards[ShardOf(hash)];
    const CUnitSlot* slot = shard.ids.Find(hash, [&](const CUnitSlot& s) {
        return s.hash == hash && shard.texts[s.numberPlusOne - 1] == unit;
    });
    if (slot == nullptr) return std::nullopt;
    return shard.base + slot->numberPlusOne - 1;
}

CUnitNeighbours::CUnitNeighbours(std::span<const CTermCount> keywords, LrCount count)
    : m_keywords(keywords)
{
    // The units of the keywords and their texts' hashes, a large table in parts at the same
    // time.
    struct CPart {
        CLargeVector<CTermUnit> units;
        CLargeVector<std::uint64_t> hashes;
        CLargeVector<std::size_t> ends;  // where each keyword's units end in `units`
    };
    const std::size_t parts =
        keywords.size() < kKeywordsForThreads
            ? 1
            : std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMostThreads);
    std::vector<CPart> split(parts);
    const auto splitPart = [&](std::size_t p) {
        CPart& part = split[p];
        const std::size_t begin = keywords.size() * p / parts;
        const std::size_t end = keywords.size() * (p + 1) / parts;
        // A keyword has no more units than code units: room for them all at once.
        std::size_t most = 0;
        for (std::size_t k = begin; k < end; ++k) most += keywords[k].text.size();
        part.units.reserve(most);
        part.hashes.reserve(most);
        part.ends.reserve(end - begin);
        std::vector<CTermUnit> units;
        for (std::size_t k = begin; k < end; ++k) {
            SplitTermUnits(keywords[k].text, units);
            for (const CTermUnit& unit : units) {
                part.units.push_back(unit);
                part.hashes.push_back(TextHash(keywords[k].text.substr(unit.begin, unit.length)));
            }
            part.ends.push_back(part.units.size());
        }
    };
    RunInParts(parts, splitPart);
    std::size_t unitCount = 0;
    for (const CPart& part : split) unitCount += part.units.size();
    CLargeVector<std::uint64_t> hashes;
    hashes.reserve(unitCount);
    m_units.reserve(unitCount);
    m_unitStarts.reserve(keywords.size() + 1);
    m_unitStarts.push_back(0);
    for (const CPart& part : split) {
        m_units.insert(m_units.end(), part.units.begin(), part.units.end());
        hashes.insert(hashes.end(), part.hashes.begin(), part.hashes.end());
        const std::size_t base = m_unitStarts.back();
        for (const std::size_t end : part.ends) m_unitStarts.push_back(base + end);
    }
    // Every unit gets its id from the shard of its hash, each shard on a thread of its own and
    // in the keywords' order; the ids of a shard follow those of the shards before it.
    m_shards.resize(parts);
    m_unitIds.resize(m_units.size());
    const auto fillShard = [&](std::size_t s) {
        CShard& shard = m_shards[s];
        shard.ids.Reserve(m_units.size() / parts / 4 + 1);
        for (std::size_t k = 0; k < keywords.size(); ++k) {
            for (std::size_t i = m_unitStarts[k]; i < m_unitStarts[k + 1]; ++i) {
                if (ShardOf(hashes[i]) != s) continue;
                const CTermUnit& unit = m_units[i];
                m_unitIds[i] =
                    shard.IdOf(keywords[k].text.substr(unit.begin, unit.length), hashes[i]);
            }
        }
    };
    RunInParts(parts, fillShard);
    std::uint32_t ids = 0;
    for (CShard& shard : m_shards) {
        shard.base = ids;
        ids += static_cast<std::uint32_t>(shard.texts.size());
    }
    for (std::size_t i = 0; i < m_unitIds.size(); ++i)
        m_unitIds[i] += m_shards[ShardOf(hashes[i])].base;
    m_left.assign(ids, 0);
    m_right.assign(ids, 0);
    // The distinct pairs seen so far, for type counts: left id in the high half.
    std::unordered_set<std::uint64_t> pairs;
    for (std::size_t k = 0; k < keywords.size(); ++k) {
        for (std::size_t i = m_unitStarts[k] + 1; i < m_unitStarts[k + 1]; ++i) {
            if (!m_units[i].joinsPrevious) continue;
            const std::uint32_t x = m_unitIds[i - 1];
            const std::uint32_t y = m_unitIds[i];
            if (count == LrCount::Token) {
                m_right[x] += keywords[k].frequency;
                m_left[y] += keywords[k].frequency;
            } else if (pairs.insert(std::uint64_t{x} << 32 | y).second) {
                m_right[x] += 1;
                m_left[y] += 1;
            }
        }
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
    const std::size_t begin = m_unitStarts[index];
    const std::size_t end = m_unitStarts[index + 1];
    CTermScore score;
    if (end > begin) {
        // The product itself while it stays well inside a double's range, as the formula
        // reads; the sum of logarithms beyond.
        const double exponent = 1.0 / (2.0 * static_cast<double>(end - begin));
        double product = 1;
        double logs = 0;
        for (std::size_t i = begin; i < end; ++i) {
            product *= m_factors[m_unitIds[i]];
            logs += m_logs[m_unitIds[i]];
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
