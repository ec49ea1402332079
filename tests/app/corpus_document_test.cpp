// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/window/corpus_document.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "app/statistics/analyze_runner.h"
#include "tests/support/temp_dir.h"

namespace veldane {

namespace {

// The analyze runner over the document's corpus: its result the number of documents counted.
CRunOutcome<std::size_t> CountDocuments(const CCorpusSource& source, const CReadingOptions& reading,
                                        IRunObserver& observer, const CCancelToken& cancel)
{
    // The request gets its own copies, since source and reading are only borrowed here.
    CAnalyzeRequest request;
    request.source = source;
    request.reading = reading;
    CRunOutcome<CAnalyzeResult> analysed = RunAnalyze(request, observer, &cancel);
    CRunOutcome<std::size_t> outcome;
    outcome.error = analysed.error;
    outcome.failures = std::move(analysed.failures);
    // The result is read only after a successful run. A run that failed or was cancelled passes on
    // its error and leaves the outcome without a number.
    if (analysed.Ok()) outcome.result = analysed.result->corpus->analysed.size();
    return outcome;
}

// What the view was told, in order; it can hold the worker at the `holdAt`-th file done until
// Release().
class CRecordingView final : public ICorpusDocumentView {
public:
    // One notification of a run's start or end. Files done are not stored as events but counted in
    // m_files, so a complete run leaves exactly two events.
    struct CEvent {
        std::string what;  // "started", "file", "finished"
        RunId run = 0;
        RunErrorKind error = RunErrorKind::None;
        std::string message;
    };

    void OnRunStarted(RunId run) override { Add({"started", run, RunErrorKind::None, {}}); }

    // Runs on the thread that works through the files, so waiting here stops the run in the
    // middle. The count goes up before the comparison and so is at least 1, which makes a m_holdAt
    // of 0 mean no hold.
    void OnRunFileDone(RunId run, const CCorpusFile&, const CReadResult&) override
    {
        std::unique_lock lock(m_mutex);
        ++m_files;
        if (m_files == m_holdAt) {
            // The flag is set and announced under the lock, and the wait then gives the lock up. A
            // test woken by it can therefore call Cancel, Files or Release while the worker stands
            // still.
            m_held = true;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_released; });
        }
        static_cast<void>(run);
    }

    void OnRunFinished(RunId run, const CRunError& error) override
    {
        Add({"finished", run, error.kind, error.message});
    }

    // Call this before starting a run: the count is compared for equality, so a file number
    // already passed would not hold the worker.
    void HoldAt(std::size_t file)
    {
        const std::lock_guard lock(m_mutex);
        m_holdAt = file;
    }
    // Waits until the worker is held.
    void WaitHeld()
    {
        std::unique_lock lock(m_mutex);
        // The predicate covers a worker that was held before this call. If the run has fewer files
        // than the number set, the wait does not end.
        m_changed.wait(lock, [this] { return m_held; });
    }
    void Release()
    {
        const std::lock_guard lock(m_mutex);
        // The flag stays set, so a release that comes before the hold is not lost: the worker then
        // passes without waiting.
        m_released = true;
        m_changed.notify_all();
    }

    // Returns a copy made under the lock, so a test can go through the events without racing the
    // worker.
    std::vector<CEvent> Events() const
    {
        const std::lock_guard lock(m_mutex);
        return m_events;
    }
    std::size_t Files() const
    {
        const std::lock_guard lock(m_mutex);
        return m_files;
    }

private:
    void Add(CEvent event)
    {
        const std::lock_guard lock(m_mutex);
        m_events.push_back(std::move(event));
    }

    // Guards all the fields below, which the worker and the test thread share. It is mutable so
    // that the const getters can lock it.
    mutable std::mutex m_mutex;
    // Serves both directions, held and released, which is why each side waits with a predicate of
    // its own.
    std::condition_variable m_changed;
    std::vector<CEvent> m_events;
    // Counts over all runs told to this view and is not reset when a second run starts.
    std::size_t m_files = 0;
    std::size_t m_holdAt = 0;
    bool m_held = false;
    bool m_released = false;
};

