// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/corpus/corpus_run.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

#include "app/corpus/corpus_shards.h"
#include "app/corpus/input_reading.h"
#include "base/background_task.h"
#include "base/heap_growth.h"

namespace veldane {

namespace {

using CClock = std::chrono::steady_clock;

// How often the progress is told.
constexpr auto kProgressInterval = std::chrono::milliseconds(100);

// Texts of fewer code units are analysed without asking the system for the memory left: their
// analysis needs a few MB at most, and the asking (reading /proc and the cgroup files) would cost
// more than the analysis of a small file.
constexpr std::size_t kMemoryCheckUnits = std::size_t{1} << 20;

// How many files may be in flight beyond the last one reported, besides one per worker: enough
// to keep the workers busy while a slow file holds up the order, few enough that what waits to
// be reported stays small.
constexpr std::size_t kFilesAhead = 64;

// The most files, and the most bytes, that a worker takes at once: a batch of small files
// costs the locking of one, and a batch is small enough that the workers still share out the
// files evenly.
constexpr std::size_t kBatchFiles = 32;
constexpr long long kBatchBytes = 64 * 1024;

// What the workers count for the progress line, as they go.
struct CRunCounts {
    std::atomic<long long> bytesRead = 0;
    std::atomic<std::size_t> unitsRead = 0;
    std::atomic<std::size_t> unitsAnalysed = 0;
};

// Reads one file of the run and analyses it, counting its bytes and units into `counts`. The
// outcome goes back without its text.
CReadResult ReadAndAnalyze(const CCorpusFile& file, const CCorpusRunOptions& options,
                           const CAnalysisOptions& analysisOptions, CAnalysis& analysis,
                           CRunCounts& counts)
{
    CReadResult result;
    if (file.read) {
        // A document read already: its text (or its stretch of its file's text, copied here on
        // the worker), normalised here as a file's text is when read.
        const CReadResult& read = *file.read;
        if (read.status != ReadStatus::Ok) return read;
        if (file.readLength == std::u16string::npos) {
            result = read;
        } else {
            result.encoding = read.encoding;
            result.text.assign(read.text, file.readOffset, file.readLength);
        }
        if (Normalize(result.text, options.normalization) != NormalizeStatus::Ok)
            return ReadFailure(ReadStatus::TooLong);
    } else {
        CReadOptions read = options.read;
        read.bytesRead = &counts.bytesRead;
        result = ReadInput(file.path, {.read = read,
                                       .normalization = options.normalization,
                                       .memoryCheckUnits = kMemoryCheckUnits});
    }
    if (result.status != ReadStatus::Ok) return result;
    std::u16string text = std::move(result.text);
    result.text = std::u16string();
    counts.unitsRead.fetch_add(text.size(), std::memory_order_relaxed);
    CAnalysisOptions counted = analysisOptions;
    counted.progress = &counts.unitsAnalysed;
    analysis = AnalyzeText(std::move(text), counted);
    return result;
}

// The state that the workers and the calling thread share.
class CRunState {
public:
    CRunState(std::span<const CCorpusFile> files, const CCorpusRunOptions& options,
              ICorpusWork& work, unsigned workers)
        : m_files(files),
          m_options(options),
          m_work(work),
          m_outcomes(files.size()),
          m_done(files.size(), 0),
          m_window(kFilesAhead + 2 * kBatchFiles * std::size_t{workers})
    {
        m_analysisOptions = options.analysis;
        // Several files share the jobs, a file each; a file alone has them all to itself.
        if (workers > 1 && files.size() > 1)
            m_analysisOptions.threadThreshold = std::numeric_limits<std::size_t>::max();
        else
            m_analysisOptions.threads = std::max(options.jobs, 1u);
        m_progress.filesTotal = files.size();
        m_progress.bytesTotal = 0;
        for (const CCorpusFile& file : files) {
            if (file.size < 0) {
                m_progress.bytesTotal = -1;
                break;
            }
            m_progress.bytesTotal += file.size;
        }
    }

