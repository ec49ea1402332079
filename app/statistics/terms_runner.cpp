// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/statistics/terms_runner.h"

#include <optional>
#include <utility>

#include "app/corpus/corpus_rows.h"
#include "app/query/measure_query.h"
#include "app/statistics/term_tables.h"
#include "report/json_writer.h"

namespace veldane {

namespace {

// What the rows of a terms table view: the merged counts of a run, or its one file's analysis.
struct CTermsStorage {
    // Shared through result.storage, so that what the rows view lives as long as the result does.
    CCorpusCounts counts;
    // Stays null when request.keepAnalysis took the analysis or the run returned none.
    std::unique_ptr<CAnalysis> analysis;
};

}  // namespace

CRunOutcome<CMeasureResult> RunTerms(const CTermsRequest& request, IRunObserver& observer,
                                     const CCancelToken* cancel)
{
    CRunOutcome<CMeasureResult> outcome;
    // A copy, since PrepareQuery changes it. It may point to the local stopWords, so it must not
    // leave this function.
    CKeywordQuery filters = request.filters;
    CStopWords stopWords;
    outcome.error = PrepareQuery(filters, request.reading, stopWords);
    if (!outcome.Ok()) return outcome;

    CMeasureResult result;
    if (request.corpus != nullptr) {
        // Nothing is listed or read on this path: paths and storage stay empty, and the result
        // does not keep the corpus alive.
        result.table = TermTable(request.corpus->Rows(), request.count);
    } else {
        CSourceFiles listed = ListSourceFiles(request.source, request.reading, observer);
        if (listed.error.kind != RunErrorKind::None) {
            outcome.error = std::move(listed.error);
            return outcome;
        }
        // The reporter views listed.files, which therefore must not change until the run is over.
        CRunReporter reporter(listed.files, request.reading, observer, cancel);
        CRunRows run = AnalyzeRows(listed.files,
                                   CorpusRunOptions(request.reading, {.keepOccurrences = false,
                                                                      .makeSegmentedText = false}),
                                   reporter.OnDone(), reporter.OnProgress());
        // Error() needs the failures that the next line takes away, so it has to come first. They
        // are taken from a finished run too, as with keepGoing it may have left files out.
        if (run.stopped) outcome.error = reporter.Error();
        outcome.failures = reporter.TakeFailures();
        if (run.stopped) {
            // A stopped run may have an analysis as well; it goes to the same taker, else it is
            // freed on return.
            if (run.analysis && request.keepAnalysis) request.keepAnalysis(std::move(run.analysis));
            return outcome;
        }
        // The rows are taken over, not copied: a large file's table is most of the run's memory.
        result.table = TermTable(std::move(run.rows), request.count);
        result.paths = std::move(run.paths);
        auto storage = std::make_shared<CTermsStorage>();
        storage->counts = std::move(run.counts);
        if (run.analysis) {
            if (request.keepAnalysis) {
                // Moving the pointer leaves the analysis itself in place, so the rows that view it
                // stay valid as long as the taker keeps it.
                request.keepAnalysis(std::move(run.analysis));
            } else {
                storage->analysis = std::move(run.analysis);
            }
        }
        result.storage = std::move(storage);
    }
    std::optional<CMeasureQuery> query =
        TableQuery(result.table, filters, request.sort, request.ascending, kTermDefaultSort);
    // A sort naming no numeric column, such as "units", falls back to flr. TermTable always makes
    // that column as a number, so the second query is never empty and can be dereferenced below.
    if (!query) {
        query = TableQuery(result.table, filters, kTermDefaultSort, request.ascending,
                           kTermDefaultSort);
    }
    result.order = SelectMeasureRows(result.table, *query);
    // Sizes are taken over all the table's rows, not just those in `order`, so filters and top do
    // not change them.
    result.sizes.corpus =
        SizesOfRows(result.table.rows, request.corpus != nullptr
                                           ? static_cast<std::int64_t>(request.corpus->Documents())
                                           : static_cast<std::int64_t>(result.paths.size()));
    result.jsonHead = JsonFileList(result.paths);
    result.jsonHead += ", ";
    AppendSizesJson(result.jsonHead, result.sizes);
    // Set only at the end, so each early return above leaves the result empty beside its error.
    outcome.result = std::move(result);
    return outcome;
}

}  // namespace veldane
