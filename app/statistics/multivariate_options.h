// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "stats/clustering.h"
#include "stats/correspondence.h"

namespace veldane {

// The choices of the correspondence analysis and the clustering that front ends name, apart
// from their runners (multivariate_runner.h), so that the names can be parsed without them.

// What a cell of the correspondence table counts.
enum class CaCells {
    Frequency,  // the token's occurrences in the column's documents
    Documents,  // the column's documents that hold the token
};

// How the rows of the correspondence table are chosen among the tokens that pass the filters.
enum class CaRowChoice {
    ChiSquare,  // the highest chi-square of the row against the column totals
    Frequency,  // the most frequent
};

}  // namespace veldane
