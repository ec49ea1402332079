// SPDX-License-Identifier: GPL-3.0-or-later

#include <memory>
#include <string>
#include <utility>

#include "app/output/keyword_output.h"
#include "app/statistics/analyze_runner.h"
#include "cli/commands/cli_observer.h"
#include "cli/commands/commands.h"
#include "cli/keep_to_exit.h"
#include "cli/process_io.h"

namespace veldane {

// Analyses one input and writes its segmented text. The observer reports while the run goes on,
// but the status comes from ReportRunError or from the write.
int RunSegment(const CSegmentOptions& commandLine)
{
    CSegmentRequest request;
    // Only the first path is used; with none, request.path keeps its initial value.
    if (!commandLine.paths.empty()) request.path = commandLine.paths.front();
    request.reading = CliReadingOptions(commandLine);
    CCliObserver observer(commandLine);
    CRunOutcome<CAnalysis> outcome = RunSegment(request, observer);
    if (!outcome.Ok()) return ReportRunError(outcome.error);
    // Moved to the heap so that ownership can pass to KeepToExit, which must wait until the text
    // has been made from it.
    auto analysis = std::make_unique<CAnalysis>(std::move(*outcome.result));
    const int status = WriteOutput(SegmentedTextOutput(*analysis));
    KeepToExit(std::move(analysis));
    return status;
}

}  // namespace veldane
