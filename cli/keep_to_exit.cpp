// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/keep_to_exit.h"

#include <mutex>
#include <utility>

namespace veldane {

namespace {

// The list and its lock are never destroyed, so nothing runs at exit.
struct CKept {
    std::mutex mutex;
    std::vector<CAnalysis*> analyses;
    // Each entry is a heap copy of the owner that is never deleted, so its share of the reference
    // count is never given up.
    std::vector<std::shared_ptr<const void>*> storages;
};

CKept& Kept()
{
    static CKept* const kept = new CKept();
    return *kept;
}

}  // namespace

void KeepToExit(std::unique_ptr<CAnalysis> analysis)
{
    CKept& kept = Kept();
    const std::lock_guard lock(kept.mutex);
    // Growing the list may throw, so it comes before release(): on failure the unique_ptr still
    // owns the analysis. The push_back after it needs no allocation.
    kept.analyses.reserve(kept.analyses.size() + 1);
    kept.analyses.push_back(analysis.release());
}

void KeepToExit(std::shared_ptr<const void> storage)
{
    if (!storage) return;
    CKept& kept = Kept();
    const std::lock_guard lock(kept.mutex);
    kept.storages.reserve(kept.storages.size() + 1);
    kept.storages.push_back(new std::shared_ptr<const void>(std::move(storage)));
}

std::vector<const CAnalysis*> KeptToExit()
{
    CKept& kept = Kept();
    const std::lock_guard lock(kept.mutex);
    // The list is copied under the lock; its pointers stay valid, since no kept analysis is
    // deleted.
    return {kept.analyses.begin(), kept.analyses.end()};
}

}  // namespace veldane
