// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "app/output/keyword_output.h"
#include "app/query/keyword_query.h"
#include "app/statistics/cooccurrence_network.h"
#include "app/statistics/crosstab.h"
#include "app/statistics/keyness.h"
#include "app/statistics/kwic.h"
#include "app/statistics/multivariate_runner.h"
#include "app/statistics/network_runner.h"
#include "app/statistics/run.h"
#include "app/statistics/term_tables.h"
#include "report/graph_writer.h"

namespace veldane {

// What the command line asks for.
enum class CliCommand {
    Help,
    Version,
    Analyze,
    Segment,
    Kwic,
    Keyness,
    Terms,
    Collocates,
    Network,
    Ngrams,
    Crosstab,
    Ca,
    Cluster,
};
enum class ColorMode { Auto, Always, Never };

// Each command resolves its arguments into a value of its own, made of the parts below that its
// flags set (the flag table says which commands take a flag) and of its own options.

// How inputs are read: every command.
struct CInputOptions {
    std::optional<Encoding> encoding;  // empty: detected
    InvalidBytes invalid = InvalidBytes::Error;
    Normalization normalization = Normalization::None;
    TokenUnit tokens = TokenUnit::Keyword;  // what is counted (segment takes no --tokens)
    bool verbose = false;  // tell on standard error which encoding each input was read as
    bool quiet = false;    // no progress line and no notes on standard error
    // The PATH or FILE arguments in order ("-" stands for standard input); empty: standard input.
    std::vector<std::string> paths;
};

// Several inputs: the commands over a corpus.
struct CSeveralInputs {
    bool recursive = false;
    std::vector<std::string> globs;  // empty: "*.txt"
    bool keepGoing = false;
    std::optional<unsigned> jobs;  // empty: the processors available to the process
    bool summary = false;          // the sizes of the corpus on standard error after the output
    // --documents-by, --text-column, --sheet, --where: what the files become and which of
    // those documents are read.
    CDocumentOptions documentOptions;
};

// The inputs of a command over a corpus.
struct CCorpusInputOptions : CInputOptions, CSeveralInputs {};

// The filters of keyword rows and their stop words.
struct CRowFilters {
    CKeywordQuery query;        // its stop words come from stopWordsFile
    std::string stopWordsFile;  // empty: none
};

// The output of a table of keyword rows.
struct CTableOutput {
    OutputFormat format = OutputFormat::Tsv;
    bool header = false;
    bool bom = false;
    std::string output;  // --output: the file of xlsx, which is written nowhere else
};

// A sort by a measure column: its name, empty for none, and its direction.
struct CMeasureSort {
    std::string measureSort;
    bool measureAscending = false;
};

// The KEYWORD operand of kwic and collocates (kwic's --substring TEXT too).
struct CKeywordArgument {
    std::u16string keyword;
};

struct CSegmentOptions : CInputOptions {};

struct CAnalyzeOptions : CCorpusInputOptions, CRowFilters, CTableOutput, CMeasureSort {
    bool documents = false;
    bool perFile = false;
    bool positions = false;
    // --dispersion: measureSort names a dispersion measure, else the keyword sort is query's.
    bool dispersion = false;
    std::optional<std::uint32_t> parts;  // empty: the files are the parts
    std::string groupBy;                 // --dispersion --group-by: the parts are the groups
};

struct CKwicOptions : CCorpusInputOptions, CKeywordArgument {
    bool substring = false;  // --substring: `keyword` is found wherever it stands in the text
    std::size_t width = 30;
    bool locations = false;
    KwicSort kwicSort = KwicSort::Position;
    ColorMode color = ColorMode::Auto;
};

// keyness: the target is `paths`; the rows sort by measureSort ("ll" when empty).
struct CKeynessOptions : CCorpusInputOptions, CRowFilters, CTableOutput, CMeasureSort {
    std::vector<std::string> referencePaths;
    std::string referenceCounts;  // empty: none
    std::optional<std::int64_t> referenceDocuments;
    KeynessBy keynessBy = KeynessBy::Frequency;
    double p = 0.05;
    bool bonferroni = false;
    bool negative = false;
    bool all = false;
    std::string groupBy;  // empty: a reference is given
};

// terms: the rows sort by the column measureSort, or by query.sort for a keyword's own key.
struct CTermsOptions : CCorpusInputOptions, CRowFilters, CTableOutput, CMeasureSort {
    LrCount lrCount = LrCount::Token;
};

// collocates of KEYWORD; sorted as terms are.
struct CCollocatesOptions : CCorpusInputOptions,
                            CRowFilters,
                            CTableOutput,
                            CMeasureSort,
                            CKeywordArgument {
    std::size_t left = 5;
    std::size_t right = 5;
    std::int64_t minCooccurrence = 1;
};

struct CNetworkOptions : CCorpusInputOptions, CRowFilters {
    std::size_t nodes = 100;
    std::size_t edges = 60;
    CooccurrenceUnit unit = CooccurrenceUnit::Line;
    GraphFormat graphFormat = GraphFormat::GraphMl;
    bool edgesGiven = false;          // --edges, which --min-weight cannot go with
    std::optional<double> minWeight;  // --min-weight T
    CooccurrenceCoefficient coefficient = CooccurrenceCoefficient::Jaccard;
    CommunityMethod communities = CommunityMethod::FastGreedy;
    GraphLayout layout = GraphLayout::FruchtermanReingold;
    std::uint64_t seed = 1;
    bool mst = false;      // write each edge's mst
    bool mstOnly = false;  // keep the spanning forest's edges alone (and write mst)
    bool dropIsolated = false;
    std::string nodesOutput;  // --nodes-output FILE: the nodes as CSV, or empty
};

// ngrams: the rows sort by query.sort for text, frequency and documents, by measureSort "n",
// else by frequency.
struct CNgramsOptions : CCorpusInputOptions, CRowFilters, CTableOutput, CMeasureSort {
    // The n-grams are of words unless --tokens says otherwise.
    CNgramsOptions() { tokens = TokenUnit::Word; }

