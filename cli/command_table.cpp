// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/command_table.h"

#include "cli/commands/commands.h"

namespace veldane {

namespace {

// Holds the command table and what is read from it: lookup by name or id, and the usage text in
// plain and roff form. Each row ties an id and a name to two functions made from the templates
// here, one that creates the command's default options and one that runs it. Both must be given
// the same options type, because the second takes out of the variant what the first put in.
template <typename Options>
CCommandOptions MakeOptions()
{
    return Options{};
}

// Gives handlers with different option types the one signature that CCommand::run needs. std::get
// throws std::bad_variant_access if the command line holds another command's options.
template <typename Options, int (*Run)(const Options&)>
int RunWith(const CCommandLine& commandLine)
{
    return Run(std::get<Options>(commandLine.options));
}

// clang-format off
constexpr CCommand kCommands[] = {
    {CliCommand::Analyze, "analyze",
     {{{"[OPTIONS] [PATH...]", ".RI [ options ]\n.RI [ path ...]\n"}}},
     MakeOptions<CAnalyzeOptions>, RunWith<CAnalyzeOptions, RunAnalyze>},
    {CliCommand::Segment, "segment",
     {{{"[INPUT OPTIONS] [FILE]", ".RI [ \"input options\" ]\n.RI [ file ]\n"}}},
     MakeOptions<CSegmentOptions>, RunWith<CSegmentOptions, RunSegment>},
    {CliCommand::Kwic, "kwic",
     {{{"[OPTIONS] KEYWORD [PATH...]", ".RI [ options ]\n.I keyword\n.RI [ path ...]\n"},
       {"[OPTIONS] --substring TEXT [PATH...]",
        ".RI [ options ]\n.BI \\-\\-substring \" text\"\n.RI [ path ...]\n"}}},
     MakeOptions<CKwicOptions>, RunWith<CKwicOptions, RunKwic>},
    {CliCommand::Keyness, "keyness",
     {{{"[OPTIONS] TARGET... (--reference PATH | --reference-counts FILE)",
        ".RI [ options ]\n.IR target ...\n.RB ( \\-\\-reference\n.I path\n|\n"
        ".B \\-\\-reference\\-counts\n.IR file )\n"},
       {"--group-by NAME [OPTIONS] TARGET...",
        ".BI \\-\\-group\\-by \" name\"\n.RI [ options ]\n.IR target ...\n"}}},
     MakeOptions<CKeynessOptions>, RunWith<CKeynessOptions, RunKeyness>},
    {CliCommand::Terms, "terms",
     {{{"[OPTIONS] [PATH...]", ".RI [ options ]\n.RI [ path ...]\n"}}},
     MakeOptions<CTermsOptions>, RunWith<CTermsOptions, RunTerms>},
    {CliCommand::Collocates, "collocates",
     {{{"[OPTIONS] KEYWORD [PATH...]", ".RI [ options ]\n.I keyword\n.RI [ path ...]\n"}}},
     MakeOptions<CCollocatesOptions>, RunWith<CCollocatesOptions, RunCollocates>},
    {CliCommand::Network, "network",
     {{{"[OPTIONS] [PATH...]", ".RI [ options ]\n.RI [ path ...]\n"}}},
     MakeOptions<CNetworkOptions>, RunWith<CNetworkOptions, RunNetwork>},
    {CliCommand::Ngrams, "ngrams",
     {{{"[OPTIONS] [PATH...]", ".RI [ options ]\n.RI [ path ...]\n"}}},
     MakeOptions<CNgramsOptions>, RunWith<CNgramsOptions, RunNgrams>},
    {CliCommand::Crosstab, "crosstab",
     {{{"--group-by NAME [OPTIONS] [PATH...]",
        ".BI \\-\\-group\\-by \" name\"\n.RI [ options ]\n.RI [ path ...]\n"}}},
     MakeOptions<CCrosstabOptions>, RunWith<CCrosstabOptions, RunCrosstab>},
    {CliCommand::Ca, "ca",
     {{{"[OPTIONS] [PATH...]", ".RI [ options ]\n.RI [ path ...]\n"}}},
     MakeOptions<CCaOptions>, RunWith<CCaOptions, RunCa>},
    {CliCommand::Cluster, "cluster",
     {{{"[OPTIONS] [PATH...]", ".RI [ options ]\n.RI [ path ...]\n"}}},
     MakeOptions<CClusterOptions>, RunWith<CClusterOptions, RunCluster>},
};
// clang-format on

}  // namespace

std::span<const CCommand> Commands() noexcept
{
    return kCommands;
}

// The match is exact and case-sensitive: "kwic" is found, "Kwic" and "kw" are not. The pointer
// stays valid, as the table is static.
const CCommand* FindCommand(std::string_view name) noexcept
{
    for (const CCommand& command : kCommands) {
        if (command.name == name) return &command;
    }
    return nullptr;
}

const CCommand* CommandOf(CliCommand id) noexcept
{
    for (const CCommand& command : kCommands) {
        if (command.id == id) return &command;
    }
    return nullptr;
}

std::string CommandUsageText()
{
    std::string out;
    for (const CCommand& command : kCommands) {
        for (const CCommandUsage& usage : command.usages) {
            // A command with a single usage leaves the second place empty: analyze gives one line,
            // kwic two.
            if (usage.help.empty()) continue;
            // The seven spaces are as wide as "Usage: ", so the program names line up.
            out += out.empty() ? "Usage: " : "       ";
            out += "veldane-cli ";
            out += command.name;
            out += ' ';
            out += usage.help;
            out += '\n';
        }
    }
    // No row stands for these two, so their line is added here, indented as a line that follows
    // others.
    out += "       veldane-cli --help | --version\n";
    return out;
}

std::string ManSynopsisText()
{
    std::string out = ".SH SYNOPSIS\n";
    for (const CCommand& command : kCommands) {
        for (const CCommandUsage& usage : command.usages) {
            // Tested apart from the help text, so a usage can appear in one of the two texts
            // alone.
            if (usage.man.empty()) continue;
            out += ".B veldane\\-cli ";
            out += command.name;
            out += '\n';
            // Must end with a newline, or the .br after it would not start a line and roff would
            // not read it as a request.
            out += usage.man;
            // Without the break, roff would fill the next usage onto the same line.
            out += ".br\n";
        }
    }
    out += ".B veldane\\-cli\n.BR \\-\\-help \" | \" \\-\\-version\n";
    return out;
}

}  // namespace veldane
