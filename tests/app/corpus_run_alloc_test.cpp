// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a corpus with each allocation of the calling thread failing in turn: every failure must
// come out of RunCorpus as std::bad_alloc, with the workers that started joined, and never end
// the process. The global operator new is replaced, so this test has an executable of its own
// and is left out of the sanitizer build, whose allocator must see every allocation.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "app/corpus/corpus_files.h"
#include "app/corpus/corpus_run.h"
#include "tests/support/temp_dir.h"

namespace {

// The allocation of the calling thread that fails (counted from 0), or -1 for none.
thread_local long t_failingAllocation = -1;
thread_local long t_allocations = 0;

}  // namespace

void* operator new(std::size_t size)
{
    if (t_failingAllocation >= 0 && t_allocations++ == t_failingAllocation) throw std::bad_alloc();
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept
{
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

namespace veldane {
namespace {

class CCountingWork final : public ICorpusWork {
public:
    void OnAnalysed(std::size_t, unsigned, CAnalysis&) override {}
    bool OnDone(std::size_t, const CReadResult&) override { return true; }
};

TEST(CorpusRunAllocationTest, EveryFailedAllocationOfTheCallerIsThrownAfterTheWorkersJoin)
{
    CTempDir dir;
    std::vector<CCorpusFile> files;
    for (int i = 0; i < 8; ++i)
        files.push_back({.path = dir.Write("f" + std::to_string(i) + ".txt", "東京タワー")});
    CCorpusRunOptions options;
    options.jobs = 4;

    int failures = 0;
    for (long failing = 0;; ++failing) {
        CCountingWork work;
        bool threw = false;
        t_allocations = 0;
        t_failingAllocation = failing;
        try {
            RunCorpus(files, options, work);
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        t_failingAllocation = -1;
        if (!threw) break;
        ++failures;
        ASSERT_LT(failing, 100000) << "the run never succeeds";
    }
    // The state, the thread list and each of the four threads allocate at least.
    EXPECT_GE(failures, 6);
}

}  // namespace
}  // namespace veldane
