// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/cli_app.h"

#include <unistd.h>

#include <exception>
#include <new>
#include <string>

#include "cli/command_table.h"
#include "cli/process_io.h"

namespace veldane {

namespace {

// Takes the arguments from parsing to an exit status: a parse error goes to standard error with
// the usage, help and version are answered here, and other commands run through their row of the
// command table. The outer function turns what this one throws into a message and kExitFailure.
int Run(std::span<const std::string_view> args)
{
    const CParseResult parsed = ParseCommandLine(args);
    if (!parsed.ok) {
        ReportError(parsed.error);
        static_cast<void>(WriteAll(STDERR_FILENO, UsageText()));
        static_cast<void>(
            WriteAll(STDERR_FILENO, "Try 'veldane-cli --help' for more information.\n"));
        return kExitUsage;
    }
    const CCommandLine& commandLine = parsed.commandLine;
    if (commandLine.command == CliCommand::Help) return WriteOutput(HelpText());
    if (commandLine.command == CliCommand::Version) return WriteOutput(VersionText());
    const CCommand* command = CommandOf(commandLine.command);
    if (command != nullptr) return command->run(commandLine);
    // Reached only for an id that has no row in the table.
    return kExitUsage;
}

}  // namespace

int RunCli(std::span<const std::string_view> args) noexcept
{
    try {
        return Run(args);
    } catch (const std::bad_alloc&) {
        // Must come before std::exception, its base class, which would otherwise catch it.
        ReportError("out of memory");
    } catch (const std::exception& error) {
        ReportError(std::string("internal error: ") + error.what());
    } catch (...) {
        ReportError("internal error");
    }
    return kExitFailure;
}

}  // namespace veldane
