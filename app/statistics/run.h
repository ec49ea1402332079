// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/corpus/corpus_files.h"
#include "app/corpus/corpus_run.h"
#include "app/corpus/documents.h"
#include "app/corpus/stop_words.h"
#include "app/query/keyword_query.h"
#include "input/text_reader.h"
#include "text/encoding.h"
#include "text/normalization.h"

namespace veldane {

// What every statistic's runner shares: where its documents come from and how they are read,
// how it tells a front end of each file and of its progress, how it is stopped early, and how
// it fails. A runner is one function of a request value that returns an outcome value; the
// command line, Python and windows only build the request and show the outcome. No Qt.

// Set by a front end (from any thread) to stop a run early. A runner looks at it between
// documents and between parts; a run it stopped fails with RunErrorKind::Cancelled.
class CCancelToken {
public:
    void Cancel() noexcept { m_cancelled.store(true, std::memory_order_relaxed); }
    bool Cancelled() const noexcept { return m_cancelled.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> m_cancelled{false};
};

// The most files that a run reads at once: far more than any machine's processors, few enough
// that a typing error cannot exhaust the system's threads.
inline constexpr unsigned kMaxJobs = 4096;

// How the documents of a corpus are read, for every statistic alike.
struct CReadingOptions {
    std::optional<Encoding> encoding;  // empty: detected for each file
    InvalidBytes invalid = InvalidBytes::Error;
    // The form each text is analysed in; keywords named in a request (a node, a KWIC keyword,
    // the search string, the stop words) are normalised to it by the runner, once.
    Normalization normalization = Normalization::None;
    TokenUnit tokens = TokenUnit::Keyword;  // what each document's analysis counts
    std::string stopWordsFile;              // UTF-8, one keyword a line; empty: none
    unsigned jobs = 0;  // files read and analysed at once (at most kMaxJobs); 0: the processors
    // A file that cannot be read is reported, left out and the others go on; else the first
    // such file ends the run with RunErrorKind::Input.
    bool keepGoing = false;
    // What the files become: whole files (as always), lines, paragraphs or a table's rows, and
    // which of those documents are kept.
    CDocumentOptions documents;
};

// Where the documents of a run come from: paths to list (files, folders, "-" for standard
// input), or files already listed (taken as they are, in order), or texts, one document each.
struct CCorpusSource {
    std::vector<std::string> paths;  // listed with `listing`; empty with no files or texts:
                                     // standard input
    CFileListOptions listing;
    std::optional<std::vector<CCorpusFile>> files;     // in place of paths
    std::optional<std::vector<std::u16string>> texts;  // in place of paths and files
};

// How a run failed.
enum class RunErrorKind {
    None,
    Usage,      // the request's options mean nothing together (veldane-cli exits with 2)
    Input,      // an input could not be listed or read, and keepGoing was off
    Failure,    // the statistic cannot be made of these inputs (no such keyword, an empty
                // corpus, a stop-word file or reference list that cannot be read)
    Cancelled,  // the cancel token was set
};

struct CRunError {
    RunErrorKind kind = RunErrorKind::None;
    std::string message;  // one line in UTF-8, without the program's name; empty for None
};

// A file left out of a run: its place among the files listed, its path and why.
struct CRunFailure {
    std::size_t index = 0;
    std::string path;
    CReadResult read;  // without the text
};

// What a runner tells a front end while it runs. Every call is made on the thread that called
// the runner.
class IRunObserver {
public:
    virtual ~IRunObserver() = default;

    // A path that could not be listed (a folder without recursion, a folder that cannot be
    // read), before any file is read.
    virtual void OnListIssue(const CFileListIssue& issue) { static_cast<void>(issue); }

    // The files listed (none, or the files given), once the paths were listed without an issue
    // that ends the run, before any file is read. Not called for texts.
    virtual void OnListed(std::span<const CCorpusFile> files) { static_cast<void>(files); }

    // Each file's outcome, in input order, once it is done: Ok (with the encoding it was read
    // as) or why it was not read. A failure is also kept in the outcome's failures.
    virtual void OnFileDone(const CCorpusFile& file, const CReadResult& read)
    {
        static_cast<void>(file);
        static_cast<void>(read);
    }

