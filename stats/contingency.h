// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <span>

namespace veldane {

// Pearson's chi-square test of a 2 x G table: how the occurrences (or the documents) of one
// keyword are spread over G groups against the groups' sizes. Plain numbers; no Qt, no files.

// The upper tail of the chi-square distribution with `df` degrees of freedom at `x`: the
// regularised upper incomplete gamma function Q(df / 2, x / 2), by its series below a + 1 and
// its continued fraction above. 1 for x <= 0; NaN for df <= 0 or x NaN.
double ChiSquareUpperTail(double x, double df) noexcept;

// The test of the 2 x G table whose first row is `holding` (the keyword's count in each group)
// and whose column totals are `sizes` (each group's size; holding[g] <= sizes[g]); the second
// row is sizes - holding.
struct CContingencyTest {
    double chi2 = 0;  // sum over the 2G cells of (O - E)^2 / E, E = row total * column total / N
    double p = 1;     // ChiSquareUpperTail(chi2, G - 1)
    double cramersV = 0;  // sqrt(chi2 / (N (min(2, G) - 1)))
};

// The test of the table; NaN in every field when it has fewer than two groups of size above 0,
// or when the keyword is held by every unit or by none (a row total of 0: no expected value).
CContingencyTest ContingencyTest(std::span<const std::int64_t> holding,
                                 std::span<const std::int64_t> sizes) noexcept;

// The adjusted standardised residual of the first row's cell in group g (Haberman 1973):
// (O - E) / sqrt(E (1 - rowTotal / N) (1 - columnTotal / N)), written to residuals[g]; NaN where
// the denominator is 0. `residuals` has one entry per group.
void AdjustedResiduals(std::span<const std::int64_t> holding, std::span<const std::int64_t> sizes,
                       std::span<double> residuals) noexcept;

}  // namespace veldane
