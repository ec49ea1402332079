// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string_view>

#include "app/output/keyword_output.h"
#include "app/statistics/measure_result.h"
#include "cli/options.h"

namespace veldane {

// The output options of a table's flags (its format, header and mark), and of analyze's (with
// its columns).
CKeywordOutputOptions OutputOptions(const CTableOutput& output);
CKeywordOutputOptions OutputOptions(const CAnalyzeOptions& commandLine);

// Writes a measure table as `options` ask: in their format to standard output, or with xlsx
// into options.file. False when it could not, the failure reported ("cannot write to FILE: ..."
// for the workbook).
bool WriteMeasureResult(const CKeywordOutputOptions& options, const CMeasureResult& result);

// True when `reason` (what writing the workbook into `file` came to) is empty; else reports
// "cannot write to FILE: REASON" and returns false.
bool ReportXlsxWritten(std::string_view file, std::string_view reason);

// The note on standard error that `path` was read as `encoding`, when --verbose asks for it and
// --quiet does not forbid it.
void ReportReadNote(const CInputOptions& commandLine, std::string_view path, Encoding encoding);

}  // namespace veldane
