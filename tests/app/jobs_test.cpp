// SPDX-License-Identifier: GPL-3.0-or-later
// Every statistic gives the same result whatever the number of jobs: the counts merged in
// shards, the per-document partials merged in any order, a file alone cut into parts.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/statistics/analyze_runner.h"
#include "app/statistics/collocates_runner.h"
#include "app/statistics/keyness_runner.h"
#include "app/statistics/network_runner.h"
#include "tests/support/temp_dir.h"

namespace veldane {

namespace {

// Runs each statistic on one job, keeps its result as a list of strings, and compares the lists
// from 2, 5 and 16 jobs with it. Files, random or from the samples, become a source; a helper for
// each statistic puts it into a request, runs it and flattens the result into lines.
// Floating-point values enter those lines as their bits, so even a rounding difference from
// another order of adding shows up. The helpers return no lines when a run fails, which is why the
// tests first check that the one-job list is long enough.
constexpr unsigned kJobCounts[] = {2, 5, 16};

// Random Japanese-like text of `units` code points from a small alphabet, in UTF-8: kanji,
// katakana, hiragana particles, letters, digits, punctuation and line feeds (none when
// `lineFeeds` is false), so that files share most keywords and differ in some.
std::string RandomUtf8(std::mt19937& random, std::size_t units, bool lineFeeds)
{
    static const char* const kPieces[] = {"日", "本", "語", "文", "字", "カ", "タ", "ナ", "ー",
                                          "の", "は", "を", "に", "が", "で", "た", "い", "お",
                                          "A",  "b",  "1",  "２", "。", "、", " ",  "\n"};
    // Leaving out the last piece is what drops the line feed, so "\n" has to stay at the end of
    // the array.
    const std::size_t pieces = std::size(kPieces) - (lineFeeds ? 0 : 1);
    std::uniform_int_distribution<std::size_t> pick(0, pieces - 1);
    std::string text;
    for (std::size_t i = 0; i < units; ++i) text += kPieces[pick(random)];
    return text;
}

// A folder of `count` random files, and the samples, as the sources of the runs.
struct CTestCorpus {
    CTempDir dir;
    std::vector<CCorpusFile> files;
};

// Fills the corpus in place. The generator is seeded from count and units alone, so the same
// arguments give the same texts.
void MakeCorpus(CTestCorpus& corpus, std::size_t count, std::size_t units)
{
    std::mt19937 random(count * 7919 + units);
    for (std::size_t i = 0; i < count; ++i) {
        // Files 0, 5, 10 and so on have no line feed, so one run mixes texts with lines and texts
        // that are a single long line.
        const std::string text = RandomUtf8(random, units, i % 5 != 0);
        corpus.files.push_back({corpus.dir.Write(std::to_string(i) + ".txt", text)});
    }
}

CCorpusSource SourceOf(const std::vector<CCorpusFile>& files)
{
    CCorpusSource source;
    source.files = files;
    return source;
}

// The samples' folder, listed as veldane-cli -r lists it.
CCorpusSource Samples()
{
    CCorpusSource source;
    // VELDANE_SOURCE_DIR has to be defined by the build as a string literal.
    source.paths = {std::string(VELDANE_SOURCE_DIR) + "/samples"};
    source.listing.recursive = true;
    return source;
}

CReadingOptions Reading(unsigned jobs)
{
    CReadingOptions reading;  // each file's encoding detected
    reading.jobs = jobs;
    return reading;
}

// Everything of a row that is printed.
std::string Describe(const CKeywordRow& row)
{
    // Takes the UTF-16 units as raw bytes, two for each unit. The length is passed because many of
    // these bytes are zero and would end a C string.
    std::string out(reinterpret_cast<const char*>(row.text.data()), row.text.size() * 2);
    out += ' ' + std::to_string(static_cast<int>(row.kind)) + ' ' + std::to_string(row.frequency) +
           ' ' + std::to_string(row.documents);
    return out;
}

// A table's rows, order, columns and values, bit for bit.
std::vector<std::string> Describe(const CMeasureResult& result)
{
    std::vector<std::string> lines;
    for (const CKeywordRow& row : result.table.rows) lines.push_back(Describe(row));
    // The order is a list of its own beside the rows, so it gets a line and a difference in
    // sorting alone is noticed.
    std::string order;
    for (const std::uint32_t index : result.order) order += std::to_string(index) + ' ';
    lines.push_back(order);
    for (const CMeasureColumn& column : result.table.columns) lines.push_back(column.name);
    for (const double value : result.table.values) {
        // The bits are compared instead of the number: NaN then matches an identical NaN, and 0.0
        // differs from -0.0. Printing the value with std::to_string would keep only six decimals.
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        lines.push_back(std::to_string(bits));
    }
    return lines;
}

std::vector<std::string> AnalyzeRows(const CCorpusSource& source, unsigned jobs)
{
    CAnalyzeRequest request;
    request.source = source;
    request.reading = Reading(jobs);
    IRunObserver observer;
    CRunOutcome<CAnalyzeResult> outcome = RunAnalyze(request, observer);
    EXPECT_TRUE(outcome.Ok()) << outcome.error.message;
    std::vector<std::string> lines;
    if (!outcome.Ok()) return lines;
    // The result carries either the analysis of a text or the counts of a corpus. Both become rows
    // of one form, and the analysis, being of one text, gets a document count of 1.
    if (outcome.result->analysis) {
        for (const CKeywordCount& count : outcome.result->analysis->Counts())
            lines.push_back(Describe(CKeywordRow{.text = count.text,
                                                 .kind = count.kind,
                                                 .frequency = count.frequency,
                                                 .documents = 1,
                                                 .positions = {}}));
    } else {
        for (const CKeywordRow& row : outcome.result->corpus->counts.Rows())
            lines.push_back(Describe(row));
    }
    return lines;
}

// The number of parts changes the result itself, unlike the number of jobs, so the caller has to
// keep it fixed between the runs it compares.
std::vector<std::string> DispersionRows(const CCorpusSource& source, unsigned jobs,
                                        std::uint32_t parts)
{
    CDispersionRequest request;
    request.source = source;
    request.reading = Reading(jobs);
    request.parts = parts;
    IRunObserver observer;
    const CRunOutcome<CMeasureResult> outcome = RunDispersion(request, observer);
    EXPECT_TRUE(outcome.Ok()) << outcome.error.message;
    return outcome.Ok() ? Describe(*outcome.result) : std::vector<std::string>();
}

std::vector<std::string> KeynessRows(const CCorpusSource& target, const CCorpusSource& reference,
                                     unsigned jobs)
{
    CKeynessRequest request;
    request.target = target;
    request.reference.texts = reference;
    request.reading = Reading(jobs);
    // Keeps the selection from hiding rows that might differ.
    request.selection.all = true;
    IRunObserver observer;
    const CRunOutcome<CMeasureResult> outcome = RunKeyness(request, observer);
    EXPECT_TRUE(outcome.Ok()) << outcome.error.message;
    return outcome.Ok() ? Describe(*outcome.result) : std::vector<std::string>();
}

std::vector<std::string> CollocateRows(const CCorpusSource& source, unsigned jobs)
{
    CCollocatesRequest request;
    request.source = source;
    request.reading = Reading(jobs);
    // Both characters are among the pieces of the random texts, so the node occurs there by chance
    // many times.
    request.node = u"日本";
    IRunObserver observer;
    const CRunOutcome<CMeasureResult> outcome = RunCollocates(request, observer);
    EXPECT_TRUE(outcome.Ok()) << outcome.error.message;
    return outcome.Ok() ? Describe(*outcome.result) : std::vector<std::string>();
}

std::vector<std::string> NetworkLines(const CCorpusSource& source, unsigned jobs)
{
    CNetworkRequest request;
    request.source = source;
    request.reading = Reading(jobs);
    request.nodes = 40;
    request.edges = 60;
    IRunObserver observer;
    const CRunOutcome<CNetworkResult> outcome = RunNetwork(request, observer);
    EXPECT_TRUE(outcome.Ok()) << outcome.error.message;
    std::vector<std::string> lines;
    if (!outcome.Ok()) return lines;
    for (const CKeywordRow& node : outcome.result->network.nodes) lines.push_back(Describe(node));
    for (const CGraphEdge& edge : outcome.result->edges) {
        std::uint64_t bits = 0;
        // The weight goes in bit for bit, like the values of the tables.
        std::memcpy(&bits, &edge.weight, sizeof bits);
        lines.push_back(std::to_string(edge.source) + ' ' + std::to_string(edge.target) + ' ' +
                        std::to_string(bits) + ' ' + std::to_string(edge.cooccurrence));
    }
    return lines;
}

}  // namespace

// The folder: many small files, shared among the workers and merged in shards.
TEST(JobsTest, EveryStatisticOfAFolderIsTheSameAtEveryJobCount)
{
    CTestCorpus corpus;
    MakeCorpus(corpus, 300, 400);
    const CCorpusSource all = SourceOf(corpus.files);
    // The first 150 files against the other 150 for keyness, so target and reference share no
    // file.
    const CCorpusSource half = SourceOf({corpus.files.begin(), corpus.files.begin() + 150});
    const CCorpusSource rest = SourceOf({corpus.files.begin() + 150, corpus.files.end()});
    struct CRun {
        // The name is for the trace; run takes the number of jobs and returns the lines to
        // compare.
        const char* name;
        std::function<std::vector<std::string>(unsigned)> run;
    };
    const CRun runs[] = {
        {"analyze", [&](unsigned jobs) { return AnalyzeRows(all, jobs); }},
        {"analyze samples", [&](unsigned jobs) { return AnalyzeRows(Samples(), jobs); }},
        {"dispersion", [&](unsigned jobs) { return DispersionRows(all, jobs, 1); }},
        {"dispersion in parts", [&](unsigned jobs) { return DispersionRows(all, jobs, 4); }},
        {"dispersion of the samples",
         [&](unsigned jobs) { return DispersionRows(Samples(), jobs, 3); }},
        {"keyness", [&](unsigned jobs) { return KeynessRows(half, rest, jobs); }},
        {"keyness of the samples",
         [&](unsigned jobs) { return KeynessRows(Samples(), half, jobs); }},
        {"collocates", [&](unsigned jobs) { return CollocateRows(all, jobs); }},
        {"network", [&](unsigned jobs) { return NetworkLines(all, jobs); }},
    };
    for (const CRun& r : runs) {
        SCOPED_TRACE(r.name);
        // The run on one job is the yardstick. Its length is checked first because two empty lists
        // would be equal and prove nothing.
        const std::vector<std::string> one = r.run(1);
        ASSERT_GT(one.size(), 10u);
        for (const unsigned jobs : kJobCounts) {
            SCOPED_TRACE(testing::Message() << jobs << " jobs");
            EXPECT_EQ(r.run(jobs), one);
        }
    }
}

// A file alone on several jobs is cut into parts of at least a few MB, so the file is large
// enough for several: with line feeds, and without (one stream, its counting on a thread).
TEST(JobsTest, OneLargeFileIsTheSameAtEveryJobCount)
{
    // The two cases differ in the seed as well, so the second text is not the first with its line
    // feeds taken out.
    for (const bool lineFeeds : {true, false}) {
        SCOPED_TRACE(lineFeeds ? "line feeds" : "no line feed");
        CTempDir dir;
        std::mt19937 random(lineFeeds ? 7 : 8);
        // Seven million pieces at about 2.6 bytes on average (21 of the 26 take three bytes, 5
        // take one) make a file of some 18 MB.
        const CCorpusSource file =
            SourceOf({{dir.Write("large.txt", RandomUtf8(random, 7'000'000, lineFeeds))}});
        const std::vector<std::string> one = AnalyzeRows(file, 1);
        ASSERT_GT(one.size(), 1000u);
        // Five parts for dispersion, a number that belongs to the statistic and stays the same
        // while the jobs go from 2 to 16.
        const std::vector<std::string> dispersed = DispersionRows(file, 1, 5);
        for (const unsigned jobs : kJobCounts) {
            SCOPED_TRACE(testing::Message() << jobs << " jobs");
            EXPECT_EQ(AnalyzeRows(file, jobs), one);
            EXPECT_EQ(DispersionRows(file, jobs, 5), dispersed);
        }
    }
}

}  // namespace veldane
