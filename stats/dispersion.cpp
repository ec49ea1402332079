// SPDX-License-Identifier: GPL-3.0-or-later

#include "stats/dispersion.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "stats/wide_integer.h"

namespace veldane {

namespace {

constexpr std::string_view kMeasureNames[] = {"range", "dp", "dp_norm", "juilland_d"};

constexpr double kEmpty = std::numeric_limits<double>::quiet_NaN();

}  // namespace

CPartSizes::CPartSizes(std::vector<std::int64_t> sizes) : m_sizes(std::move(sizes))
{
    m_smallest = m_sizes.empty() ? 0 : m_sizes.front();
    for (const std::int64_t size : m_sizes) {
        m_total += size;
        m_smallest = std::min(m_smallest, size);
        if (size > 0) ++m_nonEmpty;
    }
}

CDispersion DispersionMeasures(std::span<const CPartCount> counts, const CPartSizes& parts) noexcept
{
    CDispersion result;
    result.range = static_cast<double>(counts.size());
    const std::int64_t total = parts.Total();
    std::int64_t frequency = 0;
    for (const CPartCount& count : counts) frequency += count.count;

    // 2 f N dp = sum over all parts of |v_i N - size_i f|; a part without the keyword adds
    // size_i f, so the parts without it add (N - the sizes of those with it) f.
    CWideInteger sum = 0;
    std::int64_t sizesWith = 0;
    for (const CPartCount& count : counts) {
        const std::int64_t size = parts.Size(count.part);
        const CWideInteger difference = static_cast<CWideInteger>(count.count) * total -
                                        static_cast<CWideInteger>(size) * frequency;
        sum += difference < 0 ? -difference : difference;
        sizesWith += size;
    }
    sum += static_cast<CWideInteger>(total - sizesWith) * frequency;
    const auto twiceF = static_cast<double>(2 * static_cast<CWideInteger>(frequency));
    result.dp = static_cast<double>(sum) / (twiceF * static_cast<double>(total));
    // dp / (1 - min s_i) = 2 f N dp / (2 f (N - min size_i)).
    result.dpNorm =
        parts.Parts() < 2
            ? kEmpty
            : static_cast<double>(sum) / (twiceF * static_cast<double>(total - parts.Smallest()));

    const std::size_t n = parts.NonEmptyParts();
    if (n < 2) {
        result.juillandD = kEmpty;
    } else if (counts.size() == 1) {
        // One rate r and n - 1 zeros: mu = r/n and sigma = r sqrt(n-1)/n, so sigma/mu is
        // sqrt(n-1) and D is 0.
        result.juillandD = 0;
    } else {
        double rates = 0;
        for (const CPartCount& count : counts)
            rates += static_cast<double>(count.count) / static_cast<double>(parts.Size(count.part));
        const double mean = rates / static_cast<double>(n);
        double squares = static_cast<double>(n - counts.size()) * mean * mean;
        for (const CPartCount& count : counts) {
            const double deviation =
                static_cast<double>(count.count) / static_cast<double>(parts.Size(count.part)) -
                mean;
            squares += deviation * deviation;
        }
        const double sigma = std::sqrt(squares / static_cast<double>(n));
        result.juillandD = 1 - sigma / mean / std::sqrt(static_cast<double>(n - 1));
    }
    return result;
}

std::span<const std::string_view> DispersionMeasureNames() noexcept
{
    return kMeasureNames;
}

}  // namespace veldane
