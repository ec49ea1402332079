#include "cli/options.h"

namespace veldane {

namespace {

constexpr std::string_view kUsage =
    "Usage: veldane-cli analyze [--format tsv|json] [--utf8] [FILE]\n"
    "       veldane-cli segment [--utf8] [FILE]\n"
    "       veldane-cli --help\n";

constexpr std::string_view kHelpDetails =
    "\n"
    "Lists the keywords of a Japanese text (analyze) or prints its segmented text (segment).\n"
    "\n"
    "FILE is read as UTF-16LE beginning with the byte-order mark FF FE, like a file dropped on\n"
    "the window. Without FILE, or with '-', standard input is read. Output is UTF-8.\n"
    "\n"
    "Options:\n"
    "  --format tsv   one line per keyword: text, kind, length, frequency, separated by tabs\n"
    "                 (the default; the same text as the window's copy of the rows)\n"
    "  --format json  one JSON document: the segmented text and every keyword with its kind,\n"
    "                 length, frequency and positions (UTF-16 code units from 0)\n"
    "  --utf8         read strict UTF-8 instead; a leading UTF-8 byte-order mark is dropped\n"
    "  -h, --help     print this help and exit\n"
    "\n"
    "A lone surrogate in the text is written as U+FFFD in tsv and segment output, and as its\n"
    "\\uXXXX escape in JSON strings.\n"
    "\n"
    "Exit status: 0 success; 1 the input could not be read or the output could not be written;\n"
    "2 usage error.\n";

}  // namespace

std::string_view UsageText() noexcept
{
    return kUsage;
}

std::string_view HelpText() noexcept
{
    static const std::string text = std::string(kUsage) + std::string(kHelpDetails);
    return text;
}

CParseResult ParseCommandLine(std::span<const std::string_view> args)
{
    CParseResult result;
    CCommandLine& commandLine = result.commandLine;
    auto fail = [&result](std::string error) {
        result.ok = false;
        result.error = std::move(error);
        return result;
    };

    if (args.empty()) {
        return fail("missing command");
    }
    const std::string_view command = args[0];
    if (command == "--help" || command == "-h") {
        result.ok = true;
        return result;
    }
    if (command == "analyze") {
        commandLine.command = CliCommand::Analyze;
    } else if (command == "segment") {
        commandLine.command = CliCommand::Segment;
    } else if (command.starts_with('-')) {
        return fail("unknown option '" + std::string(command) + "'");
    } else {
        return fail("unknown command '" + std::string(command) + "'");
    }

    bool haveFile = false;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const bool isOption = !optionsEnded && arg.size() > 1 && arg.front() == '-';
        if (!isOption) {
            if (haveFile) {
                return fail("more than one FILE given ('" + commandLine.file + "' and '" +
                            std::string(arg) + "')");
            }
            commandLine.file = std::string(arg);
            haveFile = true;
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            commandLine.command = CliCommand::Help;
            result.ok = true;
            return result;
        } else if (arg == "--utf8") {
            commandLine.utf8 = true;
        } else if (commandLine.command == CliCommand::Analyze &&
                   (arg == "--format" || arg.starts_with("--format="))) {
            std::string_view value;
            if (arg == "--format") {
                if (i + 1 >= args.size()) {
                    return fail("option '--format' needs a value: tsv or json");
                }
                value = args[++i];
            } else {
                value = arg.substr(std::string_view("--format=").size());
            }
            if (value == "tsv") {
                commandLine.format = OutputFormat::Tsv;
            } else if (value == "json") {
                commandLine.format = OutputFormat::Json;
            } else {
                return fail("unknown format '" + std::string(value) + "': use tsv or json");
            }
        } else {
            return fail("unknown option '" + std::string(arg) + "' for " + std::string(command));
        }
    }
    result.ok = true;
    return result;
}

}  // namespace veldane
