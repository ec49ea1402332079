// SPDX-License-Identifier: GPL-3.0-or-later

#include <memory>
#include <string>

#include "app/corpus/input_reading.h"
#include "app/output/keyword_output.h"
#include "cli/commands/commands.h"
#include "cli/commands/inputs.h"
#include "cli/keep_to_exit.h"
#include "cli/process_io.h"

namespace veldane {

int RunSegment(const CSegmentOptions& commandLine)
{
    const std::string path = commandLine.paths.empty() ? "-" : commandLine.paths.front();
    CReadResult read = ReadInput(path, InputReadOptions(commandLine));
    if (read.status != ReadStatus::Ok) {
        ReportError(ReadFailureMessage(InputName(path), read));
        return kExitFailure;
    }
    ReportReadNote(commandLine, path, read.encoding);
    auto analysis = std::make_unique<CAnalysis>(
        AnalyzeText(std::move(read.text), {.keepOccurrences = false, .makeSegmentedText = true}));
    const int status = WriteOutput(SegmentedTextOutput(*analysis));
    KeepToExit(std::move(analysis));
    return status;
}

}  // namespace veldane
