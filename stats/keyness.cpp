// SPDX-License-Identifier: GPL-3.0-or-later

#include "stats/keyness.h"

#include <algorithm>
#include <cmath>

#include "stats/wide_integer.h"

namespace veldane {

namespace {

constexpr std::string_view kMeasureNames[] = {
    "ll", "ll2", "chi2", "chi2_yates", "log_ratio", "pct_diff", "bic", "p", "sign",
};
constexpr std::size_t kMeasureCount = std::size(kMeasureNames);

}  // namespace

CKeynessMeasures KeynessMeasures(const CKeynessCounts& counts) noexcept
{
    // Every cell differs from its expected value by the same amount, O - E = ±(ad - bc)/N:
    // a - E1 = (ad - bc)/N, b - E2 = (bc - ad)/N, (c - a) - E3 = (bc - ad)/N and
    // (d - b) - E4 = (ad - bc)/N. So with D = ad - bc in integers, each ln(O/E) is
    // log1p((O - E)/E) of a ratio of two exact integers, D / (N E): no large cell loses the
    // small difference that its logarithm measures, as ln(O/E) of two rounded numbers near
    // 10^9 would (an error of 10^-7 in ll for a corpus of 10^9 words).
    const CWideInteger a = counts.a;
    const CWideInteger b = counts.b;
    const CWideInteger c = counts.c;
    const CWideInteger d = counts.d;
    const CWideInteger n = c + d;
    const CWideInteger both = a + b;
    const CWideInteger difference = a * d - b * c;
    // N E for the four cells, and O.
    const CWideInteger scaled[4] = {c * both, d * both, c * (n - both), d * (n - both)};
    const CWideInteger observed[4] = {a, b, c - a, d - b};
    const int signs[4] = {1, -1, -1, 1};
    const auto nd = static_cast<double>(n);
    const double gap = std::abs(static_cast<double>(difference)) / nd;  // |O - E|

    CKeynessMeasures m;
    double terms[4] = {};
    for (int cell = 0; cell < 4; ++cell) {
        if (scaled[cell] == 0) continue;  // E = 0: O is 0 as well
        const double expected = static_cast<double>(scaled[cell]) / nd;
        const double ratio = signs[cell] * static_cast<double>(difference) /
                             static_cast<double>(scaled[cell]);  // (O - E) / E
        if (observed[cell] > 0)
            terms[cell] = static_cast<double>(observed[cell]) * std::log1p(ratio);
        m.chi2 += gap * std::abs(ratio);
        const double corrected = std::max(0.0, gap - 0.5);
        m.chi2Yates += corrected * corrected / expected;
    }
    m.ll = 2 * (terms[0] + terms[1] + terms[2] + terms[3]);
    m.ll2 = 2 * (terms[0] + terms[1]);

    const auto ad = static_cast<double>(counts.a);
    const auto bd = static_cast<double>(counts.b);
    const auto cd = static_cast<double>(counts.c);
    const auto dd = static_cast<double>(counts.d);
    // (a/c) / (b/d) as (a d) / (b c): one rounding, and exactly 1 when the rates are equal.
    const double aLog = counts.a > 0 ? ad : 0.5;
    const double bLog = counts.b > 0 ? bd : 0.5;
    m.logRatio = std::log2(aLog * dd / (bLog * cd));
    const double nf1 = ad * 1e6 / cd;
    const double nf2 = counts.b > 0 ? bd * 1e6 / dd : 1e-18;
    m.pctDiff = (nf1 - nf2) * 100 / nf2;
    m.bic = m.ll - std::log(nd);
    // ll cannot be below 0 but for rounding.
    m.p = std::erfc(std::sqrt(std::max(0.0, m.ll) / 2));
    m.sign = difference > 0 ? 1 : (difference < 0 ? -1 : 0);
    return m;
}

std::span<const std::string_view> KeynessMeasureNames() noexcept
{
    return kMeasureNames;
}

static_assert(kMeasureCount == 9);

}  // namespace veldane
