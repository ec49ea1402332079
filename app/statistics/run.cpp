// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/statistics/run.h"

#include <sched.h>

#include <algorithm>
#include <thread>
#include <utility>

#include "app/corpus/input_reading.h"

namespace veldane {

// Asks the scheduler for the process's affinity mask first, because a process pinned to 2 of 16
// processors should get 2 jobs, not 16. When the call fails or the mask counts nothing, the
// standard library's figure stands in.
unsigned AvailableJobs() noexcept
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) return static_cast<unsigned>(count);
    }
    // hardware_concurrency may return 0 when the number is unknown, so the result is raised to at
    // least 1.
    return std::max(1u, std::thread::hardware_concurrency());
}

CSourceFiles ListSourceFiles(const CCorpusSource& source, const CReadingOptions& reading,
                             IRunObserver& observer)
{
    CSourceFiles listed;
    if (source.texts) return listed;
    std::vector<std::string> paths;
    // Runs parallel to listed.files: entry i is the index in `paths` of the path that file i was
    // found under. Two paths giving 2 and 3 files make 0, 0, 1, 1, 1. Both vectors stay empty when
    // the source gives its files directly.
    std::vector<std::size_t> argumentOfFile;
    if (source.files) {
        listed.files = *source.files;
    } else {
        paths = source.paths;
        if (paths.empty()) paths.emplace_back("-");
        // Each path is listed on its own (as ListCorpusFiles goes through them in order anyway),
        // so that each file's folder below its path is known.
        for (std::size_t p = 0; p < paths.size(); ++p) {
            CFileListResult result =
                ListCorpusFiles(std::span<const std::string>(&paths[p], 1), source.listing);
            for (const CFileListIssue& issue : result.issues) {
                observer.OnListIssue(issue);
                // Only the first issue becomes the error, but the loop goes on, so the observer
                // hears of the issues of every path before the run is given up below.
                if (listed.error.kind == RunErrorKind::None && !reading.keepGoing)
                    listed.error = {RunErrorKind::Input, FileListIssueMessage(issue)};
            }
            listed.listIssues += result.issues.size();
            argumentOfFile.insert(argumentOfFile.end(), result.files.size(), p);
            listed.files.insert(listed.files.end(), std::make_move_iterator(result.files.begin()),
                                std::make_move_iterator(result.files.end()));
        }
        if (listed.error.kind != RunErrorKind::None) return listed;
    }
    CDocumentReadOptions readOptions;
    readOptions.read.encoding = reading.encoding;
    readOptions.read.invalid = reading.invalid;
    // Only the job count is taken from these options, so that 0 turns into the same number here as
    // in the analysis.
    readOptions.jobs = CorpusRunOptions(reading, {}).jobs;
    CDocumentReading documents =
        ReadDocuments(listed.files, paths, argumentOfFile, reading.documents, readOptions);
    if (!documents.error.empty()) {
        // listed.files still holds the files as listed here, so a caller has to look at the error
        // before it uses them.
        listed.error = {RunErrorKind::Usage, std::move(documents.error)};
        return listed;
    }
    // Files and documents are replaced together from one reading, which keeps them matched index
    // by index.
    listed.files = std::move(documents.documentFiles);
    listed.documents = std::make_shared<const CDocumentSet>(std::move(documents.set));
    // The observer is told of the documents that the run goes through, one per file as ever
    // when the files are not cut.
    observer.OnListed(listed.files);
    return listed;
}

CCorpusRunOptions CorpusRunOptions(const CReadingOptions& reading, CAnalysisOptions analysis)
{
    CCorpusRunOptions options;
    options.read.encoding = reading.encoding;
    options.read.invalid = reading.invalid;
    options.normalization = reading.normalization;
    options.analysis = analysis;
    // Overwrites whatever token unit the caller put into `analysis`; reading.tokens decides.
    options.analysis.tokens = reading.tokens;
    options.jobs = reading.jobs != 0 ? reading.jobs : AvailableJobs();
    return options;
}

// Keeps a view of `files` and a reference to the observer, so both must outlive the reporter, as
// must the token when there is one.
CRunReporter::CRunReporter(std::span<const CCorpusFile> files, const CReadingOptions& reading,
                           IRunObserver& observer, const CCancelToken* cancel) noexcept
    : m_files(files), m_observer(observer), m_cancel(cancel), m_keepGoing(reading.keepGoing)
{
    // Returning false asks the run to stop, true lets it go on. `index` counts within the span
    // given to the constructor, so the run must be over those same files.
    m_onDone = [this](std::size_t index, const CReadResult& read) {
        const CCorpusFile& file = m_files[index];
        m_observer.OnFileDone(file, read);
        if (read.status != ReadStatus::Ok) {
            // Copied field by field so that the text is not held for every file that failed.
            CRunFailure failure{index, file.path, {}};
            failure.read.status = read.status;
            failure.read.error = read.error;
            failure.read.encoding = read.encoding;
            failure.read.offset = read.offset;
            failure.read.line = read.line;
            failure.read.column = read.column;
            failure.read.detail = read.detail;
            failure.read.candidates = read.candidates;
            m_failures.push_back(std::move(failure));
            // Returns ahead of the cancel check, so with keepGoing off a failure is what ends the
            // run even if the token was set meanwhile.
            if (!m_keepGoing) return false;
        }
        if (Cancelled()) {
            m_cancelled = true;
            return false;
        }
        return true;
    };
    m_onProgress = [this](const CCorpusProgress& progress) { m_observer.OnProgress(progress); };
}

// To be called before TakeFailures, which moves the failures away and with them the message made
// here. A failure goes before a cancellation; with keepGoing on, failures make no error at all.
CRunError CRunReporter::Error() const
{
    if (!m_keepGoing && !m_failures.empty()) {
        const CRunFailure& failure = m_failures.front();
        return {RunErrorKind::Input, ReadFailureMessage(InputName(failure.path), failure.read)};
    }
    if (m_cancelled || Cancelled()) return {RunErrorKind::Cancelled, "cancelled"};
    return {};
}

// The query ends up pointing at the caller's `stopWords`, which must therefore live as long as the
// query is used and stay where it is. On failure both are left as they came, and without a
// stop-word file query.stopWords is not touched.
CRunError PrepareQuery(CKeywordQuery& query, const CReadingOptions& reading, CStopWords& stopWords)
{
    if (!reading.stopWordsFile.empty()) {
        CStopWordsResult loaded = ReadStopWords(reading.stopWordsFile);
        if (loaded.read.status != ReadStatus::Ok)
            return {RunErrorKind::Failure, ReadFailureMessage(reading.stopWordsFile, loaded.read)};
        stopWords = std::move(loaded.words);
        // Stop words are compared with keywords in the form the texts were analysed in, so they
        // have to be brought to that form too.
        stopWords.Normalize(reading.normalization);
        query.stopWords = &stopWords;
    }
    if (query.search) static_cast<void>(Normalize(*query.search, reading.normalization));
    return {};
}

std::u16string NormalizedKeyword(std::u16string keyword, Normalization normalization)
{
    static_cast<void>(Normalize(keyword, normalization));
    return keyword;
}

}  // namespace veldane
