// SPDX-License-Identifier: GPL-3.0-or-later

#include <string>
#include <vector>

#include "app/output/term_output.h"
#include "cli/commands/commands.h"
#include "cli/commands/inputs.h"
#include "cli/keep_to_exit.h"
#include "cli/process_io.h"

namespace veldane {

int RunNetwork(const CNetworkOptions& commandLine)
{
    CKeywordQuery query;
    CStopWords stopWords;
    if (!LoadQuery(commandLine, commandLine.normalization, query, stopWords)) return kExitFailure;
    CInputs inputs(commandLine);
    if (!inputs.List()) return inputs.Status();
    const CCorpusRunOptions options = inputs.RunOptions(
        {.keepOccurrences = false, .makeSegmentedText = false, .keepPositions = true});
    const auto onDone = [&inputs](std::size_t index, const CReadResult& read) {
        return inputs.Reported(index, read);
    };
    const auto onProgress = [&inputs](const CCorpusProgress& progress) {
        inputs.Progress(progress);
    };
    CCooccurrenceNetwork network;
    CRunRows run;
    if (inputs.Files().size() == 1) {
        // One file: its rows are known with its analysis, so only the nodes' occurrences are
        // read.
        run = AnalyzeRows(inputs.Files(), options, onDone, onProgress);
        ClearProgressLine();
        if (run.stopped) return inputs.Status();
        if (run.analysis) {
            network = BuildNetworkOfAnalysis(*run.analysis, run.rows, query, commandLine.nodes,
                                             commandLine.edges, commandLine.unit);
        }
    } else {
        // Each worker keeps which keywords each unit of its documents holds; the nodes are known
        // only once the counts are merged.
        std::vector<CUnitKeywords> partials(std::max(options.jobs, 1u),
                                            CUnitKeywords(commandLine.unit));
        run = AnalyzeRows(inputs.Files(), options, onDone, onProgress,
                          [&partials](std::size_t, unsigned worker, const CAnalysis& analysis) {
                              partials[worker].AddDocument(analysis);
                          });
        ClearProgressLine();
        if (run.stopped) return inputs.Status();
        network = MakeNetwork(query, commandLine.nodes, commandLine.edges, partials, run);
    }
    const std::string out = BuildGraph(commandLine.graphFormat, network.nodes, GraphEdges(network));
    // The analysis of a large file is let go at exit, when the system takes it back at once.
    if (run.analysis) KeepToExit(std::move(run.analysis));
    const int status = WriteOutput(out);
    return status != kExitSuccess ? status : inputs.Status();
}

}  // namespace veldane
