// SPDX-License-Identifier: GPL-3.0-or-later

#include <string>

#include "app/output/keyword_output.h"
#include "app/statistics/keyness_runner.h"
#include "cli/commands/cli_observer.h"
#include "cli/commands/commands.h"
#include "cli/commands/inputs.h"
#include "cli/commands/summary.h"
#include "cli/process_io.h"

namespace veldane {

namespace {

// The worse of two exit statuses.
int Worse(int a, int b)
{
    // When both failed, the first argument wins, so callers put the status that matters more
    // first: a usage error and then a failure gives the usage status.
    return a != kExitSuccess ? a : b;
}

}  // namespace

// Compares a target corpus with a reference, using one observer for each. Both observers are
// finished before the outcome is examined, so failed inputs of either corpus count even when a
// table is written.
int RunKeyness(const CKeynessOptions& commandLine)
{
    CKeynessRequest request;
    request.target = CliCorpusSource(commandLine, commandLine.paths);
    request.groupBy = commandLine.groupBy;
    // The order sets the precedence: grouping first, then a file of counts, then reference texts.
    // Only one source of the reference is filled in, and with grouping none is.
    if (!commandLine.groupBy.empty()) {
        // Each group's reference is the other groups.
    } else if (!commandLine.referenceCounts.empty()) {
        request.reference.countsFile = commandLine.referenceCounts;
        request.reference.documents = commandLine.referenceDocuments;
    } else {
        request.reference.texts = CliCorpusSource(commandLine, commandLine.referencePaths);
    }
    request.reading = CliReadingOptions(commandLine);
    request.by = commandLine.keynessBy;
    request.selection = {.p = commandLine.p,
                         .bonferroni = commandLine.bonferroni,
                         .negative = commandLine.negative,
                         .all = commandLine.all,
                         .filters = commandLine.query,
                         .sort = commandLine.measureSort,
                         .ascending = commandLine.measureAscending};
    // The reference's files are reported as they come; the target's run shows the progress
    // line.
    CCliObserver targetObserver(commandLine);
    // With `false` this observer neither draws nor clears a progress line, so its Finish leaves
    // the target's line alone.
    CCliObserver referenceObserver(commandLine, false);
    // The request keeps only a pointer, so the observer must outlive the run; both are locals of
    // this function.
    request.referenceObserver = &referenceObserver;
    const CRunOutcome<CMeasureResult> outcome = RunKeyness(request, targetObserver);
    const int inputs = Worse(referenceObserver.Finish(), targetObserver.Finish());
    if (!outcome.Ok()) {
        if (outcome.error.kind == RunErrorKind::Input) return kExitFailure;
        // The run's own error goes first, so a usage status is not replaced by the plain failure
        // of an input.
        return Worse(ReportRunError(outcome.error), inputs);
    }
    const CMeasureResult& result = *outcome.result;
    const bool written = WriteMeasureResult(OutputOptions(commandLine), result);
    if (written) ReportSummary(commandLine, result.sizes);
    // A failed write comes first; after a successful one the inputs' status is returned, which may
    // still be a failure.
    return Worse(written ? kExitSuccess : kExitFailure, inputs);
}

}  // namespace veldane
