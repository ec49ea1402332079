// SPDX-License-Identifier: GPL-3.0-or-later

#include "stats/keyness.h"

#include <cmath>
#include <thread>

#include "base/background_task.h"
#include "stats/wide_integer.h"

namespace veldane {

namespace {

constexpr std::string_view kMeasureNames[] = {
    "ll", "ll2", "chi2", "chi2_yates", "log_ratio", "pct_diff", "bic", "p", "sign",
};
constexpr std::size_t kMeasureCount = std::size(kMeasureNames);

// O ln(O/E), 0 when O is 0.
double LogTerm(double observed, double expected) noexcept
{
    return observed > 0 ? observed * std::log(observed / expected) : 0.0;
}

// (O-E)^2 / E and its form with Yates's correction, 0 when E is 0 (O is then 0 too).
double ChiTerm(double observed, double expected) noexcept
{
    if (expected <= 0) return 0;
    const double difference = observed - expected;
    return difference * difference / expected;
}
double YatesTerm(double observed, double expected) noexcept
{
    if (expected <= 0) return 0;
    const double difference = std::max(0.0, std::abs(observed - expected) - 0.5);
    return difference * difference / expected;
}

// Fills the values of rows [begin, end).
void FillRows(CMeasureTable& table, std::span<const std::int64_t> reference, std::int64_t c,
              std::int64_t d, std::size_t begin, std::size_t end)
{
    const std::size_t width = table.columns.size();
    for (std::size_t row = begin; row < end; ++row) {
        const CKeynessMeasures m =
            KeynessMeasures({table.rows[row].frequency, reference[row], c, d});
        double* values = table.values.data() + row * width;
        values[0] = static_cast<double>(reference[row]);
        values[1] = m.ll;
        values[2] = m.ll2;
        values[3] = m.chi2;
        values[4] = m.chi2Yates;
        values[5] = m.logRatio;
        values[6] = m.pctDiff;
        values[7] = m.bic;
        values[8] = m.p;
        values[9] = m.sign;
    }
}

}  // namespace

CKeynessMeasures KeynessMeasures(const CKeynessCounts& counts) noexcept
{
    const auto a = static_cast<double>(counts.a);
    const auto b = static_cast<double>(counts.b);
    const auto c = static_cast<double>(counts.c);
    const auto d = static_cast<double>(counts.d);
    const double n = c + d;
    const double both = a + b;
    const double e1 = c * both / n;
    const double e2 = d * both / n;
    const double e3 = c * (n - both) / n;
    const double e4 = d * (n - both) / n;
    const double o3 = c - a;
    const double o4 = d - b;

    CKeynessMeasures m;
    m.ll = 2 * (LogTerm(a, e1) + LogTerm(b, e2) + LogTerm(o3, e3) + LogTerm(o4, e4));
    m.ll2 = 2 * (LogTerm(a, e1) + LogTerm(b, e2));
    m.chi2 = ChiTerm(a, e1) + ChiTerm(b, e2) + ChiTerm(o3, e3) + ChiTerm(o4, e4);
    m.chi2Yates = YatesTerm(a, e1) + YatesTerm(b, e2) + YatesTerm(o3, e3) + YatesTerm(o4, e4);
    // (a/c) / (b/d) as (a d) / (b c): one rounding, and exactly 1 when the rates are equal.
    const double aLog = counts.a > 0 ? a : 0.5;
    const double bLog = counts.b > 0 ? b : 0.5;
    m.logRatio = std::log2(aLog * d / (bLog * c));
    const double nf1 = a * 1e6 / c;
    const double nf2 = counts.b > 0 ? b * 1e6 / d : 1e-18;
    m.pctDiff = (nf1 - nf2) * 100 / nf2;
    m.bic = m.ll - std::log(n);
    // ll cannot be below 0 but for rounding.
    m.p = std::erfc(std::sqrt(std::max(0.0, m.ll) / 2));
    // a/c against b/d as a d against b c, in integers (each product below 2^126).
    const CWideInteger ad = static_cast<CWideInteger>(counts.a) * counts.d;
    const CWideInteger bc = static_cast<CWideInteger>(counts.b) * counts.c;
    m.sign = ad > bc ? 1 : (ad < bc ? -1 : 0);
    return m;
}

std::span<const std::string_view> KeynessMeasureNames() noexcept
{
    return kMeasureNames;
}

CMeasureTable KeynessTable(std::vector<CKeywordRow> rows, std::span<const std::int64_t> reference,
                           std::int64_t c, std::int64_t d, bool documents)
{
    CMeasureTable table;
    table.rows = std::move(rows);
    table.columns.push_back({documents ? "reference_documents" : "reference_frequency", true});
    for (const std::string_view name : kMeasureNames)
        table.columns.push_back({std::string(name), name == "sign"});
    const std::size_t count = table.rows.size();
    table.values.resize(count * table.columns.size());
    // A long table in two halves at the same time.
    constexpr std::size_t kRowsForTwoThreads = 65536;
    if (count < kRowsForTwoThreads || std::thread::hardware_concurrency() < 2) {
        FillRows(table, reference, c, d, 0, count);
        return table;
    }
    const std::size_t middle = count / 2;
    CBackgroundTask helper([&] { FillRows(table, reference, c, d, middle, count); });
    FillRows(table, reference, c, d, 0, middle);
    helper.Join();
    return table;
}

static_assert(kMeasureCount == 9);

}  // namespace veldane
