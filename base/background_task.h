// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace veldane {

// Runs a piece of work on a thread of its own, or at once on the calling thread when no thread
// can be had. Join waits for it and rethrows what it threw; the destructor waits as well.
class CBackgroundTask {
public:
    explicit CBackgroundTask(std::function<void()> work) : m_work(std::move(work))
    {
        try {
            m_thread = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            Run();
        }
    }
    ~CBackgroundTask()
    {
        if (m_thread.joinable()) m_thread.join();
    }
    CBackgroundTask(const CBackgroundTask&) = delete;
    CBackgroundTask& operator=(const CBackgroundTask&) = delete;

    void Join()
    {
        if (m_thread.joinable()) m_thread.join();
        if (m_failure) std::rethrow_exception(std::exchange(m_failure, nullptr));
    }

private:
    void Run() noexcept
    {
        try {
            m_work();
        } catch (...) {
            m_failure = std::current_exception();
        }
    }

    std::function<void()> m_work;
    std::exception_ptr m_failure;
    std::thread m_thread;
};

// Runs work(p) for each p from 0 to parts - 1, each on a thread of its own but the first, which
// runs on the calling thread; returns when all have ended, rethrowing what one threw.
template <typename Work>
void RunInParts(std::size_t parts, const Work& work)
{
    std::vector<std::unique_ptr<CBackgroundTask>> helpers;
    for (std::size_t p = 1; p < parts; ++p)
        helpers.push_back(std::make_unique<CBackgroundTask>([&work, p] { work(p); }));
    work(0);
    for (const std::unique_ptr<CBackgroundTask>& helper : helpers) helper->Join();
}

// The rows of a table that make one part when work over a table's rows is split over threads:
// enough that a part's work outweighs starting its thread, few enough that a table of a few
// hundred thousand rows keeps eight threads busy.
inline constexpr std::size_t kRowsPerPart = 32768;

// How many parts `count` items are split into for work on several threads: one for each
// `perPart` items, at least one, and at most `most` or the number of processors.
inline std::size_t PartsFor(std::size_t count, std::size_t perPart, std::size_t most = 8) noexcept
{
    const std::size_t processors = std::max(1u, std::thread::hardware_concurrency());
    return std::clamp<std::size_t>(count / std::max<std::size_t>(perPart, 1), 1,
                                   std::min(most, processors));
}

// Runs work(part, begin, end) over the `parts` consecutive ranges [begin, end) of equal length
// (give or take one) that cover [0, count), as RunInParts runs its parts.
template <typename Work>
void RunOverRanges(std::size_t count, std::size_t parts, const Work& work)
{
    RunInParts(parts, [&](std::size_t p) { work(p, count * p / parts, count * (p + 1) / parts); });
}

}  // namespace veldane
