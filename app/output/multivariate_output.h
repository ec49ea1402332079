// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

#include "app/output/keyword_output.h"
#include "app/statistics/multivariate_runner.h"

namespace veldane {

// The outputs of the correspondence analysis and the clustering, in UTF-8.

// The correspondence analysis as one table (tsv or csv; `header` adds the names) with a
// `type` column: the inertia rows first (type "inertia", the dimension in `name`, its
// inertia, singular_value, percent and cumulative), then the rows (type "row": text as name,
// kind, frequency as size, mass, inertia, dim1..dimK) and the columns (type "column": name,
// size, mass, inertia, dims). json (any other format) is one document with the arrays
// "inertia", "rows" and "columns", and "sizes".
std::string CaOutput(OutputFormat format, bool header, const CCaResult& result);

// The leaves of the clustering in dendrogram order (tsv or csv: text, kind, frequency, cluster,
// order from 1), or json: {"leaves": [...], "merges": [{"first", "second", "height"}, ...],
// "sizes"} with the leaves in frequency order (hclust's numbers) and the merges as hclust's.
std::string ClusterOutput(OutputFormat format, bool header, const CClusterResult& result);

// The tree in Newick form: labels in single quotes (a quote doubled), each branch as long as
// its parent's height less its own (a leaf's is 0), ending with ";" and a line feed.
std::string ClusterNewick(const CClusterResult& result);

}  // namespace veldane
