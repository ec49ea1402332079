// SPDX-License-Identifier: GPL-3.0-or-later

// The measures of a network alone, on a graph of the size of a large co-occurrence network:
// 500 nodes and 3,000 edges of random weights in (0, 1], the same graph on every run. Prints
// the median milliseconds of each measure over 9 runs (a figure, not a test).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "stats/graph_measures.h"

namespace {

using namespace veldane;

std::vector<CWeightedEdge> RandomGraph(std::uint32_t nodes, std::size_t edges)
{
    std::mt19937_64 random(42);
    std::uniform_int_distribution<std::uint32_t> node(0, nodes - 1);
    std::uniform_real_distribution<double> weight(0.01, 1.0);
    std::set<std::pair<std::uint32_t, std::uint32_t>> seen;
    std::vector<CWeightedEdge> graph;
    while (graph.size() < edges) {
        std::uint32_t a = node(random);
        std::uint32_t b = node(random);
        if (a == b) continue;
        if (a > b) std::swap(a, b);
        if (!seen.insert({a, b}).second) continue;
        graph.push_back({a, b, weight(random)});
    }
    return graph;
}

double MedianMilliseconds(const std::function<void()>& work)
{
    std::vector<double> times;
    for (int run = 0; run < 9; ++run) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main()
{
    constexpr std::uint32_t kNodes = 500;
    const std::vector<CWeightedEdge> graph = RandomGraph(kNodes, 3000);
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"layout fr", [&] { LayoutGraph(kNodes, graph, GraphLayout::FruchtermanReingold, 1); }},
        {"layout kk", [&] { LayoutGraph(kNodes, graph, GraphLayout::KamadaKawai, 1); }},
        {"communities fast-greedy",
         [&] { FindCommunities(kNodes, graph, CommunityMethod::FastGreedy, 1); }},
        {"communities leiden", [&] { FindCommunities(kNodes, graph, CommunityMethod::Leiden, 1); }},
        {"minimum spanning forest", [&] { MinimumSpanningForest(kNodes, graph); }},
        {"centralities", [&] { Centralities(kNodes, graph); }},
    };
    std::printf("| 500 nodes, 3,000 edges | median (ms) |\n|---|---:|\n");
    for (const auto& [name, work] : cases)
        std::printf("| %s | %.1f |\n", name, MedianMilliseconds(work));
    return 0;
}
