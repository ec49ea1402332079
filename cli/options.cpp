// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/options.h"

#include <optional>
#include <string>

#include "base/licence_notice.h"
#include "cli/argument_text.h"
#include "cli/command_table.h"
#include "cli/flags.h"

namespace veldane {

namespace {

// What --help says before the options.
constexpr std::string_view kHelpIntro =
    "\n"
    "Lists the keywords of Japanese texts (analyze), prints the segmented text of one (segment)\n"
    "or the occurrences of one keyword in context (kwic), or lists the keywords that are\n"
    "characteristic of the TARGET texts against a reference corpus (keyness). terms scores the\n"
    "keywords as terms by how freely their units combine (LR, FLR), collocates lists the\n"
    "keywords near KEYWORD with their association (MI, MI3, T-score, logDice), network writes\n"
    "the graph of the most frequent keywords joined by the units of text they share (Jaccard).\n"
    "ngrams lists the sequences of N consecutive words (or other tokens) within one line and\n"
    "one sentence.\n"
    "\n"
    "PATH is a file, a folder (with -r) or '-' for standard input; without PATH standard input\n"
    "is read. Each file is analysed on its own and the results are merged: the frequency is the\n"
    "sum over the files, the number of documents the number of files that hold the keyword, the\n"
    "kind its kind in the first file that has it. Output is UTF-8.\n"
    "\n";

// What --help says after the options.
constexpr std::string_view kHelpEnd =
    "\n"
    "A progress line is shown on standard error when it is a terminal and more than one file or\n"
    "more than 50 MB are read. A lone surrogate in the text is written as U+FFFD, and as its\n"
    "\\uXXXX escape in JSON strings.\n"
    "\n"
    "Exit status: 0 success; 1 an input could not be read or the output could not be written;\n"
    "2 usage error.\n";

// A command without an entry in the command table gives an empty name.
std::string_view CommandName(CliCommand command) noexcept
{
    const CCommand* found = CommandOf(command);
    return found != nullptr ? found->name : std::string_view();
}

// Reads the arguments of one command with the flags of Flags() into the command's options.
// Each method returns an error, or the empty text.
class CParser {
public:
    // Command and options are bound by reference, so parsing writes straight into the caller's
    // command line, which must outlive the parser. The options must already be those of the
    // command.
    CParser(std::span<const std::string_view> args, CCommandLine& commandLine)
        : m_args(args), m_command(commandLine.command), m_options(commandLine.options)
    {
    }

    // Reads the arguments from left to right and stops at the first error. Rules that join several
    // flags wait for Finish, since the flags may come in any order.
    std::string Parse()
    {
        bool optionsEnded = false;
        // args[0] is the command itself, so reading starts at 1. The index is a member because
        // Option moves it past a value it takes.
        for (m_i = 1; m_i < m_args.size(); ++m_i) {
            const std::string_view arg = m_args[m_i];
            // An argument shorter than two characters is an operand, so "-" reaches the paths as
            // standard input. After "--" even "--jobs" is an operand.
            if (optionsEnded || arg.size() < 2 || arg.front() != '-') {
                if (std::string error = Operand(arg); !error.empty()) return error;
                continue;
            }
            if (arg == "--") {
                optionsEnded = true;
                continue;
            }
            if (std::string error = Option(arg); !error.empty()) return error;
            // The flag's parser changes m_command through its context. Returning here skips
            // Finish, so "kwic --help" shows the help instead of asking for a KEYWORD.
            if (m_command == CliCommand::Help || m_command == CliCommand::Version) return {};
        }
        return Finish();
    }

private:
    // Takes the first operand of kwic or collocates as KEYWORD and each other one as a path.
    // Whether kwic still wants a KEYWORD depends on the flags read so far, which Finish puts
    // right.
    std::string Operand(std::string_view arg)
    {
        const CKwicOptions* kwic = std::get_if<CKwicOptions>(&m_options);
        const bool takesKeyword =
            (kwic != nullptr && !kwic->substring) || m_command == CliCommand::Collocates;
        if (takesKeyword && !m_haveKeyword) {
            const std::optional<std::u16string> keyword = ArgumentText(arg);
            if (!keyword) return "KEYWORD is not valid UTF-8";
            // The result of FindPart is used without a test: takesKeyword holds for kwic and
            // collocates only, whose options must have this part.
            FindPart<CKeywordArgument>(m_options)->keyword = *keyword;
            // The bytes as given are kept beside the converted keyword, because Finish may have to
            // turn them back into a path.
            m_keywordOperand = std::string(arg);
            m_haveKeyword = true;
            return {};
        }
        std::vector<std::string>& paths = FindPart<CInputOptions>(m_options)->paths;
        // segment reads one text, so a second operand is an error that shows both.
        if (m_command == CliCommand::Segment && !paths.empty()) {
            return "more than one FILE given (" + ShownArgument(paths.front()) + " and " +
                   ShownArgument(arg) + ")";
        }
        paths.emplace_back(arg);
        return {};
    }

