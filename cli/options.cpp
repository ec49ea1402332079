#include "cli/options.h"

#include <optional>
#include <string>

namespace veldane {

namespace {

constexpr std::string_view kUsage =
    "Usage: veldane-cli analyze [--format tsv|json] [INPUT OPTIONS] [FILE]\n"
    "       veldane-cli segment [INPUT OPTIONS] [FILE]\n"
    "       veldane-cli --help | --version\n";

constexpr std::string_view kHelpDetails =
    "\n"
    "Lists the keywords of a Japanese text (analyze) or prints its segmented text (segment).\n"
    "\n"
    "FILE is read in the encoding that --encoding names, or detected (the default). Without\n"
    "FILE, or with '-', standard input is read. Output is UTF-8.\n"
    "\n"
    "Options:\n"
    "  --format tsv   one line per keyword: text, kind, length, frequency, separated by tabs\n"
    "                 (the default; the same text as the window's copy of the rows)\n"
    "  --format json  one JSON document: the segmented text and every keyword with its kind,\n"
    "                 length, frequency and positions (UTF-16 code units from 0)\n"
    "  -h, --help     print this help and exit\n"
    "  --version      print the version and exit\n"
    "\n"
    "Input options:\n"
    "  --encoding NAME  auto (the default), utf-8, utf-16le, utf-16be, cp932 (also shift_jis),\n"
    "                   euc-jp or iso-2022-jp. auto takes a byte-order mark (FF FE, FE FF,\n"
    "                   EF BB BF), else ISO-2022-JP by its escapes, else UTF-8 if the bytes\n"
    "                   are valid UTF-8, else CP932 or EUC-JP, whichever decodes (both: the\n"
    "                   likelier by ICU's detector). Short texts may be ambiguous: name the\n"
    "                   encoding then. A named encoding drops its own byte-order mark and\n"
    "                   refuses another's. UTF-16LE with FF FE is read as the window reads it.\n"
    "  --utf8           the same as --encoding utf-8\n"
    "  --invalid error  stop at the first invalid or unmappable byte sequence (the default)\n"
    "  --invalid replace  put U+FFFD in place of each invalid sequence and go on\n"
    "  --normalize nfkc   normalise the text to NFKC before the analysis, so that half-width\n"
    "                   katakana and full-width Latin letters become the forms the character\n"
    "                   classes know; positions and lengths then refer to the normalised text\n"
    "  --verbose        tell on standard error which encoding the input was read as\n"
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

std::string_view VersionText() noexcept
{
    return "veldane-cli " VELDANE_VERSION "\n";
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
    if (command == "--version") {
        commandLine.command = CliCommand::Version;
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
        // The value of option `name` given as "name value" or "name=value": nullopt when `arg`
        // is another option; an empty inner value when the value is missing.
        std::string missing;
        auto valueOf =
            [&](std::string_view name) -> std::optional<std::optional<std::string_view>> {
            if (arg == name) {
                if (i + 1 >= args.size()) {
                    missing = "option '" + std::string(name) + "' needs a value";
                    return std::optional<std::string_view>();
                }
                return std::optional<std::string_view>(args[++i]);
            }
            if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=')
                return std::optional<std::string_view>(arg.substr(name.size() + 1));
            return std::nullopt;
        };
        if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            commandLine.command = CliCommand::Help;
            result.ok = true;
            return result;
        } else if (arg == "--version") {
            commandLine.command = CliCommand::Version;
            result.ok = true;
            return result;
        } else if (arg == "--utf8") {
            commandLine.encoding = Encoding::Utf8;
        } else if (arg == "--verbose") {
            commandLine.verbose = true;
        } else if (auto name = valueOf("--encoding")) {
            if (!*name) return fail(missing);
            if (**name == "auto") {
                commandLine.encoding.reset();
            } else if (const auto encoding = ParseEncodingName(**name)) {
                commandLine.encoding = encoding;
            } else {
                return fail("unknown encoding '" + std::string(**name) +
                            "': use auto, utf-8, utf-16le, utf-16be, cp932, shift_jis, euc-jp or "
                            "iso-2022-jp");
            }
        } else if (auto mode = valueOf("--invalid")) {
            if (!*mode) return fail(missing);
            if (**mode == "error") {
                commandLine.invalid = InvalidBytes::Error;
            } else if (**mode == "replace") {
                commandLine.invalid = InvalidBytes::Replace;
            } else {
                return fail("unknown value '" + std::string(**mode) +
                            "' for --invalid: use error or replace");
            }
        } else if (auto form = valueOf("--normalize")) {
            if (!*form) return fail(missing);
            if (**form != "nfkc") {
                return fail("unknown normalisation '" + std::string(**form) + "': use nfkc");
            }
            commandLine.normalizeNfkc = true;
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
