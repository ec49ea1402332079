// SPDX-License-Identifier: GPL-3.0-or-later
// The whole analysis and each phase on the corpus files, in bytes of UTF-16 text per second.
// The corpus folder is taken from VELDANE_CORPUS (default: build/corpus).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <string>

#include "bench/utf16_file.h"
#include "engine/keyword_analyzer.h"

namespace veldane {

namespace {

// Reads a file on its first request and keeps it until the program ends, so that the benchmarks of
// one file share a single copy. The pointer stays valid while other files are added, because a
// std::map does not move its elements. Null when the file cannot be read; such a failure is not
// stored, so the next request tries again.
const std::u16string* Corpus(const std::string& name)
{
    static std::map<std::string, std::u16string> loaded;
    auto it = loaded.find(name);
    if (it == loaded.end()) {
        const char* dir = std::getenv("VELDANE_CORPUS");
        const std::string path = std::string(dir ? dir : "build/corpus") + "/" + name;
        std::u16string text;
        if (!ReadUtf16File(path.c_str(), text)) return nullptr;
        it = loaded.emplace(name, std::move(text)).first;
    }
    return &it->second;
}

void Analyze(benchmark::State& state, const std::string& name)
{
    const std::u16string* text = Corpus(name);
    if (!text) return state.SkipWithError(("corpus file missing: " + name).c_str());
    CKeywordAnalyzer analyzer;
    for (auto _ : state) {
        // Reset and SetText are inside the timed loop, so their cost counts as part of the
        // analysis.
        analyzer.Reset();
        analyzer.SetText(*text);
        analyzer.Analyze();
        benchmark::DoNotOptimize(analyzer.GetKeywords().data());
    }
    // A code unit has two bytes: 50 iterations over 1,000 units count as 100,000 bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text->size() * 2));
    state.counters["keywords"] = static_cast<double>(analyzer.GetKeywords().size());
}

// The pipeline up to a phase, records counted and dropped: the differences between phases are
// their costs.
void UpTo(benchmark::State& state, const std::string& name, Phase phase)
{
    const std::u16string* text = Corpus(name);
    if (!text) return state.SkipWithError(("corpus file missing: " + name).c_str());
    CKeywordAnalyzer analyzer;
    analyzer.SetText(*text);
    std::size_t records = 0;
    // The text was set once before the loop, so these times leave out SetText, unlike those of
    // Analyze. The count kept is that of the last iteration.
    for (auto _ : state) records = analyzer.CountRecordsAfter(phase);
    // The size is that of the whole text whatever the phase, so the speeds of different phases can
    // be compared directly.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text->size() * 2));
    state.counters["records"] = static_cast<double>(records);
}

// Registers 16 benchmarks: for each of the two files, one of the whole analysis and one for each
// of the seven phases. A name such as "UpTo/JoinPhrases/ja-small.txt" can be picked with the
// library's filter option.
void Register()
{
    const std::pair<const char*, Phase> phases[] = {
        {"Segmentation", Phase::Segmentation},
        {"JoinModifiers", Phase::JoinModifiers},
        {"JoinCompounds", Phase::JoinCompounds},
        {"JoinPhrases", Phase::JoinPhrases},
        {"StripLeadingParticles", Phase::StripLeadingParticles},
        {"TrimTrailingParticles", Phase::TrimTrailingParticles},
        {"JoinLettersAndDigits", Phase::JoinLettersAndDigits},
    };
    for (const char* file : {"ja-small.txt", "ja-medium.txt"}) {
        benchmark::RegisterBenchmark((std::string("Analyze/") + file).c_str(), Analyze, file)
            ->Unit(benchmark::kMillisecond);
        for (const auto& [phaseName, phase] : phases) {
            benchmark::RegisterBenchmark((std::string("UpTo/") + phaseName + "/" + file).c_str(),
                                         UpTo, file, phase)
                ->Unit(benchmark::kMillisecond);
        }
    }
}

}  // namespace

}  // namespace veldane

int main(int argc, char** argv)
{
    using namespace veldane;
    // The library runs just what is registered by the time RunSpecifiedBenchmarks is called.
    Register();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