    // Finds the flag, checks that it belongs to the command, gets its value and leaves the setting
    // of the options to the flag's own parser, whose error it passes on.
    std::string Option(std::string_view arg)
    {
        // The option's name, without "=value".
        const std::size_t equals = arg.starts_with("--") ? arg.find('=') : std::string_view::npos;
        // For "--jobs=4" equals is 6, so the name is "--jobs" and the value "4". With npos substr
        // keeps the whole argument, so a short flag written with "=" is looked up with it.
        const std::string_view name = arg.substr(0, equals);
        const CFlag* flag = FindFlag(name, m_command);
        // --help and --version are taken as they are written only.
        if (flag != nullptr && flag->value == FlagValue::Final && equals != std::string_view::npos)
            flag = nullptr;
        // FindFlag may return a flag that serves other commands only, so the command's bit is
        // tested as well.
        if (flag == nullptr || (flag->commands & CommandBit(m_command)) == 0)
            return "unknown option " + ShownArgument(name) + " for " +
                   std::string(CommandName(m_command));
        // The context carries the long name, so messages show it even when the short one was
        // typed.
        CFlagContext context{m_command, m_options, m_ascending, flag->name};
        if (flag->value != FlagValue::Required) {
            if (equals != std::string_view::npos)
                return "option '" + std::string(flag->name) + "' takes no value";
            return flag->parse(context, {});
        }
        std::string_view value;
        // "--name=" is a given but empty value; it is left to the flag's parser to accept or
        // refuse it.
        if (equals != std::string_view::npos) {
            value = arg.substr(equals + 1);
        } else if (m_i + 1 < m_args.size()) {
            // The next argument is the value whatever it looks like, even with a leading '-'.
            // Advancing m_i keeps Parse from reading it again: a flag at 2 takes 3, and the loop
            // goes on at 4.
            value = m_args[++m_i];
        } else {
            return "option '" + std::string(flag->name) + "' needs a value";
        }
        return flag->parse(context, value);
    }

