// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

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

    // The scores of a keyword of text `text` and frequency `frequency` (which need not be one
    // of the table's).
    CTermScore Score(std::u16string_view text, std::int64_t frequency) const;

private:
    struct CHash {
        std::size_t operator()(std::u16string_view text) const noexcept
        {
            return static_cast<std::size_t>(TextHash(text));
        }
    };
    std::uint32_t IdOf(std::u16string_view unit);

    std::unordered_map<std::u16string_view, std::uint32_t, CHash> m_ids;
    std::vector<std::int64_t> m_left;
    std::vector<std::int64_t> m_right;
    std::vector<double> m_logs;              // ln(FL + 1) + ln(FR + 1) of each unit id
    mutable std::vector<CTermUnit> m_units;  // scratch of Score
};

// The scores of every keyword of `keywords`, in the same order, over the neighbour counts of the
// keywords themselves.
std::vector<CTermScore> TermScores(std::span<const CTermCount> keywords, LrCount count);

}  // namespace veldane
