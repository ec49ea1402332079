// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/statistics/collocates_runner.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "app/corpus/corpus_rows.h"
#include "app/statistics/collocates.h"
#include "app/statistics/document_runs.h"
#include "app/statistics/term_tables.h"
#include "report/decimal.h"
#include "report/json_writer.h"

namespace veldane {

// Carries out a whole collocates request: it checks the request, analyses the documents on
// workers, and turns the merged window counts into a table with its chosen row order and JSON
// head. Checks that need no document come first, so a query that cannot be prepared, texts without
// rows or a node missing from given rows ends the run before the source is listed. Rows come
// either from the request or from the run itself, and in the second case the result shares their
// ownership. Failures return through outcome.error, and outcome.result is set only at the very
// end.
CRunOutcome<CMeasureResult> RunCollocates(const CCollocatesRequest& request, IRunObserver& observer,
                                          const CCancelToken* cancel)
{
    CRunOutcome<CMeasureResult> outcome;
    CKeywordQuery filters = request.filters;
    CStopWords stopWords;
    outcome.error = PrepareQuery(filters, request.reading, stopWords);
    if (!outcome.Ok()) return outcome;
    // The node is compared with keyword texts by plain equality, here and in the counts, so it
    // must have the same normalization as they do.
    const std::u16string node = NormalizedKeyword(request.node, request.reading.normalization);
    const std::vector<std::u16string>* texts =
        request.source.texts ? &*request.source.texts : nullptr;
    if (texts != nullptr && !request.rows) {
        outcome.error = {RunErrorKind::Usage, "collocates of texts need their merged rows"};
        return outcome;
    }
    // Rows already at hand tell a missing node before anything is read.
    if (request.rows && std::none_of(request.rows->begin(), request.rows->end(),
                                     [&](const CKeywordRow& row) { return row.text == node; })) {
        outcome.error = {RunErrorKind::Failure, NoKeywordMessage(node)};
        return outcome;
    }
    CSourceFiles listed = ListSourceFiles(request.source, request.reading, observer);
    if (listed.error.kind != RunErrorKind::None) {
        outcome.error = std::move(listed.error);
        return outcome;
    }
    std::vector<CCorpusFile> files = std::move(listed.files);
    // Gives each text an entry in files, so that both lists have the same length; no paths are
    // reported for texts.
    if (texts != nullptr) files.resize(texts->size());
    // TokenStream is built from the occurrences, so they must be kept; the segmented text is not
    // used here.
    const CAnalysisOptions analysis{.keepOccurrences = true, .makeSegmentedText = false};
    // Each worker counts the windows of its documents while their analyses are at hand.
    std::vector<CCollocateCounts> partials(DocumentWorkers(request.reading, texts != nullptr),
                                           CCollocateCounts(node, request.left, request.right));
    // The worker's number picks its own counts, so no lock is needed. The hook holds partials by
    // reference, so the vector must stay in place until the analysis ends.
    const CAnalysedHook count = [&partials](std::size_t, unsigned worker,
                                            const CAnalysis& document) {
        partials[worker].AddDocument(document);
    };
    CRunReporter reporter(files, request.reading, observer, cancel);
    CMeasureResult result;
    std::span<const CKeywordRow> rows;
    if (request.rows) {
        AnalyzeDocuments(files, texts, request.reading, analysis, reporter, count);
        rows = *request.rows;
        if (texts == nullptr) {
            for (const CCorpusFile& file : files) result.paths.push_back(file.path);
        }
    } else {
        auto run = std::make_shared<CRunRows>(
            AnalyzeRows(files, CorpusRunOptions(request.reading, analysis), reporter.OnDone(),
                        reporter.OnProgress(), count));
        rows = run->rows;
        result.paths = run->paths;
        // rows is only a view into run, whose local pointer ends with this block; the storage
        // keeps the rows alive for the table and sizes below and for the caller.
        result.storage = run;
    }
    outcome.error = reporter.Error();
    // Taken before the check below, so that a run that ends in an error still hands over its
    // failures.
    outcome.failures = reporter.TakeFailures();
    if (!outcome.Ok()) return outcome;
    // Begins at 1 because the first worker's counts are the target; merging that one too would
    // double them.
    for (std::size_t i = 1; i < partials.size(); ++i) partials.front().Merge(partials[i]);
    const std::optional<std::vector<CCollocateRow>> collocates =
        CollocateRows(rows, partials.front(), request.minCooccurrence);
    // Rows given with the request were checked for the node at the start, so this mainly serves
    // rows that the run made itself.
    if (!collocates) {
        outcome.error = {RunErrorKind::Failure, NoKeywordMessage(node)};
        return outcome;
    }
    result.table = CollocateTable(*collocates);
    std::optional<CMeasureQuery> query =
        TableQuery(result.table, filters, request.sort, request.ascending, kCollocateDefaultSort);
    // When the requested sort gives no query, the default sort takes its place while the filters
    // and the direction stay as asked.
    if (!query) {
        query = TableQuery(result.table, filters, kCollocateDefaultSort, request.ascending,
                           kCollocateDefaultSort);
    }
    result.order = SelectMeasureRows(result.table, *query);
    // N, the corpus's size, is the sum of the frequencies of all its keywords.
    result.sizes.corpus = SizesOfRows(
        rows, static_cast<std::int64_t>(texts != nullptr ? texts->size() : result.paths.size()));
    result.jsonHead = "\"node\": ";
    AppendJsonString(result.jsonHead, node);
    result.jsonHead += ", \"size\": ";
    AppendDecimal(result.jsonHead, result.sizes.N());
    result.jsonHead += ", ";
    result.jsonHead += JsonFileList(result.paths);
    result.jsonHead += ", ";
    AppendSizesJson(result.jsonHead, result.sizes);
    outcome.result = std::move(result);
    return outcome;
}

}  // namespace veldane