// A folder of `count` small UTF-8 files.
std::string WriteFolder(const CTempDir& dir, std::size_t count)
{
    // Starting at 100000 keeps the names equally long for the counts used here, so their order as
    // text is their order as numbers.
    for (std::size_t i = 0; i < count; ++i)
        dir.Write("doc" + std::to_string(100000 + i) + ".txt", "東京タワーは高い。");
    return dir.Path();
}

CCorpusSource FolderSource(const std::string& folder)
{
    CCorpusSource source;
    source.paths = {folder};
    // Needed because the only path is a folder, which the listing reports as an issue unless it
    // may descend.
    source.listing.recursive = true;
    source.listing.sizes = false;
    return source;
}

CReadingOptions Reading()
{
    CReadingOptions reading;
    reading.encoding = Encoding::Utf8;
    reading.jobs = 2;
    return reading;
}

TEST(CorpusDocumentTest, RunsOnTheWorkerAndHandsTheResultBeforeTheEnd)
{
    CTempDir dir;
    WriteFolder(dir, 3);
    CRecordingView view;
    std::size_t documents = 0;
    std::vector<std::string> order;
    {
        // The document is destroyed at the end of this scope, before the view and the locals that
        // the callback writes to.
        CCorpusDocument document(view);
        document.SetCorpus(FolderSource(dir.Path()), Reading());
        // The type argument is the result type of CountDocuments. The callback receives that
        // result only from a run that succeeds.
        const RunId run = document.Start<std::size_t>(CountDocuments, [&](std::size_t&& count) {
            documents = count;
            order.push_back("result");
        });
        // `documents` is written by the callback without a lock, so it may be read only once the
        // run is over.
        document.Wait();
        EXPECT_EQ(run, 1u);
        EXPECT_FALSE(document.Busy());
    }
    EXPECT_EQ(documents, 3u);
    EXPECT_EQ(view.Files(), 3u);
    const std::vector<CRecordingView::CEvent> events = view.Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].what, "started");
    EXPECT_EQ(events[1].what, "finished");
    EXPECT_EQ(events[1].error, RunErrorKind::None);
}

TEST(CorpusDocumentTest, CancelStopsARunOfTenThousandFilesInTheMiddle)
{
    CTempDir dir;
    WriteFolder(dir, 10000);
    CRecordingView view;
    // Set before the start, so that the worker can't run past file 100 first.
    view.HoldAt(100);
    bool resulted = false;
    CCorpusDocument document(view);
    document.SetCorpus(FolderSource(dir.Path()), Reading());
    static_cast<void>(
        document.Start<std::size_t>(CountDocuments, [&](std::size_t&&) { resulted = true; }));
    // The order matters: the worker is known to stand in the callback of file 100 when the cancel
    // arrives, and only then is it let go. Releasing first would leave the number of files done to
    // chance.
    view.WaitHeld();
    EXPECT_TRUE(document.Busy());
    document.Cancel();
    view.Release();
    document.Wait();
    EXPECT_FALSE(resulted);
    // The run stops at the first file done after the cancel.
    EXPECT_EQ(view.Files(), 100u);
    const std::vector<CRecordingView::CEvent> events = view.Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].what, "finished");
    EXPECT_EQ(events[1].error, RunErrorKind::Cancelled);
}

