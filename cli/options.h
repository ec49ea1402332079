#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "text/encoding.h"

namespace veldane {

// What the command line asks for.
enum class CliCommand { Help, Version, Analyze, Segment };
enum class OutputFormat { Tsv, Json };

struct CCommandLine {
    CliCommand command = CliCommand::Help;
    OutputFormat format = OutputFormat::Tsv;
    std::optional<Encoding> encoding;  // empty: detected
    InvalidBytes invalid = InvalidBytes::Error;
    bool normalizeNfkc = false;
    bool verbose = false;    // tell on standard error which encoding the input was read as
    std::string file = "-";  // "-" stands for standard input
};

// The outcome of parsing: the command line, or a usage error with its description.
struct [[nodiscard]] CParseResult {
    bool ok = false;
    CCommandLine commandLine;
    std::string error;
};

// Parses the arguments after the program name (see UsageText). Options may stand before or
// after FILE, "--format=json" is the same as "--format json", "--" ends the options, and "-" or
// no FILE means standard input. "--help" (or "-h") anywhere asks for the help text, "--version"
// for the version. "--utf8" is "--encoding utf-8"; "--encoding auto" detects the encoding.
CParseResult ParseCommandLine(std::span<const std::string_view> args);

// The usage lines, each ended by "\n".
std::string_view UsageText() noexcept;

// The help text: usage, options and exit statuses.
std::string_view HelpText() noexcept;

// "veldane-cli <version>\n".
std::string_view VersionText() noexcept;

}  // namespace veldane
