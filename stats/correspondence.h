// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace veldane {

// Correspondence analysis of a table of counts (Benzécri; Greenacre, "Correspondence Analysis
// in Practice"): with P = N / n, row masses r and column masses c, the thin singular value
// decomposition S = D_r^-1/2 (P - r c^T) D_c^-1/2 = U D V^T (Eigen). Plain numbers, no rows of
// keywords.

// How the coordinates of rows and columns are scaled.
enum class CaScaling {
    Standard,   // rows U / sqrt(r), columns V / sqrt(c)
    Principal,  // rows standard times the singular value, columns standard (R ca's
                // "rowprincipal")
    Symmetric,  // rows and columns standard times the singular value
    Biplot,     // rows and columns standard times the square root of the singular value
};

// One dimension of the solution.
struct CCaDimension {
    double singularValue = 0;
    double inertia = 0;     // the principal inertia: the singular value squared
    double percent = 0;     // of the total inertia
    double cumulative = 0;  // percent of this dimension and those before it
};

struct CCorrespondence {
    std::size_t rows = 0;
    std::size_t columns = 0;
    // Every dimension of the table's rank (min(rows, columns) - 1, less the singular values
    // that are zero to rounding), largest first.
    std::vector<CCaDimension> dimensions;
    std::size_t kept = 0;  // the dimensions of the coordinates: those asked for, at most the rank
    double totalInertia = 0;             // chi-square / n: the sum of S's squares
    std::vector<double> rowMasses;       // r
    std::vector<double> columnMasses;    // c
    std::vector<double> rowInertias;     // each row's sum of S's squares (of totalInertia)
    std::vector<double> columnInertias;  // each column's sum of S's squares
    // rows x kept and columns x kept, row after row: rowCoordinates[i * kept + k]. Each
    // dimension's sign makes the column coordinate of largest magnitude positive (the first of
    // equal ones, to 1e-12 relative), so that the same table always gives the same map.
    std::vector<double> rowCoordinates;
    std::vector<double> columnCoordinates;
};

// The correspondence analysis of the `rows` x `columns` table `counts` (row after row, each
// cell >= 0, every row and every column with a positive sum; rows and columns at least 2),
// with coordinates in `dimensions` dimensions (at most the rank: more are capped) scaled as
// `scaling` says.
CCorrespondence CorrespondenceAnalysis(std::span<const double> counts, std::size_t rows,
                                       std::size_t columns, std::size_t dimensions,
                                       CaScaling scaling);

}  // namespace veldane
