// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/commands/cli_observer.h"

#include <unistd.h>

#include <string>

#include "app/corpus/input_reading.h"
#include "cli/commands/inputs.h"
#include "cli/process_io.h"

namespace veldane {

namespace {

// Runs of more bytes than this show a progress line even when they read one file.
constexpr long long kProgressBytes = 50'000'000;

// The progress line needs a terminal, and the sizes of the files are listed only for it.
bool MayShowProgress(const CCommandLine& commandLine)
{
    return !commandLine.quiet && IsTerminal(STDERR_FILENO);
}

}  // namespace

CCliObserver::CCliObserver(const CCommandLine& commandLine)
    : m_line(commandLine), m_mayShowProgress(MayShowProgress(commandLine))
{
}

void CCliObserver::OnListIssue(const CFileListIssue& issue)
{
    ReportError(FileListIssueMessage(issue));
    ++m_failures;
}

void CCliObserver::OnListed(std::span<const CCorpusFile> files)
{
    if (files.empty() && !m_line.quiet)
        ReportError("no input files: no file in the folders matches the --glob patterns");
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
    // One file shows the line only when it is large; a size not known counts as none.
    if (!m_mayShowProgress || (progress.filesTotal <= 1 && progress.bytesTotal <= kProgressBytes))
        return;
    // The share of the texts read that the analyses have gone through, while one is analysed.
    const int analysed = progress.unitsRead > progress.unitsAnalysed
                             ? static_cast<int>(progress.unitsAnalysed * 100 / progress.unitsRead)
                             : -1;
    ShowProgressLine(ProgressText(progress.filesDone, progress.filesTotal, progress.bytesDone,
                                  progress.bytesTotal, progress.seconds, progress.bytesRead,
                                  analysed));
}

int CCliObserver::Status()
{
    ClearProgressLine();
    if (m_failures == 0) return kExitSuccess;
    if (m_line.keepGoing)
        ReportError(std::to_string(m_failures) + " input(s) could not be read and are left out");
    return kExitFailure;
}

int CCliObserver::Failed(const CRunError& error)
{
    ClearProgressLine();
    switch (error.kind) {
        case RunErrorKind::Input:
            return Status();
        case RunErrorKind::Usage:
            ReportError(error.message);
            return kExitUsage;
        case RunErrorKind::None:
        case RunErrorKind::Failure:
        case RunErrorKind::Cancelled:
            break;
    }
    ReportError(error.message);
    static_cast<void>(Status());
    return kExitFailure;
}

CReadingOptions ReadingOptions(const CCommandLine& commandLine)
{
    CReadingOptions reading;
    reading.encoding = commandLine.encoding;
    reading.invalid = commandLine.invalid;
    reading.normalization = commandLine.normalization;
    reading.stopWordsFile = commandLine.stopWordsFile;
    reading.jobs = commandLine.jobs.value_or(0);
    reading.keepGoing = commandLine.keepGoing;
    return reading;
}

CCorpusSource CorpusSource(const CCommandLine& commandLine)
{
    CCorpusSource source;
    source.paths = commandLine.paths;
    source.listing.recursive = commandLine.recursive;
    if (!commandLine.globs.empty()) source.listing.globs = commandLine.globs;
    source.listing.sizes = MayShowProgress(commandLine);
    return source;
}

}  // namespace veldane
