// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/statistics/corpus_sizes.h"
#include "cli/options.h"

namespace veldane {

// With --summary, writes the line of SizesSummary and a line feed on standard error (after
// clearing the progress line), even with --quiet, which it does not obey: it was asked for.
// Called once the output is written. A failure to write it cannot be told.
void ReportSummary(const CSeveralInputs& commandLine, const CStatisticSizes& sizes) noexcept;

}  // namespace veldane
