// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "app/corpus/corpus_run.h"
#include "app/output/keyword_output.h"
#include "app/query/keyword_query.h"
#include "engine/keyword_analyzer.h"
#include "report/measure_table.h"

namespace veldane {

// The tables of the front ends without a window as a workbook of one sheet (XLSX, report/'s
// CXlsxSheet) written into a file: the header row always, bold and frozen, then the same rows
// and cells as the TSV of the same options, texts as strings and numbers as numbers. No Qt.
// Each returns why the file could not be written (the system's reason, or that the table has
// more rows than a sheet holds), empty when it was written.

// The keywords of `analysis` that `query` selects, with the number of documents when
// options.documents asks (OneInputOutput's rows).
std::string WriteOneInputXlsx(const CKeywordOutputOptions& options, const CKeywordQuery& query,
                              const CAnalysis& analysis, const std::string& path);

// The merged rows of a corpus run that `query` selects (WriteCorpusOutput's rows).
std::string WriteCorpusXlsx(const CKeywordOutputOptions& options, const CKeywordQuery& query,
                            CCorpusResult& result, const std::string& path);

// The rows `order` of `table` with the cells of `layout` and the measure columns, a column's
// name its header cell (WriteMeasureOutput's rows).
std::string WriteMeasureXlsx(const CMeasureTable& table, std::span<const std::uint32_t> order,
                             CMeasureLayout layout, const std::string& path);

}  // namespace veldane