    // Settles what depends on the whole command line, then checks flags against each other. The
    // rules shared by several commands come first, those of a single command last.
    std::string Finish()
    {
        if (CKwicOptions* kwic = std::get_if<CKwicOptions>(&m_options)) {
            if (!m_haveKeyword && !kwic->substring)
                return "kwic needs a KEYWORD or --substring TEXT";
            // With --substring the operand taken as KEYWORD before it was the first PATH.
            if (kwic->substring && m_haveKeyword) {
                // In "kwic a.txt --substring x b.txt" a.txt was taken as KEYWORD and b.txt as a
                // path. Inserting at the front restores the typed order: a.txt, b.txt.
                kwic->paths.insert(kwic->paths.begin(), m_keywordOperand);
                m_haveKeyword = false;
            }
        }
        if (m_command == CliCommand::Collocates && !m_haveKeyword)
            return "collocates needs a KEYWORD";
        if (CRowFilters* filters = FindPart<CRowFilters>(m_options)) {
            CKeywordQuery& query = filters->query;
            // Without an explicit direction the sort key decides, and it is final only now.
            query.ascending = m_ascending.value_or(DefaultAscending(query.sort));
        }
        if (CAnalyzeOptions* analyze = std::get_if<CAnalyzeOptions>(&m_options)) {
            if (analyze->perFile && analyze->format == OutputFormat::Json)
                return "--per-file cannot be used with --format json: use jsonl";
            if (analyze->perFile && analyze->format == OutputFormat::Xlsx)
                return "--per-file cannot be used with --format xlsx: use tsv or csv";
        }
        // FindPart gives null for a command without table output, which skips these checks. --bom
        // is allowed for words too, --header is not.
        if (const CTableOutput* output = FindPart<CTableOutput>(m_options)) {
            const OutputFormat format = output->format;
            const bool table = format == OutputFormat::Tsv || format == OutputFormat::Csv;
            if (output->header && !table) return "--header applies to --format tsv and csv only";
            if (output->bom && !table && format != OutputFormat::Words)
                return "--bom applies to --format tsv, csv and words only";
            if (format == OutputFormat::Xlsx && output->output.empty())
                return "--format xlsx needs --output FILE: a workbook is not written to standard "
                       "output";
            // With the check before it this ties the two together: xlsx demands --output, and
            // every other format refuses it.
            if (format != OutputFormat::Xlsx && !output->output.empty())
                return "--output applies to --format xlsx only";
        }
        // Sorting by a measure is descending unless a direction was given, whatever the measure.
        if (CMeasureSort* sort = FindPart<CMeasureSort>(m_options))
            sort->measureAscending = m_ascending.value_or(false);
        if (CAnalyzeOptions* analyze = std::get_if<CAnalyzeOptions>(&m_options))
            return FinishAnalyze(*analyze);
        if (const CKeynessOptions* keyness = std::get_if<CKeynessOptions>(&m_options))
            return FinishKeyness(*keyness);
        if (const CNetworkOptions* network = std::get_if<CNetworkOptions>(&m_options)) {
            if (network->edgesGiven && network->minWeight)
                return "--edges cannot be used with --min-weight: use one of them";
        }
        if (const CCrosstabOptions* crosstab = std::get_if<CCrosstabOptions>(&m_options))
            return FinishCrosstab(*crosstab);
        return {};
    }

    static std::string FinishCrosstab(const CCrosstabOptions& options)
    {
        if (options.groupBy.empty()) return "crosstab needs --group-by NAME";
        if (options.format == OutputFormat::Jsonl || options.format == OutputFormat::Words)
            return "crosstab writes --format tsv, csv, json or xlsx only";
        return {};
    }

    // The order decides which message is shown: --parts with --group-by but no --dispersion is
    // told of the missing --dispersion, and of the clash between the two only once it is there.
    static std::string FinishAnalyze(const CAnalyzeOptions& options)
    {
        if (options.positions && options.format != OutputFormat::Jsonl)
            return "--positions applies to --format jsonl only (json always has them)";
        if (options.parts && !options.dispersion) return "--parts needs --dispersion";
        if (!options.measureSort.empty() && !options.dispersion)
            return "--sort " + options.measureSort + " needs --dispersion";
        if (options.dispersion && options.perFile)
            return "--dispersion cannot be used with --per-file: the parts are the files";
        if (options.dispersion && options.positions)
            return "--dispersion cannot be used with --positions";
        if (!options.groupBy.empty() && !options.dispersion)
            return "--group-by needs --dispersion (or the commands keyness and crosstab)";
        if (!options.groupBy.empty() && options.parts)
            return "--parts cannot be used with --group-by: the parts are the groups";
        return {};
    }

