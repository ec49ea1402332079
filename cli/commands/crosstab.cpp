// SPDX-License-Identifier: GPL-3.0-or-later

#include <string>

#include "app/output/keyword_output.h"
#include "app/statistics/crosstab_runner.h"
#include "cli/commands/cli_observer.h"
#include "cli/commands/commands.h"
#include "cli/commands/inputs.h"
#include "cli/commands/summary.h"
#include "cli/process_io.h"

namespace veldane {

// Runs a cross table over the corpus and writes it either as JSON or as a measure table. The
// inputs' status is taken right after the run and held back until the output is written, when a
// failed write overrides it.
int RunCrosstab(const CCrosstabOptions& commandLine)
{
    CCrosstabRequest request;
    request.source = CliCorpusSource(commandLine, commandLine.paths);
    request.reading = CliReadingOptions(commandLine);
    request.groupBy = commandLine.groupBy;
    request.by = commandLine.crosstabBy;
    request.filters = commandLine.query;
    // Without a --top value the request still gets a limit, kCrosstabTop.
    request.top = commandLine.query.top.value_or(kCrosstabTop);
    CCliObserver observer(commandLine);
    const CRunOutcome<CCrosstabResult> outcome = RunCrosstab(request, observer);
    // Called before the outcome is looked at, so the progress line is gone and the --keep-going
    // count is said before an error, a note or the table.
    const int inputs = observer.Finish();
    if (!outcome.Ok()) {
        // Nothing is printed here because an input's failure was reported through the observer.
        if (outcome.error.kind == RunErrorKind::Input) return kExitFailure;
        const int status = ReportRunError(outcome.error);
        return status != kExitSuccess ? status : inputs;
    }
    const CCrosstabResult& result = *outcome.result;
    if (!commandLine.quiet) {
        for (const std::string& note : result.notes) ReportError("note: " + note);
    }
    bool written = false;
    // JSON is built from the whole result; the other formats get only its `measure` part.
    if (commandLine.format == OutputFormat::Json) {
        written = WriteOutputPiece(CrosstabResultJson(result));
    } else {
        written = WriteMeasureResult(OutputOptions(commandLine), result.measure);
    }
    if (written) ReportSummary(commandLine, result.measure.sizes);
    return written ? inputs : kExitFailure;
}

}  // namespace veldane
