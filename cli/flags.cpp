// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/flags.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "app/corpus/frequency_list.h"
#include "app/query/query_names.h"
#include "app/statistics/dispersion.h"
#include "app/statistics/network_runner.h"
#include "app/statistics/ngrams_runner.h"
#include "app/statistics/term_tables.h"
#include "cli/argument_text.h"

namespace veldane {

namespace {

// Lengths, frequencies, documents and widths are compared with 32-bit signed numbers.
constexpr std::int64_t kMaxBound = std::numeric_limits<std::int32_t>::max();

// A non-negative decimal integer of ASCII digits only, at most `max`.
std::optional<std::int64_t> ParseNumber(std::string_view text, std::int64_t max)
{
    // Sixty-four bits leave room to read a number above a 32-bit limit and then compare it with
    // `max`, so 2147483648 is refused by the comparison and does not wrap round.
    std::int64_t value = 0;
    // The emptiness test comes first because front() needs a character. The digit test is there
    // for the sign: from_chars accepts a leading minus for a signed type, so "-5" would otherwise
    // be read as a number below zero and pass the test against `max`. Leading zeros are taken, so
    // "007" is 7.
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Three separate failures meet here: digits too many for 64 bits give an error code, trailing
    // text leaves `end` short of the end ("12a" stops after "12"), and a well-formed number may
    // still exceed the caller's limit. Without the second test "12a" would count as 12.
    if (error != std::errc() || end != text.data() + text.size() || value > max)
        return std::nullopt;
    return value;
}

// Composes the usual complaint about a value. The parsers of this table return their error as text
// and an empty string for success, so what this returns is passed straight on as the failure.
// `use` is the advice that ends the message, such as "use a non-negative integer".
std::string Invalid(const CFlagContext& context, std::string_view value, std::string_view use)
{
    // With "x" given to --top the parts join as: invalid value, the argument as ShownArgument
    // renders it, for, the option's name from the context, a colon and the advice. No full stop or
    // line feed is added.
    return "invalid value " + ShownArgument(value) + " for " + std::string(context.name) + ": " +
           std::string(use);
}

// Parses a limit of the row filters into an optional. The optional keeps "not given" apart from
// zero: --max-length 0 stores a limit of 0, while leaving the option out leaves the target empty.
// On an error the target keeps what it held before.
std::string Bound(CFlagContext& context, std::string_view value,
                  std::optional<std::int32_t>& target)
{
    // The limit is 2147483647, which is also written out in the message below; the two have to
    // change together.
    const std::optional<std::int64_t> number = ParseNumber(value, kMaxBound);
    if (!number) return Invalid(context, value, "use an integer from 0 to 2147483647");
    // The cast loses nothing, since ParseNumber has already refused all that lies outside 0 to
    // 2147483647.
    target = static_cast<std::int32_t>(*number);
    return {};
}

// One option with three vocabularies, chosen by the command: graph formats for network, a short
// list of tables for ca and cluster, and the full list of table formats for the rest. Each branch
// returns by itself, so a name known to one command is still refused by another, as dot is by
// analyze. The context must therefore already know its command when this runs.
std::string ParseFormat(CFlagContext& context, std::string_view value)
{
    // Graph formats go into a member of their own type, so csv here becomes GraphFormat::Csv (a
    // list of edges) and not OutputFormat::Csv.
    if (context.command == CliCommand::Network) {
        static constexpr std::pair<std::string_view, GraphFormat> kGraphFormats[] = {
            {"graphml", GraphFormat::GraphMl}, {"gexf", GraphFormat::Gexf},
            {"dot", GraphFormat::Dot},         {"csv", GraphFormat::Csv},
            {"json", GraphFormat::Json},
        };
        // Names are compared as whole strings and with their case: "gexf" matches, "GEXF" and
        // "gex" fall through to the message.
        for (const auto& [name, format] : kGraphFormats) {
            if (value == name) {
                context.Get<CNetworkOptions>().graphFormat = format;
                return {};
            }
        }
        // A name that is right for other commands gets an answer that explains the mismatch, since
        // "unknown format" would be misleading for xlsx. It has to stand before the general
        // message, which would otherwise take it.
        if (value == "xlsx")
            return "network writes graphs, not tables: --format xlsx is for the tables of the "
                   "other "
                   "commands; use graphml, gexf, dot, csv or json";
        // The list in this message is written by hand, so a format added to kGraphFormats has to
        // be added here and to the advice about xlsx as well.
        return "unknown format " + ShownArgument(value) + ": use graphml, gexf, dot, csv or json";
    }
    // These two commands accept tsv, csv and json, and cluster also newick. The full table further
    // down is not reached for them, so jsonl, words and xlsx end as unknown formats.
    if (context.command == CliCommand::Ca || context.command == CliCommand::Cluster) {
        // Remembered because the same branch serves ca, whose options are not CClusterOptions: the
        // newick member may be touched for cluster alone.
        const bool cluster = context.command == CliCommand::Cluster;
        static constexpr std::pair<std::string_view, OutputFormat> kTableFormats[] = {
            {"tsv", OutputFormat::Tsv}, {"csv", OutputFormat::Csv}, {"json", OutputFormat::Json}};
        for (const auto& [name, format] : kTableFormats) {
            if (value == name) {
                context.Get<CTableOutput>().format = format;
                // Lets the last --format win. Newick is kept as a switch beside the table format,
                // so after "--format newick --format csv" the switch would still be on if it were
                // not turned off here.
                if (cluster) context.Get<CClusterOptions>().newick = false;
                return {};
            }
        }
        // Tested apart from the table because newick is no OutputFormat. For ca the first half
        // fails, so "newick" reaches the message, which then leaves newick out of its list.
        if (cluster && value == "newick") {
            // The table format keeps its former value here, so it says nothing about Newick: code
            // that chooses a writer for cluster has to look at this switch as well.
            context.Get<CClusterOptions>().newick = true;
            return {};
        }
        // The parentheses matter: without them the + would bind before the ?: and the condition
        // would be built from the whole message.
        return "unknown format " + ShownArgument(value) +
               (cluster ? ": use tsv, csv, json or newick" : ": use tsv, csv or json");
    }
    static constexpr std::pair<std::string_view, OutputFormat> kFormats[] = {
        {"tsv", OutputFormat::Tsv},     {"csv", OutputFormat::Csv},
        {"json", OutputFormat::Json},   {"jsonl", OutputFormat::Jsonl},
        {"words", OutputFormat::Words}, {"xlsx", OutputFormat::Xlsx},
    };
    // The commands that come this far share CTableOutput, so one assignment serves them all. A
    // repeated --format simply replaces the earlier choice. Whether the format suits the other
    // options, such as xlsx with --output, is not asked here, because those may still follow on
    // the command line.
    for (const auto& [name, format] : kFormats) {
        if (value == name) {
            context.Get<CTableOutput>().format = format;
            return {};
        }
    }
    // Kept in step by hand with the six names of kFormats above.
    return "unknown format " + ShownArgument(value) + ": use tsv, csv, json, jsonl, words or xlsx";
}

// The names of a list and then of another, as one list.
std::vector<std::string_view> Joined(std::span<const std::string_view> first,
                                     std::span<const std::string_view> second)
{
    // Only the views are copied, not the characters, so the result may be used as long as the
    // texts behind both lists exist. The order is kept, first list before second, and a name in
    // both would appear twice in the message built from it.
    std::vector<std::string_view> names(first.begin(), first.end());
    names.insert(names.end(), second.begin(), second.end());
    return names;
}

// Tells whether a name is in a list, by an exact and case-sensitive comparison from front to back.
// The lists are a handful of names long, so no index is kept. An empty list gives false.
bool Names(std::span<const std::string_view> names, std::string_view name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// --sort of each command: analyze orders keywords by their own keys or, with --dispersion, a
// dispersion measure; keyness its rows by a measure; terms and collocates their rows by a
// keyword's key or a column; kwic its lines.
std::string ParseAnalyzeSort(CFlagContext& context, std::string_view value)
{
    // Two members hold the order of analyze: query.sort for a keyword's own key and measureSort
    // for a dispersion measure. Each successful path below sets one and resets the other, so that
    // a second --sort replaces the first whichever kind it was.
    CAnalyzeOptions& options = context.Get<CAnalyzeOptions>();
    // Dispersion measures are looked up first, so a name that stood in both lists would be taken
    // as a measure. Whether --dispersion was given is not checked at this point, since it may come
    // later among the arguments.
    if (Names(DispersionMeasureNames(), value)) {
        options.measureSort = std::string(value);
        // Without this reset "--sort length --sort dp" would leave both orders set: the key from
        // the first and the measure from the second.
        options.query.sort = KeywordSortKey::None;
        return {};
    }
    // Reached when the name is no measure. The result is empty for a name that is no keyword key
    // either, and then neither member has been changed.
    const std::optional<KeywordSortKey> key = ParseKeywordSortKey(value);
    if (!key) {
        // Both lists are offered, although the measures need --dispersion to be of use.
        return "unknown sort key " + ShownArgument(value) + ": use " +
               ChoiceList(Joined(KeywordSortKeyNames(), DispersionMeasureNames()));
    }
    options.query.sort = *key;
    // The reverse of the reset above: "--sort dp --sort length" ends with the key length and an
    // empty measure name.
    options.measureSort.clear();
    return {};
}

// Checks the name of a keyness measure and stores it as text. The name stays a string because the
// accepted names come from KeynessMeasureNames, the same list that the message offers, so a
// measure added there is accepted here without a change.
std::string ParseKeynessSort(CFlagContext& context, std::string_view value)
{
    if (!Names(KeynessMeasureNames(), value)) {
        return "unknown sort measure " + ShownArgument(value) + ": use " +
               ChoiceList(KeynessMeasureNames());
    }
    // Stored in CMeasureSort, the part that terms, collocates and ngrams use for the columns of
    // their tables too. An earlier name is replaced.
    context.Get<CMeasureSort>().measureSort = std::string(value);
    return {};
}

std::string ParseTableSort(CFlagContext& context, std::string_view value)
{
    // This parser is registered for kTableCommands alone, which are terms and collocates, so
    // whatever is not terms is collocates. Registering it for a third command would silently give
    // that command the columns of collocates.
    const std::span<const std::string_view> names =
        context.command == CliCommand::Terms ? TermSortNames() : CollocateSortNames();
    // The check against the command's own list comes before the keyword keys are tried. A key that
    // ParseKeywordSortKey knows but this table does not offer is therefore refused, not passed on.
    if (!Names(names, value))
        return "unknown sort key " + ShownArgument(value) + ": use " + ChoiceList(names);
    // A keyword's own keys sort as analyze's do; the others are the table's columns.
    if (const std::optional<KeywordSortKey> key = ParseKeywordSortKey(value)) {
        context.Get<CRowFilters>().query.sort = *key;
    } else {
        context.Get<CMeasureSort>().measureSort = std::string(value);
    }
    return {};
}

// Sorts n-grams by a key that they share with keywords or by a column of their own. As in
// ParseAnalyzeSort, the two places that can hold an order exclude each other, so the last --sort
// decides alone.
std::string ParseNgramSort(CFlagContext& context, std::string_view value)
{
    // Done first for the sake of the next step: once a name has passed, one that is no keyword key
    // must be a column's name and can be stored without a further test.
    if (!Names(NgramSortNames(), value))
        return "unknown sort key " + ShownArgument(value) + ": use " + ChoiceList(NgramSortNames());
    if (const std::optional<KeywordSortKey> key = ParseKeywordSortKey(value)) {
        context.Get<CRowFilters>().query.sort = *key;
        // Drops a column chosen by an earlier --sort, which would otherwise still be set beside
        // the new key.
        context.Get<CMeasureSort>().measureSort.clear();
    } else {
        // Drops an earlier keyword key for the same reason. None is the value that stands for no
        // key, as in ParseAnalyzeSort.
        context.Get<CRowFilters>().query.sort = KeywordSortKey::None;
        context.Get<CMeasureSort>().measureSort = std::string(value);
    }
    return {};
}

// --n: N or MIN-MAX, each from 1 to kMaxNgramLength.
std::string ParseNgramLength(CFlagContext& context, std::string_view value)
{
    // The first hyphen divides the range. For "2-4" it is at 1, so the low end is "2" and the high
    // end is "4". Without a hyphen the position is npos, and substr(0, npos) is the whole value.
    const std::size_t dash = value.find('-');
    const std::optional<std::int64_t> low = ParseNumber(value.substr(0, dash), kMaxBound);
    // A single number is both ends of its range: "3" gives 3 and 3. An end left out is empty text,
    // which ParseNumber refuses, so "-3" and "2-" both fail here. "1-2-3" fails too, as its high
    // end would be "2-3".
    const std::optional<std::int64_t> high =
        dash == std::string_view::npos ? low : ParseNumber(value.substr(dash + 1), kMaxBound);
    constexpr auto kMost = static_cast<std::int64_t>(kMaxNgramLength);
    // The two optionals are tested before they are read, and the order of the tests must stay so.
    // Low is held from below and high from above; with low <= high that bounds both ends, and
    // "4-2" is caught by the last test. The 10 in the message stands for kMaxNgramLength and has
    // to follow it.
    if (!low || !high || *low < 1 || *high > kMost || *low > *high)
        return Invalid(context, value, "use an integer from 1 to 10, or a range such as 2-4");
    CNgramsOptions& options = context.Get<CNgramsOptions>();
    // Both ends are written together after all the tests, so a refused value leaves the earlier
    // range whole.
    options.minN = static_cast<std::size_t>(*low);
    options.maxN = static_cast<std::size_t>(*high);
    return {};
}

// Reads the order of kwic's lines into an enumeration. The parser ParseKwicSort and the list
// KwicSortNames belong together: a key known to the first but missing from the second would work
// without being offered in the message.
std::string ParseKwicLineSort(CFlagContext& context, std::string_view value)
{
    const std::optional<KwicSort> sort = ParseKwicSort(value);
    if (!sort)
        return "unknown sort key " + ShownArgument(value) + ": use " + ChoiceList(KwicSortNames());
    context.Get<CKwicOptions>().kwicSort = *sort;
    return {};
}

// --p: a decimal number in (0, 1].
std::string ParseThreshold(CFlagContext& context, std::string_view value)
{
    // Read with from_chars, which takes a point as the decimal sign whatever the locale is, so
    // 0.05 means the same on each system.
    double p = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), p);
    // The range is written as a negation on purpose. from_chars also reads "nan", and each
    // comparison with NaN is false, so !(p > 0 && p <= 1) refuses it where p <= 0 || p > 1 would
    // let it through. 1 is accepted, 0 and "inf" are not, and "0.05x" fails because the end was
    // not reached.
    if (value.empty() || error != std::errc() || end != value.data() + value.size() ||
        !(p > 0 && p <= 1)) {
        return Invalid(context, value, "use a number above 0 and at most 1, such as 0.05");
    }
    // The threshold as typed. Neither --bonferroni nor --all is taken into account here, so their
    // effect does not depend on the order of the options.
    context.Get<CKeynessOptions>().p = p;
    return {};
}

// --group-by NAME of keyness, analyze and crosstab.
std::string ParseGroupBy(CFlagContext& context, std::string_view value)
{
    // An empty name is the one thing that can be refused now. Whether the documents have a
    // variable of this name can be known when they have been read, not while the arguments are
    // parsed.
    if (value.empty()) return Invalid(context, value, "give a variable's name");
    std::string name(value);
    // Each of the three commands has a groupBy member in its own options, so the command decides
    // which part to ask the context for. The final else stands for crosstab, which holds because
    // the table registers this parser for these three; ca has an entry and a lambda of its own.
    if (context.command == CliCommand::Keyness) {
        context.Get<CKeynessOptions>().groupBy = std::move(name);
    } else if (context.command == CliCommand::Analyze) {
        context.Get<CAnalyzeOptions>().groupBy = std::move(name);
    } else {
        context.Get<CCrosstabOptions>().groupBy = std::move(name);
    }
    return {};
}

// Maps three words to a colour mode. Auto is stored as such, not resolved: whether standard output
// is a terminal is left to the code that writes the lines.
std::string ParseColor(CFlagContext& context, std::string_view value)
{
    if (value == "auto") {
        context.Get<CKwicOptions>().color = ColorMode::Auto;
    } else if (value == "always") {
        context.Get<CKwicOptions>().color = ColorMode::Always;
    } else if (value == "never") {
        context.Get<CKwicOptions>().color = ColorMode::Never;
    } else {
        // Case counts here too, so "Always" is refused. The mode set earlier stays as it was.
        return Invalid(context, value, "use auto, always or never");
    }
    return {};
}

std::string ParseEncoding(CFlagContext& context, std::string_view value)
{
    // The result carries a separate `known` because the encoding alone could not tell of a
    // failure. It must be tested before `encoding` is used.
    const CInputEncodingChoice choice = ParseInputEncoding(value);
    if (!choice.known) {
        return "unknown encoding " + ShownArgument(value) + ": use " +
               ChoiceList(InputEncodingNames());
    }
    // Shares its member with --utf8, so of the two options the later one decides.
    context.Get<CInputOptions>().encoding = choice.encoding;
    return {};
}

// A command set has one bit per command. Sets are joined with | and FindFlag tests them with the
// bit from CommandBit, so adding a command to one of these constants gives it each flag that names
// the constant.
constexpr CommandSet kAnalyzeOrKeyness = kAnalyzeCommand | kKeynessCommand;
// The first part of kInputCommands below, kept under a name of its own to make that union
// readable.
constexpr CommandSet kSeveralInputs = kAnalyzeCommand | kKwicCommand | kKeynessCommand;
// terms, collocates and network: the commands over merged rows with the filters of analyze,
// and those of them whose rows are tables.
constexpr CommandSet kTermCommands = kTermsCommand | kCollocatesCommand | kNetworkCommand;
// Narrower than kTermCommands by network, which writes a graph. It decides who gets
// ParseTableSort, whose choice between two lists relies on these being exactly two commands.
constexpr CommandSet kTableCommands = kTermsCommand | kCollocatesCommand;
// ca and cluster: the multivariate analyses over merged rows with the filters of analyze.
constexpr CommandSet kMultivariateCommands = kCaCommand | kClusterCommand;
// The commands that take --recursive, --glob, --jobs, --where and the other options for files and
// folders. A command left out of this union is refused those options, even if its own code could
// use them.
constexpr CommandSet kInputCommands =
    kSeveralInputs | kTermCommands | kNgramsCommand | kCrosstabCommand | kMultivariateCommands;
// The commands whose rows are filtered as analyze's are, and those whose rows are tables.
constexpr CommandSet kFilterCommands =
    kTermCommands | kNgramsCommand | kCrosstabCommand | kMultivariateCommands;
// The commands whose rows can be put in order and cut, which is why --ascending, --descending and
// --top name this set. crosstab is not in it and is added by hand where an option such as --top
// serves it as well.
constexpr CommandSet kRowTables = kTableCommands | kNgramsCommand;

// The class and type of a pointer to a data member.
template <typename Pointer>
struct MemberOf;
// Matches a pointer to a data member and takes it apart, so &CNetworkOptions::seed gives the class
// and the type of seed. The general template has no body, so anything else fails to compile. For
// an inherited member the pointer's class is the base that declares it, and that base is then the
// part asked of the context.
template <typename Owner, typename Value>
struct MemberOf<Value Owner::*> {
    using Class = Owner;
    using Type = Value;
};

// The parser of a count option: a non-negative integer of at most 2^31 - 1.
template <auto Member>
std::string Count(CFlagContext& context, std::string_view value)
{
    // Serves --left, --right, --nodes, --seed and others with one body: the member is a template
    // argument, so each use makes a separate function that fits the table's parser column without
    // a capture.
    const std::optional<std::int64_t> number = ParseNumber(value, kMaxBound);
    if (!number) return Invalid(context, value, "use an integer from 0 to 2147483647");
    using Members = MemberOf<decltype(Member)>;
    // The member's class selects the part of the options, and its type the cast. The number is at
    // most 2147483647, so any member with at least 31 value bits holds it unchanged; a narrower
    // member would need a smaller limit in the parser.
    context.Get<typename Members::Class>().*Member = static_cast<typename Members::Type>(*number);
    return {};
}

// The parser of an option of named values: `parse` of the value into the member `Member`.
template <auto Member, auto Parse, auto Names>
std::string Choice(CFlagContext& context, std::string_view value)
{
    // Parse may return any type that can be tested and dereferenced, such as an optional. Names is
    // a function and not a list, called only when a message is needed, so the usual case builds no
    // text.
    const auto parsed = Parse(value);
    if (!parsed) return Invalid(context, value, "use " + ChoiceList(Names()));
    // The dereferenced value must convert to the member's type. Passing a parser and a member that
    // do not belong together therefore fails to compile, while a list of names from another option
    // would compile and give wrong advice.
    context.Get<typename MemberOf<decltype(Member)>::Class>().*Member = *parsed;
    return {};
}

// The parser of a count option of at least `Least`.
template <auto Member, std::int64_t Least>
std::string CountFrom(CFlagContext& context, std::string_view value)
{
    const std::optional<std::int64_t> number = ParseNumber(value, kMaxBound);
    // The smallest value depends on the option: 0 for --rows, 1 for --dimensions and --clusters, 2
    // for --words. "--words 1" parses as a number and fails the second test; the first test has to
    // come before it, since an empty optional cannot be read.
    if (!number || *number < Least) {
        // The lower end in the message comes from Least, so it follows the table by itself: for
        // --words it reads "from 2 to 2147483647".
        return Invalid(context, value,
                       "use an integer from " + std::to_string(Least) + " to 2147483647");
    }
    using Members = MemberOf<decltype(Member)>;
    context.Get<typename Members::Class>().*Member = static_cast<typename Members::Type>(*number);
    return {};
}

// The parser of a switch that sets one member of a part of the command's options.
template <auto Member>
std::string Switch(CFlagContext& context, std::string_view)
{
    // The value is ignored because a switch has none. Giving the switch twice changes nothing
    // more, and no option in the table turns one off again, so the member has to start as false
    // for its absence to mean anything.
    context.Get<typename MemberOf<decltype(Member)>::Class>().*Member = true;
    return {};
}

// clang-format off
constexpr CFlag kFlags[] = {
    // Output of analyze.
    {"--format", "", FlagValue::Required, kAnalyzeOrKeyness | kFilterCommands, ParseFormat,
     {{{FlagSection::AnalyzeOutput,
        "  --format tsv     one line per keyword: text, kind, length, frequency, separated by tabs\n"
        "                   (the default; the same text as the window's copy of the rows)\n"
        "  --format csv     the same columns as CSV (RFC 4180, CR LF line ends)\n"
        "  --format json    one JSON document: for one input the segmented text and every keyword\n"
        "                   with its kind, length, frequency and positions (UTF-16 code units from\n"
        "                   0); for several, {\"files\": [...], \"keywords\": [...]} with documents and\n"
        "                   positions as [file index, position]\n"
        "  --format jsonl   one JSON object per keyword and line, kind as its number\n"
        "  --format words   the keywords' texts alone, one a line\n"
        "  --format xlsx    a workbook of one sheet (needs --output FILE): the columns of tsv under\n"
        "                   a bold, frozen header row, numbers as numbers\n",
        R"man(.BR \-\-format " " tsv
One line per keyword with its text, kind, length and frequency, separated by
tabs (the default); see
.BR OUTPUT .
.TP
.BR \-\-format " " csv
The same fields as CSV (RFC 4180, CR LF line ends).
.TP
.BR \-\-format " " json
One JSON document: for one input the segmented text and every keyword with its
kind, length, frequency and positions; for several the files and every keyword
with its documents and positions as pairs of file index and position.
.TP
.BR \-\-format " " jsonl
One JSON object per keyword and line, the kind as its number.
.TP
.BR \-\-format " " words
The keywords' texts alone, one a line.
.TP
.BR \-\-format " " xlsx
A workbook of one sheet, written into the file of
.BR \-\-output :
the columns of
.B tsv
(and the measures of any table) under a header row in bold that stays in view,
texts as strings and numbers as numbers.
)man"},
       {FlagSection::Terms,
        "  --format FORMAT  of network: graphml (the default), gexf (1.2draft), dot, csv (the edges\n"
        "                   as Source,Target,Weight,Cooccurrence) or json (networkx's node-link\n"
        "                   form); terms and collocates take the formats of analyze\n",
        R"man(.BR \-\-format " " graphml | gexf | dot | csv | json
The format of
.BR network :
GraphML (the default), GEXF 1.2draft, Graphviz DOT, the edges as CSV with the
columns
.BR Source ", " Target ", " Weight ", " Cooccurrence
(Gephi's edge import), or JSON in networkx's node-link form.
A node's id and label are its keyword's text; its attributes are
.BR label ", " kind " and " frequency ,
an edge's
.B weight
(the Jaccard coefficient) and
.BR cooccurrence .
.B terms
and
.B collocates
take the formats of
.BR analyze .
)man"}}}},
    {"--documents", "", FlagValue::None, kAnalyzeCommand, Switch<&CAnalyzeOptions::documents>,
     {{{FlagSection::AnalyzeOutput,
        "  --documents      add the number of files that hold each keyword (tsv, csv, jsonl)\n",
        R"man(.B \-\-documents
Add the number of files that hold each keyword
.RB ( tsv ", " csv ", " jsonl ).
)man"}}}},
    {"--per-file", "", FlagValue::None, kAnalyzeCommand, Switch<&CAnalyzeOptions::perFile>,
     {{{FlagSection::AnalyzeOutput,
        "  --per-file       one block of rows per file, the file's path first, instead of the\n"
        "                   merged list (not with json)\n",
        R"man(.B \-\-per\-file
One block of rows per file, each row beginning with the file's path, in place
of the merged list; each block is filtered, sorted and cut on its own.
Not with
.BR json .
)man"}}}},
    {"--header", "", FlagValue::None,
     kAnalyzeOrKeyness | kRowTables | kCrosstabCommand | kMultivariateCommands,
     Switch<&CTableOutput::header>,
     {{{FlagSection::AnalyzeOutput,
        "  --header         begin with a header row: text kind length frequency [documents]\n"
        "                   (path first with --per-file; tsv and csv)\n",
        R"man(.B \-\-header
Begin with a row of the fields' names:
.BR text ", " kind ", " length ", " frequency ,
with
.B documents
last and
.B path
first when they are written
.RB ( tsv " and " csv ).
)man"}}}},
    {"--bom", "", FlagValue::None,
     kAnalyzeOrKeyness | kRowTables | kCrosstabCommand | kMultivariateCommands,
     Switch<&CTableOutput::bom>,
     {{{FlagSection::AnalyzeOutput,
        "  --bom            begin with the UTF-8 byte-order mark, for spreadsheet programs\n"
        "                   (tsv, csv, words)\n",
        R"man(.B \-\-bom
Begin with the UTF-8 byte-order mark, which spreadsheet programs need to take
the output as UTF-8
.RB ( tsv ", " csv ", " words ).
)man"}}}},
    {"--output", "", FlagValue::Required, kAnalyzeOrKeyness | kRowTables | kCrosstabCommand,
     [](CFlagContext& c, std::string_view value) {
         // Kept as typed and not opened or checked here. Whether the format calls for a file can
         // be judged only after all the arguments, because "--output f.xlsx --format xlsx" is as
         // good as the other order.
         c.Get<CTableOutput>().output = std::string(value);
         return std::string();
     },
     {{{FlagSection::AnalyzeOutput,
        "  --output FILE    write the workbook of --format xlsx into FILE (made or replaced); a\n"
        "                   zip file has no place on standard output\n",
        R"man(.BI \-\-output " FILE"
Write the workbook of
.B \-\-format xlsx
into
.IR FILE ,
made or replaced; it is needed with
.B xlsx
and taken with no other format.
)man"}}}},
    {"--positions", "", FlagValue::None, kAnalyzeCommand, Switch<&CAnalyzeOptions::positions>,
     {{{FlagSection::AnalyzeOutput,
        "  --positions      add each keyword's positions to jsonl\n",
        R"man(.B \-\-positions
Add each keyword's positions to
.BR jsonl .
)man"}}}},

    // Filters and sort of analyze. --search's lines tell of --match too, and each lower bound's
    // line of its upper bound.
    {"--search", "", FlagValue::Required, kAnalyzeOrKeyness | kFilterCommands,
     [](CFlagContext& c, std::string_view value) {
         // Texts are searched in UTF-16, while the argument arrives as bytes. The conversion fails
         // for bytes that are not UTF-8, and the option is then refused before the filter is
         // touched.
         const std::optional<std::u16string> search = ArgumentText(value);
         if (!search) return Invalid(c, value, "the search string must be UTF-8");
         // Stored as given. Normalisation chosen with --normalize is not applied here, as that
         // option may come later.
         c.Get<CRowFilters>().query.search = *search;
         return std::string();
     },
     {{{FlagSection::AnalyzeFilters,
        "  --search S       keywords that hold S; --match partial (the default), exact, prefix or\n"
        "                   suffix (the first occurrence of S ends the keyword)\n",
        R"man(.BI \-\-search " s"
Only the keywords that hold
.IR s .
)man"}}}},
    {"--match", "", FlagValue::Required, kAnalyzeOrKeyness | kFilterCommands,
     [](CFlagContext& c, std::string_view value) {
         // Independent of --search: the mode is stored even when no search string has been given
         // yet, so the two may stand in either order.
         const std::optional<MatchMode> match = ParseMatchMode(value);
         if (!match) return Invalid(c, value, "use " + ChoiceList(MatchModeNames()));
         // Replaces an earlier mode, whereas --kind further down adds to the earlier ones.
         c.Get<CRowFilters>().query.match = *match;
         return std::string();
     },
     {{{FlagSection::AnalyzeFilters, "", R"man(.BR \-\-match " " partial | exact | prefix | suffix
How
.B \-\-search
matches: anywhere in the keyword (the default), the whole keyword, at its start,
or at its end, where the first occurrence of
.I s
must end the keyword (so
.B abab
does not end with
.BR ab ).
)man"}}}},
    {"--min-length", "", FlagValue::Required, kAnalyzeOrKeyness | kFilterCommands,
     [](CFlagContext& c, std::string_view value) { return Bound(c, value, c.Get<CRowFilters>().query.minLength); },
     {{{FlagSection::AnalyzeFilters,
        "  --min-length N, --max-length N        length in UTF-16 code units\n",
        R"man(.BI \-\-min\-length " n\fR, " \-\-max\-length " n"
Length in UTF-16 code units.
)man"}}}},
    {"--max-length", "", FlagValue::Required, kAnalyzeOrKeyness | kFilterCommands,
     [](CFlagContext& c, std::string_view value) { return Bound(c, value, c.Get<CRowFilters>().query.maxLength); }},
    {"--min-frequency", "", FlagValue::Required, kAnalyzeOrKeyness | kFilterCommands,
     [](CFlagContext& c, std::string_view value) { return Bound(c, value, c.Get<CRowFilters>().query.minFrequency); },
     {{{FlagSection::AnalyzeFilters,
        "  --min-frequency N, --max-frequency N  occurrences\n",
        R"man(.BI \-\-min\-frequency " n\fR, " \-\-max\-frequency " n"
Number of occurrences.
)man"}}}},
    {"--max-frequency", "", FlagValue::Required, kAnalyzeCommand | kFilterCommands,
     [](CFlagContext& c, std::string_view value) { return Bound(c, value, c.Get<CRowFilters>().query.maxFrequency); }},
    {"--min-documents", "", FlagValue::Required, kAnalyzeCommand | kFilterCommands,
     [](CFlagContext& c, std::string_view value) {
         // Bound writes into an optional of 32 bits, so the number is read into a local one and
         // handed on afterwards. The other limits pass their member to Bound directly.
         std::optional<std::int32_t> documents;
         std::string error = Bound(c, value, documents);
         // The local optional is filled exactly when the error is empty, which makes the
         // dereference valid. On an error the filter keeps its value and the message is returned
         // below.
         if (error.empty()) c.Get<CRowFilters>().query.minDocuments = *documents;
         return error;
     },
     {{{FlagSection::AnalyzeFilters,
        "  --min-documents N                     files that hold the keyword\n",
        R"man(.BI \-\-min\-documents " n"
Number of files that hold the keyword.
)man"}}}},
    {"--kind", "", FlagValue::Required, kAnalyzeOrKeyness | kFilterCommands,
     [](CFlagContext& c, std::string_view value) {
         // The result holds either a set of kinds or the entry that could not be read. One bad
         // name refuses the whole list: with "kanji,foo" kanji is not selected either.
         const CKindListResult kinds = ParseKindList(value);
         if (!kinds.kinds) {
             // Shows the entry that failed and not the whole value, so in a long list the reader
             // sees which name to correct.
             return "unknown kind " + ShownArgument(kinds.unknown) + ": use " +
                    ChoiceList(KindNames());
         }
         // The kinds are bits and are added to those already set, so "--kind kanji --kind latin"
         // selects the same as "--kind kanji,latin". A plain assignment would keep the last option
         // alone.
         c.Get<CRowFilters>().query.kinds |= *kinds.kinds;
         return std::string();
     },
     {{{FlagSection::AnalyzeFilters,
        "  --kind NAME[,NAME...]  only these kinds: break, punctuation, space, other, digit,\n"
        "                   latin, fullwidth-digit, fullwidth-latin, hiragana, katakana, kanji,\n"
        "                   compound, or the names as printed (半角英字, ...), or numbers 0 to 11\n",
        R"man(.BI \-\-kind " name\fR[,\fIname\fR...]"
Only these kinds:
.BR break ", " punctuation ", " space ", " other ", " digit ", " latin ,
.BR fullwidth\-digit ", " fullwidth\-latin ", " hiragana ", " katakana ,
.BR kanji ", " compound ,
or the names as printed
(半角英字, ...),
or the numbers 0 to 11.
)man"}}}},
    {"--stop-words", "", FlagValue::Required, kAnalyzeOrKeyness | kFilterCommands,
     [](CFlagContext& c, std::string_view value) {
         // An empty argument, as from an unset shell variable, is caught here with clear advice,
         // not later as a file that cannot be opened.
         if (value.empty()) return Invalid(c, value, "give a file");
         // The path alone is kept; the file is read later. That leaves the order of the options
         // free, since --normalize concerns the stop words too. A second --stop-words replaces the
         // first file and does not add to it.
         c.Get<CRowFilters>().stopWordsFile = std::string(value);
         return std::string();
     },
     {{{FlagSection::AnalyzeFilters,
        "  --stop-words FILE  leave out the keywords listed in FILE (UTF-8, one a line)\n",
        R"man(.BI \-\-stop\-words " file"
Leave out the keywords listed in
.I file
(UTF-8, one keyword a line).
)man"}}}},
    // Before --sort, for the order of kwic's lines.
    {"--width", "", FlagValue::Required, kKwicCommand,
     [](CFlagContext& c, std::string_view value) {
         const std::optional<std::int64_t> width = ParseNumber(value, kMaxBound);
         if (!width) return Invalid(c, value, "use an integer from 0 to 2147483647");
         // Zero is allowed and asks for no context at all. The limit of 2147483647 applies
         // although the member is wider.
         c.Get<CKwicOptions>().width = static_cast<std::size_t>(*width);
         return std::string();
     },
     {{{FlagSection::Kwic,
        "  --width N        units of context on each side (default 30)\n",
        R"man(.BI \-\-width " n"
Units of context on each side (default 30, as the window's listing).
)man"}}}},
    {"--substring", "", FlagValue::Required, kKwicCommand,
     [](CFlagContext& c, std::string_view value) {
         // Checked in two steps with different advice: bytes that are not UTF-8 cannot be
         // converted, and a text that converts may still be empty.
         const std::optional<std::u16string> text = ArgumentText(value);
         if (!text) return Invalid(c, value, "the string must be UTF-8");
         // An empty string would begin at every position of the text, so no sensible listing
         // exists for it.
         if (text->empty()) return Invalid(c, value, "give a non-empty string");
         // The text goes into the same member that otherwise holds the operand KEYWORD. The switch
         // set next to it tells the two meanings apart, so both have to be written together.
         c.Get<CKeywordArgument>().keyword = *text;
         // With this set the operands hold no keyword: all of them are paths. Code that sorts out
         // the operands therefore has to run after the options have been parsed, or the first path
         // would be taken for the keyword.
         c.Get<CKwicOptions>().substring = true;
         return std::string();
     },
     {{{FlagSection::Kwic,
        "  --substring TEXT every occurrence of TEXT in the text, inside keywords or not, in place\n"
        "                   of KEYWORD's records (then every operand is a PATH)\n",
        R"man(.BI \-\-substring " text"
List every occurrence of
.I text
in the text, wherever it stands: inside a longer keyword (a compound), across
keywords or in punctuation, in place of the occurrences of the keyword record
.IR keyword ;
each position where
.I text
begins is one line, so occurrences may overlap.
The lines, their order and the locations are those of
.IR keyword .
With it no
.I keyword
operand is given: every operand is a
.IR path .
)man"}}}},
    {"--locations", "", FlagValue::None, kKwicCommand, Switch<&CKwicOptions::locations>,
     {{{FlagSection::Kwic,
        "  --locations      begin each line with path:line:column and a tab\n",
        R"man(.B \-\-locations
Begin each line with
.IB path : line : column
and a tab.
)man"}}}},
    // --sort means something else in each command; each has its own parser.
    {"--sort", "", FlagValue::Required, kAnalyzeCommand, ParseAnalyzeSort,
     {{{FlagSection::AnalyzeFilters,
        "  --sort KEY       text, kind, length, frequency or documents, or with --dispersion range,\n"
        "                   dp, dp_norm or juilland_d; numbers sort descending and text and kind\n"
        "                   ascending unless --ascending or --descending says; keywords that tie\n"
        "                   keep the analyzer's order (an empty measure sorts last)\n",
        R"man(.BR \-\-sort " " text | kind | length | frequency | documents
Order the keywords by this key, as the window's column sort does (texts by
UTF-16 code units, so katakana before kanji).
With
.BR \-\-dispersion ,
also
.BR range ", " dp ", " dp_norm " or " juilland_d ,
an empty measure last.
Keywords that tie keep the analyzer's order.
)man"}}}},
    {"--sort", "", FlagValue::Required, kKeynessCommand, ParseKeynessSort,
     {{{FlagSection::Keyness,
        "  --sort MEASURE   order each group (positive keywords first, then the others) by ll2,\n"
        "                   chi2, chi2_yates, log_ratio, pct_diff, bic, p or sign instead of ll,\n"
        "                   descending unless --ascending; ties keep the merged order\n",
        R"man(.BR \-\-sort " " ll | ll2 | chi2 | chi2_yates | log_ratio | pct_diff | bic | p | sign
For
.BR keyness :
order the positive keywords, and then the others, by this measure in place of
.BR ll ,
descending unless
.BR \-\-ascending ;
rows that tie keep the merged order.
)man"}}}},
    {"--sort", "", FlagValue::Required, kKwicCommand, ParseKwicLineSort,
     {{{FlagSection::Kwic,
        "  --sort KEY       position (the default), left (the left context read from the keyword\n"
        "                   outwards) or right\n",
        R"man(.BR \-\-sort " " position | left | right
Order the lines by position in input order (the default), by the left context
read from the keyword outwards, as concordancers sort, or by the right context.
)man"}}}},
    {"--sort", "", FlagValue::Required, kTableCommands, ParseTableSort},
    {"--ascending", "", FlagValue::None, kAnalyzeOrKeyness | kRowTables,
     [](CFlagContext& c, std::string_view) { c.ascending = true; return std::string(); },
     {{{FlagSection::AnalyzeFilters, "", R"man(.BR \-\-ascending ", " \-\-descending
The direction of
.BR \-\-sort ;
by default numbers sort descending and text and kind ascending.
)man"}}}},
    {"--descending", "", FlagValue::None, kAnalyzeOrKeyness | kRowTables,
     [](CFlagContext& c, std::string_view) { c.ascending = false; return std::string(); }},
    {"--top", "", FlagValue::Required, kAnalyzeOrKeyness | kRowTables | kCrosstabCommand,
     [](CFlagContext& c, std::string_view value) {
         // A number of rows is not held to 2147483647 as the other counts are: the limit is the
         // largest 64-bit signed number, so "--top 3000000000" is accepted. The advice in the
         // message therefore names no upper end.
         const std::optional<std::int64_t> top =
             ParseNumber(value, std::numeric_limits<std::int64_t>::max());
         if (!top) return Invalid(c, value, "use a non-negative integer");
         // Zero is a real value here and keeps no rows, so "no limit" has to be told by the
         // option's absence and not by a zero.
         c.Get<CRowFilters>().query.top = static_cast<std::size_t>(*top);
         return std::string();
     },
     {{{FlagSection::AnalyzeFilters,
        "  --top N          the first N keywords after filtering and sorting\n",
        R"man(.BI \-\-top " n"
Keep the first
.I n
keywords after filtering and sorting
.RB ( "\-\-top 0" :
none).
)man"}}}},
    {"--color", "", FlagValue::Required, kKwicCommand, ParseColor,
     {{{FlagSection::Kwic,
        "  --color WHEN     the keyword in bold red: auto (when standard output is a terminal),\n"
        "                   always or never\n",
        R"man(.BR \-\-color " " auto | always | never
Show the keyword in bold red: when standard output is a terminal (the default),
always or never.
)man"}}}},

    // Dispersion of analyze.
    {"--dispersion", "", FlagValue::None, kAnalyzeCommand, Switch<&CAnalyzeOptions::dispersion>,
     {{{FlagSection::Dispersion,
        "  --dispersion     add range, dp, dp_norm and juilland_d: how evenly each keyword spreads\n"
        "                   over the parts (the files in input order); writes the merged list\n",
        R"man(.B \-\-dispersion
Add the fields
.BR range " (the parts that hold the keyword), " dp " (Gries's DP), " dp_norm
and
.B juilland_d
(Juilland's D) after the others, over the parts: the input files in input
order, or with
.B \-\-parts
each file cut into parts; see
.BR "KEYNESS AND DISPERSION" .
The merged list is written, also for one input; json has no positions then.
)man"}}}},
    {"--parts", "", FlagValue::Required, kAnalyzeCommand,
     [](CFlagContext& c, std::string_view value) {
         // The limit is kMaxPartsPerFile, not the general bound, and the 100000 in the message
         // stands for it. Zero is refused separately, because ParseNumber admits it and a file
         // cannot be cut into no parts.
         const std::optional<std::int64_t> parts = ParseNumber(value, kMaxPartsPerFile);
         if (!parts || *parts == 0) return Invalid(c, value, "use an integer from 1 to 100000");
         // By the manual's formula a text of 10 units cut into 3 parts has the positions 0 to 2, 3
         // to 5 and 6 to 9: the boundaries are the floors of 0, 3.33, 6.67 and 10. Parts may thus
         // differ by one unit.
         c.Get<CAnalyzeOptions>().parts = static_cast<std::uint32_t>(*parts);
         return std::string();
     },
     {{{FlagSection::Dispersion,
        "  --parts K        cut each file into K parts of equal length in code units (1 to\n"
        "                   100000), so that one long text can be measured too\n",
        R"man(.BI \-\-parts " k"
With
.BR \-\-dispersion ,
cut each file into
.I k
parts of equal length in UTF-16 code units (1 to 100000): part
.I i
of a text of
.I L
units covers positions
.RI floor( i L / k )
to
.RI floor(( i +1) L / k )\-1,
and an occurrence belongs to the part of its position.
)man"}}}},

    // keyness.
    {"--reference", "", FlagValue::Required, kKeynessCommand,
     [](CFlagContext& c, std::string_view value) {
         // An empty path is refused at once, as it names neither a file nor a folder.
         if (value.empty()) return Invalid(c, value, "give a file or folder");
         // Each --reference adds a path, in the order given. The paths are not looked up here, so
         // a missing one shows when the corpus is read.
         c.Get<CKeynessOptions>().referencePaths.emplace_back(value);
         return std::string();
     },
     {{{FlagSection::Keyness,
        "  --reference PATH  a file or folder of the reference corpus (repeatable), read as TARGET\n",
        R"man(.BI \-\-reference " path"
A file or folder (with
.BR \-r )
of the reference corpus, read as the target is; the option can be repeated.
)man"}}}},
    {"--reference-counts", "", FlagValue::Required, kKeynessCommand,
     [](CFlagContext& c, std::string_view value) {
         if (value.empty()) return Invalid(c, value, "give a file");
         // One list at most: a second --reference-counts replaces the first, unlike --reference,
         // which collects. Whether both kinds of reference were given is not asked here.
         c.Get<CKeynessOptions>().referenceCounts = std::string(value);
         return std::string();
     },
     {{{FlagSection::Keyness,
        "  --reference-counts FILE  a frequency list as the reference: UTF-8, tab-separated, the\n"
        "                   columns of analyze (text, kind, length, frequency[, documents]) or a\n"
        "                   header line naming text, frequency[, documents]\n",
        R"man(.BI \-\-reference\-counts " file"
A frequency list in place of the reference texts: UTF-8, tab-separated, one
keyword a line.
A first line whose first field is
.B text
is a header naming the columns
.RB ( text ", " frequency ,
and
.B documents
and
.B kind
when present; others are ignored); without one the columns are those of
.BR analyze :
text, kind, length, frequency and, when the first line has a fifth field,
documents.
So
.B veldane\-cli analyze \-\-header
.I reference
makes one.
The reference size is the sum of its frequencies.
)man"}}}},
    {"--reference-documents", "", FlagValue::Required, kKeynessCommand,
     [](CFlagContext& c, std::string_view value) {
         // Uses the limit for counts in a frequency list, kMaxListCount, because this number goes
         // with the counts read from such a file.
         const std::optional<std::int64_t> documents = ParseNumber(value, kMaxListCount);
         // Zero documents is refused along with bad numbers, since the count serves as the size
         // against which shares of documents are taken.
         if (!documents || *documents == 0)
             return Invalid(c, value, "use a positive integer");
         // Kept at 64 bits without a cast, unlike the counts limited by kMaxBound. Left out, the
         // member stays as it was, and the number of documents of a list is then unknown.
         c.Get<CKeynessOptions>().referenceDocuments = *documents;
         return std::string();
     },
     {{{FlagSection::Keyness,
        "  --reference-documents N  the number of documents of --reference-counts (for\n"
        "                   --by documents)\n",
        R"man(.BI \-\-reference\-documents " n"
The number of documents that the list of
.B \-\-reference\-counts
counts, which
.B "\-\-by documents"
needs (with the list's documents column).
)man"}}}},
    {"--by", "", FlagValue::Required, kKeynessCommand,
     [](CFlagContext& c, std::string_view value) {
         // keyness, crosstab and ca each have their own entry for --by, with their own type and
         // member. FindFlag picks the entry by the command, so this one runs for keyness alone.
         const std::optional<KeynessBy> by = ParseKeynessBy(value);
         if (!by) return Invalid(c, value, "use " + ChoiceList(KeynessByNames()));
         // Whether the list of --reference-counts has the documents column that this choice may
         // need is not known yet; the file has not been read.
         c.Get<CKeynessOptions>().keynessBy = *by;
         return std::string();
     },
     {{{FlagSection::Keyness,
        "  --by frequency|documents  count occurrences (the default) or the documents that\n"
        "                   hold each keyword, against the numbers of documents\n",
        R"man(.BR \-\-by " " frequency | documents
What a keyword's counts are: its occurrences against the sizes of the corpora
(the default), or the number of documents (files) that hold it against the
numbers of documents of the corpora (text dispersion keyness); the fields
.B frequency
and
.B reference_frequency
are then
.B documents
and
.BR reference_documents .
)man"}}}},
    {"--p", "", FlagValue::Required, kKeynessCommand, ParseThreshold,
     {{{FlagSection::Keyness,
        "  --p P            print the keywords with p at most P (0 < P <= 1; default 0.05)\n",
        R"man(.BI \-\-p " p"
Print the keywords whose
.B p
is at most
.I p
(above 0, at most 1; default 0.05).
)man"}}}},
    {"--bonferroni", "", FlagValue::None, kKeynessCommand, Switch<&CKeynessOptions::bonferroni>,
     {{{FlagSection::Keyness,
        "  --bonferroni     divide P by the number of rows that pass the filters\n",
        R"man(.B \-\-bonferroni
Divide the threshold by the number of rows that pass the filters.
)man"}}}},
    {"--negative", "", FlagValue::None, kKeynessCommand, Switch<&CKeynessOptions::negative>,
     {{{FlagSection::Keyness,
        "  --negative       the negative keywords too (rarer in the target), after the positive\n",
        R"man(.B \-\-negative
Print the negative keywords too (relatively rarer in the target), after the
positive ones.
)man"}}}},
    {"--all", "", FlagValue::None, kKeynessCommand, Switch<&CKeynessOptions::all>,
     {{{FlagSection::Keyness,
        "  --all            every row: no threshold, every sign\n",
        R"man(.B \-\-all
Print every row, whatever its
.B p
and sign.
)man"}}}},

    // Comparing groups.
    {"--group-by", "", FlagValue::Required, kKeynessCommand | kAnalyzeCommand | kCrosstabCommand,
     ParseGroupBy,
     {{{FlagSection::Groups,
        "  --group-by NAME  the groups are the documents of each value of the variable NAME\n"
        "                   (path, folder, a table's column, ...), in order of first appearance;\n"
        "                   keyness compares each group with all the others (no reference),\n"
        "                   crosstab counts the keywords by group, analyze --dispersion takes\n"
        "                   the groups as its parts\n",
        R"man(.BI \-\-group\-by " name"
The groups are the documents of each value of the variable
.IR name ,
in order of first appearance: any variable of the documents, such as
.B path
(each file its own group),
.B folder
(a file's folder below its
.IR path ,
\(lq.\(rq for a file named alone) or a column of a table.
.B keyness
then compares each group with all the other documents
(a the group's count, b the rest's, c and d their sizes), with a first field
.B group
before the keyword's own and the selection options applied to each group; it
takes no reference.
.B crosstab
counts the keywords by group;
.B analyze \-\-dispersion
measures over the groups in place of the files.
Fewer than two groups is an error.
)man"}}}},
    {"--by", "", FlagValue::Required, kCrosstabCommand,
     [](CFlagContext& c, std::string_view value) {
         // The words are those of keyness's --by, but they are parsed into CrosstabBy and stored
         // in crosstab's own options. The sets of commands of the entries must not overlap,
         // because the first match in the table wins.
         const std::optional<CrosstabBy> by = ParseCrosstabBy(value);
         if (!by) return Invalid(c, value, "use " + ChoiceList(CrosstabByNames()));
         c.Get<CCrosstabOptions>().crosstabBy = *by;
         return std::string();
     },
     {{{FlagSection::Groups,
        "  --by frequency|documents  crosstab: count each keyword's occurrences in a group\n"
        "                   against its tokens (the default), or the group's documents that hold\n"
        "                   it against its documents\n",
        R"man(.BR \-\-by " " frequency | documents
What
.B crosstab
counts: a keyword's occurrences in each group against the group's tokens (the
default), or the group's documents that hold it against the group's documents.
)man"}}}},

    // terms, collocates and network.
    {"--lr-count", "", FlagValue::Required, kTermsCommand,
     [](CFlagContext& c, std::string_view value) {
         // The name is turned into the enumeration here, so RunTerms can pass it on in its request
         // without looking at text again.
         const std::optional<LrCount> count = ParseLrCount(value);
         if (!count) return Invalid(c, value, "use " + ChoiceList(LrCountNames()));
         c.Get<CTermsOptions>().lrCount = *count;
         return std::string();
     },
     {{{FlagSection::Terms,
        "  --lr-count HOW   terms: count a unit's neighbours by token (the frequencies of the\n"
        "                   keywords they stand in; the default) or by type (distinct units)\n",
        R"man(.BR \-\-lr\-count " " token | type
How
.B terms
counts the neighbours of a unit: each time a pair of units stands in a keyword,
by the keyword's frequency (the default), or the distinct units that ever stand
beside it.
)man"}}}},
    {"--left", "", FlagValue::Required, kCollocatesCommand, Count<&CCollocatesOptions::left>,
     {{{FlagSection::Terms,
        "  --left N, --right N  collocates: tokens of the window before and after each\n"
        "                   occurrence of KEYWORD (default 5 and 5)\n",
        R"man(.BI \-\-left " n\fR, " \-\-right " n"
The tokens of the window of
.B collocates
before and after each occurrence of
.I keyword
(default 5 and 5; 0 for none); a window stops at the ends of its document.
)man"}}}},
    {"--right", "", FlagValue::Required, kCollocatesCommand, Count<&CCollocatesOptions::right>},
    {"--min-cooccurrence", "", FlagValue::Required, kCollocatesCommand,
     Count<&CCollocatesOptions::minCooccurrence>,
     {{{FlagSection::Terms,
        "  --min-cooccurrence N  collocates: only those found at least N times in the windows\n"
        "                   (default 1; 0 lists every keyword, empty measures where O is 0)\n",
        R"man(.BI \-\-min\-cooccurrence " n"
Only the collocates that stand at least
.I n
times in the windows (default 1); with 0, every keyword, its measures empty
where it never stands in a window.
)man"}}}},
    {"--nodes", "", FlagValue::Required, kNetworkCommand, Count<&CNetworkOptions::nodes>,
     {{{FlagSection::Terms,
        "  --nodes K        network: the K most frequent keywords that pass the filters (default\n"
        "                   100)\n",
        R"man(.BI \-\-nodes " k"
The nodes of
.BR network :
the
.I k
most frequent keywords that pass the filters (default 100).
)man"}}}},
    {"--edges", "", FlagValue::Required, kNetworkCommand,
     [](CFlagContext& c, std::string_view value) {
         // Records that the option was given at all. The number cannot tell: "--edges 60" and the
         // default 60 look alike, yet the first cannot be used with --min-weight. It is set before
         // the number is read, which does no harm, as a bad number returns an error.
         c.Get<CNetworkOptions>().edgesGiven = true;
         // Calls the common parser as a function, so the range and the message are the same as
         // those of --nodes, which uses it directly.
         return Count<&CNetworkOptions::edges>(c, value);
     },
     {{{FlagSection::Terms,
        "  --edges E        network: the E pairs of nodes of highest coefficient (default 60)\n",
        R"man(.BI \-\-edges " e"
The edges of
.BR network :
the
.I e
pairs of nodes that share a unit with the highest coefficient
(default 60).
)man"}}}},
    {"--min-weight", "", FlagValue::Required, kNetworkCommand,
     [](CFlagContext& c, std::string_view value) {
         double weight = 0;
         // Unlike ParseNumber this accepts a fraction or an exponent, such as 2e-1. A number too
         // small or too large for a double comes back as an error code.
         const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), weight);
         // As in ParseThreshold the comparison is negated so that NaN is refused too. Infinity is
         // at least 0 and would pass, hence isfinite. Zero is allowed. There is no upper limit
         // here: a weight above 1 is accepted as a number.
         if (value.empty() || error != std::errc() || end != value.data() + value.size() ||
             !(weight >= 0) || !std::isfinite(weight))
             return Invalid(c, value, "use a number of at least 0, such as 0.2");
         // That the option was used with --edges is not checked at this point, as --edges may
         // still follow; edgesGiven keeps what is needed to tell.
         c.Get<CNetworkOptions>().minWeight = weight;
         return std::string();
     },
     {{{FlagSection::Terms,
        "  --min-weight T   network: every pair of nodes of coefficient at least T, in place of\n"
        "                   --edges\n",
        R"man(.BI \-\-min\-weight " t"
The edges of
.BR network :
every pair of nodes that share a unit with a coefficient of at least
.IR t ,
strongest first; it cannot be used with
.BR \-\-edges .
)man"}}}},
    {"--coefficient", "", FlagValue::Required, kNetworkCommand,
     [](CFlagContext& c, std::string_view value) {
         // The formulas belong to the code that builds the network. For two keywords in 4 and 6
         // units that share 2, the manual's definitions give jaccard 2/8 = 0.25, dice 4/10 = 0.4
         // and simpson 2/4 = 0.5, so a limit given with --min-weight means something different for
         // each.
         const std::optional<CooccurrenceCoefficient> coefficient =
             ParseCooccurrenceCoefficient(value);
         if (!coefficient) {
             // Written out here and not through Invalid, to name what is unknown: a coefficient.
             // The same holds for the messages of --communities and --layout.
             return "unknown coefficient " + ShownArgument(value) + ": use " +
                    ChoiceList(CooccurrenceCoefficientNames());
         }
         c.Get<CNetworkOptions>().coefficient = *coefficient;
         return std::string();
     },
     {{{FlagSection::Terms,
        "  --coefficient C  network: the weight of an edge: jaccard (the default), dice, simpson\n"
        "                   or cosine, over the units that hold each node and both\n",
        R"man(.BR \-\-coefficient " " jaccard | dice | simpson | cosine
The weight of an edge of
.BR network ,
with A and B the units that hold each node: Jaccard |A\(ca B| / |A\(cu B|
(the default), Dice 2|A\(ca B| / (|A| + |B|), Simpson |A\(ca B| / min(|A|, |B|)
or cosine |A\(ca B| / sqrt(|A| |B|).
)man"}}}},
    {"--communities", "", FlagValue::Required, kNetworkCommand,
     [](CFlagContext& c, std::string_view value) {
         // "none" is an ordinary value of this list, so switching the communities off goes the
         // same way as choosing a method and needs no switch of its own.
         const std::optional<CommunityMethod> method = ParseCommunityMethod(value);
         if (!method) {
             return "unknown community method " + ShownArgument(value) + ": use " +
                    ChoiceList(CommunityMethodNames());
         }
         // Two of the methods, louvain and leiden, draw on --seed. The seed is kept in a separate
         // member, so the options may come in either order.
         c.Get<CNetworkOptions>().communities = *method;
         return std::string();
     },
     {{{FlagSection::Terms,
        "  --communities M  network: each node's community by fast-greedy (the default),\n"
        "                   walktrap, louvain, leiden, edge-betweenness or none\n",
        R"man(.BI \-\-communities " method"
How
.B network
finds the communities of its nodes (igraph):
.B fast\-greedy
(greedy modularity, the default),
.B walktrap
(random walks of 4 steps),
.BR louvain ,
.B leiden
(on modularity),
.B edge\-betweenness
or
.BR none .
Communities are numbered from 1 by size; a node without an edge has none.
)man"}}}},
    {"--layout", "", FlagValue::Required, kNetworkCommand,
     [](CFlagContext& c, std::string_view value) {
         // Like the communities, the layout has "none" among its names; the nodes then have no x
         // and y.
         const std::optional<GraphLayout> layout = ParseGraphLayout(value);
         if (!layout) {
             return "unknown layout " + ShownArgument(value) + ": use " +
                    ChoiceList(GraphLayoutNames());
         }
         // Replaces the default or an earlier choice. Among the layouts, fr is the one that uses
         // --seed.
         c.Get<CNetworkOptions>().layout = *layout;
         return std::string();
     },
     {{{FlagSection::Terms,
        "  --layout L       network: each node's x and y in [0, 1] by fr (Fruchterman-Reingold,\n"
        "                   the default), kk (Kamada-Kawai) or none\n",
        R"man(.BR \-\-layout " " fr | kk | none
How
.B network
places its nodes: Fruchterman\-Reingold (the default), Kamada\-Kawai or not at
all; each axis is scaled to [0, 1].
)man"}}}},
    {"--seed", "", FlagValue::Required, kNetworkCommand, Count<&CNetworkOptions::seed>,
     {{{FlagSection::Terms,
        "  --seed N         network: the seed of fr, louvain and leiden (default 1)\n",
        R"man(.BI \-\-seed " n"
The seed of the random numbers of the Fruchterman\-Reingold layout and of the
Louvain and Leiden communities (default 1): the same seed gives the same output.
)man"}}}},
    {"--mst", "", FlagValue::None, kNetworkCommand, Switch<&CNetworkOptions::mst>,
     {{{FlagSection::Terms,
        "  --mst            network: whether each edge is in the minimum spanning forest on\n"
        "                   1 - weight (mst)\n",
        R"man(.B \-\-mst
Write whether each edge of
.B network
is in the minimum spanning forest of the edges on lengths 1 \- weight (mst).
)man"}}}},
    {"--mst-only", "", FlagValue::None, kNetworkCommand, Switch<&CNetworkOptions::mstOnly>,
     {{{FlagSection::Terms,
        "  --mst-only       network: the edges of the minimum spanning forest alone\n",
        R"man(.B \-\-mst\-only
Keep the edges of the minimum spanning forest alone.
)man"}}}},
    {"--drop-isolated", "", FlagValue::None, kNetworkCommand,
     Switch<&CNetworkOptions::dropIsolated>,
     {{{FlagSection::Terms,
        "  --drop-isolated  network: leave out the nodes without an edge\n",
        R"man(.B \-\-drop\-isolated
Leave out the nodes of
.B network
that have no edge.
)man"}}}},
    {"--nodes-output", "", FlagValue::Required, kNetworkCommand,
     [](CFlagContext& c, std::string_view value) {
         // A second output beside the graph, which does not replace it. The path is kept as typed
         // and the file is not made here, so a wrong path shows only when the nodes are written.
         c.Get<CNetworkOptions>().nodesOutput = std::string(value);
         return std::string();
     },
     {{{FlagSection::Terms,
        "  --nodes-output FILE  network: also write the nodes with their measures to FILE as\n"
        "                   CSV (Id,Label,Kind,Frequency,Community,X,Y,Degree,...)\n",
        R"man(.BI \-\-nodes\-output " file"
Also write the nodes of
.B network
with their measures to
.I file
as CSV (Gephi's node import): Id, Label, Kind, Frequency, Community, X, Y
(with communities and a layout), Degree, Betweenness and Eigenvector.
)man"}}}},
    {"--unit", "", FlagValue::Required, kNetworkCommand,
     [](CFlagContext& c, std::string_view value) {
         // cluster has an entry for --unit too, with the same parser and names but another member
         // and another default: lines for network, documents for cluster. A unit added to
         // ParseCooccurrenceUnit becomes available to both.
         const std::optional<CooccurrenceUnit> unit = ParseCooccurrenceUnit(value);
         if (!unit) return Invalid(c, value, "use " + ChoiceList(CooccurrenceUnitNames()));
         c.Get<CNetworkOptions>().unit = *unit;
         return std::string();
     },
     {{{FlagSection::Terms,
        "  --unit UNIT      network: keywords co-occur in a line (the default; lines end at LF)\n"
        "                   or a document\n",
        R"man(.BR \-\-unit " " line | document
The units in which
.B network
counts keywords together: lines (the default; a line ends at LF, so CR LF is
one end) or whole documents.
)man"}}}},

    // ca and cluster.
    {"--rows", "", FlagValue::Required, kCaCommand, CountFrom<&CCaOptions::rows, 0>,
     {{{FlagSection::Multivariate,
        "  --rows K         ca: the K tokens of highest chi2 against the column totals (default\n"
        "                   60)\n",
        R"man(.BI \-\-rows " k"
The rows of
.BR ca :
the
.I k
tokens that pass the filters with the highest chi-square of their row against
the column totals (default 60).
)man"}}}},
    {"--select", "", FlagValue::Required, kCaCommand,
     Choice<&CCaOptions::select, ParseCaRowChoice, CaRowChoiceNames>,
     {{{FlagSection::Multivariate,
        "  --select HOW     ca: rows by chi2 (the default) or frequency (the K most frequent)\n",
        R"man(.BR \-\-select " " chi2 | frequency
How
.B ca
chooses its rows: by chi-square (the default) or the most frequent.
)man"}}}},
    {"--by", "", FlagValue::Required, kCaCommand,
     Choice<&CCaOptions::cells, ParseCaCells, CaCellsNames>,
     {{{FlagSection::Multivariate,
        "  --by WHAT        ca: cells count frequency (the default) or documents holding the token\n",
        R"man(.BR \-\-by " " frequency | documents
What a cell of
.B ca
counts: the token's occurrences (the default) or the documents that hold it.
)man"}}}},
    {"--scaling", "", FlagValue::Required, kCaCommand,
     Choice<&CCaOptions::scaling, ParseCaScaling, CaScalingNames>,
     {{{FlagSection::Multivariate,
        "  --scaling HOW    ca: standard (the default), principal (rows), symmetric or biplot\n",
        R"man(.BR \-\-scaling " " standard | principal | symmetric | biplot
The coordinates of
.BR ca :
standard (the default), rows principal, both principal, or both standard times
the square root of the singular value.
)man"}}}},
    {"--group-by", "", FlagValue::Required, kCaCommand,
     [](CFlagContext& c, std::string_view value) {
         // ca has its own entry because its groups are the columns of the table, and because
         // ParseGroupBy would store the name in the options of crosstab: its last else takes each
         // command that is neither keyness nor analyze.
         if (value.empty()) return Invalid(c, value, "name a variable of the documents");
         // An unset name means that each document is a column, which is why an empty one is
         // refused above and not stored.
         c.Get<CCaOptions>().groupBy = std::string(value);
         return std::string();
     },
     {{{FlagSection::Multivariate,
        "  --group-by NAME  ca: the columns are the values of the documents' variable NAME\n"
        "                   (default: each document a column)\n",
        R"man(.BI \-\-group\-by " name"
The columns of
.BR ca :
the values of the documents' variable
.I name
(such as
.BR folder ,
or a table's column), in order of first appearance; by default each document
is a column.
)man"}}}},
    {"--dimensions", "", FlagValue::Required, kCaCommand, CountFrom<&CCaOptions::dimensions, 1>,
     {{{FlagSection::Multivariate,
        "  --dimensions K   ca: the dimensions of the coordinates (default 2; at most the rank)\n",
        R"man(.BI \-\-dimensions " k"
The dimensions of the coordinates of
.B ca
(default 2), at most the table's rank.
)man"}}}},
    {"--words", "", FlagValue::Required, kClusterCommand, CountFrom<&CClusterOptions::words, 2>,
     {{{FlagSection::Multivariate,
        "  --words K        cluster: the K most frequent tokens that pass the filters (default\n"
        "                   50; at least 2)\n",
        R"man(.BI \-\-words " k"
The items of
.BR cluster :
the
.I k
most frequent tokens that pass the filters (default 50, at least 2).
)man"}}}},
    {"--unit", "", FlagValue::Required, kClusterCommand,
     Choice<&CClusterOptions::unit, ParseCooccurrenceUnit, CooccurrenceUnitNames>,
     {{{FlagSection::Multivariate,
        "  --unit UNIT      cluster: tokens are vectors over documents (the default) or lines\n",
        R"man(.BR \-\-unit " " document | line
The units over which
.B cluster
takes each token's vector: documents (the default) or lines.
)man"}}}},
    {"--distance", "", FlagValue::Required, kClusterCommand,
     Choice<&CClusterOptions::distance, ParseClusterDistance, ClusterDistanceNames>,
     {{{FlagSection::Multivariate,
        "  --distance D     cluster: jaccard (the default), dice, simpson (presence), cosine or\n"
        "                   euclid (counts standardised per token)\n",
        R"man(.BR \-\-distance " " jaccard | dice | simpson | cosine | euclid
The distance of
.BR cluster :
on presence 1 \- Jaccard (the default), 1 \- Dice or 1 \- Simpson; on counts
1 \- cosine, or the Euclidean distance of counts standardised per token.
)man"}}}},
    {"--method", "", FlagValue::Required, kClusterCommand,
     Choice<&CClusterOptions::method, ParseClusterMethod, ClusterMethodNames>,
     {{{FlagSection::Multivariate,
        "  --method M       cluster: ward (the default; R's ward.D2), average or complete\n",
        R"man(.BR \-\-method " " ward | average | complete
The linkage of
.BR cluster :
Ward's criterion (the default, as R's ward.D2), average or complete.
)man"}}}},
    {"--clusters", "", FlagValue::Required, kClusterCommand,
     CountFrom<&CClusterOptions::clusters, 1>,
     {{{FlagSection::Multivariate,
        "  --clusters K     cluster: the tree cut into K clusters (default 10)\n",
        R"man(.BI \-\-clusters " k"
The clusters that
.B cluster
cuts the tree into (default 10; fewer when there are fewer tokens).
)man"}}}},

    // ngrams.
    {"--n", "", FlagValue::Required, kNgramsCommand, ParseNgramLength,
     {{{FlagSection::Ngrams,
        "  --n N            the n-grams of N tokens (1 to 10; default 2), or of MIN to MAX tokens\n"
        "                   with --n MIN-MAX (such as 2-4)\n",
        R"man(.BI \-\-n " n\fR, " \-\-n " min\fB\-\fImax"
The n-grams of
.I n
tokens (1 to 10; default 2), or of
.I min
to
.I max
tokens.
)man"}}}},
    {"--sort", "", FlagValue::Required, kNgramsCommand, ParseNgramSort,
     {{{FlagSection::Ngrams,
        "  --sort KEY       text, n, frequency (the default) or documents; numbers sort descending\n"
        "                   and text ascending unless --ascending or --descending says; n-grams\n"
        "                   that tie keep the order of their first occurrences\n",
        R"man(.BR \-\-sort " " text | n | frequency | documents
Order the n-grams by this key (by default
.B frequency
descending); n-grams that tie keep the order of their first occurrences in the
corpus.
)man"}}}},

    // Several inputs.
    {"--recursive", "-r", FlagValue::None, kInputCommands, Switch<&CSeveralInputs::recursive>,
     {{{FlagSection::SeveralInputs,
        "  -r, --recursive  read the files in folders and their subfolders, sorted by path;\n"
        "                   symbolic links to folders are not followed\n",
        R"man(.BR \-r ", " \-\-recursive
Read the files in folders and their subfolders, sorted by path.
Symbolic links to folders are not followed, so no link can make the walk loop;
a link to a file is read.
Without it, a folder is an input that cannot be read.
)man"}}}},
    {"--glob", "", FlagValue::Required, kInputCommands,
     [](CFlagContext& c, std::string_view value) {
         // The shell may expand an unquoted pattern before the program sees it. What arrives here
         // is taken as one pattern, and only the empty one is refused.
         if (value.empty()) return Invalid(c, value, "give a pattern such as *.txt");
         // Patterns collect, and a file is read when it matches any of them, so each further
         // --glob widens the choice. That is the opposite of --where, where each further condition
         // narrows it.
         c.Get<CSeveralInputs>().globs.emplace_back(value);
         return std::string();
     },
     {{{FlagSection::SeveralInputs,
        "  --glob PATTERN   the names of the files to read in folders (default *.txt; repeatable)\n",
        R"man(.BI \-\-glob " pattern"
The names of the files to read in folders (default
.BR *.txt ).
The option can be repeated; a file that matches any of the patterns is read.
)man"}}}},
    {"--keep-going", "", FlagValue::None, kInputCommands, Switch<&CSeveralInputs::keepGoing>,
     {{{FlagSection::SeveralInputs,
        "  --keep-going     go on after a file that cannot be read (the exit status is still 1)\n",
        R"man(.B \-\-keep\-going
Go on after a file that cannot be read or a folder that cannot be listed:
report it, leave it out and write the output of the others; the exit status is
still 1.
Without it the first such input ends the run.
)man"}}}},
    {"--jobs", "-j", FlagValue::Required, kInputCommands,
     [](CFlagContext& c, std::string_view value) {
         // kMaxJobs is the limit, and the 4096 in the message has to agree with it. Zero is
         // refused and does not mean "choose for me"; leaving the option out does that.
         const std::optional<std::int64_t> jobs = ParseNumber(value, kMaxJobs);
         if (!jobs || *jobs == 0) return Invalid(c, value, "use an integer from 1 to 4096");
         // The limit is far below what an unsigned holds, as the message shows, so the cast keeps
         // the number.
         c.Get<CSeveralInputs>().jobs = static_cast<unsigned>(*jobs);
         return std::string();
     },
     {{{FlagSection::SeveralInputs,
        "  -j, --jobs N     analyse N files at once, or one file on N threads (default:\n"
        "                   the processors available)\n",
        R"man(.BR \-j ", " \-\-jobs " \fIn\fR"
Analyse
.I n
files at once, each on one thread, or one file alone on
.I n
threads, cut into parts at line feeds (default: as many as the processors that
the process may use).
)man"}}}},
    {"--summary", "", FlagValue::None, kInputCommands, Switch<&CSeveralInputs::summary>,
     {{{FlagSection::SeveralInputs,
        "  --summary        after the output, the sizes of the corpus (and of keyness's\n"
        "                   reference) on standard error, even with --quiet\n",
        R"man(.B \-\-summary
After the output, write the sizes of the corpus on standard error as one line:
\(lqcorpus: 86351 tokens, 39033 types, 266 documents\(rq, for
.B keyness
\(lqtarget: ...; reference: ...\(rq.
Tokens are the sum of the frequencies of the corpus's whole list, before any
filter; types its distinct keywords; documents the files counted.
A number that is not known is \(lqunknown\(rq: the documents of a
.B \-\-reference\-counts
list without
.BR \-\-reference\-documents ,
the types of
.B kwic
and of
.BR "analyze \-\-per\-file" ,
which merge no list.
It is written even with
.BR \-\-quiet :
it is asked for.
)man"}}}},
    {"--documents-by", "", FlagValue::Required, kInputCommands,
     [](CFlagContext& c, std::string_view value) {
         // A table of its own inside the parser: this option has no parser and list of names
         // elsewhere, as --unit and --layout have. A fourth unit would need a row here, a word in
         // the message below and lines in both texts.
         static constexpr std::pair<std::string_view, DocumentUnit> kUnits[] = {
             {"file", DocumentUnit::File},
             {"line", DocumentUnit::Line},
             {"paragraph", DocumentUnit::Paragraph},
         };
         for (const auto& [name, unit] : kUnits) {
             if (value == name) {
                 // Applies to text files. It is stored without regard to --text-column, under
                 // which each row of a table is a document.
                 c.Get<CSeveralInputs>().documentOptions.by = unit;
                 return std::string();
             }
         }
         return "unknown value " + ShownArgument(value) +
                " for --documents-by: use file, line or paragraph";
     },
     {{{FlagSection::SeveralInputs,
        "  --documents-by file|line|paragraph  what a text file is cut into: one document\n"
        "                   (the default), each line that is not blank, or each block of\n"
        "                   lines between blank lines; lines and paragraphs have the\n"
        "                   variables file and line, and are labelled path:line\n",
        R"man(.BR \-\-documents\-by " " file | line | paragraph
What each text file becomes: one document (the default), one document per line
that is not blank, or one per paragraph, a block of lines between blank lines
(lines of white space only count as blank).
Lines and paragraphs have the variables
.B file
and
.B line
(the line where they start) and are labelled
.IR path : line
in the outputs that list documents.
)man"}}}},
    {"--text-column", "", FlagValue::Required, kInputCommands,
     [](CFlagContext& c, std::string_view value) {
         // Refused when empty, because a set column also switches the reading of .csv, .tsv and
         // .xlsx files from texts to tables, and an empty name could point to no column.
         if (value.empty()) return Invalid(c, value, "give a column's name or number");
         // Kept as typed: whether "2" is a header's name or the second column cannot be decided
         // before the header row has been read.
         c.Get<CSeveralInputs>().documentOptions.textColumn = value;
         return std::string();
     },
     {{{FlagSection::SeveralInputs,
        "  --text-column NAME|N  read .csv, .tsv and .xlsx files as tables whose first row is\n"
        "                   the header: each row with text in column NAME (or number N, from 1)\n"
        "                   is a document labelled path:row, the other columns its variables\n",
        R"man(.BI \-\-text\-column " name"
Read the inputs named
.IR *.csv ,
.I *.tsv
and
.I *.xlsx
as tables whose first row is the header (without the option they are texts).
Each row whose cell in the column
.I name
(a header's name, or a number from 1) is not empty is a document, labelled
.IR path : row ;
the other columns are its variables, by their header names.
CSV follows RFC 4180; TSV is separated by tabs without quoting; both are
decoded as texts are.
)man"}}}},
    {"--sheet", "", FlagValue::Required, kInputCommands,
     [](CFlagContext& c, std::string_view value) {
         // An .xlsx file without this option is read at its first sheet, so an empty name is
         // treated as a mistake and not as a request for the default.
         if (value.empty()) return Invalid(c, value, "give a sheet's name");
         // Without --text-column no file is read as a table, and the name then has nothing to
         // select. That is not reported here, since the other option may follow.
         c.Get<CSeveralInputs>().documentOptions.sheet = value;
         return std::string();
     },
     {{{FlagSection::SeveralInputs,
        "  --sheet NAME     the sheet of .xlsx tables to read (default: the first)\n",
        R"man(.BI \-\-sheet " name"
The sheet of the
.I *.xlsx
tables to read with
.B \-\-text\-column
(default: the first).
)man"}}}},
    {"--where", "", FlagValue::Required, kInputCommands,
     [](CFlagContext& c, std::string_view value) {
         // The first equals sign divides name and value, so the value may hold more of them:
         // "title=a=b" is the name title and the value a=b. A name with an equals sign in it
         // cannot be given.
         const std::size_t equals = value.find('=');
         // Refuses the three forms without a name: no equals sign at all, "=x", and "!=x", where
         // the sign is at 1 and a lone exclamation mark stands before it. These tests also
         // guarantee that a character precedes the sign, which the next step reads.
         if (equals == std::string_view::npos || equals == 0 ||
             (equals == 1 && value.front() == '!')) {
             return Invalid(c, value, "use NAME=VALUE or NAME!=VALUE");
         }
         // In "folder!=news" the sign is at 7 and the character at 6 is the exclamation mark, so
         // the name is the first 6 characters, folder, and the value starts at 8. In "folder=news"
         // the sign is at 6 and the name is all that precedes it. A name that ends in an
         // exclamation mark is thus always read as "differs".
         const bool differs = value[equals - 1] == '!';
         // Conditions collect, and a document must meet all of them. The value may be empty:
         // "lang=" asks for documents whose variable is empty, and "lang!=" for the others. Name
         // and value are copied out of the argument into strings. Whether any document has the
         // variable is found out later.
         c.Get<CSeveralInputs>().documentOptions.where.push_back(
             {.name = std::string(value.substr(0, differs ? equals - 1 : equals)),
              .value = std::string(value.substr(equals + 1)),
              .equal = !differs});
         return std::string();
     },
     {{{FlagSection::SeveralInputs,
        "  --where NAME=VALUE  keep the documents whose variable NAME is VALUE (NAME!=VALUE:\n"
        "                   is not); repeatable, all must hold. Every document has path and\n"
        "                   folder (its folder below its PATH, . for a file named)\n",
        R"man(.BI \-\-where " name" = value
Keep only the documents whose variable
.I name
has the value
.I value
.RI ( name != value :
whose value differs).
The option can be repeated; a document is kept when all hold.
Every document has the variables
.B path
(its file) and
.B folder
(its file's folder below the
.I path
argument it was found under, \(lq.\(rq for a file named);
a table's rows have its columns, lines and paragraphs
.B file
and
.BR line .
A variable that no document has is a usage error.
)man"}}}},

    // Input.
    {"--encoding", "", FlagValue::Required, kEveryCommand, ParseEncoding,
     {{{FlagSection::Input,
        "  --encoding NAME  auto (the default) or an encoding by one of its names, in either case,\n"
        "                   \"_\" or \"-\" alike: utf-8 (utf8, u8, cp65001); utf-16 (utf16: the\n"
        "                   order by the mark or the NUL bytes, else little-endian); utf-16le\n"
        "                   (utf16le, utf-16-le); utf-16be (utf16be, utf-16-be); cp932\n"
        "                   (shift_jis, shiftjis, sjis, s-jis, x-sjis, ms932, ms-kanji, mskanji,\n"
        "                   windows-31j, csshiftjis, cswindows31j, x-ms-cp932, ibm-943); euc-jp\n"
        "                   (eucjp, ujis, u-jis, x-euc-jp, cseucpkdfmtjapanese); iso-2022-jp\n"
        "                   (iso2022-jp, iso2022jp, jis, csiso2022jp, iso-2022-jp-1,\n"
        "                   iso2022-jp-1); euc-jis-2004\n"
        "                   (euc-jis2004, eucjis2004, euc-jisx0213, eucjisx0213, euc-jis-x0213);\n"
        "                   shift_jis-2004 (shift-jis2004, shiftjis2004, sjis-2004, sjis2004,\n"
        "                   shift-jisx0213, shiftjisx0213, sjis-x0213). auto takes a byte-order\n"
        "                   mark (FF FE, FE FF, EF BB BF), else UTF-16 by its NUL bytes, else\n"
        "                   ISO-2022-JP by its escapes, else UTF-8 if the bytes are valid UTF-8,\n"
        "                   else CP932 or EUC-JP, whichever decodes (both: the likelier by their\n"
        "                   byte structure), else EUC-JIS-2004 or Shift_JIS-2004. A named\n"
        "                   encoding drops its own byte-order mark and refuses another's.\n"
        "                   UTF-16LE with FF FE is read as the window reads it.\n",
        R"man(.BI \-\-encoding " name"
Read the input in the encoding
.IR name :
.B auto
(the default) or an encoding by one of the names listed under
.BR ENCODINGS ,
in either case, with \(lq_\(rq and \(lq\-\(rq alike.
)man"}}}},
    {"--utf8", "", FlagValue::None, kEveryCommand,
     [](CFlagContext& c, std::string_view) { c.Get<CInputOptions>().encoding = Encoding::Utf8; return std::string(); },
     {{{FlagSection::Input,
        "  --utf8           the same as --encoding utf-8\n",
        R"man(.B \-\-utf8
The same as
.BR "\-\-encoding utf\-8" .
)man"}}}},
    {"--invalid", "", FlagValue::Required, kEveryCommand,
     [](CFlagContext& c, std::string_view value) {
         // The manual describes the two values under the input options; here they become a value
         // of InvalidBytes, which is kept with the encoding in CInputOptions, as both concern the
         // decoding of the bytes.
         const std::optional<InvalidBytes> invalid = ParseInvalidBytes(value);
         if (!invalid) {
             return "unknown value " + ShownArgument(value) + " for --invalid: use " +
                    ChoiceList(InvalidBytesNames());
         }
         // Holds for the whole run and all its inputs. A later --invalid replaces it, so
         // "--invalid replace --invalid error" stops at the first bad sequence.
         c.Get<CInputOptions>().invalid = *invalid;
         return std::string();
     },
     {{{FlagSection::Input,
        "  --invalid error  stop at the first invalid or unmappable byte sequence (the default)\n"
        "  --invalid replace  put U+FFFD in place of each invalid sequence and go on\n",
        R"man(.BR \-\-invalid " " error
Stop at the first invalid or unmappable byte sequence with a message that
names the encoding, the byte offset, the line and the column (the default).
.TP
.BR \-\-invalid " " replace
Put U+FFFD in place of each invalid byte sequence and go on.
)man"}}}},
    {"--normalize", "", FlagValue::Required, kEveryCommand,
     [](CFlagContext& c, std::string_view value) {
         // Only the choice is recorded. The search string, the stop words and kwic's keyword have
         // to be normalised in the same form as the text, or they would not be found in it, and
         // that can be done only after the last option has been read.
         const std::optional<Normalization> form = ParseNormalization(value);
         if (!form) {
             // The message spells out what is unknown and offers the list of NormalizationNames,
             // so a form added there appears in the advice by itself; the help below it has to be
             // extended by hand.
             return "unknown normalisation " + ShownArgument(value) + ": use " +
                    ChoiceList(NormalizationNames());
         }
         // Changes what positions and lengths refer to: with a form other than none they count
         // units of the normalised text, so --min-length compares normalised lengths as well.
         c.Get<CInputOptions>().normalization = *form;
         return std::string();
     },
     {{{FlagSection::Input,
        "  --normalize nfkc   normalise the text to NFKC before the analysis, so that half-width\n"
        "                   katakana and full-width Latin letters become the forms the character\n"
        "                   classes know; positions and lengths then refer to the normalised text\n"
        "                   (the search string, stop words and kwic's KEYWORD are normalised too)\n"
        "  --normalize nfkc_cf  NFKC with case folding (ICU's nfkc_cf): also Debian, DEBIAN and\n"
        "                   debian count as one keyword, written in lower case; default ignorable\n"
        "                   characters (zero-width spaces, soft hyphens) are removed\n"
        "  --normalize none   the text as decoded (the default)\n",
        R"man(.BR \-\-normalize " " nfkc
Normalise the text to NFKC (ICU's) before the analysis, so that half-width
katakana and full-width Latin letters and digits become the forms that the
character classes know.
Positions and lengths then refer to the normalised text, and the search string,
the stop words and
.I keyword
of
.B kwic
are normalised too.
.TP
.BR \-\-normalize " " nfkc_cf
As
.BR nfkc ,
and fold case as well (ICU's nfkc_cf normaliser): Debian, DEBIAN and debian
become one keyword, shown in lower case, and \(ss becomes ss; default ignorable
characters such as zero-width spaces and soft hyphens are removed.
Positions and lengths refer to the folded text.
.TP
.BR \-\-normalize " " none
Analyse the text as decoded (the default).
)man"}}}},
    {"--tokens", "", FlagValue::Required, kEveryCommand & ~kSegmentCommand,
     [](CFlagContext& c, std::string_view value) {
         // The entry's set of commands is all of them without the bit of segment, so for segment
         // FindFlag finds this flag only by its second, command-free search.
         const std::optional<TokenUnit> unit = ParseTokenUnit(value);
         if (!unit) {
             return "unknown value " + ShownArgument(value) + " for --tokens: use " +
                    ChoiceList(TokenUnitNames());
         }
         // Decides what the rows of all the later steps are, so filters such as --kind and
         // --min-length then apply to words or compounds in place of keywords.
         c.Get<CInputOptions>().tokens = *unit;
         return std::string();
     },
     {{{FlagSection::Input,
        "  --tokens keyword  count the keywords (the default)\n"
        "  --tokens word    count the words instead (not segment): the runs of kanji, of\n"
        "                   katakana, of letters and of digits, a letter run with the digits\n"
        "                   right after it (ABC123), without - ' ^ _ ` at the ends of letter runs\n"
        "                   and without ・ at the ends of katakana runs; one unit and digits count\n"
        "  --tokens compound  count the compounds: touching words that hold a kanji or katakana\n"
        "                   word (設定ファイル, IPアドレス, 第3章), and each word outside them\n",
        R"man(.BR \-\-tokens " " keyword
Count the keywords (the default).
.TP
.BR \-\-tokens " " word
Count the words instead of the keywords (every command but
.BR segment ):
the maximal runs of kanji, of katakana, of half-width or full-width letters and
of half-width or full-width digits, a letter run with the digit run of its
width right after it as one word (ABC123).
\(lq\-\(rq, \(lq\(aq\(rq, \(lq^\(rq, \(lq_\(rq and \(lq\(ga\(rq are cut from both ends of a
letter run, and \(lq\[u30FB]\(rq from both ends of a katakana run;
a katakana run of only \(lq\[u30FC]\(rq and \(lq\[u30FB]\(rq is no word.
Hiragana, punctuation, brackets and spaces separate words.
Words of one character and digits are counted too.
.TP
.BR \-\-tokens " " compound
Count the compounds: the maximal sequences of touching words that hold a kanji
or katakana word (kind compound when there are two words or more), and each
word in no such sequence.
)man"}}}},
    {"--verbose", "", FlagValue::None, kEveryCommand, Switch<&CInputOptions::verbose>,
     {{{FlagSection::Input,
        "  --verbose        tell on standard error which encoding each input was read as\n",
        R"man(.B \-\-verbose
Tell on standard error which encoding each input was read as.
)man"}}}},
    {"--quiet", "-q", FlagValue::None, kEveryCommand, Switch<&CInputOptions::quiet>,
     {{{FlagSection::Input,
        "  -q, --quiet      no progress line and no notes on standard error\n",
        R"man(.BR \-q ", " \-\-quiet
No progress line and no notes on standard error.
)man"}}}},

    // General.
    {"--help", "-h", FlagValue::Final, kEveryCommand,
     [](CFlagContext& c, std::string_view) { c.command = CliCommand::Help; return std::string(); },
     {{{FlagSection::General,
        "  -h, --help       print this help and exit\n",
        R"man(.BR \-h ", " \-\-help
Print the usage, the options and the exit statuses on standard output and exit
with status 0.
)man"}}}},
    {"--version", "", FlagValue::Final, kEveryCommand,
     [](CFlagContext& c, std::string_view) { c.command = CliCommand::Version; return std::string(); },
     {{{FlagSection::General,
        "  --version        print the version and exit\n",
        R"man(.B \-\-version
Print the program's name and version, its copyright and its licence on
standard output and exit with status 0.
)man"}}}},
};
// clang-format on

// Each section's heading in --help and in the manual page (a ".SS" line with what follows it;
// General's, the section's first lines, come first).
struct CSection {
    // Ties the headings to the flags: AppendSection prints under this heading the texts whose own
    // section is the same value.
    FlagSection section;
    // The heading printed by --help, with its closing line feed, as nothing is added between it
    // and the first flag. It is empty for General, whose flags are printed without a heading.
    std::string_view help;
    // Must begin with a request such as .SS at the start of a line and end with a line feed,
    // because the next thing appended is ".TP", which roff recognises only at the start of a line.
    std::string_view man;
};

// The order of this table is the order of both texts, whatever the order of FlagSection is. A
// section without a row here would drop out of them: its flags would still be parsed but appear
// neither in the help nor in the manual. Input is expected to be last, since HelpOptionsText hangs
// the general flags on it.
constexpr CSection kSections[] = {
    {FlagSection::General, "",
     R"man(.SH OPTIONS
Options may stand before or after the operands;
.B \-\-
ends the options.
An option's value may follow it as the next argument or, for a long option,
after \(lq=\(rq:
.B \-\-top=5
is the same as
.BR "\-\-top 5" .
Numbers are non-negative decimal integers; lengths, frequencies, documents and
widths are at most 2147483647.
)man"},
    {FlagSection::AnalyzeOutput,
     "Options of analyze (--format, --header and --bom also of keyness):\n",
     R"man(.SS Output options of analyze
.BR \-\-format ", " \-\-header " and " \-\-bom
serve
.B keyness
too.
)man"},
    {FlagSection::AnalyzeFilters,
     "Filters and sort of analyze (with the window's meaning; bounds are inclusive), also of\n"
     "keyness but for --max-frequency and --min-documents (--min-frequency tests a):\n",
     R"man(.SS Filters and sort of analyze
They select and order the keywords as the window's list does; bounds are
inclusive.
All but
.BR \-\-max\-frequency " and " \-\-min\-documents
serve
.B keyness
too, where
.B \-\-min\-frequency
tests the target's count and none changes the corpora's sizes.
)man"},
    {FlagSection::Dispersion, "Dispersion (analyze):\n", ".SS Dispersion (analyze)\n"},
    {FlagSection::Keyness,
     "Options of keyness (by default the positive keywords with p <= 0.05, by ll; the fields are\n"
     "text, kind, length, frequency, reference_frequency, ll, ll2, chi2, chi2_yates, log_ratio,\n"
     "pct_diff, bic, p and sign):\n",
     R"man(.SS Options of keyness
By default
.B keyness
prints the positive keywords (relatively more frequent in the target) whose
.B p
is at most 0.05, ordered by
.B ll
descending; see
.BR "KEYNESS AND DISPERSION" .
)man"},
    {FlagSection::Groups,
     "Comparing groups (keyness, crosstab, analyze --dispersion; crosstab also takes the filters\n"
     "of analyze, --top K (the K most frequent, default 60), --header, --bom and the formats\n"
     "tsv, csv and json):\n",
     R"man(.SS Comparing groups
.B crosstab
lists the keywords that pass the filters of
.BR analyze ,
the
.B \-\-top
.I k
most frequent (default 60), by the groups of
.BR \-\-group\-by ;
see
.BR "COMPARING GROUPS" .
It takes
.BR \-\-header ", " \-\-bom
and the formats
.BR tsv ", " csv " and " json .
)man"},
    {FlagSection::Kwic,
     "Options of kwic (one line per occurrence: left, tab, keyword, tab, right):\n",
     ".SS Options of kwic\n"},
    {FlagSection::Terms,
     "Options of terms, collocates and network (with the filters of analyze; terms and\n"
     "collocates also with --sort COLUMN, --ascending, --descending, --top and --header):\n",
     R"man(.SS Options of terms, collocates and network
They take the filters of
.BR analyze ;
.B terms
and
.B collocates
also take
.B \-\-sort
with the name of any numeric column,
.BR \-\-ascending ", " \-\-descending ", " \-\-top ", " \-\-header " and " \-\-bom .
)man"},
    {FlagSection::Ngrams,
     "Options of ngrams (the sequences of N tokens, words unless --tokens says, within one line\n"
     "and one sentence; the fields are text, kind, length, frequency, documents and n; with the\n"
     "filters of analyze on the tokens joined by a space, --ascending, --descending, --top,\n"
     "--header, --bom and the formats of analyze):\n",
     R"man(.SS Options of ngrams
.B ngrams
lists the sequences of
.I n
consecutive tokens within one line and one sentence of a document: a sequence
never spans a line break or one of 。 ． ！ ？ ! ?.
The tokens are words unless
.B \-\-tokens
says otherwise.
Its fields are
.BR text " (the tokens joined by a space), " kind " (複合語 for " n " >= 2), " length ,
.BR frequency ", " documents " and " n .
It takes the filters of
.B analyze
(on the joined text),
.BR \-\-ascending ", " \-\-descending ", " \-\-top ", " \-\-header ", " \-\-bom
and the formats of
.BR analyze .
)man"},
    {FlagSection::Multivariate,
     "Options of ca and cluster (with the filters of analyze, --header and --bom; --format tsv,\n"
     "csv, json, and newick for cluster):\n",
     R"man(.SS Options of ca and cluster
.B ca
writes the correspondence analysis of tokens by documents: the inertia of each
dimension, then the rows and the columns with their masses, inertias and
coordinates, as one table with a
.B type
column, or JSON.
.B cluster
writes the leaves of the hierarchical clustering of the most frequent tokens in
the dendrogram's order with their clusters, JSON with the merges, or Newick.
Both take the filters of
.BR analyze ,
.BR \-\-header " and " \-\-bom .
)man"},
    {FlagSection::SeveralInputs,
     "Several inputs (analyze, kwic, terms, collocates, network, ngrams, and keyness for both\n"
     "corpora):\n",
     ".SS Options for several inputs (analyze, kwic, terms, collocates, network, ngrams and "
     "keyness)\n"},
    {FlagSection::Input, "Input options:\n", ".SS Input options\n"},
};

// The lines of one section's flags in --help (`help`) or the manual page.
void AppendSection(std::string& out, FlagSection section, bool help)
{
    // Passes over the whole flag table once per section, so within a section the texts follow the
    // order of kFlags. A flag can have texts in more than one section, as --format has for analyze
    // and for network, and each is printed under its own heading.
    for (const CFlag& flag : kFlags) {
        for (const CFlagDoc& doc : flag.docs) {
            // A flag without texts, such as --max-length, adds nothing to either output: its lines
            // stand with --min-length. Even if an empty text matched the section, it would append
            // no characters to the help and be left out of the manual by the test below.
            if (doc.section != section) continue;
            if (help) {
                // Added as it stands: the texts bring their own indentation and line feeds. An
                // empty help text, as --match has, leaves no trace, because its explanation is in
                // the lines of --search.
                out += doc.help;
            } else if (!doc.man.empty()) {
                // Each entry in the manual is a tagged paragraph, and the request for it is
                // supplied here, so the texts in the table start with their tag line. Those that
                // describe several values, such as --invalid, contain the further .TP lines
                // themselves. Without the test for an empty text a request with no tag would be
                // left behind.
                out += ".TP\n";
                out += doc.man;
            }
        }
    }
}

}  // namespace

// Gives a view of the table itself, without a copy. The array has static storage, so the span and
// pointers into it hold for the whole run.
std::span<const CFlag> Flags() noexcept
{
    return kFlags;
}

// Finds the entry for a name as typed, dashes included. Several entries can share a name: "--sort"
// for kwic passes over those of analyze and keyness, because their sets lack kwic's bit, and
// returns the third. When the command has no such flag, the first entry of that name is returned
// all the same, so a caller that gives a command has to test the entry's commands before using its
// parser.
const CFlag* FindFlag(std::string_view name, std::optional<CliCommand> command) noexcept
{
    for (const CFlag& flag : kFlags) {
        // Most flags have no short name and hold an empty one. Without the test for that, an empty
        // `name` would match the first such flag.
        const bool named = name == flag.name || (!flag.shortName.empty() && name == flag.shortName);
        // Without a command the name is enough and the first entry wins. With one, the entry must
        // also contain its bit. The order of entries thus matters only for names that are looked
        // up without a command or whose sets overlap.
        if (named && (!command || (flag.commands & CommandBit(*command)) != 0)) return &flag;
    }
    // A flag of that name, though not of this command.
    if (command) return FindFlag(name);
    // Reached only without a command, as the search with one ends in the second call. Null
    // therefore means that no flag of the table has this name under any command, while a flag of
    // another command gives a pointer; a message can tell the two cases apart.
    return nullptr;
}

// Builds the options part of --help from the same table that parses the options, so a flag and its
// description are changed in one place. The text is made anew for each call.
std::string HelpOptionsText()
{
    // --help tells of --help and --version last, under the input options.
    std::string out;
    for (const CSection& section : kSections) {
        // General comes first in kSections for the sake of the manual. It is passed over here and
        // its flags are fetched below, after those of the input section.
        if (section.section == FlagSection::General) continue;
        // One blank line between sections and none before the first, which is the case while `out`
        // is still empty.
        if (!out.empty()) out += '\n';
        out += section.help;
        AppendSection(out, section.section, true);
        // Done inside the loop, directly after the input flags, so --help and --version follow
        // them without a heading or a blank line. If the row for Input were taken out of
        // kSections, the help would lose these two flags as well.
        if (section.section == FlagSection::Input) AppendSection(out, FlagSection::General, true);
    }
    return out;
}

// The same walk for the manual page, with roff in place of plain text. Here no section is passed
// over: General is first in the table, and its heading holds the .SH line and the introduction
// that all the .SS sections stand under, followed at once by --help and --version.
std::string ManOptionsText()
{
    std::string out;
    for (const CSection& section : kSections) {
        // No blank line is put between sections as in the help, because the .SS request makes its
        // own space when the page is set.
        out += section.man;
        AppendSection(out, section.section, false);
    }
    return out;
}

}  // namespace veldane