    static std::string FinishKeyness(const CKeynessOptions& options)
    {
        const bool texts = !options.referencePaths.empty();
        const bool counts = !options.referenceCounts.empty();
        // Groups take the place of a reference, so this branch returns before the rules that
        // demand one.
        if (!options.groupBy.empty()) {
            if (texts || counts || options.referenceDocuments)
                return "--group-by cannot be used with a reference: each group is compared with "
                       "the others";
            if (options.paths.empty()) return "keyness needs a TARGET";
            return {};
        }
        // Equal means both were given or neither; exactly one must be.
        if (texts == counts)
            return "keyness needs one of --reference PATH and --reference-counts FILE";
        if (options.paths.empty()) return "keyness needs a TARGET";
        if (options.referenceDocuments && !counts)
            return "--reference-documents applies to --reference-counts only";
        // Comparing by documents needs the number of reference documents, which must be given with
        // a counts file; with --reference texts it is not asked for.
        if (counts && options.keynessBy == KeynessBy::Documents && !options.referenceDocuments)
            return "--by documents with --reference-counts needs --reference-documents N";
        return {};
    }

    std::span<const std::string_view> m_args;
    CliCommand& m_command;
    CCommandOptions& m_options;
    std::size_t m_i = 1;
    // Tells that an operand was taken as KEYWORD, whatever its text.
    bool m_haveKeyword = false;
    std::string m_keywordOperand;  // the KEYWORD operand as given
    // Empty until a flag sets a direction, so that "not given" differs from an explicit
    // descending.
    std::optional<bool> m_ascending;
};

}  // namespace

// The text is built at the first call and kept in a static, so the returned view stays valid
// afterwards. HelpText and VersionText do the same.
std::string_view UsageText() noexcept
{
    static const std::string text = CommandUsageText();
    return text;
}

std::string_view HelpText() noexcept
{
    static const std::string text = std::string(UsageText()) + std::string(kHelpIntro) +
                                    HelpOptionsText() + std::string(kHelpEnd);
    return text;
}

std::string_view VersionText() noexcept
{
    static const std::string text =
        "veldane-cli " VELDANE_VERSION "\n" + std::string(kLicenceNotice);
    return text;
}

// Expects the arguments without the program name. On success ok is true and error empty; on
// failure error holds one message and the command line is a default one.
CParseResult ParseCommandLine(std::span<const std::string_view> args)
{
    CParseResult result;
    CCommandLine& commandLine = result.commandLine;
    if (args.empty()) {
        result.error = "missing command";
        return result;
    }
    const std::string_view command = args[0];
    // The command line is left as constructed, so this relies on its default command being Help.
    if (command == "--help" || command == "-h") {
        result.ok = true;
        return result;
    }
    if (command == "--version") {
        commandLine.command = CliCommand::Version;
        result.ok = true;
        return result;
    }
    if (const CCommand* found = FindCommand(command)) {
        // The options must be made for the command before parsing, since the parser finds its
        // settings by the type they hold.
        commandLine.command = found->id;
        commandLine.options = found->makeOptions();
    } else if (command.starts_with('-')) {
        result.error = "unknown option " + ShownArgument(command);
        return result;
    } else {
        result.error = "unknown command " + ShownArgument(command);
        return result;
    }
    CParser parser(args, commandLine);
    result.error = parser.Parse();
    result.ok = result.error.empty();
    // Nothing read before --help or --version is kept: the options that came before it need
    // not agree, as they must when the command runs.
    const CliCommand asked = commandLine.command;
    if (!result.ok || asked == CliCommand::Help || asked == CliCommand::Version) {
        // The reset also clears the command, so the one asked for was copied before and is put
        // back on success only.
        result.commandLine = CCommandLine();
        if (result.ok) result.commandLine.command = asked;
    }
    return result;
}

}  // namespace veldane
