// SPDX-License-Identifier: GPL-3.0-or-later

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/statistics/network_runner.h"
#include "cli/commands/cli_observer.h"
#include "cli/commands/commands.h"
#include "cli/commands/summary.h"
#include "cli/keep_to_exit.h"
#include "cli/process_io.h"
#include "report/graph_writer.h"

namespace veldane {

namespace {

// Writes `bytes` to the file `path` (made or replaced); reports a failure and returns false.
bool WriteNodesFile(const std::string& path, const std::string& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    bool written = file != nullptr;
    if (written) {
        written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        written = std::fclose(file) == 0 && written;
    }
    if (!written) ReportError("cannot write " + path + ": " + std::strerror(errno));
    return written;
}

}  // namespace

int RunNetwork(const CNetworkOptions& commandLine)
{
    CNetworkRequest request;
    request.source = CliCorpusSource(commandLine, commandLine.paths);
    request.reading = CliReadingOptions(commandLine);
    request.filters = commandLine.query;
    request.nodes = commandLine.nodes;
    request.edges = commandLine.edges;
    request.unit = commandLine.unit;
    request.coefficient = commandLine.coefficient;
    request.minWeight = commandLine.minWeight;
    request.communities = commandLine.communities;
    request.layout = commandLine.layout;
    request.seed = commandLine.seed;
    request.mstOnly = commandLine.mstOnly;
    request.dropIsolated = commandLine.dropIsolated;
    CCliObserver observer(commandLine);
    CRunOutcome<CNetworkResult> outcome = RunNetwork(request, observer);
    ClearProgressLine();
    if (!outcome.Ok()) return observer.Failed(outcome.error);
    CNetworkResult& result = *outcome.result;
    result.measures.mst = commandLine.mst || commandLine.mstOnly;
    // json, networkx's form, holds the sizes among the graph's attributes.
    std::string sizes;
    if (commandLine.graphFormat == GraphFormat::Json) AppendSizesJson(sizes, result.sizes);
    const std::string out = BuildGraph(commandLine.graphFormat, result.network.nodes, result.edges,
                                       result.measures, sizes);
    if (!commandLine.quiet) {
        for (const std::string& note : result.notes) ReportError(note);
    }
    if (!commandLine.nodesOutput.empty() &&
        !WriteNodesFile(commandLine.nodesOutput,
                        BuildNodeCsv(result.network.nodes, result.measures))) {
        KeepToExit(result.storage);
        return kExitFailure;
    }
    // What the nodes view (the analysis of a large file) is let go at exit, when the system
    // takes it back at once.
    KeepToExit(result.storage);
    const int status = WriteOutput(out);
    if (status == kExitSuccess) ReportSummary(commandLine, result.sizes);
    return status != kExitSuccess ? status : observer.Finish();
}

}  // namespace veldane
