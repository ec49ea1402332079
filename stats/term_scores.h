// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/large_buffer.h"
#include "base/open_table.h"
#include "base/text_hash.h"
#include "stats/term_units.h"

namespace veldane {

// Term scores of compounds by how freely their units combine (Nakagawa and Mori's LR and FLR),
// over the units of term_units.h.

// How the neighbours of a unit are counted.
enum class LrCount {
    Token,  // FR(x) and FL(y) grow by f(w) each time the pair x y stands in a keyword w
    Type,   // FR(x) is the number of distinct units that ever stand right of x, FL(y) of left
};

// A keyword of the table that the scores are taken over: its text and frequency f(w).
struct CTermCount {
    std::u16string_view text;
    std::int64_t frequency = 0;
};

// The scores of one keyword w with units u_1..u_L:
// lr = (prod (FL(u_i) + 1)(FR(u_i) + 1))^(1 / 2L), 1 when L = 0, and flr = f(w) lr.
struct CTermScore {
    double lr = 1;
    double flr = 0;
};

// The left and right neighbour counts FL and FR of every unit of a table of keywords.
class CUnitNeighbours {
public:
    // Counts the neighbouring units of every keyword of `keywords` as `count` says. The texts
    // are viewed, not copied: they must outlive this value.
    CUnitNeighbours(std::span<const CTermCount> keywords, LrCount count);

    // FL(unit) and FR(unit): 0 for a text that never stands beside another unit.
    std::int64_t Left(std::u16string_view unit) const noexcept;
    std::int64_t Right(std::u16string_view unit) const noexcept;

    // The scores of keywords[index] of the table counted, without splitting its text again.
    CTermScore ScoreAt(std::size_t index) const noexcept;
    // The units of keywords[index], as SplitTermUnits gives them.
    std::span<const CTermUnit> UnitsAt(std::size_t index) const noexcept
    {
        return std::span<const CTermUnit>(m_units).subspan(
            m_unitStarts[index], m_unitStarts[index + 1] - m_unitStarts[index]);
    }

private:
    // The table of a shard's units: a unit's hash and its id in the shard + 1.
    using CUnitSlot = CNumberSlot;
    // In huge pages of their own: a large table's shards are made at once, on several threads.
    struct CUnitTraits : CNumberSlotTraits<256> {
        using Allocator = CHugePageAllocator<CNumberSlot>;
    };
    // The units whose hashes fall in one share of the hash space, with ids from 0.
    struct CShard {
        COpenTable<CUnitTraits> ids;
        std::vector<std::u16string_view> texts;  // by id in the shard
        std::uint32_t base = 0;                  // the shard's first id among all units' ids
        // The id in the shard of `unit` (of TextHash `hash`), made when it is new.
        std::uint32_t IdOf(std::u16string_view unit, std::uint64_t hash);
    };
    std::size_t ShardOf(std::uint64_t hash) const noexcept
    {
        return static_cast<std::size_t>(hash >> 56) % m_shards.size();
    }
    // The id of `unit`, nullopt when no keyword has it.
    std::optional<std::uint32_t> Find(std::u16string_view unit) const noexcept;

    std::vector<CShard> m_shards;
    std::vector<std::int64_t> m_left;
    std::vector<std::int64_t> m_right;
    std::vector<double> m_factors;  // (FL + 1)(FR + 1) of each unit id
    std::vector<double> m_logs;     // ln(FL + 1) + ln(FR + 1) of each unit id
    // The units of every keyword counted, keyword after keyword, and their ids.
    CLargeVector<CTermUnit> m_units;
    CLargeVector<std::uint32_t> m_unitIds;
    CLargeVector<std::size_t>
        m_unitStarts;  // where each keyword's units begin; one more at the end
    std::span<const CTermCount> m_keywords;
};

// The scores of every keyword of `keywords`, in the same order, over the neighbour counts of the
// keywords themselves.
std::vector<CTermScore> TermScores(std::span<const CTermCount> keywords, LrCount count);

}  // namespace veldane
