// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/commands/cli_observer.h"

#include <unistd.h>

#include <algorithm>
#include <string>

#include "app/corpus/input_reading.h"
#include "cli/commands/inputs.h"
#include "cli/process_io.h"

namespace veldane {

namespace {

// Runs of more bytes than this show a progress line even when they read one file.
constexpr long long kProgressBytes = 50'000'000;

}  // namespace

// Turns the callbacks of a run into messages on standard error and, at its end, into an exit
// status. Listing issues and files that cannot be read are reported as they come and counted in
// m_failures. OnListed settles whether a progress line may be shown; until it has run, OnProgress
// draws nothing. Finish or Failed comes after the run and reads the count. The free functions at
// the end turn command-line options into the request parts that the commands share.
void CCliObserver::OnListIssue(const CFileListIssue& issue)
{
    ReportError(FileListIssueMessage(issue));
    ++m_failures;
}

void CCliObserver::OnListed(std::span<const CCorpusFile> files)
{
    if (files.empty() && !m_line.quiet) {
        ReportError(m_conditions ? "no documents: no file in the folders matches the --glob "
                                   "patterns, or no document holds every --where condition"
                                 : "no input files: no file in the folders matches the --glob "
                                   "patterns");
    }
    long long bytes = 0;
    // A negative size counts as zero, so it cannot lower the sum: sizes -1 and 60'000'000 add up
    // to 60'000'000, not one less.
    for (const CCorpusFile& file : files) bytes += std::max(file.size, 0LL);
    // Two files are enough whatever their sizes; a single file must exceed the limit, so one of
    // exactly 50'000'000 bytes shows no line.
    m_showProgress = m_progress && !m_line.quiet && IsTerminal(STDERR_FILENO) &&
                     (files.size() > 1 || bytes > kProgressBytes);
}

void CCliObserver::OnFileDone(const CCorpusFile& file, const CReadResult& read)
{
    if (read.status == ReadStatus::Ok) {
        ReportReadNote(m_line, file.path, read.encoding);
        return;
    }
    ReportError(ReadFailureMessage(InputName(file.path), read));
    ++m_failures;
}

void CCliObserver::OnProgress(const CCorpusProgress& progress)
{
    if (!m_showProgress) return;
    // The share of the texts read that the analyses have gone through, while one is analysed.
    const int analysed = progress.unitsRead > progress.unitsAnalysed
                             ? static_cast<int>(progress.unitsAnalysed * 100 / progress.unitsRead)
                             : -1;
    // With 50 of 200 units analysed the share is 25. When the analyses have caught up it is -1,
    // and counts of 0 and 0 take that branch too, which avoids a division by zero.
    ShowProgressLine(ProgressText(progress.filesDone, progress.filesTotal, progress.bytesDone,
                                  progress.bytesTotal, progress.seconds, progress.bytesRead,
                                  analysed));
}

int CCliObserver::Finish()
{
    // Tests m_progress, not m_showProgress: an observer made with `progress` false must leave
    // alone a line that belongs to the other corpus.
    if (m_progress) ClearProgressLine();
    if (m_failures == 0) return kExitSuccess;
    // Only this message depends on m_keepGoing; the status is a failure either way once an input
    // was left out.
    if (m_keepGoing)
        ReportError(std::to_string(m_failures) + " input(s) could not be read and are left out");
    return kExitFailure;
}

int CCliObserver::Failed(const CRunError& error)
{
    switch (error.kind) {
        case RunErrorKind::Input:
            // The error's own message is not printed here; the status comes from the failures
            // counted during the run.
            return Finish();
        case RunErrorKind::Usage:
            if (m_progress) ClearProgressLine();
            ReportError(error.message);
            return kExitUsage;
        case RunErrorKind::None:
        case RunErrorKind::Failure:
        case RunErrorKind::Cancelled:
            break;
    }
    if (m_progress) ClearProgressLine();
    ReportError(error.message);
    // Called for its closing message only. Its status is dropped because it would be success when
    // no input failed, although the run did.
    static_cast<void>(Finish());
    return kExitFailure;
}

// The template of the same name calls this for the options common to all commands, then adds those
// of several inputs and the stop words.
CReadingOptions CliReadingOptions(const CInputOptions& input)
{
    CReadingOptions reading;
    reading.encoding = input.encoding;
    reading.invalid = input.invalid;
    reading.normalization = input.normalization;
    reading.tokens = input.tokens;
    return reading;
}

CCorpusSource CliCorpusSource(const CCorpusInputOptions& commandLine,
                              std::vector<std::string> paths)
{
    CCorpusSource source;
    source.paths = std::move(paths);
    source.listing.recursive = commandLine.recursive;
    // Without --glob the listing keeps the patterns it was constructed with, rather than getting
    // an empty list.
    if (!commandLine.globs.empty()) source.listing.globs = commandLine.globs;
    // The sizes serve the progress line only, which needs a terminal.
    source.listing.sizes = !commandLine.quiet && IsTerminal(STDERR_FILENO);
    return source;
}

int ReportRunError(const CRunError& error)
{
    if (error.kind != RunErrorKind::Input) ReportError(error.message);
    return error.kind == RunErrorKind::Usage ? kExitUsage : kExitFailure;
}

}  // namespace veldane
