// SPDX-License-Identifier: GPL-3.0-or-later

#include "stats/contingency.h"

#include <cmath>
#include <limits>

namespace veldane {

namespace {

// Tests whether a share differs between groups, given as parallel spans of how many in each group
// hold something and of the group sizes. ContingencyTest sums a chi-square statistic over the
// two-row table and has ChiSquareUpperTail turn it into a probability through one of two
// expansions of the incomplete gamma function. AdjustedResiduals works apart from them, scoring
// each group by itself. NaN marks an undefined result.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kMaxIterations = 10000;
constexpr double kEpsilon = 1e-15;

// P(a, x) by its series: e^-x x^a / Gamma(a + 1) * sum x^n / ((a + 1) ... (a + n)); for x < a + 1.
double LowerSeries(double a, double x) noexcept
{
    // Starting at 1 / a lets the last line divide by Gamma(a), not Gamma(a + 1). For a = x = 1 the
    // terms 1, 1/2, 1/6... sum to e - 1, giving 0.632.
    double term = 1.0 / a;
    double sum = term;
    for (int n = 1; n < kMaxIterations; ++n) {
        term *= x / (a + n);
        sum += term;
        if (std::fabs(term) < std::fabs(sum) * kEpsilon) break;
    }
    return sum * std::exp(-x + a * std::log(x) - std::lgamma(a));
}

// Q(a, x) by its continued fraction (modified Lentz); for x >= a + 1.
double UpperFraction(double a, double x) noexcept
{
    constexpr double kTiny = 1e-300;
    double b = x + 1 - a;
    double c = 1 / kTiny;
    double d = 1 / b;
    double h = d;
    for (int i = 1; i < kMaxIterations; ++i) {
        const double an = -i * (i - a);
        b += 2;
        d = an * d + b;
        // Keeps the division below, and the one by c in the next round, off zero.
        if (std::fabs(d) < kTiny) d = kTiny;
        c = b + an / c;
        if (std::fabs(c) < kTiny) c = kTiny;
        d = 1 / d;
        const double delta = d * c;
        h *= delta;
        if (std::fabs(delta - 1) < kEpsilon) break;
    }
    return std::exp(-x + a * std::log(x) - std::lgamma(a)) * h;
}

}  // namespace

double ChiSquareUpperTail(double x, double df) noexcept
{
    // Written as !(df > 0) so that a NaN df is caught too.
    if (std::isnan(x) || !(df > 0)) return kNaN;
    if (x <= 0) return 1;
    if (std::isinf(x)) return 0;
    const double a = df / 2;
    const double half = x / 2;
    if (half < a + 1) return 1 - LowerSeries(a, half);
    return UpperFraction(a, half);
}

CContingencyTest ContingencyTest(std::span<const std::int64_t> holding,
                                 std::span<const std::int64_t> sizes) noexcept
{
    double n = 0;
    double held = 0;
    std::size_t groups = 0;
    for (std::size_t g = 0; g < sizes.size(); ++g) {
        n += static_cast<double>(sizes[g]);
        held += static_cast<double>(holding[g]);
        groups += sizes[g] > 0 ? 1 : 0;
    }
    const double rest = n - held;
    // With none or all held, a row's expected counts would be 0 and divide the sum below.
    if (groups < 2 || held <= 0 || rest <= 0) return {kNaN, kNaN, kNaN};
    double chi2 = 0;
    for (std::size_t g = 0; g < sizes.size(); ++g) {
        if (sizes[g] <= 0) continue;
        const double column = static_cast<double>(sizes[g]);
        const double o1 = static_cast<double>(holding[g]);
        const double o2 = column - o1;
        const double e1 = held * column / n;
        const double e2 = rest * column / n;
        chi2 += (o1 - e1) * (o1 - e1) / e1 + (o2 - e2) * (o2 - e2) / e2;
    }
    // Groups of size 0 have no cells: the degrees of freedom are of the groups that count.
    const double df = static_cast<double>(groups - 1);
    // The last value is Cramér's V, whose divisor is just n for two rows. Holding {10, 20} of
    // {100, 100} expects 15 each: chi2 = 3.92, V = 0.14.
    return {chi2, ChiSquareUpperTail(chi2, df), std::sqrt(chi2 / n)};
}

void AdjustedResiduals(std::span<const std::int64_t> holding, std::span<const std::int64_t> sizes,
                       std::span<double> residuals) noexcept
{
    double n = 0;
    double held = 0;
    for (std::size_t g = 0; g < sizes.size(); ++g) {
        n += static_cast<double>(sizes[g]);
        held += static_cast<double>(holding[g]);
    }
    for (std::size_t g = 0; g < sizes.size(); ++g) {
        const double column = static_cast<double>(sizes[g]);
        const double expected = n > 0 ? held * column / n : 0;
        // Zero for an empty group, one that is the whole, or none or all held; the residual is
        // then NaN. For 10 of 100 against 20 of 100 it is 6.375, the residual -1.98.
        const double variance = n > 0 ? expected * (1 - held / n) * (1 - column / n) : 0;
        residuals[g] = variance > 0
                           ? (static_cast<double>(holding[g]) - expected) / std::sqrt(variance)
                           : kNaN;
    }
}

}  // namespace veldane
