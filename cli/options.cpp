#include "cli/options.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "report/kind_names.h"

namespace veldane {

namespace {

constexpr std::string_view kUsage =
    "Usage: veldane-cli analyze [OPTIONS] [PATH...]\n"
    "       veldane-cli segment [INPUT OPTIONS] [FILE]\n"
    "       veldane-cli kwic [OPTIONS] KEYWORD [PATH...]\n"
    "       veldane-cli --help | --version\n";

constexpr std::string_view kHelpDetails =
    "\n"
    "Lists the keywords of Japanese texts (analyze), prints the segmented text of one (segment)\n"
    "or the occurrences of one keyword in context (kwic).\n"
    "\n"
    "PATH is a file, a folder (with -r) or '-' for standard input; without PATH standard input\n"
    "is read. Each file is analysed on its own and the results are merged: the frequency is the\n"
    "sum over the files, the number of documents the number of files that hold the keyword, the\n"
    "kind its kind in the first file that has it. Output is UTF-8.\n"
    "\n"
    "Options of analyze:\n"
    "  --format tsv     one line per keyword: text, kind, length, frequency, separated by tabs\n"
    "                   (the default; the same text as the window's copy of the rows)\n"
    "  --format csv     the same columns as CSV (RFC 4180, CR LF line ends)\n"
    "  --format json    one JSON document: for one input the segmented text and every keyword\n"
    "                   with its kind, length, frequency and positions (UTF-16 code units from\n"
    "                   0); for several, {\"files\": [...], \"keywords\": [...]} with documents "
    "and\n"
    "                   positions as [file index, position]\n"
    "  --format jsonl   one JSON object per keyword and line, kind as its number\n"
    "  --format words   the keywords' texts alone, one a line\n"
    "  --documents      add the number of files that hold each keyword (tsv, csv, jsonl)\n"
    "  --per-file       one block of rows per file, the file's path first, instead of the\n"
    "                   merged list (not with json)\n"
    "  --header         begin with a header row: text kind length frequency [documents]\n"
    "                   (path first with --per-file; tsv and csv)\n"
    "  --bom            begin with the UTF-8 byte-order mark, for spreadsheet programs\n"
    "                   (tsv, csv, words)\n"
    "  --positions      add each keyword's positions to jsonl\n"
    "\n"
    "Filters and sort of analyze (with the window's meaning; bounds are inclusive):\n"
    "  --search S       keywords that hold S; --match partial (the default), exact, prefix or\n"
    "                   suffix (the first occurrence of S ends the keyword)\n"
    "  --min-length N, --max-length N        length in UTF-16 code units\n"
    "  --min-frequency N, --max-frequency N  occurrences\n"
    "  --min-documents N                     files that hold the keyword\n"
    "  --kind NAME[,NAME...]  only these kinds: break, punctuation, space, other, digit,\n"
    "                   latin, fullwidth-digit, fullwidth-latin, hiragana, katakana, kanji,\n"
    "                   compound, or the names as printed (半角英字, ...), or numbers 0 to 11\n"
    "  --stop-words FILE  leave out the keywords listed in FILE (UTF-8, one a line)\n"
    "  --sort KEY       text, kind, length, frequency or documents; numbers sort descending and\n"
    "                   text and kind ascending unless --ascending or --descending says;\n"
    "                   keywords that tie keep the analyzer's order\n"
    "  --top N          the first N keywords after filtering and sorting\n"
    "\n"
    "Options of kwic (one line per occurrence: left, tab, keyword, tab, right):\n"
    "  --width N        units of context on each side (default 30)\n"
    "  --locations      begin each line with path:line:column and a tab\n"
    "  --sort KEY       position (the default), left (the left context read from the keyword\n"
    "                   outwards) or right\n"
    "  --color WHEN     the keyword in bold red: auto (when standard output is a terminal),\n"
    "                   always or never\n"
    "\n"
    "Several inputs (analyze and kwic):\n"
    "  -r, --recursive  read the files in folders and their subfolders, sorted by path;\n"
    "                   symbolic links to folders are not followed\n"
    "  --glob PATTERN   the names of the files to read in folders (default *.txt; repeatable)\n"
    "  --keep-going     go on after a file that cannot be read (the exit status is still 1)\n"
    "  -j, --jobs N     analyse N files at once (default: the processors available)\n"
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
    "                   (the search string, stop words and kwic's KEYWORD are normalised too)\n"
    "  --verbose        tell on standard error which encoding each input was read as\n"
    "  -q, --quiet      no progress line and no notes on standard error\n"
    "  -h, --help       print this help and exit\n"
    "  --version        print the version and exit\n"
    "\n"
    "A progress line is shown on standard error when it is a terminal and more than one file or\n"
    "more than 50 MB are read. A lone surrogate in the text is written as U+FFFD, and as its\n"
    "\\uXXXX escape in JSON strings.\n"
    "\n"
    "Exit status: 0 success; 1 an input could not be read or the output could not be written;\n"
    "2 usage error.\n";

constexpr std::int64_t kMaxBound = std::numeric_limits<std::int32_t>::max();

// A non-negative decimal integer of ASCII digits only, at most `max`.
std::optional<std::int64_t> ParseNumber(std::string_view text, std::int64_t max)
{
    std::int64_t value = 0;
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value > max)
        return std::nullopt;
    return value;
}

// An argument in quotes for a message of one line: control characters as \n, \t or \xNN.
std::string Shown(std::string_view argument)
{
    std::string shown = "'";
    for (const char c : argument) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            shown += "\\n";
        } else if (c == '\t') {
            shown += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            constexpr char kHex[] = "0123456789abcdef";
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0xF];
        } else {
            shown += c;
        }
    }
    shown += '\'';
    return shown;
}

