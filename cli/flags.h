// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "cli/options.h"

namespace veldane {

// The flags of veldane-cli, each defined once: its names, its value, how it sets the command
// line, the commands it belongs to, its lines in --help and its text in the manual page. The
// parser, HelpText and the manual page's OPTIONS section are made from this one table.

// The commands a flag belongs to: bit CommandBit(command) for each.
using CommandSet = std::uint32_t;

// The bit of a command that runs (Analyze, Segment, Kwic, ...); 0 for Help and Version.
constexpr CommandSet CommandBit(CliCommand command) noexcept
{
    switch (command) {
        case CliCommand::Help:
        case CliCommand::Version:
            return 0;
        default:
            return CommandSet{1} << static_cast<unsigned>(command);
    }
}

inline constexpr CommandSet kAnalyzeCommand = CommandBit(CliCommand::Analyze);
inline constexpr CommandSet kSegmentCommand = CommandBit(CliCommand::Segment);
inline constexpr CommandSet kKwicCommand = CommandBit(CliCommand::Kwic);
inline constexpr CommandSet kTermsCommand = CommandBit(CliCommand::Terms);
inline constexpr CommandSet kCollocatesCommand = CommandBit(CliCommand::Collocates);
inline constexpr CommandSet kNetworkCommand = CommandBit(CliCommand::Network);
inline constexpr CommandSet kKeynessCommand = CommandBit(CliCommand::Keyness);
inline constexpr CommandSet kNgramsCommand = CommandBit(CliCommand::Ngrams);
inline constexpr CommandSet kCrosstabCommand = CommandBit(CliCommand::Crosstab);
inline constexpr CommandSet kCaCommand = CommandBit(CliCommand::Ca);
inline constexpr CommandSet kClusterCommand = CommandBit(CliCommand::Cluster);
inline constexpr CommandSet kEveryCommand = ~CommandSet{0};

// What follows a flag.
enum class FlagValue {
    None,      // a switch: "--name" alone ("--name=x" is a usage error)
    Required,  // "--name value", "--name=value" or "-n value"
    Final,     // a switch that decides the command and ends the parsing (--help, --version)
};

// The groups of flags, in the order in which --help and the manual page show them.
enum class FlagSection {
    General,         // --help, --version: the manual page's first, --help's last lines
    AnalyzeOutput,   // output of analyze
    AnalyzeFilters,  // filters and sort of analyze (and keyness)
    Dispersion,      // dispersion of analyze
    Keyness,         // options of keyness
    Groups,          // comparing groups: keyness, crosstab and dispersion by a variable
    Kwic,            // options of kwic
    Terms,           // options of terms, collocates and network
    Ngrams,          // options of ngrams
    Multivariate,    // options of ca and cluster
    SeveralInputs,   // several inputs (analyze and kwic)
    Input,           // how inputs are read (every command)
};

// What a flag's parser works on: the command (which --help and --version set), the options of
// the command, the sort direction until the end of parsing (it depends on the sort key, which
// may come later), and the flag's long name for messages.
struct CFlagContext {
    CliCommand& command;
    CCommandOptions& options;
    std::optional<bool>& ascending;
    std::string_view name;

    // The part of the command's options that the flag sets. The flag table gives a flag only to
    // commands whose options have its part; another is a fault of the table (std::logic_error).
    template <typename Part>
    Part& Get() const
    {
        Part* part = FindPart<Part>(options);
        if (part == nullptr) throw std::logic_error("flag for a command without its options");
        return *part;
    }
};

// Sets the command's options from the flag and its `value` (empty for a switch). Returns the usage
// error (one line), or the empty text.
using FlagParser = std::string (*)(CFlagContext& context, std::string_view value);

// One place where a flag is told: its lines in --help (each "  --name ...", ended by "\n";
// empty when another flag's lines tell of it) and its text in the manual page's section (roff:
// what follows a ".TP" line, ended by "\n"; empty when another flag's text tells of it).
struct CFlagDoc {
    FlagSection section = FlagSection::General;
    std::string_view help;
    std::string_view man;
};

struct CFlag {
    std::string_view name;       // "--jobs"
    std::string_view shortName;  // "-j", or empty
    FlagValue value = FlagValue::None;
    CommandSet commands = kEveryCommand;
    FlagParser parse = nullptr;
    // Where the flag is told; a flag with different meanings in different commands (--sort) is
    // told once for each. Entries with empty help and man are unused.
    std::array<CFlagDoc, 3> docs{};
};

// Every flag, in the order in which --help and the manual page list them within a section.
std::span<const CFlag> Flags() noexcept;

// The flag whose long name is `name` or whose short name is `name`, of `command` when several
// flags of that name serve different commands (--sort); nullptr for none. Without a command, the
// first flag of that name.
const CFlag* FindFlag(std::string_view name, std::optional<CliCommand> command = {}) noexcept;

// The options of --help: each section's heading, then its flags' lines, sections separated by
// an empty line; every line ended by "\n".
std::string HelpOptionsText();

// The OPTIONS section of the manual page (roff), from its ".SH OPTIONS" line to the last line
// before the next section, every line ended by "\n". packaging/man/veldane-cli.1.in holds the
// same text.
std::string ManOptionsText();

}  // namespace veldane
