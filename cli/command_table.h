// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "cli/options.h"

namespace veldane {

// The commands of veldane-cli, each defined once: its name, its usage lines in --help and in the
// manual page, and the function that runs it. The parser finds commands here, --help's usage
// and the manual page's SYNOPSIS are made from this table, and the program runs a command
// through it. A command's flags name it in the flag table (cli/flags.h).

// One way of calling a command: the words after "veldane-cli NAME " in --help ("[OPTIONS]
// [PATH...]") and in the manual page (roff lines after ".B veldane\-cli NAME", each ended by
// "\n"). Empty for none.
struct CCommandUsage {
    std::string_view help;
    std::string_view man;
};

struct CCommand {
    CliCommand id = CliCommand::Help;
    std::string_view name;  // as typed: "analyze"
    std::array<CCommandUsage, 2> usages{};
    // The command's options before any flag is read: its own type in CCommandOptions.
    CCommandOptions (*makeOptions)() = nullptr;
    // Runs a command line that parsed as this command: writes its output and messages and
    // returns the exit status (cli/process_io.h). Throws std::bad_alloc.
    int (*run)(const CCommandLine& commandLine) = nullptr;
};

// Every command that runs, in the order that --help and the manual page list them.
std::span<const CCommand> Commands() noexcept;

// The command named `name`, or nullptr.
const CCommand* FindCommand(std::string_view name) noexcept;

// The command of `id`, or nullptr for Help and Version.
const CCommand* CommandOf(CliCommand id) noexcept;

// The usage lines of --help, each ended by "\n": "Usage: veldane-cli ..." and one line for each
// usage of each command, then --help and --version.
std::string CommandUsageText();

// The SYNOPSIS section of the manual page (roff), from its ".SH SYNOPSIS" line to the last line
// before the next section, every line ended by "\n". packaging/man/veldane-cli.1.in holds the
// same text.
std::string ManSynopsisText();

}  // namespace veldane