// Strict UTF-8 of an argument as UTF-16.
std::optional<std::u16string> ArgumentText(std::string_view argument)
{
    CDecodeResult decoded = DecodeText(argument, Encoding::Utf8);
    if (decoded.status != DecodeStatus::Ok || decoded.mark != ByteOrderMark::None)
        return std::nullopt;
    return std::move(decoded.text);
}

// The commands that may use an option.
enum CommandSet : unsigned {
    kAnalyze = 1,
    kSegment = 2,
    kKwic = 4,
    kAll = kAnalyze | kSegment | kKwic,
};

unsigned CommandBit(CliCommand command) noexcept
{
    switch (command) {
        case CliCommand::Analyze:
            return kAnalyze;
        case CliCommand::Segment:
            return kSegment;
        case CliCommand::Kwic:
            return kKwic;
        default:
            return 0;
    }
}

std::string_view CommandName(CliCommand command) noexcept
{
    switch (command) {
        case CliCommand::Analyze:
            return "analyze";
        case CliCommand::Segment:
            return "segment";
        case CliCommand::Kwic:
            return "kwic";
        default:
            return "";
    }
}

// Reads the arguments of one command. Each method returns an error, or the empty text.
class CParser {
public:
    CParser(std::span<const std::string_view> args, CCommandLine& commandLine)
        : m_args(args), m_line(commandLine)
    {
    }

    std::string Parse()
    {
        bool optionsEnded = false;
        for (m_i = 1; m_i < m_args.size(); ++m_i) {
            const std::string_view arg = m_args[m_i];
            if (optionsEnded || arg.size() < 2 || arg.front() != '-') {
                if (std::string error = Operand(arg); !error.empty()) return error;
                continue;
            }
            if (arg == "--") {
                optionsEnded = true;
                continue;
            }
            if (arg == "--help" || arg == "-h") {
                m_line.command = CliCommand::Help;
                return {};
            }
            if (arg == "--version") {
                m_line.command = CliCommand::Version;
                return {};
            }
            if (std::string error = Option(arg); !error.empty()) return error;
        }
        return Finish();
    }

private:
    std::string Operand(std::string_view arg)
    {
        if (m_line.command == CliCommand::Kwic && !m_haveKeyword) {
            const std::optional<std::u16string> keyword = ArgumentText(arg);
            if (!keyword) return "KEYWORD is not valid UTF-8";
            m_line.keyword = *keyword;
            m_haveKeyword = true;
            return {};
        }
        if (m_line.command == CliCommand::Segment && !m_line.paths.empty()) {
            return "more than one FILE given (" + Shown(m_line.paths.front()) + " and " +
                   Shown(arg) + ")";
        }
        m_line.paths.emplace_back(arg);
        return {};
    }

