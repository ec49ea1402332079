// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/query/keyword_query.h"
#include "app/statistics/cooccurrence_network.h"
#include "app/statistics/corpus_sizes.h"
#include "app/statistics/multivariate_options.h"
#include "app/statistics/run.h"
#include "report/keyword_row.h"

namespace veldane {

// The multivariate analyses of a corpus as runs: the correspondence analysis of a table of
// tokens by documents (or groups of documents), and the hierarchical clustering of the most
// frequent tokens by the units that hold them. Each worker keeps which tokens each unit of its
// documents holds and how often (CUnitKeywords); the rows are chosen once the counts are
// merged. No Qt.

// The columns of a correspondence table other than one per document: the column of each
// document (by its place among the source's documents, in input order) and each column's name.
// Documents of a column past the names, or left out of the run, count in none.
struct CCaColumns {
    std::vector<std::uint32_t> columnOf;
    std::vector<std::u16string> names;
};

struct CCaRequest {
    CCorpusSource source;
    CReadingOptions reading;
    CKeywordQuery filters;  // the tokens that may be rows (its sort and top are not used)
    std::size_t rows = 60;
    CaRowChoice select = CaRowChoice::ChiSquare;
    CaCells cells = CaCells::Frequency;
    CaScaling scaling = CaScaling::Standard;
    std::size_t dimensions = 2;
    // The columns: the values of the document variable `groupBy` (UTF-8; reading.documents says
    // what the documents and their variables are), else `columns`, else each document.
    std::string groupBy;
    std::optional<CCaColumns> columns;
    // The merged rows of the source's documents, when the front end holds them (a Corpus);
    // they must outlive the result. Texts need them.
    std::optional<std::span<const CKeywordRow>> rowsOfCorpus;
};

struct CCaResult {
    CCorrespondence analysis;
    std::vector<CKeywordRow> rows;  // the table's rows, in frequency order
    // A document's path (bytes as listed; texts "1", "2", ...) or a group's name in UTF-8.
    std::vector<std::string> columnNames;
    // Each column's size: the tokens that pass the filters in its documents (with
    // CaCells::Documents, its documents).
    std::vector<std::int64_t> columnSizes;
    std::vector<std::string> notes;  // what was left out or capped, one line each
    std::vector<std::string> paths;  // the files analysed, in input order
    CStatisticSizes sizes;
    std::shared_ptr<const void> storage;  // owns what the rows' texts view
};

// Lists, reads and analyses the request's documents and makes the correspondence analysis of
// the `rows` tokens chosen as `select` says (in frequency order) by the columns: each document
// or the request's columns (groupBy, or columns). Columns with no count in those rows are left
// out with a note; so are dimensions above the table's rank. Fails with RunErrorKind::Failure
// when fewer than two rows or two columns are left ("... needs at least two rows/columns
// ..."), or a stop-word file cannot be read; Usage for texts without rows, or a groupBy that no
// document variable is (UnknownVariableMessage); Input and Cancelled as every runner.
CRunOutcome<CCaResult> RunCa(const CCaRequest& request, IRunObserver& observer,
                             const CCancelToken* cancel = nullptr);

struct CClusterRequest {
    CCorpusSource source;
    CReadingOptions reading;
    CKeywordQuery filters;  // the tokens that may be clustered (its sort and top are not used)
    std::size_t words = 50;
    CooccurrenceUnit unit = CooccurrenceUnit::Document;
    ClusterDistance distance = ClusterDistance::Jaccard;
    ClusterMethod method = ClusterMethod::Ward;
    std::size_t clusters = 10;                                 // at most the words clustered
    std::optional<std::span<const CKeywordRow>> rowsOfCorpus;  // as CCaRequest's
};

struct CClusterResult {
    std::vector<CKeywordRow> rows;  // the items, in frequency order (hclust's labels)
    CClustering tree;
    std::vector<std::uint32_t> clusters;  // each row's cluster, from 1 (cutree)
    std::size_t units = 0;                // the units the distances were taken over
    std::vector<std::string> notes;
    std::vector<std::string> paths;
    CStatisticSizes sizes;
    std::shared_ptr<const void> storage;
};

// Lists, reads and analyses the request's documents and clusters the `words` most frequent
// tokens that pass the filters by `distance` over the units and `method`, cut into `clusters`
// groups (fewer when there are fewer tokens, with a note). Fails with RunErrorKind::Usage for
// words below 2 or clusters 0, Failure when fewer than two tokens pass the filters or a
// stop-word file cannot be read; Input and Cancelled as every runner.
CRunOutcome<CClusterResult> RunCluster(const CClusterRequest& request, IRunObserver& observer,
                                       const CCancelToken* cancel = nullptr);

}  // namespace veldane
