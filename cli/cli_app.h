#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/keyword.h"

namespace veldane {

// What the command line asks for.
enum class CliCommand { Help, Analyze, Segment };
enum class OutputFormat { Tsv, Json };

struct CCommandLine {
    CliCommand command = CliCommand::Help;
    OutputFormat format = OutputFormat::Tsv;
    bool utf8 = false;
    std::string file = "-";  // "-" stands for standard input
};

// The outcome of parsing: the command line, or a usage error with its description.
struct [[nodiscard]] CParseResult {
    bool ok = false;
    CCommandLine commandLine;
    std::string error;
};

// Parses the arguments after the program name:
//   analyze [--format tsv|json] [--utf8] [FILE]   segment [--utf8] [FILE]   --help
// Options may stand before or after FILE, "--format=json" is the same as "--format json", "--"
// ends the options, and "-" or no FILE means standard input. "--help" (or "-h") anywhere asks
// for the help text.
CParseResult ParseCommandLine(std::span<const std::string_view> args);

// The keywords as tab-separated UTF-8 rows: text, kind name, length, frequency. The same text as
// the window's copy of the rows, converted to UTF-8 (a lone surrogate becomes U+FFFD).
std::string BuildKeywordTsvUtf8(std::span<const CKeywordCount> keywords);

// The help text: usage, options and exit statuses.
std::string_view HelpText() noexcept;

// Exit statuses of veldane-cli.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // input unreadable, output unwritable, out of memory
inline constexpr int kExitUsage = 2;

// Runs veldane-cli with the arguments after the program name: reads the input, analyses it and
// writes the result to standard output in one write, or a message that begins with
// "veldane-cli: " to standard error and nothing to standard output. Returns the exit status.
// Catches std::bad_alloc and reports it as a failure.
int RunCli(std::span<const std::string_view> args) noexcept;

}  // namespace veldane
