// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <memory>
#include <vector>

#include "app/corpus/corpus_run.h"

namespace veldane {

// Keeps `analysis` until the process ends, with every analysis kept before: the system takes
// its memory back at exit far faster than the destructors of 100,000s of keywords and the
// unmapping of each buffer. The analyses stay reachable, so they are no leak to leak checkers.
// May be called from several threads at once.
void KeepToExit(std::unique_ptr<CAnalysis> analysis);

// Keeps `storage` (what a runner's result views, such as an analysis) until the process ends,
// for the same reason. May be called from several threads at once.
void KeepToExit(std::shared_ptr<const void> storage);

// The analyses kept so far, in the order they were kept.
std::vector<const CAnalysis*> KeptToExit();

}  // namespace veldane
