#pragma once

#include <span>
#include <string>
#include <string_view>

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

// The usage lines, each ended by "\n".
std::string_view UsageText() noexcept;

// The help text: usage, options and exit statuses.
std::string_view HelpText() noexcept;

}  // namespace veldane
