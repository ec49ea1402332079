// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/output/keyword_output.h"
#include "app/statistics/corpus_sizes.h"
#include "report/measure_table.h"

namespace veldane {

// A table of keyword rows with measure columns as a runner gives it (keyness, dispersion,
// terms, collocates): the whole table, the rows a front end shows and in what order, which
// count cells stand beside each row's text, kind and length, the JSON document's members
// before "keywords" (its "sizes" last), the files analysed, the sizes of the corpora, and what
// keeps alive the texts that the rows view.
// A front end writes it (WriteMeasureOutput) or turns its columns into a data frame.
struct CMeasureResult {
    CMeasureTable table;
    std::vector<std::uint32_t> order;  // indices into table.rows, in the order shown
    CMeasureLayout layout;
    std::string jsonHead;            // JSON members before "keywords", or empty
    std::vector<std::string> paths;  // the files analysed, in input order
    CStatisticSizes sizes;           // of the corpus (and keyness's reference)
    // Owns what the rows' texts view (an analysis, merged counts, a frequency list); the rows
    // stay valid while the result lives.
    std::shared_ptr<const void> storage;
};

}  // namespace veldane
