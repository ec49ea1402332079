// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>

namespace veldane {

// Whether analysing a text of `units` code units fits into the memory the system can still
// give (kAnalysisBytesPerUnit per unit). True when that cannot be told: a guess must not refuse
// a text.
bool EnoughMemoryToAnalyze(std::size_t units);

}  // namespace veldane
