// SPDX-License-Identifier: GPL-3.0-or-later

#include <string>

#include "app/statistics/terms_runner.h"
#include "cli/commands/cli_observer.h"
#include "cli/commands/commands.h"
#include "cli/commands/inputs.h"
#include "cli/commands/summary.h"
#include "cli/keep_to_exit.h"
#include "cli/process_io.h"

namespace veldane {

// Fills a request from the options, hands it to the overload of RunTerms that takes a request and
// an observer, writes the resulting table and settles the exit status.
int RunTerms(const CTermsOptions& commandLine)
{
    CTermsRequest request;
    request.source = CliCorpusSource(commandLine, commandLine.paths);
    request.reading = CliReadingOptions(commandLine);
    request.count = commandLine.lrCount;
    request.filters = commandLine.query;
    request.sort = commandLine.measureSort;
    request.ascending = commandLine.measureAscending;
    // The analysis of a large file is let go at exit, when the system takes it back at once.
    request.keepAnalysis = [](std::unique_ptr<CAnalysis> analysis) {
        KeepToExit(std::move(analysis));
    };
    CCliObserver observer(commandLine);
    const CRunOutcome<CMeasureResult> outcome = RunTerms(request, observer);
    // Cleared before any table or error message is written, on success and failure alike.
    ClearProgressLine();
    if (!outcome.Ok()) {
        const int status = observer.Finish();
        // An input error gives the observer's status alone; the other kinds are printed by
        // ReportRunError, whose status is returned.
        return outcome.error.kind == RunErrorKind::Input ? status : ReportRunError(outcome.error);
    }
    const CMeasureResult& result = *outcome.result;
    const bool written = WriteMeasureResult(OutputOptions(commandLine), result);
    if (written) ReportSummary(commandLine, result.sizes);
    const int status = observer.Finish();
    // A failed write outranks whatever status the observer gives.
    return written ? status : kExitFailure;
}

}  // namespace veldane