    // A worker: takes the next files while there are some and the run goes on. Small files
    // (the lines or rows of a table) are taken several at once, as one batch of consecutive
    // files: taking them one at a time, each worker would lock the state twice per file, and
    // on 100,000 short documents the workers would wait on each other more than they analyse.
    void Work(unsigned worker)
    {
        for (;;) {
            std::size_t first = 0;
            std::size_t end = 0;  // the batch is [first, end)
            {
                std::unique_lock lock(m_mutex);
                ++m_waitingWorkers;
                // A worker waits for room for a whole batch in the window, so that the workers
                // are not woken for every file reported, each to take one or two.
                m_workerWake.wait(lock, [this] {
                    return m_stop || m_next >= m_files.size() ||
                           m_next + std::min(kBatchFiles, m_files.size() - m_next) <=
                               m_reported + m_window;
                });
                --m_waitingWorkers;
                if (m_stop || m_next >= m_files.size()) return;
                first = m_next;
                end = BatchEnd(first);
                m_next = end;
            }
            std::exception_ptr failure;
            std::size_t index = first;
            for (; index < end && !failure; ++index) {
                // Each outcome is the worker's alone until its file is marked done below.
                CReadResult& outcome = m_outcomes[index];
                try {
                    CAnalysis analysis;
                    outcome = ReadAndAnalyze(m_files[index], m_options, m_analysisOptions, analysis,
                                             m_counts);
                    if (outcome.status == ReadStatus::Ok)
                        m_work.OnAnalysed(index, worker, analysis);
                } catch (const std::bad_alloc&) {
                    outcome = ReadFailure(ReadStatus::OutOfMemory);
                } catch (...) {
                    failure = std::current_exception();
                }
            }
            // The calling thread is woken only when the next file in order is done and the
            // window of files in flight is half used up, or every file has been started: it
            // then reports a batch of files at once. Waking it for each file would cost a
            // switch or two per file on a corpus of small files. It also wakes by itself to
            // tell the progress.
            bool wake = true;
            {
                const std::lock_guard lock(m_mutex);
                if (failure) {
                    if (!m_failure) m_failure = failure;
                    m_stop = true;
                } else {
                    for (std::size_t done = first; done < end; ++done) m_done[done] = 1;
                    wake = m_done[m_reported] != 0 &&
                           (m_next >= m_files.size() || m_next - m_reported >= m_window / 2);
                }
            }
            if (wake) m_reportWake.notify_one();
            if (failure) m_workerWake.notify_all();
        }
    }

    // The calling thread: reports the files in input order and tells the progress.
    void Report()
    {
        const auto start = CClock::now();
        auto nextProgress = start + kProgressInterval;
        std::unique_lock lock(m_mutex);
        while (!m_stop && m_reported < m_files.size()) {
            m_reportWake.wait_until(lock, nextProgress,
                                    [this] { return m_stop || m_done[m_reported] != 0; });
            while (!m_stop && m_reported < m_files.size() && m_done[m_reported] != 0) {
                const std::size_t index = m_reported;
                CReadResult outcome = std::move(m_outcomes[index]);
                lock.unlock();
                const bool goOn = m_work.OnDone(index, outcome);
                lock.lock();
                if (m_files[index].size > 0) m_progress.bytesDone += m_files[index].size;
                ++m_reported;
                m_progress.filesDone = m_reported;
                if (!goOn) m_stop = true;
            }
            // The workers are woken once for the files reported together, not for each one.
            if (m_waitingWorkers > 0) m_workerWake.notify_all();
            const auto now = CClock::now();
            if (now >= nextProgress && !m_stop) {
                m_progress.seconds = std::chrono::duration<double>(now - start).count();
                m_progress.bytesRead = m_counts.bytesRead.load(std::memory_order_relaxed);
                m_progress.unitsRead = m_counts.unitsRead.load(std::memory_order_relaxed);
                m_progress.unitsAnalysed = m_counts.unitsAnalysed.load(std::memory_order_relaxed);
                const CCorpusProgress progress = m_progress;
                lock.unlock();
                m_work.OnProgress(progress);
                lock.lock();
                nextProgress = now + kProgressInterval;
            }
        }
        m_stop = true;
        lock.unlock();
        m_workerWake.notify_all();
    }

