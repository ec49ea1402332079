// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/window/corpus_document.h"

#include <exception>
#include <new>
#include <string>

namespace veldane {

namespace {

// Hands the runner's calls to the view with the run's number.
class CRunForwarder final : public IRunObserver {
public:
    // Keeps a reference to the view and lives on the stack of Execute, so a job must not keep the
    // observer after it returns.
    CRunForwarder(ICorpusDocumentView& view, RunId run) noexcept : m_view(view), m_run(run) {}

    void OnListIssue(const CFileListIssue& issue) override { m_view.OnRunListIssue(m_run, issue); }
    void OnFileDone(const CCorpusFile& file, const CReadResult& read) override
    {
        m_view.OnRunFileDone(m_run, file, read);
    }
    void OnProgress(const CCorpusProgress& progress) override
    {
        m_view.OnRunProgress(m_run, progress);
    }

private:
    ICorpusDocumentView& m_view;
    RunId m_run;
};

const CRunError kCancelled{RunErrorKind::Cancelled, "cancelled"};

}  // namespace

CCorpusDocument::CCorpusDocument(ICorpusDocumentView& view) : m_view(view)
{
    m_worker = std::thread([this] { Work(); });
}

// The join waits for the job to notice its cancel token, and the worker still tells the ends of
// the cancelled runs meanwhile, so the view must be alive until this returns.
CCorpusDocument::~CCorpusDocument()
{
    {
        const std::lock_guard lock(m_mutex);
        m_closing = true;
        if (m_currentCancel) m_currentCancel->Cancel();
        if (m_pending) m_dropped.push_back(m_pending->id);
        m_pending.reset();
    }
    m_changed.notify_all();
    m_worker.join();
}

void CCorpusDocument::SetCorpus(CCorpusSource source, CReadingOptions reading)
{
    const std::lock_guard lock(m_mutex);
    m_source = std::move(source);
    m_reading = std::move(reading);
}

// Returns a copy, as a reference would be read after the lock is released.
CCorpusSource CCorpusDocument::Source() const
{
    const std::lock_guard lock(m_mutex);
    return m_source;
}

CReadingOptions CCorpusDocument::Reading() const
{
    const std::lock_guard lock(m_mutex);
    return m_reading;
}

// With run 1 under way and run 2 waiting, starting run 3 cancels 1, moves 2 to m_dropped and
// leaves 3 waiting. The view then hears the end of 1, the end of 2 and the start of 3.
RunId CCorpusDocument::StartJob(Job job)
{
    RunId id = 0;
    {
        const std::lock_guard lock(m_mutex);
        id = ++m_lastId;
        if (m_currentCancel) m_currentCancel->Cancel();
        if (m_pending) m_dropped.push_back(m_pending->id);
        // The corpus is copied under the same lock that gives the number, so a later SetCorpus
        // does not reach this run even while it waits.
        m_pending = std::make_unique<CPending>(CPending{id, std::move(job), m_source, m_reading});
    }
    // The worker and the callers of Wait share this condition variable; waking just one could wake
    // a caller of Wait and leave the worker asleep.
    m_changed.notify_all();
    return id;
}

void CCorpusDocument::Cancel()
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_currentCancel) m_currentCancel->Cancel();
        if (m_pending) m_dropped.push_back(m_pending->id);
        m_pending.reset();
    }
    m_changed.notify_all();
}

bool CCorpusDocument::Busy() const
{
    const std::lock_guard lock(m_mutex);
    return m_running || m_pending || !m_dropped.empty();
}

// Not to be called from a job, its sink or a view's call during a run: m_running is cleared on
// that same worker thread after Execute returns, so the wait would never end.
void CCorpusDocument::Wait()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_running && !m_pending && m_dropped.empty(); });
}

void CCorpusDocument::Work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_closing || m_pending || !m_dropped.empty(); });
        // The ends of runs dropped before they began come first, in the order they were
        // started.
        std::vector<RunId> dropped = std::move(m_dropped);
        // A moved-from vector has no specified contents; the wait above and Busy need it to be
        // empty.
        m_dropped.clear();
        std::unique_ptr<CPending> run = std::move(m_pending);
        std::shared_ptr<CCancelToken> cancel;
        if (run) {
            // Each run gets a fresh token, so an earlier cancellation does not carry over. It is
            // published under the lock together with m_running, so Cancel finds it as soon as the
            // run counts as under way.
            cancel = std::make_shared<CCancelToken>();
            m_currentCancel = cancel;
            m_running = true;
        }
        // When closing begins during Execute, this copy is still false and the loop goes round
        // once more: the wait returns at once, the dropped runs are told, and only then does the
        // thread end.
        const bool closing = m_closing;
        // The mutex is not recursive and a run may be long: the view's calls may use the document,
        // and other threads must be able to cancel, so neither the calls nor the job run under the
        // lock.
        lock.unlock();
        for (const RunId id : dropped) m_view.OnRunFinished(id, kCancelled);
        if (run) Execute(std::move(*run), cancel);
        lock.lock();
        m_running = false;
        m_currentCancel.reset();
        m_changed.notify_all();
        if (closing && !m_pending && m_dropped.empty()) return;
    }
}

void CCorpusDocument::Execute(CPending run, const std::shared_ptr<CCancelToken>& cancel)
{
    // A run cancelled before it began (the document closing, say) is told as cancelled without
    // reading anything.
    CRunError error = kCancelled;
    // A run cancelled this early gets OnRunFinished without an OnRunStarted before it.
    if (!cancel->Cancelled()) {
        m_view.OnRunStarted(run.id);
        CRunForwarder forwarder(m_view, run.id);
        // An exception leaving the thread's function would end the program. The job includes the
        // sink, so what the sink throws also becomes the run's error. std::bad_alloc derives from
        // std::exception and has to be caught first.
        try {
            error = run.job(run.source, run.reading, forwarder, *cancel);
        } catch (const std::bad_alloc&) {
            error = {RunErrorKind::Failure, "out of memory"};
        } catch (const std::exception& exception) {
            error = {RunErrorKind::Failure, std::string("internal error: ") + exception.what()};
        }
    }
    m_view.OnRunFinished(run.id, error);
}

}  // namespace veldane