    // The value of the option `name` at m_i, given as "--name value" or "--name=value"; nullopt
    // when there is none.
    std::optional<std::string_view> Value(std::string_view name, std::string_view arg)
    {
        if (arg.size() > name.size()) return arg.substr(name.size() + 1);
        if (m_i + 1 >= m_args.size()) return std::nullopt;
        return m_args[++m_i];
    }

    std::string Option(std::string_view arg)
    {
        // The option's name, without "=value".
        const std::size_t equals = arg.starts_with("--") ? arg.find('=') : std::string_view::npos;
        const std::string_view name = arg.substr(0, equals);
        struct COption {
            std::string_view name;
            std::string_view shortName;
            unsigned commands;
            bool takesValue;
        };
        static constexpr COption kOptions[] = {
            {"--utf8", "", kAll, false},
            {"--verbose", "", kAll, false},
            {"--quiet", "-q", kAll, false},
            {"--encoding", "", kAll, true},
            {"--invalid", "", kAll, true},
            {"--normalize", "", kAll, true},
            {"--recursive", "-r", kAnalyze | kKwic, false},
            {"--glob", "", kAnalyze | kKwic, true},
            {"--keep-going", "", kAnalyze | kKwic, false},
            {"--jobs", "-j", kAnalyze | kKwic, true},
            {"--sort", "", kAnalyze | kKwic, true},
            {"--format", "", kAnalyze, true},
            {"--documents", "", kAnalyze, false},
            {"--per-file", "", kAnalyze, false},
            {"--header", "", kAnalyze, false},
            {"--bom", "", kAnalyze, false},
            {"--positions", "", kAnalyze, false},
            {"--search", "", kAnalyze, true},
            {"--match", "", kAnalyze, true},
            {"--min-length", "", kAnalyze, true},
            {"--max-length", "", kAnalyze, true},
            {"--min-frequency", "", kAnalyze, true},
            {"--max-frequency", "", kAnalyze, true},
            {"--min-documents", "", kAnalyze, true},
            {"--kind", "", kAnalyze, true},
            {"--stop-words", "", kAnalyze, true},
            {"--ascending", "", kAnalyze, false},
            {"--descending", "", kAnalyze, false},
            {"--top", "", kAnalyze, true},
            {"--width", "", kKwic, true},
            {"--locations", "", kKwic, false},
            {"--color", "", kKwic, true},
        };
        const COption* option = nullptr;
        for (const COption& candidate : kOptions) {
            if (name == candidate.name ||
                (!candidate.shortName.empty() && arg == candidate.shortName))
                option = &candidate;
        }
        const std::string command(CommandName(m_line.command));
        if (option == nullptr || (option->commands & CommandBit(m_line.command)) == 0) {
            return "unknown option " + Shown(name) + " for " + command;
        }
        if (!option->takesValue) {
            if (equals != std::string_view::npos)
                return "option '" + std::string(option->name) + "' takes no value";
            return Flag(option->name);
        }
        const std::optional<std::string_view> value =
            Value(arg == option->shortName ? arg : option->name, arg);
        if (!value) return "option '" + std::string(option->name) + "' needs a value";
        return Valued(option->name, *value);
    }

    std::string Flag(std::string_view name)
    {
        if (name == "--utf8") m_line.encoding = Encoding::Utf8;
        if (name == "--verbose") m_line.verbose = true;
        if (name == "--quiet") m_line.quiet = true;
        if (name == "--recursive") m_line.recursive = true;
        if (name == "--keep-going") m_line.keepGoing = true;
        if (name == "--documents") m_line.documents = true;
        if (name == "--per-file") m_line.perFile = true;
        if (name == "--header") m_line.header = true;
        if (name == "--bom") m_line.bom = true;
        if (name == "--positions") m_line.positions = true;
        if (name == "--ascending") m_ascending = true;
        if (name == "--descending") m_ascending = false;
        if (name == "--locations") m_line.locations = true;
        return {};
    }

