// SPDX-License-Identifier: GPL-3.0-or-later

// Reads a table or a distance matrix from standard input and writes the correspondence
// analysis or the clustering of it as JSON, for tests that compare them with numpy and scipy:
//   ca ROWS COLUMNS DIMENSIONS SCALING(0 standard, 1 principal, 2 symmetric, 3 biplot) CELLS...
//   cluster N METHOD(0 ward, 1 average, 2 complete) CLUSTERS DISTANCES... (N x N)
//   distance ITEMS UNITS DISTANCE(0..4 as ClusterDistance) then per item: COUNT (UNIT VALUE)...

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "stats/clustering.h"
#include "stats/correspondence.h"

namespace {

void WriteList(const std::vector<double>& values)
{
    std::printf("[");
    for (std::size_t i = 0; i < values.size(); ++i)
        std::printf("%s%.17g", i == 0 ? "" : ",", values[i]);
    std::printf("]");
}

}  // namespace

int main()
{
    using namespace veldane;
    std::string what;
    std::cin >> what;
    if (what == "ca") {
        std::size_t rows = 0, columns = 0, dimensions = 0;
        int scaling = 0;
        std::cin >> rows >> columns >> dimensions >> scaling;
        std::vector<double> cells(rows * columns);
        for (double& cell : cells) std::cin >> cell;
        const CCorrespondence ca = CorrespondenceAnalysis(cells, rows, columns, dimensions,
                                                          static_cast<CaScaling>(scaling));
        std::vector<double> values;
        for (const CCaDimension& d : ca.dimensions) values.push_back(d.singularValue);
        std::printf("{\"singular\":");
        WriteList(values);
        std::printf(",\"kept\":%zu,\"rows\":", ca.kept);
        WriteList(ca.rowCoordinates);
        std::printf(",\"columns\":");
        WriteList(ca.columnCoordinates);
        std::printf(",\"row_inertia\":");
        WriteList(ca.rowInertias);
        std::printf(",\"column_inertia\":");
        WriteList(ca.columnInertias);
        std::printf("}\n");
        return 0;
    }
    if (what == "cluster") {
        std::size_t n = 0, clusters = 0;
        int method = 0;
        std::cin >> n >> method >> clusters;
        std::vector<double> d(n * n);
        for (double& cell : d) std::cin >> cell;
        const CClustering tree = Cluster(d, n, static_cast<ClusterMethod>(method));
        std::printf("{\"merges\":[");
        for (std::size_t m = 0; m < tree.merges.size(); ++m) {
            std::printf("%s[%lld,%lld,%.17g]", m == 0 ? "" : ",",
                        static_cast<long long>(tree.merges[m].first),
                        static_cast<long long>(tree.merges[m].second), tree.merges[m].height);
        }
        std::printf("],\"order\":");
        WriteList(std::vector<double>(tree.order.begin(), tree.order.end()));
        const std::vector<std::uint32_t> cut = CutTree(tree, n, clusters);
        std::printf(",\"clusters\":");
        WriteList(std::vector<double>(cut.begin(), cut.end()));
        std::printf("}\n");
        return 0;
    }
    if (what == "distance") {
        std::size_t items = 0, units = 0;
        int distance = 0;
        std::cin >> items >> units >> distance;
        std::vector<std::vector<CUnitCount>> vectors(items);
        for (std::vector<CUnitCount>& item : vectors) {
            std::size_t count = 0;
            std::cin >> count;
            item.resize(count);
            for (CUnitCount& cell : item) std::cin >> cell.unit >> cell.count;
        }
        std::printf("{\"distances\":");
        WriteList(ItemDistances(vectors, units, static_cast<ClusterDistance>(distance)));
        std::printf("}\n");
        return 0;
    }
    return 2;
}
