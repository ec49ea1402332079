// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace veldane {

// Dispersion: how evenly a keyword's occurrences spread over the parts of a corpus (its files,
// or each file cut into parts of equal length).

// A keyword's occurrences in one part: only parts that hold it are listed (a sparse row).
struct CPartCount {
    std::uint32_t part = 0;
    std::uint32_t count = 0;  // above 0
};

// The parts of a corpus: size_i, the keyword occurrences (of all keywords) in part i, and what
// the measures take from them.
class CPartSizes {
public:
    CPartSizes() = default;
    explicit CPartSizes(std::vector<std::int64_t> sizes);

    std::size_t Parts() const noexcept { return m_sizes.size(); }
    std::int64_t Size(std::uint32_t part) const noexcept { return m_sizes[part]; }
    std::int64_t Total() const noexcept { return m_total; }            // N
    std::int64_t Smallest() const noexcept { return m_smallest; }      // min size_i
    std::size_t NonEmptyParts() const noexcept { return m_nonEmpty; }  // parts with size_i > 0

private:
    std::vector<std::int64_t> m_sizes;
    std::int64_t m_total = 0;
    std::int64_t m_smallest = 0;
    std::size_t m_nonEmpty = 0;
};

// The measures of one keyword with v_i occurrences in part i, f = sum v_i, s_i = size_i / N.
// NaN stands for a measure that is empty.
struct CDispersion {
    double range = 0;      // the parts with v_i > 0
    double dp = 0;         // 1/2 sum |v_i/f - s_i| (Gries's DP)
    double dpNorm = 0;     // dp / (1 - min s_i); NaN for one part
    double juillandD = 0;  // 1 - (sigma/mu) / sqrt(n-1) over the rates r_i = v_i / size_i of
                           // the n parts with size_i > 0, sigma the population standard
                           // deviation; NaN when n < 2
};

// The measures of the keyword whose occurrences per part are `counts` (distinct parts of
// `parts`, each count above 0, in any order; at least one; the parts' sizes hold them).
// dp and dp_norm are one rounding off their exact values (computed in integers); a keyword in
// one part has juilland_d exactly 0.
CDispersion DispersionMeasures(std::span<const CPartCount> counts,
                               const CPartSizes& parts) noexcept;

// "range", "dp", "dp_norm", "juilland_d": the columns' names in this order.
std::span<const std::string_view> DispersionMeasureNames() noexcept;

}  // namespace veldane