    // About ten times a second while files are read.
    virtual void OnProgress(const CCorpusProgress& progress) { static_cast<void>(progress); }
};

// The outcome of a runner: its result, or the error that ended it; and the files left out.
template <typename Result>
struct [[nodiscard]] CRunOutcome {
    std::optional<Result> result;  // empty exactly when error.kind != None
    CRunError error;
    std::vector<CRunFailure> failures;  // in input order; with keepGoing off, the one that
                                        // ended the run

    bool Ok() const noexcept { return error.kind == RunErrorKind::None; }
};

// The processors that the process may use (at least 1).
unsigned AvailableJobs() noexcept;

// The files of `source` (its files as given, or its paths listed; texts have none): each
// listing issue is told to `observer`; with keepGoing off the first one fails the run with
// RunErrorKind::Input and the issue's message. Paths empty and no files: standard input.
// Then the documents of reading.documents (ReadDocuments), which OnListed is told of: the files
// listed when each is one document, else the documents read from them; only those that the
// conditions keep. A condition on an unknown variable fails with Usage (UnknownVariableMessage).
struct [[nodiscard]] CSourceFiles {
    std::vector<CCorpusFile> files;
    CRunError error;
    std::size_t listIssues = 0;  // the paths that could not be listed (told to the observer)
    // The documents that `files` stand for, one per file in the same order, with their
    // variables (none for texts). When reading.documents cuts or reads the files, `files` are
    // the documents (see CDocumentReading::documentFiles).
    std::shared_ptr<const CDocumentSet> documents;
};
CSourceFiles ListSourceFiles(const CCorpusSource& source, const CReadingOptions& reading,
                             IRunObserver& observer);

// The options of a run over files read as `reading` says, each analysis keeping `analysis`.
CCorpusRunOptions CorpusRunOptions(const CReadingOptions& reading, CAnalysisOptions analysis);

// The onDone and onProgress of a run over `files` (AnalyzeCorpus, AnalyzeRows, ...): each
// file's outcome goes to the observer and a failure into `failures`; the run stops at a
// failure unless reading.keepGoing, and at the first file done after the token was set.
// Error() then says why the run ended early.
class CRunReporter {
public:
    CRunReporter(std::span<const CCorpusFile> files, const CReadingOptions& reading,
                 IRunObserver& observer, const CCancelToken* cancel) noexcept;
    CRunReporter(const CRunReporter&) = delete;  // the callbacks point to it
    CRunReporter& operator=(const CRunReporter&) = delete;

    const std::function<bool(std::size_t, const CReadResult&)>& OnDone() const noexcept
    {
        return m_onDone;
    }
    const std::function<void(const CCorpusProgress&)>& OnProgress() const noexcept
    {
        return m_onProgress;
    }

    // Whether the run should stop now (the token was set); for loops between parts.
    bool Cancelled() const noexcept { return m_cancel != nullptr && m_cancel->Cancelled(); }

    // Why the run ended early (Input with the failure's message, or Cancelled), or None.
    CRunError Error() const;

    std::vector<CRunFailure> TakeFailures() noexcept { return std::move(m_failures); }

private:
    std::span<const CCorpusFile> m_files;
    IRunObserver& m_observer;
    const CCancelToken* m_cancel;
    bool m_keepGoing;
    bool m_cancelled = false;
    std::vector<CRunFailure> m_failures;
    std::function<bool(std::size_t, const CReadResult&)> m_onDone;
    std::function<void(const CCorpusProgress&)> m_onProgress;
};

// The query of a request made ready for a run read as `reading` says: its search string
// normalised, and the stop words of reading.stopWordsFile read into `stopWords` (which the
// query then points to) and normalised. An error (Failure, with the read failure's message)
// when the stop-word file cannot be read.
CRunError PrepareQuery(CKeywordQuery& query, const CReadingOptions& reading, CStopWords& stopWords);

// A keyword named in a request (a node, a KWIC keyword) in the form the texts are analysed in.
std::u16string NormalizedKeyword(std::u16string keyword, Normalization normalization);

}  // namespace veldane
