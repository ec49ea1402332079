// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "cli/options.h"

namespace veldane {

// The commands of veldane-cli. Each runs a command line that parsed, writes its output and its
// messages, and returns the exit status (process_io.h). They throw std::bad_alloc.

int RunAnalyze(const CCommandLine& commandLine);
int RunSegment(const CCommandLine& commandLine);
int RunKwic(const CCommandLine& commandLine);
int RunTerms(const CCommandLine& commandLine);
int RunCollocates(const CCommandLine& commandLine);
int RunNetwork(const CCommandLine& commandLine);
int RunKeyness(const CCommandLine& commandLine);

}  // namespace veldane
