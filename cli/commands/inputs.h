// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string_view>

#include "app/output/keyword_output.h"
#include "cli/options.h"

namespace veldane {

// The output options of the command line (its format, columns, header and mark).
CKeywordOutputOptions OutputOptions(const CCommandLine& commandLine);

// The note on standard error that `path` was read as `encoding`, when --verbose asks for it and
// --quiet does not forbid it.
void ReportReadNote(const CCommandLine& commandLine, std::string_view path, Encoding encoding);

}  // namespace veldane
