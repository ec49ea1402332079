// SPDX-License-Identifier: GPL-3.0-or-later

#include "stats/keyness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace veldane {
namespace {

// Published and hand-worked values; `ll` etc. are given to the digits worked out.
struct CKnownCase {
    const char* name;
    CKeynessCounts counts;
    double ll, ll2, chi2, chi2Yates, logRatio, pctDiff, bic, p;
    int sign;
    double tolerance;  // relative
};

TEST(KeynessMeasuresTest, KnownValues)
{
    const CKnownCase cases[] = {
        // The values that concordancers and the UCREL calculator give for a = 10, b = 5,
        // c = 10,000, d = 20,000: ll 6.935224, ll2 6.931472, log_ratio 2, pct_diff 300,
        // bic -3.373729. By hand: N = 30,000, E = 5, 10, 9,995, 19,990;
        // chi2 = 25/5 + 25/10 + 25/9995 + 25/19990 = 7.5037518759;
        // Yates: 20.25/5 + 20.25/10 + 20.25/9995 + 20.25/19990 = 6.0780390195;
        // ll2 = 2 (10 ln 2 + 5 ln 0.5) = 10 ln 2; p = erfc(sqrt(6.935224 / 2)) = 0.00845145;
        // NF1 = 1000, NF2 = 250 per million; a d = 200,000 > b c = 50,000.
        {"published",
         {10, 5, 10000, 20000},
         6.935224,
         10 * std::log(2.0),
         7.5037518759,
         6.0780390195,
         2.0,
         300.0,
         -3.373729,
         0.00845145,
         1,
         1e-6},
        // a = 0, b = 10, c = d = 1,000: N = 2,000, E = 5, 5, 995, 995, O = 0, 10, 1000, 990;
        // ll = 2 (0 + 10 ln 2 + 1000 ln(1000/995) + 990 ln(990/995))
        //    = 2 (6.9314718056 + 5.0125418235 - 4.9874160897) = 13.913195079;
        // ll2 = 2 (10 ln 2) = 13.862943611; chi2 = 25/5 * 2 + 25/995 * 2 = 10.050251256;
        // Yates = 20.25/5 * 2 + 20.25/995 * 2 = 8.1407035176;
        // log_ratio = log2((0.5/1000) / (10/1000)) = log2(0.05) = -4.3219280949;
        // NF1 = 0, NF2 = 10,000: pct_diff -100; bic = 13.913195079 - ln 2000 = 6.3122926194;
        // p = erfc(sqrt(6.9565975395)) = 0.00019144971.
        {"none in the target",
         {0, 10, 1000, 1000},
         13.913195079,
         13.862943611,
         10.050251256,
         8.1407035176,
         -4.3219280949,
         -100.0,
         6.3122926194,
         0.00019144971,
         -1,
         1e-9},
        // Equal rates, a/c = b/d = 1/100: every O is its E, so ll = ll2 = chi2 = 0, Yates 0
        // (|O-E| - 0.5 < 0), log_ratio log2(1) = 0, pct_diff 0, bic -ln 3000, p erfc(0) = 1.
        {"equal rates", {10, 20, 1000, 2000}, 0, 0, 0, 0, 0, 0, -std::log(3000.0), 1, 0, 1e-12},
        // b = 0: a = 4, c = d = 100: N = 200, E = 2, 2, 98, 98, O = 4, 0, 96, 100;
        // ll = 2 (4 ln 2 + 96 ln(96/98) + 100 ln(100/98))
        //    = 2 (2.7725887222 - 1.9794515715 + 2.0202707318) = 5.6268157651;
        // ll2 = 8 ln 2 = 5.5451774445; chi2 = 4/2 * 2 + 4/98 * 2 = 4.0816326531;
        // Yates = 2.25/2 * 2 + 2.25/98 * 2 = 2.2959183673;
        // log_ratio = log2((4/100) / (0.5/100)) = log2(8) = 3;
        // NF1 = 40,000, NF2 = 1e-18: pct_diff = (40000 - 1e-18) * 100 / 1e-18 = 4e24;
        // bic = 5.6268157651 - ln 200 = 0.3284983985; p = erfc(sqrt(2.8134078825)).
        {"none in the reference",
         {4, 0, 100, 100},
         5.6268157651,
         5.5451774445,
         4.0816326531,
         2.2959183673,
         3.0,
         4e24,
         0.3284983985,
         std::erfc(std::sqrt(2.8134078825)),
         1,
         1e-9},
    };
    for (const CKnownCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CKeynessMeasures m = KeynessMeasures(c.counts);
        auto near = [&](double actual, double expected) {
            const double scale = std::max(1.0, std::abs(expected));
            EXPECT_LE(std::abs(actual - expected), c.tolerance * scale)
                << actual << " against " << expected;
        };
        near(m.ll, c.ll);
        near(m.ll2, c.ll2);
        near(m.chi2, c.chi2);
        near(m.chi2Yates, c.chi2Yates);
        near(m.logRatio, c.logRatio);
        near(m.pctDiff, c.pctDiff);
        near(m.bic, c.bic);
        near(m.p, c.p);
        EXPECT_EQ(m.sign, c.sign);
    }
}

// Equal rates give exactly 0 (the expected values are exact), not a rounding error.
TEST(KeynessMeasuresTest, EqualRatesAreExactlyZero)
{
    const CKeynessMeasures m = KeynessMeasures({3, 7, 300, 700});
    EXPECT_EQ(m.ll, 0.0);
    EXPECT_EQ(m.logRatio, 0.0);
    EXPECT_EQ(m.pctDiff, 0.0);
    EXPECT_EQ(m.p, 1.0);
    EXPECT_EQ(m.sign, 0);
}

// Large corpora: the big cells' logarithms are those of numbers near 1, which must keep the
// small difference they measure. Values to 20 digits from the definition in 60-digit decimal
// arithmetic: a = 1, b = 0, c = d = 10^12 gives ll = 1.3862943611203906188 (2 ln 2 less
// terms of order 10^-12); a = 3000, b = 1000, c = 10^9, d = 2 * 10^9 gives
// 2903.9269579478997516, where ln(O/E) of the rounded cells gives 2903.926958391989.
TEST(KeynessMeasuresTest, LargeCorporaKeepTheirPrecision)
{
    EXPECT_NEAR(KeynessMeasures({1, 0, 1000000000000, 1000000000000}).ll, 1.3862943611203906,
                1e-15);
    EXPECT_NEAR(KeynessMeasures({3000, 1000, 1000000000, 2000000000}).ll, 2903.9269579478997,
                2903.9269579478997 * 1e-14);
}

// The sign compares a d with b c in integers, where doubles would round: a = 2^53 + 1 and
// c = 2^53 + 2 against b = d = 1 give a/c < 1, but 2^53 + 1 as a double is 2^53.
TEST(KeynessMeasuresTest, SignComparesExactly)
{
    constexpr std::int64_t big = std::int64_t{1} << 53;
    EXPECT_EQ(KeynessMeasures({big + 1, 1, big + 2, 1}).sign, -1);
    EXPECT_EQ(KeynessMeasures({big + 1, 1, big + 1, 1}).sign, 0);
    EXPECT_EQ(KeynessMeasures({1, 0, 2, 2}).sign, 1);
}

}  // namespace
}  // namespace veldane
