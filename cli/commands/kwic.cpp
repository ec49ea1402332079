// SPDX-License-Identifier: GPL-3.0-or-later

#include <unistd.h>

#include <span>
#include <string>

#include "app/corpus/input_reading.h"
#include "app/statistics/kwic_runner.h"
#include "cli/commands/cli_observer.h"
#include "cli/commands/commands.h"
#include "cli/commands/summary.h"
#include "cli/process_io.h"
#include "report/kwic_lines.h"

namespace veldane {

namespace {

// Writes kwic lines as the command line asks (colour, locations); remembers a failed write.
class CKwicWriter {
public:
    explicit CKwicWriter(const CKwicOptions& commandLine)
        : m_locations(commandLine.locations),
          m_color(commandLine.color == ColorMode::Always ||
                  (commandLine.color == ColorMode::Auto && IsTerminal(STDOUT_FILENO)))
    {
    }

    // Writes `occurrences`, the path of each being that of `file`, or when it is null that of
    // its document's place in `files`; false when the write failed.
    bool Write(const CCorpusFile* file, std::span<const CCorpusFile> files,
               std::span<const CKwicOccurrence> occurrences)
    {
        if (occurrences.empty()) return true;
        std::string out;
        for (const CKwicOccurrence& occurrence : occurrences) {
            if (m_locations) {
                AppendKwicLineWithLocation(
                    out, occurrence.context,
                    InputName(file != nullptr ? file->path : files[occurrence.document].path),
                    occurrence.line, occurrence.column, m_color);
            } else {
                AppendKwicLine(out, occurrence.context, {}, m_color);
            }
        }
        if (WriteOutput(out) != kExitSuccess) {
            m_failed = true;
            return false;
        }
        return true;
    }

    bool Failed() const noexcept { return m_failed; }

private:
    bool m_locations;
    bool m_color;
    bool m_failed = false;
};

}  // namespace

int RunKwic(const CKwicOptions& commandLine)
{
    CKwicWriter writer(commandLine);
    CKwicRequest request;
    request.source = CliCorpusSource(commandLine, commandLine.paths);
    request.reading = CliReadingOptions(commandLine);
    request.keyword = commandLine.keyword;
    request.substring = commandLine.substring;
    request.width = commandLine.width;
    request.sort = commandLine.kwicSort;
    request.sizes = commandLine.summary;
    // In position order each file's lines are written as soon as the file is done.
    request.onFileLines = [&writer](const CCorpusFile& file,
                                    std::span<const CKwicOccurrence> occurrences) {
        return writer.Write(&file, {}, occurrences);
    };
    CCliObserver observer(commandLine);
    const CRunOutcome<CKwicResult> outcome = RunKwic(request, observer);
    ClearProgressLine();
    if (writer.Failed()) return kExitFailure;
    if (!outcome.Ok()) return observer.Failed(outcome.error);
    if (!writer.Write(nullptr, outcome.result->files, outcome.result->occurrences))
        return kExitFailure;
    const std::string note = KwicNothingFoundNote(*outcome.result, commandLine.substring);
    if (!note.empty() && !commandLine.quiet) ReportError(note);
    if (outcome.result->sizes)
        ReportSummary(commandLine, {.corpus = *outcome.result->sizes, .reference = std::nullopt});
    return observer.Finish();
}

}  // namespace veldane
