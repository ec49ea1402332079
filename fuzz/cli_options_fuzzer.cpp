// SPDX-License-Identifier: GPL-3.0-or-later
// veldane-cli's option parser on arguments drawn from the input: it must never fail but by a
// one-line usage error, must read the same arguments the same way every time, must keep every
// path it is given in order, must take only numbers in their ranges, and a command line that
// parses must ask for the help text once "--help" follows it (unless --help or --version came
// first). "--help" or "--version" wins over whatever came before it, as for other programs: the
// command line then holds nothing else, and only a command that runs must have options that
// agree with each other.
//
// Input: arguments separated by NUL bytes (the first is the command); at most 64 are taken. An
// argument of two bytes that begins with 0x01 stands for the long name of the flag that the
// second byte picks from the table (modulo its size), so that every flag is reached soon.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/flags.h"
#include "cli/options.h"
#include "fuzz/fuzz_check.h"

namespace veldane {

namespace {

bool SameLine(const CCommandLine& a, const CCommandLine& b)
{
    return a.command == b.command && a.format == b.format && a.encoding == b.encoding &&
           a.paths == b.paths && a.recursive == b.recursive && a.globs == b.globs &&
           a.jobs == b.jobs && a.query.top == b.query.top && a.query.sort == b.query.sort &&
           a.query.ascending == b.query.ascending && a.query.kinds == b.query.kinds &&
           a.query.search == b.query.search && a.keyword == b.keyword && a.width == b.width;
}

}  // namespace

}  // namespace veldane

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace veldane;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> args;
    for (std::size_t start = 0; start <= bytes.size() && args.size() < 64;) {
        const std::size_t end = std::min(bytes.find('\0', start), bytes.size());
        std::string_view arg = bytes.substr(start, end - start);
        if (arg.size() == 2 && arg[0] == '\x01') {
            const std::span<const CFlag> flags = Flags();
            arg = flags[static_cast<unsigned char>(arg[1]) % flags.size()].name;
        }
        args.push_back(arg);
        start = end + 1;
    }
    const CParseResult result = ParseCommandLine(args);
    FUZZ_CHECK(result.ok == result.error.empty());
    FUZZ_CHECK(result.error.find('\n') == std::string::npos);
    const CParseResult again = ParseCommandLine(args);
    FUZZ_CHECK(again.ok == result.ok && again.error == result.error);
    if (!result.ok) return 0;
    const CCommandLine& line = result.commandLine;
    FUZZ_CHECK(SameLine(line, again.commandLine));
    if (line.command == CliCommand::Help || line.command == CliCommand::Version) {
        CCommandLine asked;
        asked.command = line.command;
        FUZZ_CHECK(SameLine(line, asked) && !line.perFile && !line.header && !line.bom &&
                   !line.positions && !line.documents);
        return 0;
    }

    // Every path is one of the arguments after the command, in their order.
    std::size_t next = 1;
    for (const std::string& path : line.paths) {
        while (next < args.size() && args[next] != path) ++next;
        FUZZ_CHECK(next < args.size());
        ++next;
    }
    FUZZ_CHECK(line.command != CliCommand::Segment || line.paths.size() <= 1);
    for (const auto& bound : {line.query.minLength, line.query.maxLength, line.query.minFrequency,
                              line.query.maxFrequency}) {
        FUZZ_CHECK(!bound || *bound >= 0);
    }
    FUZZ_CHECK(!line.query.minDocuments || *line.query.minDocuments >= 0);
    FUZZ_CHECK(!line.jobs || (*line.jobs >= 1 && *line.jobs <= 4096));
    FUZZ_CHECK(line.width <= 2147483647u);
    FUZZ_CHECK(line.query.kinds < (1u << 12));
    FUZZ_CHECK(line.query.stopWords == nullptr);
    FUZZ_CHECK(!line.perFile || line.format != OutputFormat::Json);

    // The combinations that mean nothing are refused.
    const bool table = line.format == OutputFormat::Tsv || line.format == OutputFormat::Csv;
    FUZZ_CHECK(!line.header || table);
    FUZZ_CHECK(!line.bom || table || line.format == OutputFormat::Words);
    FUZZ_CHECK(!line.positions || line.format == OutputFormat::Jsonl);

    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) optionsEnded = optionsEnded || args[i] == "--";
    // After any command line that parses, "--help" decides the command.
    if (!optionsEnded) {
        std::vector<std::string_view> withHelp = args;
        withHelp.push_back("--help");
        const CParseResult help = ParseCommandLine(withHelp);
        FUZZ_CHECK(help.ok && help.commandLine.command == CliCommand::Help);
    }
    return 0;
}
