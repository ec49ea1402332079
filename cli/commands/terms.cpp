// SPDX-License-Identifier: GPL-3.0-or-later

#include <string>

#include "app/output/term_output.h"
#include "cli/commands/commands.h"
#include "cli/commands/inputs.h"
#include "cli/keep_to_exit.h"
#include "cli/process_io.h"

namespace veldane {

int RunTerms(const CTermsOptions& commandLine)
{
    CKeywordQuery query;
    CStopWords stopWords;
    if (!LoadQuery(commandLine, commandLine.normalization, query, stopWords)) return kExitFailure;
    CInputs inputs(commandLine);
    if (!inputs.List()) return inputs.Status();
    CRunRows run = AnalyzeRows(
        inputs.Files(), inputs.RunOptions({.keepOccurrences = false, .makeSegmentedText = false}),
        [&inputs](std::size_t index, const CReadResult& read) {
            return inputs.Reported(index, read);
        },
        [&inputs](const CCorpusProgress& progress) { inputs.Progress(progress); });
    ClearProgressLine();
    if (run.stopped) return inputs.Status();
    const bool written = WriteTermsOutput(
        OutputOptions(commandLine), {query, commandLine.measureSort, commandLine.measureAscending},
        commandLine.lrCount, std::move(run.rows), run.paths, WriteOutputPiece);
    // The analysis of a large file is let go at exit, when the system takes it back at once.
    if (run.analysis) KeepToExit(std::move(run.analysis));
    return written ? inputs.Status() : kExitFailure;
}

}  // namespace veldane
