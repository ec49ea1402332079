// SPDX-License-Identifier: GPL-3.0-or-later

#include <string>

#include "app/output/keyword_output.h"
#include "app/statistics/ngrams_runner.h"
#include "cli/commands/cli_observer.h"
#include "cli/commands/commands.h"
#include "cli/commands/inputs.h"
#include "cli/commands/summary.h"
#include "cli/keep_to_exit.h"
#include "cli/process_io.h"

namespace veldane {

int RunNgrams(const CNgramsOptions& commandLine)
{
    CNgramsRequest request;
    request.source = CliCorpusSource(commandLine, commandLine.paths);
    request.reading = CliReadingOptions(commandLine);
    request.minN = commandLine.minN;
    request.maxN = commandLine.maxN;
    request.filters = commandLine.query;
    request.sort = commandLine.measureSort;
    request.ascending = commandLine.measureAscending;
    // The rows are only written: they are made part by part as they are.
    request.rowsWhenWritten = true;
    CCliObserver observer(commandLine);
    const CRunOutcome<CMeasureResult> outcome = RunNgrams(request, observer);
    ClearProgressLine();
    if (!outcome.Ok()) return observer.Failed(outcome.error);
    const CMeasureResult& result = *outcome.result;
    const bool written = WriteMeasureResult(OutputOptions(commandLine), result);
    if (written) ReportSummary(commandLine, result.sizes);
    // The texts that the rows view are let go at exit, when the system takes them back at once.
    KeepToExit(result.storage);
    const int status = observer.Finish();
    return written ? status : kExitFailure;
}

}  // namespace veldane
