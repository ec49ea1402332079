// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace veldane {

// Keyness: how much more (or less) often a keyword occurs in a target corpus than in a
// reference corpus, from the 2x2 table of its frequency and the corpora's sizes.

// The counts of one keyword: a and b its frequency (or number of documents) in the target and
// the reference, c and d the sizes (sums of frequencies, or numbers of documents) of the two.
// 0 <= a <= c, 0 <= b <= d, c > 0 and d > 0.
struct CKeynessCounts {
    std::int64_t a = 0;
    std::int64_t b = 0;
    std::int64_t c = 0;
    std::int64_t d = 0;
};

// The measures of one keyword. With N = c + d, the expected frequencies are E1 = c(a+b)/N,
// E2 = d(a+b)/N, E3 = c(N-a-b)/N and E4 = d(N-a-b)/N for the observed O1 = a, O2 = b,
// O3 = c - a and O4 = d - b; logarithms are natural unless log2.
struct CKeynessMeasures {
    double ll = 0;         // 2 * sum of O ln(O/E) over the four cells, a cell with O = 0 adding 0
    double ll2 = 0;        // 2 (a ln(a/E1) + b ln(b/E2)), a zero term adding 0
    double chi2 = 0;       // sum of (O-E)^2 / E over the four cells
    double chi2Yates = 0;  // sum of max(0, |O-E| - 0.5)^2 / E
    double logRatio = 0;   // log2((a/c) / (b/d)), a zero frequency taken as 0.5
    double pctDiff = 0;    // (NF1 - NF2) * 100 / NF2, NF per million, NF2 = 1e-18 when b = 0
    double bic = 0;        // ll - ln(N)
    double p = 1;          // erfc(sqrt(ll / 2)): ll on chi-square with one degree of freedom
    int sign = 0;          // +1 when a/c > b/d, -1 when a/c < b/d, 0 when equal
};

// The measures of `counts` (a cell whose E is 0 has O = 0 and adds 0 to every sum).
CKeynessMeasures KeynessMeasures(const CKeynessCounts& counts) noexcept;

// The names of the measures in the order of the columns: "ll", "ll2", "chi2", "chi2_yates",
// "log_ratio", "pct_diff", "bic", "p", "sign".
std::span<const std::string_view> KeynessMeasureNames() noexcept;

}  // namespace veldane
