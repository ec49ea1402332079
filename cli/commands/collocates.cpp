// SPDX-License-Identifier: GPL-3.0-or-later

#include <string>

#include "app/output/keyword_output.h"
#include "app/statistics/collocates_runner.h"
#include "cli/commands/cli_observer.h"
#include "cli/commands/commands.h"
#include "cli/commands/inputs.h"
#include "cli/commands/summary.h"
#include "cli/keep_to_exit.h"
#include "cli/process_io.h"

namespace veldane {

// Fills a request from the command line, runs it under an observer and writes the resulting
// measure table. The progress line is cleared before anything else is written. A failed run leaves
// through observer.Failed without a table; a finished one is written first, then summed up, and
// the observer's failures decide the status last.
int RunCollocates(const CCollocatesOptions& commandLine)
{
    CCollocatesRequest request;
    request.source = CliCorpusSource(commandLine, commandLine.paths);
    request.reading = CliReadingOptions(commandLine);
    request.node = commandLine.keyword;
    request.left = commandLine.left;
    request.right = commandLine.right;
    request.minCooccurrence = commandLine.minCooccurrence;
    request.filters = commandLine.query;
    request.sort = commandLine.measureSort;
    request.ascending = commandLine.measureAscending;
    CCliObserver observer(commandLine);
    CRunOutcome<CMeasureResult> outcome = RunCollocates(request, observer);
    ClearProgressLine();
    if (!outcome.Ok()) return observer.Failed(outcome.error);
    const CMeasureResult& result = *outcome.result;
    // What the rows view (the analysis of a large file) is let go at exit, when the system
    // takes it back at once.
    KeepToExit(result.storage);
    const int status =
        WriteMeasureResult(OutputOptions(commandLine), result) ? kExitSuccess : kExitFailure;
    if (status == kExitSuccess) ReportSummary(commandLine, result.sizes);
    // A failed write takes precedence over the inputs' status, and Finish is then not called, so
    // its closing message is not shown.
    return status != kExitSuccess ? status : observer.Finish();
}

}  // namespace veldane
