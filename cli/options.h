// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/output/keyword_output.h"
#include "app/query/keyword_query.h"
#include "app/statistics/cooccurrence_network.h"
#include "app/statistics/keyness.h"
#include "app/statistics/kwic.h"
#include "report/graph_writer.h"
#include "stats/term_scores.h"
#include "text/encoding.h"
#include "text/normalization.h"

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
};
enum class ColorMode { Auto, Always, Never };

struct CCommandLine {
    CliCommand command = CliCommand::Help;
    OutputFormat format = OutputFormat::Tsv;
    std::optional<Encoding> encoding;  // empty: detected
    InvalidBytes invalid = InvalidBytes::Error;
    Normalization normalization = Normalization::None;
    bool verbose = false;  // tell on standard error which encoding each input was read as
    bool quiet = false;    // no progress line and no notes on standard error
    // The PATH or FILE arguments in order ("-" stands for standard input); empty: standard input.
    std::vector<std::string> paths;

    // Several inputs.
    bool recursive = false;
    std::vector<std::string> globs;  // empty: "*.txt"
    bool keepGoing = false;
    std::optional<unsigned> jobs;  // empty: the processors available to the process

    // The rows and columns of analyze.
    bool documents = false;
    bool perFile = false;
    bool header = false;
    bool bom = false;
    bool positions = false;
    CKeywordQuery query;        // its stop words come from stopWordsFile
    std::string stopWordsFile;  // empty: none
    // A sort by a measure column (keyness's, dispersion's, terms' or collocates'): its name;
    // empty for none.
    std::string measureSort;
    bool measureAscending = false;

    // Dispersion of analyze.
    bool dispersion = false;
    std::optional<std::uint32_t> parts;  // empty: the files are the parts

    // keyness: the target is `paths`.
    std::vector<std::string> referencePaths;
    std::string referenceCounts;  // empty: none
    std::optional<std::int64_t> referenceDocuments;
    KeynessBy keynessBy = KeynessBy::Frequency;
    double p = 0.05;
    bool bonferroni = false;
    bool negative = false;
    bool all = false;

    // terms (and collocates, whose --sort is measureSort, or query.sort for a keyword's key).
    LrCount lrCount = LrCount::Token;  // terms
    // collocates (its KEYWORD is `keyword`).
    std::size_t left = 5;
    std::size_t right = 5;
    std::int64_t minCooccurrence = 1;
    // network.
    std::size_t nodes = 100;
    std::size_t edges = 60;
    CooccurrenceUnit unit = CooccurrenceUnit::Line;
    GraphFormat graphFormat = GraphFormat::GraphMl;

    // kwic (and the KEYWORD of collocates).
    std::u16string keyword;  // KEYWORD, or the TEXT of --substring
    bool substring = false;  // --substring: `keyword` is found wherever it stands in the text
    std::size_t width = 30;
    bool locations = false;
    KwicSort kwicSort = KwicSort::Position;
    ColorMode color = ColorMode::Auto;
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
