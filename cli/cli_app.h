// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <span>
#include <string_view>

#include "cli/options.h"
#include "cli/process_io.h"

namespace veldane {

// Runs veldane-cli with the arguments after the program name: reads the input, analyses it and
// writes the result to standard output in one write, or a message that begins with
// "veldane-cli: " to standard error and nothing to standard output. Returns the exit status.
// Catches std::bad_alloc and reports it as a failure.
int RunCli(std::span<const std::string_view> args) noexcept;

}  // namespace veldane