    // The end of the batch that starts at `first` (m_mutex held): the consecutive files of
    // known size up to kBatchFiles and kBatchBytes in all, within the window; at least `first`.
    std::size_t BatchEnd(std::size_t first) const noexcept
    {
        const std::size_t limit =
            std::min({m_files.size(), first + kBatchFiles, m_reported + m_window});
        std::size_t end = first + 1;
        long long bytes = m_files[first].size;
        while (end < limit && bytes >= 0 && m_files[end].size >= 0 &&
               bytes + m_files[end].size <= kBatchBytes) {
            bytes += m_files[end].size;
            ++end;
        }
        return end;
    }

    // Stops the workers, as when the calling thread fails.
    void Stop()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_workerWake.notify_all();
    }

    std::exception_ptr Failure() const { return m_failure; }

private:
    std::span<const CCorpusFile> m_files;
    const CCorpusRunOptions& m_options;
    ICorpusWork& m_work;
    CAnalysisOptions m_analysisOptions;

    std::mutex m_mutex;
    std::condition_variable m_workerWake;  // a worker may start a file, or the run ends
    std::condition_variable m_reportWake;  // the next file in order is done, or the run ends
    std::size_t m_waitingWorkers = 0;
    std::vector<CReadResult> m_outcomes;  // of the files done and not yet reported
    std::vector<unsigned char> m_done;
    std::size_t m_next = 0;      // the next file to start
    std::size_t m_reported = 0;  // the files reported, all before this one
    std::size_t m_window;
    bool m_stop = false;
    std::exception_ptr m_failure;
    CCorpusProgress m_progress;
    CRunCounts m_counts;  // by every worker, as it goes
};

// Counts the files into shared shards as the workers go, or with positions each worker's
// files into counts of its own, merged at the end.
class CMergeWork final : public CReportingWork {
public:
    CMergeWork(unsigned workers, bool keepPositions,
               const std::function<bool(std::size_t, const CReadResult&)>& onDone,
               const std::function<void(const CCorpusProgress&)>& onProgress,
               const CAnalysedHook& onAnalysed)
        : CReportingWork(onDone, onProgress), m_onAnalysed(onAnalysed)
    {
        if (keepPositions) {
            for (unsigned i = 0; i < workers; ++i) m_partials.emplace_back(true);
        } else {
            m_shards.emplace(workers);
        }
    }

    void OnAnalysed(std::size_t index, unsigned worker, CAnalysis& analysis) override
    {
        if (m_onAnalysed) m_onAnalysed(index, worker, analysis);
        const auto document = static_cast<std::uint32_t>(index);
        if (m_shards) {
            m_shards->AddDocument(worker, document,
                                  std::span<const CKeywordCount>(analysis.Counts()));
        } else {
            m_partials[worker].AddDocument(document,
                                           std::span<const CKeyword>(analysis.Keywords()));
        }
    }

