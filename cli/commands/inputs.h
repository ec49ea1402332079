// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string_view>

#include "app/output/keyword_output.h"
#include "cli/options.h"

namespace veldane {

// The output options of a table's flags (its format, header and mark), and of analyze's (with
// its columns).
CKeywordOutputOptions OutputOptions(const CTableOutput& output);
CKeywordOutputOptions OutputOptions(const CAnalyzeOptions& commandLine);

// The note on standard error that `path` was read as `encoding`, when --verbose asks for it and
// --quiet does not forbid it.
void ReportReadNote(const CInputOptions& commandLine, std::string_view path, Encoding encoding);

}  // namespace veldane
