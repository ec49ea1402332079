// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "app/corpus/corpus_counts.h"
#include "app/corpus/corpus_files.h"
#include "engine/keyword_analyzer.h"
#include "input/text_reader.h"
#include "text/normalization.h"

namespace veldane {

// Reading and analysing the files of a corpus with a fixed pool of workers. No Qt.

// How the files of a run are read and analysed.
struct CCorpusRunOptions {
    CReadOptions read;  // encoding and invalid bytes; the run checks memory per file itself
    Normalization normalization = Normalization::None;  // the form each text is analysed in
    // What each analysis keeps. When several files are analysed at once, each analysis is
    // single-threaded whatever its threadThreshold says; a file analysed alone is cut into
    // parts on up to `jobs` threads (its threads are the jobs).
    CAnalysisOptions analysis{.keepOccurrences = false, .makeSegmentedText = false};
    unsigned jobs = 1;  // files read and analysed at once, on as many threads (at least 1)
};

// Where a run stands, for a progress line.
struct CCorpusProgress {
    std::size_t filesDone = 0;
    std::size_t filesTotal = 0;
    long long bytesDone = 0;    // the listed sizes of the files done
    long long bytesTotal = -1;  // the listed sizes of all files; -1 when a size is unknown
    double seconds = 0;         // since the run began
    // The bytes read so far, of the files done and of those still being read, so that one large
    // file shows how far it is.
    long long bytesRead = 0;
    // The code units of the texts read so far, and how many of them the analyses have gone
    // through: below unitsRead while a text is being analysed.
    std::size_t unitsRead = 0;
    std::size_t unitsAnalysed = 0;
};

// What a run does with each file.
class ICorpusWork {
public:
    virtual ~ICorpusWork() = default;

    // Called on a worker thread (`worker` from 0 to jobs - 1) for each file that was read and
    // analysed, in any order and at the same time as for other files; `index` is the file's
    // place in input order. The analysis is let go when the call returns. What it throws ends
    // the run and is thrown again by RunCorpus, but for std::bad_alloc, which makes the file
    // fail with OutOfMemory.
    virtual void OnAnalysed(std::size_t index, unsigned worker, CAnalysis& analysis) = 0;

    // Called on the calling thread for each file in input order, once it is done (after
    // OnAnalysed): `read` is the outcome of reading it, without the text. Ok when the file was
    // analysed; any other status says why it was not (a text that does not fit into memory, or
    // whose normal form is too long, gives OutOfMemory or TooLong). Returns false to end the
    // run: no further file is started or reported.
    virtual bool OnDone(std::size_t index, const CReadResult& read) = 0;

    // Called on the calling thread about ten times a second while files are being read.
    virtual void OnProgress(const CCorpusProgress& progress) { static_cast<void>(progress); }
};

// A work that hands each file's outcome and the progress to the caller's callbacks (an empty
// one lets every file go on) and keeps which files were analysed, in input order, and whether
// the caller ended the run.
class CReportingWork : public ICorpusWork {
public:
    CReportingWork(const std::function<bool(std::size_t, const CReadResult&)>& onDone,
                   const std::function<void(const CCorpusProgress&)>& onProgress) noexcept
        : m_onDone(onDone), m_onProgress(onProgress)
    {
    }

    bool OnDone(std::size_t index, const CReadResult& read) final;
    void OnProgress(const CCorpusProgress& progress) final;

protected:
    std::vector<std::size_t> m_analysed;  // the files read and analysed
    bool m_stopped = false;               // onDone returned false

private:
    const std::function<bool(std::size_t, const CReadResult&)>& m_onDone;
    const std::function<void(const CCorpusProgress&)>& m_onProgress;
};

// Reads and analyses `files` on min(jobs, number of files) worker threads, each taking the next
// file in input order when it is free; never more files in flight than a small multiple of the
// jobs ahead of the last one reported, so memory stays bounded however many files there are.
// A file is opened only while it is read. Standard input ("-") is read from descriptor 0.
// Returns once every file is reported or OnDone asked to stop, after every worker ended. Throws
// what the work threw (see OnAnalysed), and std::bad_alloc.
void RunCorpus(std::span<const CCorpusFile> files, const CCorpusRunOptions& options,
               ICorpusWork& work);

// The merged counts of a corpus run.
struct [[nodiscard]] CCorpusResult {
    CCorpusCounts counts;               // document numbers are the files' places in input order
    std::vector<std::size_t> analysed;  // the places of the files counted, in input order
    bool stopped = false;               // onDone ended the run; the counts are then incomplete
};

// The number of each of `files` files among those analysed, for CCorpusCounts::RenumberDocuments:
// `analysed` lists the places of the files analysed, increasing; the k-th of them gets k. A file
// not analysed gets the number of the next file analysed (or of one past the last), so the
// numbers never decrease, as renumbering requires.
std::vector<std::uint32_t> AnalysedDocumentNumbers(std::size_t files,
                                                   std::span<const std::size_t> analysed);

// Reads and analyses `files` as RunCorpus does and merges their keyword counts as files finish:
// each worker counts its files into counts of its own, which are merged at the end; no analysis
// is kept beyond its file. Positions are kept when options.analysis.keepOccurrences is set and
// `onAnalysed` is empty.
// `onDone` and `onProgress` (which may be empty) are called as ICorpusWork's OnDone and
// OnProgress. `onAnalysed`, when given, is called as ICorpusWork's OnAnalysed (on the worker
// thread `worker`, from 0 to jobs - 1, before the file is counted) with each file's analysis,
// whose counts are then in the analyzer's order as options.analysis.orderCounts says, for work
// of its own on each analysis (per worker: it must not share state between workers without a
// lock). Throws std::bad_alloc.
using CAnalysedHook = std::function<void(std::size_t index, unsigned worker, const CAnalysis&)>;
CCorpusResult AnalyzeCorpus(std::span<const CCorpusFile> files, const CCorpusRunOptions& options,
                            const std::function<bool(std::size_t, const CReadResult&)>& onDone,
                            const std::function<void(const CCorpusProgress&)>& onProgress = {},
                            const CAnalysedHook& onAnalysed = {});

}  // namespace veldane