    static std::string Invalid(std::string_view name, std::string_view value, std::string_view use)
    {
        return "invalid value " + Shown(value) + " for " + std::string(name) + ": " +
               std::string(use);
    }

    std::string Valued(std::string_view name, std::string_view value)
    {
        auto bound = [&](std::optional<std::int32_t>& target) -> std::string {
            const std::optional<std::int64_t> number = ParseNumber(value, kMaxBound);
            if (!number) return Invalid(name, value, "use an integer from 0 to 2147483647");
            target = static_cast<std::int32_t>(*number);
            return {};
        };
        CKeywordQuery& query = m_line.query;
        if (name == "--encoding") {
            if (value == "auto") {
                m_line.encoding.reset();
            } else if (const auto encoding = ParseEncodingName(value)) {
                m_line.encoding = encoding;
            } else {
                return "unknown encoding " + Shown(value) +
                       ": use auto, utf-8, utf-16le, utf-16be, cp932, shift_jis, euc-jp or "
                       "iso-2022-jp";
            }
        } else if (name == "--invalid") {
            if (value == "error") {
                m_line.invalid = InvalidBytes::Error;
            } else if (value == "replace") {
                m_line.invalid = InvalidBytes::Replace;
            } else {
                return "unknown value " + Shown(value) + " for --invalid: use error or replace";
            }
        } else if (name == "--normalize") {
            if (value != "nfkc") return "unknown normalisation " + Shown(value) + ": use nfkc";
            m_line.normalizeNfkc = true;
        } else if (name == "--glob") {
            if (value.empty()) return Invalid(name, value, "give a pattern such as *.txt");
            m_line.globs.emplace_back(value);
        } else if (name == "--jobs") {
            const std::optional<std::int64_t> jobs = ParseNumber(value, 4096);
            if (!jobs || *jobs == 0) return Invalid(name, value, "use an integer from 1 to 4096");
            m_line.jobs = static_cast<unsigned>(*jobs);
        } else if (name == "--sort") {
            return Sort(value);
        } else if (name == "--format") {
            static constexpr std::pair<std::string_view, OutputFormat> kFormats[] = {
                {"tsv", OutputFormat::Tsv},     {"csv", OutputFormat::Csv},
                {"json", OutputFormat::Json},   {"jsonl", OutputFormat::Jsonl},
                {"words", OutputFormat::Words},
            };
            for (const auto& [formatName, format] : kFormats) {
                if (value == formatName) {
                    m_line.format = format;
                    return {};
                }
            }
            return "unknown format " + Shown(value) + ": use tsv, csv, json, jsonl or words";
        } else if (name == "--search") {
            const std::optional<std::u16string> search = ArgumentText(value);
            if (!search) return Invalid(name, value, "the search string must be UTF-8");
            query.search = *search;
        } else if (name == "--match") {
            if (value == "partial") {
                query.match = MatchMode::Partial;
            } else if (value == "exact") {
                query.match = MatchMode::Exact;
            } else if (value == "prefix") {
                query.match = MatchMode::Prefix;
            } else if (value == "suffix") {
                query.match = MatchMode::Suffix;
            } else {
                return Invalid(name, value, "use partial, exact, prefix or suffix");
            }
        } else if (name == "--min-length") {
            return bound(query.minLength);
        } else if (name == "--max-length") {
            return bound(query.maxLength);
        } else if (name == "--min-frequency") {
            return bound(query.minFrequency);
        } else if (name == "--max-frequency") {
            return bound(query.maxFrequency);
        } else if (name == "--min-documents") {
            std::optional<std::int32_t> documents;
            if (std::string error = bound(documents); !error.empty()) return error;
            query.minDocuments = *documents;
        } else if (name == "--kind") {
            return Kinds(value);
        } else if (name == "--stop-words") {
            if (value.empty()) return Invalid(name, value, "give a file");
            m_line.stopWordsFile = std::string(value);
        } else if (name == "--top") {
            const std::optional<std::int64_t> top =
                ParseNumber(value, std::numeric_limits<std::int64_t>::max());
            if (!top) return Invalid(name, value, "use a non-negative integer");
            query.top = static_cast<std::size_t>(*top);
        } else if (name == "--width") {
            const std::optional<std::int64_t> width = ParseNumber(value, kMaxBound);
            if (!width) return Invalid(name, value, "use an integer from 0 to 2147483647");
            m_line.width = static_cast<std::size_t>(*width);
        } else if (name == "--color") {
            if (value == "auto") {
                m_line.color = ColorMode::Auto;
            } else if (value == "always") {
                m_line.color = ColorMode::Always;
            } else if (value == "never") {
                m_line.color = ColorMode::Never;
            } else {
                return Invalid(name, value, "use auto, always or never");
            }
        }
        return {};
    }

