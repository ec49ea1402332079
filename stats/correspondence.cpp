// SPDX-License-Identifier: GPL-3.0-or-later

#include "stats/correspondence.h"

#include <Eigen/Dense>
#include <Eigen/SVD>
#include <algorithm>
#include <cmath>
#include <limits>

namespace veldane {

// Scales the table to proportions, takes each cell's standardised distance from independence and
// splits the matrix of these distances by a singular value decomposition. The singular values give
// the rank and the inertia of every dimension, while the singular vectors, divided by the roots of
// the masses, give the coordinates of rows and columns. All dimensions up to the rank are
// described, but coordinates are written only for those kept. The sign of each dimension is fixed
// before its coordinates are written, and the scaling decides how much of the singular value goes
// to each side.
CCorrespondence CorrespondenceAnalysis(std::span<const double> counts, std::size_t rows,
                                       std::size_t columns, std::size_t dimensions,
                                       CaScaling scaling)
{
    CCorrespondence result;
    result.rows = rows;
    result.columns = columns;
    const auto r = static_cast<Eigen::Index>(rows);
    const auto c = static_cast<Eigen::Index>(columns);
    Eigen::MatrixXd p(r, c);
    double total = 0;
    for (Eigen::Index i = 0; i < r; ++i) {
        for (Eigen::Index j = 0; j < c; ++j) {
            p(i, j) = counts[static_cast<std::size_t>(i) * columns + static_cast<std::size_t>(j)];
            total += p(i, j);
        }
    }
    // The total must be above 0, which the positive row sums ensure.
    p /= total;
    const Eigen::VectorXd rowMass = p.rowwise().sum();
    const Eigen::VectorXd columnMass = p.colwise().sum().transpose();
    // A row or column summing to 0 would give an infinite scale here and spoil the whole
    // decomposition.
    const Eigen::VectorXd rowScale = rowMass.cwiseSqrt().cwiseInverse();
    const Eigen::VectorXd columnScale = columnMass.cwiseSqrt().cwiseInverse();
    // Each cell is (p - r c) / sqrt(r c): a proportion of 0.3 with masses 0.5 and 0.4 gives 0.1 /
    // sqrt(0.2), about 0.224.
    const Eigen::MatrixXd s =
        rowScale.asDiagonal() * (p - rowMass * columnMass.transpose()) * columnScale.asDiagonal();
    // Eigen returns the singular values in decreasing order, so values(0) is the largest and the
    // rank loop can stop at the first negligible one.
    const Eigen::BDCSVD<Eigen::MatrixXd> svd(s, Eigen::ComputeThinU | Eigen::ComputeThinV);
    const Eigen::VectorXd& values = svd.singularValues();

    // The rank: at most min(rows, columns) - 1 (the centring removes one dimension), less the
    // singular values that are zero to rounding (below max(rows, columns) * epsilon times the
    // largest, as a numerical rank is taken).
    const std::size_t most = std::min(rows, columns) - 1;
    const double largest = values.size() > 0 ? values(0) : 0;
    const double tolerance = static_cast<double>(std::max(rows, columns)) *
                             std::numeric_limits<double>::epsilon() * largest;
    std::size_t rank = 0;
    // If every residual is exactly 0, the tolerance is 0 too and the strict comparison leaves the
    // rank at 0; no dimension or coordinate is then produced, and nothing is divided by
    // inertiaSum.
    while (rank < most && static_cast<Eigen::Index>(rank) < values.size() &&
           values(static_cast<Eigen::Index>(rank)) > tolerance)
        ++rank;

    result.totalInertia = s.squaredNorm();
    // Percentages are taken of the inertia within the rank, so they add up to 100 apart from
    // rounding. Singular values 0.4 and 0.2 have inertias 0.16 and 0.04, hence 80 and 20 percent.
    double inertiaSum = 0;
    for (std::size_t k = 0; k < rank; ++k) {
        const double value = values(static_cast<Eigen::Index>(k));
        inertiaSum += value * value;
    }
    double cumulative = 0;
    for (std::size_t k = 0; k < rank; ++k) {
        CCaDimension dimension;
        dimension.singularValue = values(static_cast<Eigen::Index>(k));
        dimension.inertia = dimension.singularValue * dimension.singularValue;
        dimension.percent = 100 * dimension.inertia / inertiaSum;
        cumulative += dimension.percent;
        dimension.cumulative = cumulative;
        result.dimensions.push_back(dimension);
    }
    result.rowMasses.assign(rowMass.data(), rowMass.data() + r);
    result.columnMasses.assign(columnMass.data(), columnMass.data() + c);
    const Eigen::VectorXd rowInertia = s.rowwise().squaredNorm();
    const Eigen::VectorXd columnInertia = s.colwise().squaredNorm().transpose();
    result.rowInertias.assign(rowInertia.data(), rowInertia.data() + r);
    result.columnInertias.assign(columnInertia.data(), columnInertia.data() + c);

    const std::size_t kept = std::min(dimensions, rank);
    result.kept = kept;
    result.rowCoordinates.assign(rows * kept, 0);
    result.columnCoordinates.assign(columns * kept, 0);
    const Eigen::MatrixXd& u = svd.matrixU();
    const Eigen::MatrixXd& v = svd.matrixV();
    for (std::size_t k = 0; k < kept; ++k) {
        const auto d = static_cast<Eigen::Index>(k);
        const double value = values(d);
        // The sign: the column of largest |v / sqrt(c)| positive, the first of equal ones
        // (equal to 1e-12 relative, as rounding makes equal magnitudes differ in their last
        // bits).
        Eigen::Index widest = 0;
        // Below any magnitude, so the first column is always taken.
        double widestSize = -1;
        for (Eigen::Index j = 0; j < c; ++j) {
            const double size = std::abs(v(j, d) * columnScale(j));
            if (size > widestSize * (1 + 1e-12)) {
                widestSize = size;
                widest = j;
            }
        }
        // The column scale is positive, so v alone decides the sign. Rows and columns are
        // multiplied by the same sign, which leaves the product U D V^T unchanged.
        const double sign = v(widest, d) < 0 ? -1.0 : 1.0;
        double rowFactor = 1;
        double columnFactor = 1;
        // For a singular value of 0.25 the row and column factors are 1 and 1 (Standard), 0.25 and
        // 1 (Principal), 0.25 and 0.25 (Symmetric), or 0.5 and 0.5 (Biplot).
        switch (scaling) {
            case CaScaling::Standard:
                break;
            case CaScaling::Principal:
                rowFactor = value;
                break;
            case CaScaling::Symmetric:
                rowFactor = value;
                columnFactor = value;
                break;
            case CaScaling::Biplot:
                rowFactor = std::sqrt(value);
                columnFactor = rowFactor;
                break;
        }
        for (Eigen::Index i = 0; i < r; ++i) {
            result.rowCoordinates[static_cast<std::size_t>(i) * kept + k] =
                sign * u(i, d) * rowScale(i) * rowFactor;
        }
        for (Eigen::Index j = 0; j < c; ++j) {
            result.columnCoordinates[static_cast<std::size_t>(j) * kept + k] =
                sign * v(j, d) * columnScale(j) * columnFactor;
        }
    }
    return result;
}

}  // namespace veldane