    // The workers' counts merged: the shards' when the counts went to shards, else the
    // workers' own. Each of those holds most of the vocabulary of a corpus of many
    // documents, so they are merged in pairs, the pairs of a round at once: the counts of 15
    // workers take four rounds instead of 14 merges one after another. Merging is associative,
    // so the counts are those of merging them in order.
    CCorpusResult Take()
    {
        if (m_shards) return {m_shards->Take(), std::move(m_analysed), m_stopped};
        const std::size_t count = m_partials.size();
        for (std::size_t step = 1; step < count; step *= 2) {
            const std::size_t pairs = (count - step + 2 * step - 1) / (2 * step);
            RunInParts(pairs, [&](std::size_t pair) {
                const std::size_t into = pair * 2 * step;
                m_partials[into].Merge(std::move(m_partials[into + step]));
            });
        }
        return CCorpusResult{std::move(m_partials.front()), std::move(m_analysed), m_stopped};
    }

private:
    const CAnalysedHook& m_onAnalysed;
    std::optional<CShardedCounts> m_shards;  // without positions
    std::vector<CCorpusCounts> m_partials;   // with positions, by worker
};

unsigned WorkerCount(std::size_t files, unsigned jobs) noexcept
{
    return static_cast<unsigned>(std::clamp<std::size_t>(files, 1, std::max(jobs, 1u)));
}

}  // namespace

bool CReportingWork::OnDone(std::size_t index, const CReadResult& read)
{
    if (read.status == ReadStatus::Ok) m_analysed.push_back(index);
    const bool goOn = m_onDone ? m_onDone(index, read) : true;
    m_stopped = m_stopped || !goOn;
    return goOn;
}

void CReportingWork::OnProgress(const CCorpusProgress& progress)
{
    if (m_onProgress) m_onProgress(progress);
}

void RunCorpus(std::span<const CCorpusFile> files, const CCorpusRunOptions& options,
               ICorpusWork& work)
{
    if (files.empty()) return;
    const unsigned workers = WorkerCount(files.size(), options.jobs);
    if (workers > 1) GrowHeapInLargeSteps();
    CRunState state(files, options, work, workers);
    std::vector<std::thread> threads;
    threads.reserve(workers);
    try {
        for (unsigned worker = 0; worker < workers; ++worker)
            threads.emplace_back([&state, worker] { state.Work(worker); });
    } catch (const std::system_error&) {
        // Fewer threads than asked for still do the work; none at all cannot.
        if (threads.empty()) throw;
    } catch (...) {
        // Anything else (std::bad_alloc while a thread is made) ends the run, and the workers
        // that started must be joined before their threads go.
        state.Stop();
        for (std::thread& thread : threads) thread.join();
        throw;
    }
    try {
        state.Report();
    } catch (...) {
        state.Stop();
        for (std::thread& thread : threads) thread.join();
        throw;
    }
    for (std::thread& thread : threads) thread.join();
    if (state.Failure()) std::rethrow_exception(state.Failure());
}

std::vector<std::uint32_t> AnalysedDocumentNumbers(std::size_t files,
                                                   std::span<const std::size_t> analysed)
{
    std::vector<std::uint32_t> numbers(files);
    std::size_t next = 0;
    for (std::size_t file = 0; file < files; ++file) {
        numbers[file] = static_cast<std::uint32_t>(next);
        if (next < analysed.size() && analysed[next] == file) ++next;
    }
    return numbers;
}

CCorpusResult AnalyzeCorpus(std::span<const CCorpusFile> files, const CCorpusRunOptions& options,
                            const std::function<bool(std::size_t, const CReadResult&)>& onDone,
                            const std::function<void(const CCorpusProgress&)>& onProgress,
                            const CAnalysedHook& onAnalysed)
{
    const unsigned workers = WorkerCount(files.size(), options.jobs);
    // An analysis keeps its occurrences for onAnalysed; the counts need no positions then.
    const bool keepPositions = options.analysis.keepOccurrences && !onAnalysed;
    CMergeWork work(workers, keepPositions, onDone, onProgress, onAnalysed);
    // The merged counts are ordered at the end, so each file's counts need no order unless
    // onAnalysed sees them.
    CCorpusRunOptions runOptions = options;
    if (!onAnalysed) runOptions.analysis.orderCounts = false;
    RunCorpus(files, runOptions, work);
    return work.Take();
}

}  // namespace veldane
