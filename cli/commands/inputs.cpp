// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/commands/inputs.h"

#include <unistd.h>

#include <algorithm>

#include "app/corpus/input_reading.h"
#include "cli/process_io.h"
#include "text/normalization.h"

namespace veldane {

namespace {

// Runs of more bytes than this show a progress line even when they read one file.
constexpr long long kProgressBytes = 50'000'000;

}  // namespace

bool CInputs::List()
{
    std::vector<std::string> paths = m_line.paths;
    if (paths.empty()) paths.emplace_back("-");
    // The sizes serve the progress line only, which needs a terminal.
    const bool mayShowProgress = !m_line.quiet && IsTerminal(STDERR_FILENO);
    CFileListOptions options;
    options.recursive = m_line.recursive;
    if (!m_line.globs.empty()) options.globs = m_line.globs;
    options.sizes = mayShowProgress;
    CFileListResult listed = ListCorpusFiles(paths, options);
    for (const CFileListIssue& issue : listed.issues) {
        ReportError(FileListIssueMessage(issue));
        ++m_failures;
    }
    m_files = std::move(listed.files);
    if (m_failures > 0 && !m_line.keepGoing) return false;
    if (m_files.empty() && !m_line.quiet)
        ReportError("no input files: no file in the folders matches the --glob patterns");
    long long bytes = 0;
    for (const CCorpusFile& file : m_files) bytes += std::max(file.size, 0LL);
    m_showProgress = mayShowProgress && (m_files.size() > 1 || bytes > kProgressBytes);
    return true;
}

bool CInputs::OneInput() const noexcept
{
    return m_line.paths.size() <= 1 && m_files.size() == 1 && !m_files.front().fromFolder;
}

CCorpusRunOptions CInputs::RunOptions(CAnalysisOptions analysis) const
{
    CCorpusRunOptions options;
    options.read.encoding = m_line.encoding;
    options.read.invalid = m_line.invalid;
    options.normalization = m_line.normalization;
    options.analysis = analysis;
    options.jobs = m_line.jobs.value_or(AvailableProcessors());
    return options;
}

bool CInputs::Reported(std::size_t index, const CReadResult& read)
{
    const std::string& path = m_files[index].path;
    if (read.status == ReadStatus::Ok) {
        ReportReadNote(m_line, path, read.encoding);
        return true;
    }
    ReportError(ReadFailureMessage(InputName(path), read));
    ++m_failures;
    return m_line.keepGoing;
}

void CInputs::Progress(const CCorpusProgress& progress)
{
    if (!m_showProgress) return;
    // The share of the texts read that the analyses have gone through, while one is analysed.
    const int analysed = progress.unitsRead > progress.unitsAnalysed
                             ? static_cast<int>(progress.unitsAnalysed * 100 / progress.unitsRead)
                             : -1;
    ShowProgressLine(ProgressText(progress.filesDone, progress.filesTotal, progress.bytesDone,
                                  progress.bytesTotal, progress.seconds, progress.bytesRead,
                                  analysed));
}

int CInputs::Status()
{
    ClearProgressLine();
    if (m_failures == 0) return kExitSuccess;
    if (m_line.keepGoing)
        ReportError(std::to_string(m_failures) + " input(s) could not be read and are left out");
    return kExitFailure;
}

CKeywordOutputOptions OutputOptions(const CTableOutput& output)
{
    return {.format = output.format, .header = output.header, .bom = output.bom};
}

CKeywordOutputOptions OutputOptions(const CAnalyzeOptions& commandLine)
{
    return {.format = commandLine.format,
            .documents = commandLine.documents,
            .perFile = commandLine.perFile,
            .header = commandLine.header,
            .bom = commandLine.bom,
            .positions = commandLine.positions};
}

bool LoadQuery(const CRowFilters& filters, Normalization normalization, CKeywordQuery& query,
               CStopWords& stopWords)
{
    query = filters.query;
    if (!filters.stopWordsFile.empty()) {
        CStopWordsResult loaded = ReadStopWords(filters.stopWordsFile);
        if (loaded.read.status != ReadStatus::Ok) {
            ReportError(ReadFailureMessage(filters.stopWordsFile, loaded.read));
            return false;
        }
        stopWords = std::move(loaded.words);
        stopWords.Normalize(normalization);
        query.stopWords = &stopWords;
    }
    if (query.search) static_cast<void>(Normalize(*query.search, normalization));
    return true;
}

CInputReadOptions InputReadOptions(const CInputOptions& commandLine)
{
    CInputReadOptions options;
    options.read.encoding = commandLine.encoding;
    options.read.invalid = commandLine.invalid;
    options.normalization = commandLine.normalization;
    return options;
}

void ReportReadNote(const CInputOptions& commandLine, std::string_view path, Encoding encoding)
{
    if (commandLine.verbose && !commandLine.quiet)
        ReportError(ReadNote(path, encoding, !commandLine.encoding.has_value()));
}

}  // namespace veldane
