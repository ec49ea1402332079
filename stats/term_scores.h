// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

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
        const CPart& part = PartOf(index);
        const auto [begin, end] = part.UnitRange(index - part.first);
        return std::span<const CTermUnit>(part.units).subspan(begin, end - begin);
    }

private:
    // A slot of a shard's table: a unit's hash, its text and its id in the shard + 1.
    struct CUnitSlot {
        std::uint64_t hash = 0;
        const char16_t* text = nullptr;
        std::uint32_t length = 0;
        std::uint32_t idPlusOne = 0;
    };
    struct CUnitTraits {
        using Slot = CUnitSlot;
        using Allocator = std::allocator<CUnitSlot>;
        using Probe = CLinearProbe;
        static constexpr std::size_t kMinSlots = 256;
        static constexpr std::size_t kLoadNumerator = 1;
        static constexpr std::size_t kLoadDenominator = 2;
        static bool IsEmpty(const CUnitSlot& slot) noexcept { return slot.idPlusOne == 0; }
        static std::uint64_t HashOf(const CUnitSlot& slot) noexcept { return slot.hash; }
    };
    // The units whose hashes fall in one share of the hash space, with ids from 0.
    struct CShard {
        COpenTable<CUnitTraits> ids;
        std::uint32_t base = 0;  // the shard's first id among all units' ids
        // The id in the shard of `unit` (of TextHash `hash`), made when it is new.
        std::uint32_t IdOf(std::u16string_view unit, std::uint64_t hash);
    };
    // The units of a run of keywords from keywords[first], split on one thread: keyword
    // first + k has the units [ends[k - 1], ends[k]) (from 0 for k = 0), each with its text's
    // hash and its id.
    struct CPart {
        std::size_t first = 0;
        std::vector<CTermUnit> units;
        std::vector<std::uint64_t> hashes;
        std::vector<std::uint32_t> ids;
        std::vector<std::size_t> ends;
        std::pair<std::size_t, std::size_t> UnitRange(std::size_t k) const noexcept
        {
            return {k == 0 ? 0 : ends[k - 1], ends[k]};
        }
    };
    const CPart& PartOf(std::size_t index) const noexcept
    {
        std::size_t p = m_parts.size() - 1;
        while (m_parts[p].first > index) --p;
        return m_parts[p];
    }
    std::size_t ShardOf(std::uint64_t hash) const noexcept
    {
        return static_cast<std::size_t>(hash >> 56) % m_shards.size();
    }
    // The id of `unit`, nullopt when no keyword has it.
    std::optional<std::uint32_t> Find(std::u16string_view unit) const noexcept;

    std::vector<CShard> m_shards;
    std::vector<CPart> m_parts;
    std::vector<std::int64_t> m_left;
    std::vector<std::int64_t> m_right;
    std::vector<double> m_factors;  // (FL + 1)(FR + 1) of each unit id
    std::vector<double> m_logs;     // ln(FL + 1) + ln(FR + 1) of each unit id
    std::span<const CTermCount> m_keywords;
};

// The scores of every keyword of `keywords`, in the same order, over the neighbour counts of the
// keywords themselves.
std::vector<CTermScore> TermScores(std::span<const CTermCount> keywords, LrCount count);

}  // namespace veldane
