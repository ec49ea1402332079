// SPDX-License-Identifier: GPL-3.0-or-later

#include "stats/clustering.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace veldane {

std::vector<double> ItemDistances(std::span<const std::vector<CUnitCount>> items, std::size_t units,
                                  ClusterDistance distance)
{
    const std::size_t n = items.size();
    // The items of each unit, to sum the products of the pairs that share a unit.
    std::vector<std::size_t> starts(units + 1, 0);
    for (const std::vector<CUnitCount>& item : items)
        for (const CUnitCount& cell : item) ++starts[cell.unit + 1];
    for (std::size_t u = 1; u <= units; ++u) starts[u] += starts[u - 1];
    std::vector<std::uint32_t> held(starts[units]);
    std::vector<double> heldCounts(starts[units]);
    {
        std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
        for (std::size_t a = 0; a < n; ++a) {
            for (const CUnitCount& cell : items[a]) {
                held[next[cell.unit]] = static_cast<std::uint32_t>(a);
                heldCounts[next[cell.unit]++] = cell.count;
            }
        }
    }
    const bool presence = distance == ClusterDistance::Jaccard ||
                          distance == ClusterDistance::Dice || distance == ClusterDistance::Simpson;
    // products[a * n + b]: the units both hold (presence) or the sum of count products.
    std::vector<double> products(n * n, 0);
    for (std::size_t u = 0; u < units; ++u) {
        for (std::size_t x = starts[u]; x < starts[u + 1]; ++x) {
            const double cx = presence ? 1 : heldCounts[x];
            double* row = &products[std::size_t{held[x]} * n];
            for (std::size_t y = starts[u]; y < starts[u + 1]; ++y)
                row[held[y]] += cx * (presence ? 1 : heldCounts[y]);
        }
    }
    // Each item's sum of counts, for the mean of euclid.
    std::vector<double> sums(n, 0);
    for (std::size_t a = 0; a < n; ++a)
        for (const CUnitCount& cell : items[a]) sums[a] += cell.count;
    const double m = static_cast<double>(units);
    std::vector<double> means(n), sds(n);
    for (std::size_t a = 0; a < n; ++a) {
        means[a] = sums[a] / m;
        // Sum of squares about the mean: sum x^2 - m mean^2, as the sample variance's numerator.
        const double squares = std::max(0.0, products[a * n + a] - m * means[a] * means[a]);
        sds[a] = units > 1 ? std::sqrt(squares / (m - 1)) : 0;
    }
    std::vector<double> result(n * n, 0);
    for (std::size_t a = 0; a < n; ++a) {
        for (std::size_t b = a + 1; b < n; ++b) {
            const double both = products[a * n + b];
            const double aa = products[a * n + a];
            const double bb = products[b * n + b];
            double d = 1;
            switch (distance) {
                case ClusterDistance::Jaccard:
                    if (aa + bb - both > 0) d = 1 - both / (aa + bb - both);
                    break;
                case ClusterDistance::Dice:
                    if (aa + bb > 0) d = 1 - 2 * both / (aa + bb);
                    break;
                case ClusterDistance::Simpson:
                    if (std::min(aa, bb) > 0) d = 1 - both / std::min(aa, bb);
                    break;
                case ClusterDistance::Cosine:
                    if (aa > 0 && bb > 0) d = 1 - both / std::sqrt(aa * bb);
                    break;
                case ClusterDistance::Euclid: {
                    // With z = (x - mean) / sd over the m units: sum z^2 = m - 1, and
                    // sum za zb = (sum xa xb - m mean_a mean_b) / (sd_a sd_b).
                    const double zaa = sds[a] > 0 ? m - 1 : 0;
                    const double zbb = sds[b] > 0 ? m - 1 : 0;
                    const double zab = sds[a] > 0 && sds[b] > 0
                                           ? (both - m * means[a] * means[b]) / (sds[a] * sds[b])
                                           : 0;
                    d = std::sqrt(std::max(0.0, zaa + zbb - 2 * zab));
                    break;
                }
            }
            result[a * n + b] = d;
            result[b * n + a] = d;
        }
    }
    return result;
}

