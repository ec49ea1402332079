// SPDX-License-Identifier: GPL-3.0-or-later

#include <string>
#include <vector>

#include "app/output/term_output.h"
#include "cli/commands/commands.h"
#include "cli/commands/inputs.h"
#include "cli/keep_to_exit.h"
#include "cli/process_io.h"
#include "text/normalization.h"

namespace veldane {

int RunCollocates(const CCollocatesOptions& commandLine)
{
    CKeywordQuery query;
    CStopWords stopWords;
    if (!LoadQuery(commandLine, commandLine.normalization, query, stopWords)) return kExitFailure;
    std::u16string node = commandLine.keyword;
    static_cast<void>(Normalize(node, commandLine.normalization));
    CInputs inputs(commandLine);
    if (!inputs.List()) return inputs.Status();
    const CCorpusRunOptions options =
        inputs.RunOptions({.keepOccurrences = true, .makeSegmentedText = false});
    // Each worker counts the windows of its documents while their analyses are at hand.
    std::vector<CCollocateCounts> partials(
        std::max(options.jobs, 1u), CCollocateCounts(node, commandLine.left, commandLine.right));
    CRunRows run = AnalyzeRows(
        inputs.Files(), options,
        [&inputs](std::size_t index, const CReadResult& read) {
            return inputs.Reported(index, read);
        },
        [&inputs](const CCorpusProgress& progress) { inputs.Progress(progress); },
        [&partials](std::size_t, unsigned worker, const CAnalysis& analysis) {
            partials[worker].AddDocument(analysis);
        });
    ClearProgressLine();
    if (run.stopped) return inputs.Status();
    for (std::size_t i = 1; i < partials.size(); ++i) partials.front().Merge(partials[i]);
    const std::optional<std::string> out = CollocatesOutput(
        OutputOptions(commandLine), {query, commandLine.measureSort, commandLine.measureAscending},
        partials.front(), commandLine.minCooccurrence, run);
    if (!out) {
        ReportError(NoKeywordMessage(node));
        inputs.Status();
        return kExitFailure;
    }
    // The analysis of a large file is let go at exit, when the system takes it back at once.
    if (run.analysis) KeepToExit(std::move(run.analysis));
    const int status = WriteOutput(*out);
    return status != kExitSuccess ? status : inputs.Status();
}

}  // namespace veldane
