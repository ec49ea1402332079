// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/statistics/ngrams_runner.h"

#include <cstdint>
#include <memory>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

#include "app/query/measure_query.h"
#include "app/statistics/corpus_sizes.h"
#include "app/statistics/document_runs.h"
#include "report/json_writer.h"

namespace veldane {

namespace {

constexpr std::string_view kNgramSortNames[] = {"text", "n", "frequency", "documents"};

// Whether `filters` pass every row and order them by frequency (or not at all, which the
// n-grams take as by frequency), with a top or without.
bool RowsByFrequencyAlone(const CKeywordQuery& filters)
{
    CKeywordQuery rest = filters;
    if (rest.sort != KeywordSortKey::None && rest.sort != KeywordSortKey::Frequency) return false;
    rest.sort = KeywordSortKey::None;
    rest.top.reset();
    return rest.SelectsAll();
}

// Makes `result`'s table the rows of `counts` as a row source whose rows are in the order of
// their frequencies, ties in the table's order (as SelectKeywords sorts), its order those rows
// cut to filters.top, and its sizes those of the tokens in `documents` documents.
void SourceRows(CMeasureResult& result, CNgramCounts counts, const CKeywordQuery& filters,
                bool ascendingWithoutSort, std::int64_t documents)
{
    auto held = std::make_shared<CNgramCounts>(std::move(counts));
    const bool ascending =
        filters.sort == KeywordSortKey::None ? ascendingWithoutSort : filters.ascending;
    held->OrderRowsByFrequency(ascending);
    result.sizes.corpus = {
        .tokens = held->Tokens(), .types = held->Types(), .documents = documents};
    // The source's rows are already in the order written.
    std::vector<std::uint32_t> order(held->Rows());
    std::iota(order.begin(), order.end(), std::uint32_t{0});
    if (filters.top && *filters.top < order.size()) order.resize(*filters.top);
    result.order = std::move(order);
    const CNgramCounts& rows = *held;
    result.table.columns = {{.name = "n", .integer = true}};
    auto source = std::make_shared<CMeasureRowSource>();
    source->rows = held->Rows();
    source->make = [&rows](std::span<const std::uint32_t> chosen, CMeasureTable& part,
                           std::u16string& storage) { rows.MakeRows(chosen, part, storage); };
    result.table.rowSource = std::move(source);
    result.storage = std::move(held);
}

}  // namespace

std::span<const std::string_view> NgramSortNames() noexcept
{
    return kNgramSortNames;
}

CRunOutcome<CMeasureResult> RunNgrams(const CNgramsRequest& request, IRunObserver& observer,
                                      const CCancelToken* cancel)
{
    CRunOutcome<CMeasureResult> outcome;
    if (request.minN < 1 || request.minN > request.maxN || request.maxN > kMaxNgramLength) {
        outcome.error = {RunErrorKind::Usage, "n-grams are of 1 to 10 tokens"};
        return outcome;
    }
    CKeywordQuery filters = request.filters;
    CStopWords stopWords;
    outcome.error = PrepareQuery(filters, request.reading, stopWords);
    if (!outcome.Ok()) return outcome;
    const std::vector<std::u16string>* texts =
        request.source.texts ? &*request.source.texts : nullptr;
    CSourceFiles listed = ListSourceFiles(request.source, request.reading, observer);
    if (listed.error.kind != RunErrorKind::None) {
        outcome.error = std::move(listed.error);
        return outcome;
    }
    std::vector<CCorpusFile> files = std::move(listed.files);
    if (texts != nullptr) files.resize(texts->size());
    // The positions alone, without the records, whose occurrences take three times the memory,
    // as the tokens in text order, which the counting reads.
    const CAnalysisOptions analysis{.tokens = request.reading.tokens,
                                    .keepOccurrences = false,
                                    .makeSegmentedText = false,
                                    .keepPositions = true,
                                    .keepStream = true};
    // Each worker counts the n-grams of its documents while their analyses are at hand.
    std::vector<CNgramCounts> partials(DocumentWorkers(request.reading, texts != nullptr),
                                       CNgramCounts(request.minN, request.maxN));
    const CAnalysedHook count = [&partials](std::size_t index, unsigned worker,
                                            const CAnalysis& document) {
        partials[worker].AddDocument(static_cast<std::uint32_t>(index), document);
    };
    CRunReporter reporter(files, request.reading, observer, cancel);
    AnalyzeDocuments(files, texts, request.reading, analysis, reporter, count);
    outcome.error = reporter.Error();
    outcome.failures = reporter.TakeFailures();
    if (!outcome.Ok()) return outcome;
    for (std::size_t i = 1; i < partials.size(); ++i) {
        if (reporter.Cancelled()) {
            outcome.error = {RunErrorKind::Cancelled, "cancelled"};
            return outcome;
        }
        partials.front().Merge(partials[i]);
        partials[i] = CNgramCounts(request.minN, request.maxN);
    }

    CMeasureResult result;
    if (texts == nullptr) {
        // The files analysed, in input order: those left out (with keepGoing) are not.
        std::size_t failure = 0;
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (failure < outcome.failures.size() && outcome.failures[failure].index == i) {
                ++failure;
                continue;
            }
            result.paths.push_back(files[i].path);
        }
    }
    partials.front().ReleaseLookups();
    if (request.rowsWhenWritten && request.sort != "n" && RowsByFrequencyAlone(filters)) {
        SourceRows(
            result, std::move(partials.front()), filters, request.ascending,
            static_cast<std::int64_t>(texts != nullptr ? texts->size() : result.paths.size()));
        partials.clear();
        result.layout = {.frequency = true, .documents = true};
        result.jsonHead = JsonFileList(result.paths);
        result.jsonHead += ", ";
        AppendSizesJson(result.jsonHead, result.sizes);
        outcome.result = std::move(result);
        return outcome;
    }
    auto storage = std::make_shared<std::u16string>();
    result.table = partials.front().Table(*storage);
    result.storage = std::move(storage);
    // The sizes of the tokens that the n-grams are made of; then the counts are let go, so
    // that the order of the rows and the output take the pages that they held.
    result.sizes.corpus = {.tokens = partials.front().Tokens(),
                           .types = partials.front().Types(),
                           .documents = static_cast<std::int64_t>(
                               texts != nullptr ? texts->size() : result.paths.size())};
    partials.clear();
    result.layout = {.frequency = true, .documents = true};
    CMeasureQuery query;
    query.filters = filters;
    if (request.sort == "n") {
        query.filters.sort = KeywordSortKey::None;
        query.keys.push_back({.column = 0, .ascending = request.ascending});
    } else if (filters.sort == KeywordSortKey::None) {
        query.filters.sort = KeywordSortKey::Frequency;
        query.filters.ascending = request.ascending;
    }
    result.order = SelectMeasureRows(result.table, query);
    result.jsonHead = JsonFileList(result.paths);
    result.jsonHead += ", ";
    AppendSizesJson(result.jsonHead, result.sizes);
    outcome.result = std::move(result);
    return outcome;
}

}  // namespace veldane
