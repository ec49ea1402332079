// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "cli/options.h"

namespace veldane {

// The commands of veldane-cli. Each runs the options of a command line that parsed, writes its
// output and its messages, and returns the exit status (process_io.h). They throw std::bad_alloc.

int RunAnalyze(const CAnalyzeOptions& commandLine);
int RunSegment(const CSegmentOptions& commandLine);
int RunKwic(const CKwicOptions& commandLine);
int RunTerms(const CTermsOptions& commandLine);
int RunCollocates(const CCollocatesOptions& commandLine);
int RunNetwork(const CNetworkOptions& commandLine);
int RunCa(const CCaOptions& commandLine);
int RunCluster(const CClusterOptions& commandLine);
int RunKeyness(const CKeynessOptions& commandLine);
int RunNgrams(const CNgramsOptions& commandLine);
int RunCrosstab(const CCrosstabOptions& commandLine);

}  // namespace veldane