    std::string Sort(std::string_view value)
    {
        if (m_line.command == CliCommand::Kwic) {
            if (value == "position") {
                m_line.kwicSort = KwicSort::Position;
            } else if (value == "left") {
                m_line.kwicSort = KwicSort::Left;
            } else if (value == "right") {
                m_line.kwicSort = KwicSort::Right;
            } else {
                return "unknown sort key " + Shown(value) + ": use position, left or right";
            }
            return {};
        }
        static constexpr std::pair<std::string_view, KeywordSortKey> kKeys[] = {
            {"text", KeywordSortKey::Text},           {"kind", KeywordSortKey::Kind},
            {"length", KeywordSortKey::Length},       {"frequency", KeywordSortKey::Frequency},
            {"documents", KeywordSortKey::Documents},
        };
        for (const auto& [keyName, key] : kKeys) {
            if (value == keyName) {
                m_line.query.sort = key;
                return {};
            }
        }
        return "unknown sort key " + Shown(value) +
               ": use text, kind, length, frequency or documents";
    }

    std::string Kinds(std::string_view value)
    {
        std::uint32_t kinds = 0;
        for (std::size_t start = 0;;) {
            const std::size_t comma = value.find(',', start);
            const std::string_view name = value.substr(start, comma - start);
            const std::optional<CharClass> kind = ParseKindName(name);
            if (!kind) {
                return "unknown kind " + Shown(name) +
                       ": use break, punctuation, space, other, digit, latin, fullwidth-digit, "
                       "fullwidth-latin, hiragana, katakana, kanji or compound";
            }
            kinds |= std::uint32_t{1} << KindNumber(*kind);
            if (comma == std::string_view::npos) break;
            start = comma + 1;
        }
        m_line.query.kinds |= kinds;
        return {};
    }

    std::string Finish()
    {
        if (m_line.command == CliCommand::Kwic && !m_haveKeyword) return "kwic needs a KEYWORD";
        CKeywordQuery& query = m_line.query;
        query.ascending = m_ascending.value_or(DefaultAscending(query.sort));
        const OutputFormat format = m_line.format;
        const bool table = format == OutputFormat::Tsv || format == OutputFormat::Csv;
        if (m_line.perFile && format == OutputFormat::Json)
            return "--per-file cannot be used with --format json: use jsonl";
        if (m_line.header && !table) return "--header applies to --format tsv and csv only";
        if (m_line.bom && !table && format != OutputFormat::Words)
            return "--bom applies to --format tsv, csv and words only";
        if (m_line.positions && format != OutputFormat::Jsonl)
            return "--positions applies to --format jsonl only (json always has them)";
        return {};
    }

    std::span<const std::string_view> m_args;
    CCommandLine& m_line;
    std::size_t m_i = 1;
    bool m_haveKeyword = false;
    std::optional<bool> m_ascending;
};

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
    if (args.empty()) {
        result.error = "missing command";
        return result;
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
    } else if (command == "kwic") {
        commandLine.command = CliCommand::Kwic;
    } else if (command.starts_with('-')) {
        result.error = "unknown option " + Shown(command);
        return result;
    } else {
        result.error = "unknown command " + Shown(command);
        return result;
    }
    CParser parser(args, commandLine);
    result.error = parser.Parse();
    result.ok = result.error.empty();
    if (!result.ok) result.commandLine = CCommandLine();
    return result;
}

}  // namespace veldane
