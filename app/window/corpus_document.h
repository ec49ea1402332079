// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "app/statistics/run.h"

namespace veldane {

// The corpus of a window and the runs of statistics over it, made on a worker thread so that
// the window stays responsive: the window sets the corpus (its source and how it is read),
// starts any runner on it, hears of each file, the progress and the end of each run through
// ICorpusDocumentView, and may cancel. One run at a time: starting a run while another is under
// way cancels that one, whose end is still told (as cancelled) before the new run begins. No
// Qt: a window hands the calls over to its own thread.

// Each run is numbered from 1 in the order the runs were started.
using RunId = std::uint64_t;

// What a window implements. Every call is made on the document's worker thread, one at a time,
// for one run after the other: a window posts them to its own thread.
class ICorpusDocumentView {
public:
    virtual ~ICorpusDocumentView() = default;

    // A run has begun.
    virtual void OnRunStarted(RunId run) { static_cast<void>(run); }

    // A path of the corpus that could not be listed.
    virtual void OnRunListIssue(RunId run, const CFileListIssue& issue)
    {
        static_cast<void>(run);
        static_cast<void>(issue);
    }

    // A file of the corpus is done: read and analysed, or why it was not.
    virtual void OnRunFileDone(RunId run, const CCorpusFile& file, const CReadResult& read)
    {
        static_cast<void>(run);
        static_cast<void>(file);
        static_cast<void>(read);
    }

    // Where the run stands, about ten times a second while files are read.
    virtual void OnRunProgress(RunId run, const CCorpusProgress& progress)
    {
        static_cast<void>(run);
        static_cast<void>(progress);
    }

    // The run has ended: its result was handed to the run's sink just before when `error` is
    // None; else why it ended (RunErrorKind::Cancelled for a run cancelled or replaced by a
    // later one). Called once for every run started.
    virtual void OnRunFinished(RunId run, const CRunError& error) = 0;
};

class CCorpusDocument {
public:
    // A runner over the document's corpus: the runner's request is made of the source and the
    // reading options, the observer and the cancel token are the document's.
    template <typename Result>
    using Runner = std::function<CRunOutcome<Result>(
        const CCorpusSource& source, const CReadingOptions& reading, IRunObserver& observer,
        const CCancelToken& cancel)>;

    // Starts the worker thread; `view` must outlive the document.
    explicit CCorpusDocument(ICorpusDocumentView& view);
    // Cancels the run under way and any run waiting, and waits for the worker to end (the
    // cancelled runs' ends are still told).
    ~CCorpusDocument();
    CCorpusDocument(const CCorpusDocument&) = delete;
    CCorpusDocument& operator=(const CCorpusDocument&) = delete;

    // The corpus that the next runs read: its documents and how they are read. A run under way
    // keeps the corpus it began with.
    void SetCorpus(CCorpusSource source, CReadingOptions reading);
    CCorpusSource Source() const;
    CReadingOptions Reading() const;

    // Starts `runner` on the corpus as it is now, on the worker thread, after cancelling the
    // run under way (and dropping a run that had not begun yet, whose end is told as
    // cancelled). When the run succeeds, `sink` gets its result on the worker thread, before
    // the view's OnRunFinished. Returns the run's number.
    template <typename Result>
    RunId Start(Runner<Result> runner, std::function<void(Result&&)> sink)
    {
        return StartJob([runner = std::move(runner), sink = std::move(sink)](
                            const CCorpusSource& source, const CReadingOptions& reading,
                            IRunObserver& observer, const CCancelToken& cancel) -> CRunError {
            CRunOutcome<Result> outcome = runner(source, reading, observer, cancel);
            if (!outcome.Ok()) return outcome.error;
            if (cancel.Cancelled()) return {RunErrorKind::Cancelled, "cancelled"};
            if (sink) sink(std::move(*outcome.result));
            return {};
        });
    }

    // Asks the run under way to stop (it ends as cancelled at the next document or part), and
    // drops a run that has not begun. Returns at once.
    void Cancel();

    // Whether a run is under way or waiting to begin.
    bool Busy() const;

    // Waits until no run is under way or waiting (for tests and for closing a window).
    void Wait();

private:
    using Job = std::function<CRunError(const CCorpusSource&, const CReadingOptions&, IRunObserver&,
                                        const CCancelToken&)>;

    // A run waiting for the worker, with the corpus it reads.
    struct CPending {
        RunId id = 0;
        Job job;
        CCorpusSource source;
        CReadingOptions reading;
    };

    RunId StartJob(Job job);
    void Work();
    void Execute(CPending run, const std::shared_ptr<CCancelToken>& cancel);

    ICorpusDocumentView& m_view;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    CCorpusSource m_source;
    CReadingOptions m_reading;
    RunId m_lastId = 0;
    std::unique_ptr<CPending> m_pending;            // the run waiting to begin
    std::vector<RunId> m_dropped;                   // runs dropped before they began, to tell
    std::shared_ptr<CCancelToken> m_currentCancel;  // of the run under way, if any
    bool m_running = false;
    bool m_closing = false;
    std::thread m_worker;  // last: started once everything else is made
};

}  // namespace veldane
