// SPDX-License-Identifier: GPL-3.0-or-later

#include <string>

#include "app/output/multivariate_output.h"
#include "app/statistics/multivariate_runner.h"
#include "cli/commands/cli_observer.h"
#include "cli/commands/commands.h"
#include "cli/commands/summary.h"
#include "cli/keep_to_exit.h"
#include "cli/process_io.h"

namespace veldane {

namespace {

// The notes of a run on standard error (unless --quiet), after its output.
void ReportNotes(const CInputOptions& commandLine, const std::vector<std::string>& notes)
{
    // The notes go out exactly as the runner worded them, with no prefix added.
    if (commandLine.quiet) return;
    for (const std::string& note : notes) ReportError(note);
}

// The UTF-8 byte-order mark before a table asked for with --bom.
std::string WithBom(const CTableOutput& output, std::string text)
{
    const bool table = output.format == OutputFormat::Tsv || output.format == OutputFormat::Csv;
    // The mark must be the very first bytes of the output, hence the insertion at 0. In formats
    // other than TSV and CSV the text passes unchanged, even with --bom.
    if (output.bom && table) text.insert(0, "\xEF\xBB\xBF");
    return text;
}

}  // namespace

// Runs the analysis, renders the whole result into one string and writes it in a single call.
// Notes and summary follow only after a successful write, so they never stand before the output
// they belong to.
int RunCa(const CCaOptions& commandLine)
{
    CCaRequest request;
    request.source = CliCorpusSource(commandLine, commandLine.paths);
    request.reading = CliReadingOptions(commandLine);
    request.filters = commandLine.query;
    request.rows = commandLine.rows;
    request.select = commandLine.select;
    request.cells = commandLine.cells;
    request.scaling = commandLine.scaling;
    request.dimensions = commandLine.dimensions;
    request.groupBy = commandLine.groupBy;
    CCliObserver observer(commandLine);
    CRunOutcome<CCaResult> outcome = RunCa(request, observer);
    ClearProgressLine();
    // An outcome that is not Ok must leave here, because the result is dereferenced on the next
    // line.
    if (!outcome.Ok()) return observer.Failed(outcome.error);
    const CCaResult& result = *outcome.result;
    // Done before the write, so the storage is handed over on the path of a failed write as well.
    // `result` is const and is still read below.
    KeepToExit(result.storage);
    const int status =
        WriteOutput(WithBom(commandLine, CaOutput(commandLine.format, commandLine.header, result)));
    // A failed write ends the command at once: no notes, no summary, and no closing message from
    // the observer.
    if (status != kExitSuccess) return status;
    ReportNotes(commandLine, result.notes);
    ReportSummary(commandLine, result.sizes);
    return observer.Finish();
}

// Follows the same steps as RunCa: run, clear the progress line, keep the storage, write, then
// notes and summary. It differs in the form of the output, which may be a tree instead of a table.
int RunCluster(const CClusterOptions& commandLine)
{
    CClusterRequest request;
    request.source = CliCorpusSource(commandLine, commandLine.paths);
    request.reading = CliReadingOptions(commandLine);
    request.filters = commandLine.query;
    request.words = commandLine.words;
    request.unit = commandLine.unit;
    request.distance = commandLine.distance;
    request.method = commandLine.method;
    request.clusters = commandLine.clusters;
    CCliObserver observer(commandLine);
    CRunOutcome<CClusterResult> outcome = RunCluster(request, observer);
    ClearProgressLine();
    if (!outcome.Ok()) return observer.Failed(outcome.error);
    const CClusterResult& result = *outcome.result;
    KeepToExit(result.storage);
    // --newick takes precedence over the chosen format, and its text gets no byte-order mark even
    // when --bom is given.
    const std::string out =
        commandLine.newick
            ? ClusterNewick(result)
            : WithBom(commandLine, ClusterOutput(commandLine.format, commandLine.header, result));
    const int status = WriteOutput(out);
    if (status != kExitSuccess) return status;
    ReportNotes(commandLine, result.notes);
    ReportSummary(commandLine, result.sizes);
    // Reached only after the output was written, so a failure returned here means that inputs
    // failed during the run.
    return observer.Finish();
}

}  // namespace veldane
