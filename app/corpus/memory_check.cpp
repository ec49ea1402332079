// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/corpus/memory_check.h"

#include "base/memory_budget.h"
#include "engine/keyword_analyzer.h"

namespace veldane {

// Leaves the verdict to FitsInMemory, at a cost of kAnalysisBytesPerUnit for each code unit.
bool EnoughMemoryToAnalyze(std::size_t units)
{
    return FitsInMemory(units, kAnalysisBytesPerUnit);
}

}  // namespace veldane
