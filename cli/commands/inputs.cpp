// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/commands/inputs.h"

#include "app/corpus/input_reading.h"
#include "app/output/xlsx_output.h"
#include "cli/argument_text.h"
#include "cli/process_io.h"

namespace veldane {

// Holds what the commands share for output: options taken from the command line, the writing of a
// measure table, and two kinds of message. WriteMeasureResult splits by format, and its workbook
// branch ends in ReportXlsxWritten, which turns a reason text into a bool.
CKeywordOutputOptions OutputOptions(const CTableOutput& output)
{
    return {
        .format = output.format, .header = output.header, .bom = output.bom, .file = output.output};
}

CKeywordOutputOptions OutputOptions(const CAnalyzeOptions& commandLine)
{
    // Unlike the overload for tables, this one also carries the columns of analyze: documents, per
    // file and positions.
    return {.format = commandLine.format,
            .documents = commandLine.documents,
            .perFile = commandLine.perFile,
            .header = commandLine.header,
            .bom = commandLine.bom,
            .positions = commandLine.positions,
            .file = commandLine.output};
}

bool WriteMeasureResult(const CKeywordOutputOptions& options, const CMeasureResult& result)
{
    // A workbook goes into options.file by name; every other format is passed on with
    // WriteOutputPiece as the function that takes the output.
    if (options.format == OutputFormat::Xlsx) {
        return ReportXlsxWritten(options.file, WriteMeasureXlsx(result.table, result.order,
                                                                result.layout, options.file));
    }
    return WriteMeasureOutput(options, result.table, result.order, result.layout, result.jsonHead,
                              WriteOutputPiece);
}

bool ReportXlsxWritten(std::string_view file, std::string_view reason)
{
    if (reason.empty()) return true;
    ReportError("cannot write to " + ShownArgument(file) + ": " + std::string(reason));
    return false;
}

void ReportReadNote(const CInputOptions& commandLine, std::string_view path, Encoding encoding)
{
    // --quiet wins when both flags are given. The last argument is true when no --encoding was
    // given on the command line.
    if (commandLine.verbose && !commandLine.quiet)
        ReportError(ReadNote(path, encoding, !commandLine.encoding.has_value()));
}

}  // namespace veldane
