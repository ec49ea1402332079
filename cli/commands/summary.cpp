// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/commands/summary.h"

#include <unistd.h>

#include <string>

#include "cli/process_io.h"

namespace veldane {

// Writes the sizes to standard error as one line when the summary was asked for; --quiet is not
// consulted here. Exceptions are caught inside, since one leaving a noexcept function would end
// the program.
void ReportSummary(const CSeveralInputs& commandLine, const CStatisticSizes& sizes) noexcept
{
    if (!commandLine.summary) return;
    ClearProgressLine();
    try {
        std::string line = SizesSummary(sizes);
        line += '\n';
        static_cast<void>(WriteAll(STDERR_FILENO, line));
    } catch (...) {
        static_cast<void>(WriteAll(STDERR_FILENO, "veldane-cli: out of memory\n"));
    }
}

}  // namespace veldane
