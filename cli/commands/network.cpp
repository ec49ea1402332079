// SPDX-License-Identifier: GPL-3.0-or-later

#include <string>

#include "app/statistics/network_runner.h"
#include "cli/commands/cli_observer.h"
#include "cli/commands/commands.h"
#include "cli/commands/summary.h"
#include "cli/keep_to_exit.h"
#include "cli/process_io.h"
#include "report/graph_writer.h"

namespace veldane {

int RunNetwork(const CNetworkOptions& commandLine)
{
    CNetworkRequest request;
    request.source = CliCorpusSource(commandLine, commandLine.paths);
    request.reading = CliReadingOptions(commandLine);
    request.filters = commandLine.query;
    request.nodes = commandLine.nodes;
    request.edges = commandLine.edges;
    request.unit = commandLine.unit;
    CCliObserver observer(commandLine);
    CRunOutcome<CNetworkResult> outcome = RunNetwork(request, observer);
    ClearProgressLine();
    if (!outcome.Ok()) return observer.Failed(outcome.error);
    const CNetworkResult& result = *outcome.result;
    // json, networkx's form, holds the sizes among the graph's attributes.
    std::string sizes;
    if (commandLine.graphFormat == GraphFormat::Json) AppendSizesJson(sizes, result.sizes);
    const std::string out =
        BuildGraph(commandLine.graphFormat, result.network.nodes, result.edges, sizes);
    // What the nodes view (the analysis of a large file) is let go at exit, when the system
    // takes it back at once.
    KeepToExit(result.storage);
    const int status = WriteOutput(out);
    if (status == kExitSuccess) ReportSummary(commandLine, result.sizes);
    return status != kExitSuccess ? status : observer.Finish();
}

}  // namespace veldane