CClustering Cluster(std::span<const double> distances, std::size_t n, ClusterMethod method)
{
    CClustering result;
    if (n == 0) return result;
    // The working distances between clusters, each known by its lowest item; Ward works on
    // squares.
    std::vector<double> d(distances.begin(),
                          distances.begin() + static_cast<std::ptrdiff_t>(n * n));
    if (method == ClusterMethod::Ward)
        for (double& value : d) value *= value;
    std::vector<bool> active(n, true);
    std::vector<double> sizes(n, 1);
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    // Each active cluster's nearest among the later active ones (the first of equal ones).
    std::vector<std::size_t> nearest(n, 0);
    std::vector<double> nearestDistance(n, kInfinity);
    const auto findNearest = [&](std::size_t i) {
        nearestDistance[i] = kInfinity;
        nearest[i] = i;
        for (std::size_t j = i + 1; j < n; ++j) {
            if (active[j] && d[i * n + j] < nearestDistance[i]) {
                nearestDistance[i] = d[i * n + j];
                nearest[i] = j;
            }
        }
    };
    for (std::size_t i = 0; i + 1 < n; ++i) findNearest(i);
    // The merges by the lowest item of each member, before they are written as hclust does.
    std::vector<std::size_t> lowA, lowB;
    for (std::size_t step = 0; step + 1 < n; ++step) {
        // The closest pair: the first i of the least nearest distance, and its nearest.
        std::size_t i2 = n;
        double least = kInfinity;
        for (std::size_t i = 0; i + 1 < n; ++i) {
            if (active[i] && nearest[i] != i && (i2 == n || nearestDistance[i] < least)) {
                least = nearestDistance[i];
                i2 = i;
            }
        }
        const std::size_t j2 = nearest[i2];
        const double ni = sizes[i2];
        const double nj = sizes[j2];
        const double dij = d[i2 * n + j2];
        active[j2] = false;
        for (std::size_t k = 0; k < n; ++k) {
            if (!active[k] || k == i2) continue;
            const double dki = d[k * n + i2];
            const double dkj = d[k * n + j2];
            const double nk = sizes[k];
            double value = 0;
            switch (method) {
                case ClusterMethod::Ward:
                    value = ((ni + nk) * dki + (nj + nk) * dkj - nk * dij) / (ni + nj + nk);
                    break;
                case ClusterMethod::Average:
                    value = (ni * dki + nj * dkj) / (ni + nj);
                    break;
                case ClusterMethod::Complete:
                    value = std::max(dki, dkj);
                    break;
            }
            d[k * n + i2] = value;
            d[i2 * n + k] = value;
        }
        sizes[i2] = ni + nj;
        lowA.push_back(i2);
        lowB.push_back(j2);
        result.merges.push_back(
            {0, 0, method == ClusterMethod::Ward ? std::sqrt(std::max(0.0, dij)) : dij});
        // The nearest lists made exact again: those that pointed to a member, the new cluster's,
        // and those before it that the new cluster is now nearer to (or as near and earlier).
        for (std::size_t i = 0; i + 1 < n; ++i) {
            if (!active[i]) continue;
            if (i == i2 || nearest[i] == i2 || nearest[i] == j2) {
                findNearest(i);
            } else if (i < i2) {
                const double value = d[i * n + i2];
                if (value < nearestDistance[i] ||
                    (value == nearestDistance[i] && i2 < nearest[i])) {
                    nearestDistance[i] = value;
                    nearest[i] = i2;
                }
            }
        }
    }
    // The members as hclust writes them: the latest merge whose lowest item a member's lowest
    // item is (its number), else the singleton -(item + 1).
    std::vector<std::int64_t> latest(n, 0);  // 0: still a singleton
    for (std::size_t step = 0; step + 1 < n; ++step) {
        const auto name = [&](std::size_t item) {
            return latest[item] != 0 ? latest[item] : -static_cast<std::int64_t>(item + 1);
        };
        std::int64_t a = name(lowA[step]);
        std::int64_t b = name(lowB[step]);
        if (a > 0 && b < 0) std::swap(a, b);
        if (a > 0 && b > 0 && a > b) std::swap(a, b);
        result.merges[step].first = a;
        result.merges[step].second = b;
        latest[lowA[step]] = static_cast<std::int64_t>(step + 1);
    }
    // The order: the last merge's members, each merge replaced in place by its two members.
    if (n == 1) {
        result.order.push_back(0);
        return result;
    }
    std::vector<std::int64_t> order{result.merges.back().first, result.merges.back().second};
    for (std::size_t step = n - 1; step-- > 0;) {
        const auto number = static_cast<std::int64_t>(step + 1);
        const auto at = std::find(order.begin(), order.end(), number);
        if (at == order.end()) continue;
        *at = result.merges[step].first;
        order.insert(at + 1, result.merges[step].second);
    }
    for (const std::int64_t entry : order)
        result.order.push_back(static_cast<std::uint32_t>(-entry - 1));
    return result;
}

std::vector<std::uint32_t> CutTree(const CClustering& clustering, std::size_t n,
                                   std::size_t clusters)
{
    // The groups after the first n - clusters merges, by union of lowest items.
    std::vector<std::size_t> parent(n);
    std::iota(parent.begin(), parent.end(), 0);
    const auto root = [&](std::size_t item) {
        while (parent[item] != item) item = parent[item] = parent[parent[item]];
        return item;
    };
    // Each merge's lowest item, to find its group.
    std::vector<std::size_t> lowest(clustering.merges.size());
    const auto itemOf = [&](std::int64_t member) {
        return member < 0 ? static_cast<std::size_t>(-member - 1)
                          : lowest[static_cast<std::size_t>(member - 1)];
    };
    for (std::size_t step = 0; step < clustering.merges.size(); ++step) {
        const std::size_t a = itemOf(clustering.merges[step].first);
        const std::size_t b = itemOf(clustering.merges[step].second);
        lowest[step] = std::min(a, b);
        if (step + clusters < n) parent[root(std::max(a, b))] = root(std::min(a, b));
    }
    std::vector<std::uint32_t> result(n, 0);
    std::vector<std::uint32_t> numberOf(n, 0);
    std::uint32_t next = 0;
    for (std::size_t item = 0; item < n; ++item) {
        const std::size_t group = root(item);
        if (numberOf[group] == 0) numberOf[group] = ++next;
        result[item] = numberOf[group];
    }
    return result;
}

}  // namespace veldane
