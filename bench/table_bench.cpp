// SPDX-License-Identifier: GPL-3.0-or-later
// CSV and TSV tables read by ParseDelimitedTable, in bytes of UTF-16 text per second, beside the
// analysis of the same text, on a seeded table of Japanese documents (an id, a title, a quoted
// body of sentences with commas, quotes and line breaks, a year) built once per size (in MB of
// UTF-16 text, 1 to 64). The 64 MB tables are read in 15 parts at once too.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>

#include "engine/keyword_analyzer.h"
#include "input/table_reader.h"

namespace veldane {

namespace {

// Generates tables on first use, keeps them for the life of the process, and times parsing and
// keyword analysis over them. Each benchmark fetches its text before its timed loop, so building a
// table is never counted. ParseInParts does the parsing for every table benchmark, and Parse is
// its one-part form. AnalyzeSameText takes the 64 MB CSV text as it stands, quotes and header
// included, so its bytes per second compare directly with the parser's.
const std::u16string& Table(std::size_t megabytes, TableFileKind kind)
{
    // A std::map does not move its elements on insertion, so references returned earlier stay
    // valid as further tables are added.
    static std::map<std::pair<std::size_t, TableFileKind>, std::u16string> built;
    auto it = built.find({megabytes, kind});
    if (it != built.end()) return it->second;
    static constexpr std::u16string_view kWords[] = {
        u"吾輩", u"は",           u"猫",     u"である", u"名前",   u"は",   u"まだ", u"無い",
        u"どこ", u"で",           u"生れた", u"か",     u"とんと", u"見当", u"が",   u"つか",
        u"ぬ",   u"コンピュータ", u"言語",   u"処理",   u"東京都", u"研究",
    };
    // Seeded anew for each table, so the content does not depend on which benchmarks ran before.
    std::mt19937 random(20240101);
    const bool csv = kind == TableFileKind::Csv;
    std::u16string text = csv ? u"id,title,body,year\n" : u"id\ttitle\tbody\tyear\n";
    // A megabyte is 2^20 bytes, or 2^19 units of two bytes: 64 gives 33,554,432 units. The size is
    // tested before each row, so the last row may run past it.
    const std::size_t units = megabytes << 19;
    for (std::size_t row = 1; text.size() < units; ++row) {
        std::u16string body;
        const std::size_t sentences = 1 + random() % 12;
        for (std::size_t s = 0; s < sentences; ++s) {
            const std::size_t words = 4 + random() % 20;
            for (std::size_t w = 0; w < words; ++w) body += kWords[random() % std::size(kWords)];
            const unsigned mark = random() % 8;
            // The mark is drawn for both kinds, so CSV and TSV rows get the same words. Only CSV
            // uses it, because its body is quoted below; a line break in the unquoted TSV body
            // would end the row.
            body += csv && mark == 0 ? u"、\"引用\"、" : csv && mark == 1 ? u",\n" : u"。";
        }
        // The id is one digit and repeats every ten rows: row 12 gets 2, and its year becomes
        // 1922.
        const std::u16string id(reinterpret_cast<const char16_t*>(u"0123456789") + row % 10, 1);
        if (csv) {
            std::u16string quoted;
            for (const char16_t c : body) {
                // Inside a quoted CSV field a quote is written twice, so that it does not end the
                // field.
                if (c == u'"') quoted += u'"';
                quoted += c;
            }
            text += id + u",題" + id + u",\"" + quoted + u"\",19" + id + id + u"\r\n";
        } else {
            text += id + u"\t題" + id + u"\t" + body + u"\t19" + id + id + u"\n";
        }
    }
    return built.emplace(std::pair{megabytes, kind}, std::move(text)).first->second;
}

void ParseInParts(benchmark::State& state, TableFileKind kind, std::size_t parts)
{
    const std::u16string& text = Table(static_cast<std::size_t>(state.range(0)), kind);
    std::size_t rows = 0;
    for (auto _ : state) {
        // Declared inside the loop, so each iteration fills an empty table and its allocation and
        // release are timed too.
        CTableData table;
        // A true result means refusal. The loop must be left after SkipWithError, hence the
        // return.
        if (ParseDelimitedTable(text, kind, parts, table))
            return state.SkipWithError("the table was refused");
        rows = table.rows.size();
        benchmark::DoNotOptimize(table.rows.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size() * 2));
    state.counters["rows"] = static_cast<double>(rows);
}

void Parse(benchmark::State& state, TableFileKind kind)
{
    ParseInParts(state, kind, 1);
}

void AnalyzeSameText(benchmark::State& state)
{
    const std::u16string& text =
        Table(static_cast<std::size_t>(state.range(0)), TableFileKind::Csv);
    // Made once outside the timing; Reset clears the way for each pass and is itself timed.
    CKeywordAnalyzer analyzer;
    for (auto _ : state) {
        analyzer.Reset();
        analyzer.SetText(text);
        analyzer.Analyze();
        benchmark::DoNotOptimize(analyzer.GetKeywords().data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size() * 2));
}

// A multiplier of 8 from 1 to 64 gives the sizes 1, 8 and 64 MB.
BENCHMARK_CAPTURE(Parse, Csv, TableFileKind::Csv)
    ->RangeMultiplier(8)
    ->Range(1, 64)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Parse, Tsv, TableFileKind::Tsv)
    ->RangeMultiplier(8)
    ->Range(1, 64)
    ->Unit(benchmark::kMillisecond);
// The 64 MB run of Parse on the same cached text is the one-part figure to compare with.
BENCHMARK_CAPTURE(ParseInParts, Csv15, TableFileKind::Csv, 15)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ParseInParts, Tsv15, TableFileKind::Tsv, 15)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(AnalyzeSameText)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace veldane

BENCHMARK_MAIN();