    std::size_t minN = 2;  // --n N or --n MIN-MAX
    std::size_t maxN = 2;
};

// crosstab: the keywords by the groups of --group-by; query.top empty is kCrosstabTop.
struct CCrosstabOptions : CCorpusInputOptions, CRowFilters, CTableOutput {
    std::string groupBy;
    CrosstabBy crosstabBy = CrosstabBy::Frequency;
};

// ca: the correspondence analysis of tokens by documents (tsv, csv or json).
struct CCaOptions : CCorpusInputOptions, CRowFilters, CTableOutput {
    std::size_t rows = 60;
    CaRowChoice select = CaRowChoice::ChiSquare;
    CaCells cells = CaCells::Frequency;
    CaScaling scaling = CaScaling::Standard;
    std::size_t dimensions = 2;
    std::string groupBy;  // UTF-8; empty: each document a column
};

// cluster: the hierarchical clustering of the most frequent tokens (tsv, csv, json or newick).
struct CClusterOptions : CCorpusInputOptions, CRowFilters, CTableOutput {
    std::size_t words = 50;
    CooccurrenceUnit unit = CooccurrenceUnit::Document;
    ClusterDistance distance = ClusterDistance::Jaccard;
    ClusterMethod method = ClusterMethod::Ward;
    std::size_t clusters = 10;
    bool newick = false;  // --format newick, in place of `format`
};

// The options of the command asked for (nothing for --help and --version).
using CCommandOptions =
    std::variant<std::monostate, CAnalyzeOptions, CSegmentOptions, CKwicOptions, CKeynessOptions,
                 CTermsOptions, CCollocatesOptions, CNetworkOptions, CNgramsOptions,
                 CCrosstabOptions, CCaOptions, CClusterOptions>;

// The part `Part` of `options` (one of the parts above, or a command's own type), or nullptr
// when its command has no such part.
template <typename Part>
Part* FindPart(CCommandOptions& options) noexcept
{
    return std::visit(
        [](auto& value) -> Part* {
            if constexpr (std::is_base_of_v<Part, std::decay_t<decltype(value)>>) {
                return &value;
            } else {
                return nullptr;
            }
        },
        options);
}
template <typename Part>
const Part* FindPart(const CCommandOptions& options) noexcept
{
    return FindPart<Part>(const_cast<CCommandOptions&>(options));
}

struct CCommandLine {
    CliCommand command = CliCommand::Help;
    CCommandOptions options;
};

// The outcome of parsing: the command line, or a usage error with its description (one line).
struct [[nodiscard]] CParseResult {
    bool ok = false;
    CCommandLine commandLine;
    std::string error;
};

// Parses the arguments after the program name (see HelpText). Options may stand before or after
// the other arguments, "--format=json" is the same as "--format json", "--" ends the options,
// and "-" or no PATH means standard input. The options are those of Flags() (cli/flags.h).
// "--help" (or "-h") anywhere asks for the help text, "--version" for the version, whatever
// came before them, unless a usage error did; the command line then holds nothing but the
// command. "--utf8" is "--encoding utf-8"; "--encoding auto" detects the encoding. Numbers are
// non-negative decimal integers (those compared with lengths, frequencies and documents at most
// 2^31 - 1); anything else is a usage error, as are unknown options, missing values, options of
// another command and, for a command that runs, combinations that mean nothing.
CParseResult ParseCommandLine(std::span<const std::string_view> args);

// The usage lines, each ended by "\n".
std::string_view UsageText() noexcept;

// The help text: usage, options and exit statuses.
std::string_view HelpText() noexcept;

// "veldane-cli <version>\n", then the copyright and the licence (kLicenceNotice).
std::string_view VersionText() noexcept;

}  // namespace veldane
