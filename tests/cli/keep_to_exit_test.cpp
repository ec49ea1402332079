// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/keep_to_exit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

namespace veldane {

namespace {

// Every analysis stays kept, however many are kept and from however many threads: none is lost
// to the process (a leak checker would report a lost one).
TEST(KeepToExitTest, KeepsEveryAnalysis)
{
    const std::size_t before = KeptToExit().size();
    std::vector<const CAnalysis*> given;
    for (int i = 0; i < 2; ++i) {
        auto analysis = std::make_unique<CAnalysis>(AnalyzeText(u"東京タワー", {}));
        given.push_back(analysis.get());
        KeepToExit(std::move(analysis));
    }
    std::vector<std::thread> threads;
    std::vector<const CAnalysis*> fromThreads(4);
    for (std::size_t i = 0; i < fromThreads.size(); ++i) {
        threads.emplace_back([&fromThreads, i] {
            auto analysis = std::make_unique<CAnalysis>(AnalyzeText(u"ABC123", {}));
            fromThreads[i] = analysis.get();
            KeepToExit(std::move(analysis));
        });
    }
    for (std::thread& thread : threads) thread.join();

    const std::vector<const CAnalysis*> kept = KeptToExit();
    ASSERT_EQ(kept.size(), before + given.size() + fromThreads.size());
    EXPECT_EQ(kept[before], given[0]);
    EXPECT_EQ(kept[before + 1], given[1]);
    for (const CAnalysis* analysis : fromThreads)
        EXPECT_NE(std::find(kept.begin() + before, kept.end(), analysis), kept.end());
    // The first one kept is still whole.
    EXPECT_EQ(given[0]->Counts().size(), 1u);
}

}  // namespace

}  // namespace veldane
