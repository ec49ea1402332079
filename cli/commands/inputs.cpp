// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/commands/inputs.h"

#include "app/corpus/input_reading.h"
#include "cli/process_io.h"

namespace veldane {

CKeywordOutputOptions OutputOptions(const CTableOutput& output)
{
    return {.format = output.format, .header = output.header, .bom = output.bom};
}

CKeywordOutputOptions OutputOptions(const CAnalyzeOptions& commandLine)
{
    return {.format = commandLine.format,
            .documents = commandLine.documents,
            .perFile = commandLine.perFile,
            .header = commandLine.header,
            .bom = commandLine.bom,
            .positions = commandLine.positions};
}

void ReportReadNote(const CInputOptions& commandLine, std::string_view path, Encoding encoding)
{
    if (commandLine.verbose && !commandLine.quiet)
        ReportError(ReadNote(path, encoding, !commandLine.encoding.has_value()));
}

}  // namespace veldane
