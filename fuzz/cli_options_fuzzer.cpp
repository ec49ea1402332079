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
#include <variant>
#include <vector>

#include "cli/flags.h"
#include "cli/options.h"
#include "fuzz/fuzz_check.h"

namespace veldane {

namespace {

// Two parts, each present or not, the same.
template <typename Part, typename Same>
bool SamePart(const CCommandLine& a, const CCommandLine& b, Same same)
{
    const Part* x = FindPart<Part>(a.options);
    const Part* y = FindPart<Part>(b.options);
    if (x == nullptr || y == nullptr) return x == y;
    return same(*x, *y);
}

bool SameLine(const CCommandLine& a, const CCommandLine& b)
{
    return a.command == b.command && a.options.index() == b.options.index() &&
           SamePart<CInputOptions>(a, b,
                                   [](const CInputOptions& x, const CInputOptions& y) {
                                       return x.encoding == y.encoding && x.paths == y.paths;
                                   }) &&
           SamePart<CSeveralInputs>(a, b,
                                    [](const CSeveralInputs& x, const CSeveralInputs& y) {
                                        return x.recursive == y.recursive && x.globs == y.globs &&
                                               x.jobs == y.jobs;
                                    }) &&
           SamePart<CTableOutput>(
               a, b,
               [](const CTableOutput& x, const CTableOutput& y) { return x.format == y.format; }) &&
           SamePart<CRowFilters>(a, b,
                                 [](const CRowFilters& x, const CRowFilters& y) {
                                     return x.query.top == y.query.top &&
                                            x.query.sort == y.query.sort &&
                                            x.query.ascending == y.query.ascending &&
                                            x.query.kinds == y.query.kinds &&
                                            x.query.search == y.query.search;
                                 }) &&
           SamePart<CKeywordArgument>(a, b,
                                      [](const CKeywordArgument& x, const CKeywordArgument& y) {
                                          return x.keyword == y.keyword;
                                      }) &&
           SamePart<CKwicOptions>(a, b, [](const CKwicOptions& x, const CKwicOptions& y) {
               return x.width == y.width;
           });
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
        // Nothing but the command.
        FUZZ_CHECK(std::holds_alternative<std::monostate>(line.options));
        return 0;
    }

    // Every path is one of the arguments after the command, in their order.
    const CInputOptions* input = FindPart<CInputOptions>(line.options);
    FUZZ_CHECK(input != nullptr);
    std::size_t next = 1;
    for (const std::string& path : input->paths) {
        while (next < args.size() && args[next] != path) ++next;
        FUZZ_CHECK(next < args.size());
        ++next;
    }
    FUZZ_CHECK(line.command != CliCommand::Segment || input->paths.size() <= 1);
    if (const CRowFilters* filters = FindPart<CRowFilters>(line.options)) {
        const CKeywordQuery& query = filters->query;
        for (const auto& bound :
             {query.minLength, query.maxLength, query.minFrequency, query.maxFrequency}) {
            FUZZ_CHECK(!bound || *bound >= 0);
        }
        FUZZ_CHECK(!query.minDocuments || *query.minDocuments >= 0);
        FUZZ_CHECK(query.kinds < (1u << 12));
        FUZZ_CHECK(query.stopWords == nullptr);
    }
    if (const CSeveralInputs* several = FindPart<CSeveralInputs>(line.options))
        FUZZ_CHECK(!several->jobs || (*several->jobs >= 1 && *several->jobs <= 4096));
    if (const CKwicOptions* kwic = FindPart<CKwicOptions>(line.options))
        FUZZ_CHECK(kwic->width <= 2147483647u);

    // The combinations that mean nothing are refused.
    if (const CTableOutput* output = FindPart<CTableOutput>(line.options)) {
        const bool table =
            output->format == OutputFormat::Tsv || output->format == OutputFormat::Csv;
        FUZZ_CHECK(!output->header || table);
        FUZZ_CHECK(!output->bom || table || output->format == OutputFormat::Words);
        // A workbook is written into the file of --output and nowhere else.
        FUZZ_CHECK((output->format == OutputFormat::Xlsx) == !output->output.empty());
    }
    if (const CAnalyzeOptions* analyze = FindPart<CAnalyzeOptions>(line.options)) {
        FUZZ_CHECK(!analyze->perFile || analyze->format != OutputFormat::Json);
        FUZZ_CHECK(!analyze->perFile || analyze->format != OutputFormat::Xlsx);
        FUZZ_CHECK(!analyze->positions || analyze->format == OutputFormat::Jsonl);
        FUZZ_CHECK(!analyze->parts || analyze->dispersion);
    }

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