TEST(CorpusDocumentTest, ASecondRequestCancelsTheFirstAndRunsOnItsOwnCorpus)
{
    CTempDir large;
    WriteFolder(large, 10000);
    CTempDir small;
    WriteFolder(small, 2);
    CRecordingView view;
    // The hold keeps the first run surely unfinished when the second is requested. It takes effect
    // once, as the count goes on past 50 in the second run.
    view.HoldAt(50);
    std::vector<std::size_t> results;
    CCorpusDocument document(view);
    document.SetCorpus(FolderSource(large.Path()), Reading());
    // Both runs share this callback, so a number from the first one would show up in `results`.
    const auto sink = [&](std::size_t&& count) { results.push_back(count); };
    const RunId first = document.Start<std::size_t>(CountDocuments, sink);
    view.WaitHeld();
    // The corpus is replaced while the first run is still held on the old one.
    document.SetCorpus(FolderSource(small.Path()), Reading());
    // Start has to return while the first run is still held, because the release comes after it. A
    // Start that waited for the earlier run to end would hang here.
    const RunId second = document.Start<std::size_t>(CountDocuments, sink);
    view.Release();
    document.Wait();
    // The single 2 comes from the small folder; the cancelled run hands over nothing.
    EXPECT_EQ(results, std::vector<std::size_t>{2});
    const std::vector<CRecordingView::CEvent> events = view.Events();
    ASSERT_EQ(events.size(), 4u);
    // The first run's end is told before the second begins.
    EXPECT_EQ(events[1].what, "finished");
    EXPECT_EQ(events[1].run, first);
    EXPECT_EQ(events[1].error, RunErrorKind::Cancelled);
    EXPECT_EQ(events[2].what, "started");
    EXPECT_EQ(events[2].run, second);
    EXPECT_EQ(events[3].run, second);
    EXPECT_EQ(events[3].error, RunErrorKind::None);
}

TEST(CorpusDocumentTest, EveryRunStartedIsToldToEndOnceAndTheLastOneRuns)
{
    CTempDir dir;
    WriteFolder(dir, 20);
    CRecordingView view;
    std::vector<std::size_t> results;
    std::vector<RunId> runs;
    {
        CCorpusDocument document(view);
        document.SetCorpus(FolderSource(dir.Path()), Reading());
        // The starts follow each other without a hold, so how many runs are overtaken depends on
        // timing. The checks below therefore fix only the ends of all runs and the result of the
        // last.
        for (int i = 0; i < 5; ++i) {
            runs.push_back(document.Start<std::size_t>(
                CountDocuments, [&](std::size_t&& count) { results.push_back(count); }));
        }
        document.Wait();
    }
    std::vector<RunId> finished;
    for (const CRecordingView::CEvent& event : view.Events()) {
        if (event.what == "finished") finished.push_back(event.run);
    }
    // Comparing the whole lists shows that each run ended once and in the order of starting,
    // including those that were cancelled.
    EXPECT_EQ(finished, runs);
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(results.back(), 20u);
    EXPECT_EQ(view.Events().back().error, RunErrorKind::None);
}

TEST(CorpusDocumentTest, AFileThatCannotBeReadEndsTheRunWithItsMessage)
{
    CTempDir dir;
    CRecordingView view;
    {
        CCorpusDocument document(view);
        CCorpusSource source;
        // The file is named directly rather than found in a folder, so its absence comes up as an
        // input error of the run.
        source.paths = {dir.Path("missing.txt")};
        document.SetCorpus(source, Reading());
        // An empty callback is accepted. This run fails, so there is no result to deliver.
        static_cast<void>(document.Start<std::size_t>(CountDocuments, {}));
        document.Wait();
    }
    const std::vector<CRecordingView::CEvent> events = view.Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].error, RunErrorKind::Input);
    EXPECT_NE(events[1].message.find("missing.txt"), std::string::npos) << events[1].message;
}

TEST(CorpusDocumentTest, ClosingTheDocumentCancelsTheRunUnderWay)
{
    CTempDir dir;
    WriteFolder(dir, 10000);
    CRecordingView view;
    view.HoldAt(10);
    {
        CCorpusDocument document(view);
        document.SetCorpus(FolderSource(dir.Path()), Reading());
        static_cast<void>(document.Start<std::size_t>(CountDocuments, {}));
        view.WaitHeld();
        // The worker must be let go before the scope ends. The end of the run has to be told by
        // the time the document is gone, which a worker still held could not do.
        view.Release();
    }
    const std::vector<CRecordingView::CEvent> events = view.Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().what, "finished");
    // Only an upper bound can be given: between the release and the closing of the document the
    // worker may finish some more files.
    EXPECT_LT(view.Files(), 10000u);
}

}  // namespace

}  // namespace veldane
