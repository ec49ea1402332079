// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/statistics/crosstab_runner.h"

#include <numeric>
#include <utility>

#include "app/corpus/stop_words.h"
#include "app/statistics/corpus_sizes.h"

namespace veldane {

namespace {

// What the rows of a crosstab view: the counts, and the stop words the filters point to.
struct CCrosstabStorage {
    // Runs a crosstab from request to result: it prepares the filters, reads the grouped counts,
    // builds the table and fills in the measure around it. An error in either of the first two
    // steps returns an outcome without a result. The storage is shared with the result, since the
    // table's rows view texts that the counts own.
    std::shared_ptr<const CGroupCounts> counts;
    CStopWords stopWords;
};

}  // namespace

CRunOutcome<CCrosstabResult> RunCrosstab(const CCrosstabRequest& request, IRunObserver& observer,
                                         const CCancelToken* cancel)
{
    CRunOutcome<CCrosstabResult> outcome;
    auto storage = std::make_shared<CCrosstabStorage>();
    CKeywordQuery filters = request.filters;
    // Done before the corpus is read, so a stop-word file that cannot be read ends the run early.
    outcome.error = PrepareQuery(filters, request.reading, storage->stopWords);
    if (!outcome.Ok()) return outcome;
    CRunOutcome<std::shared_ptr<CGroupCounts>> read =
        ReadGroupCounts(request.source, request.reading, request.groupBy,
                        request.groups ? &*request.groups : nullptr, observer, cancel);
    outcome.error = std::move(read.error);
    // Moved before the check, so a run that fails still reports its failures.
    outcome.failures = std::move(read.failures);
    if (!outcome.Ok()) return outcome;
    const std::shared_ptr<CGroupCounts> counts = std::move(*read.result);
    storage->counts = counts;

    CCrosstabResult& result = outcome.result.emplace();
    result.by = request.by;
    result.counts = counts;
    CMeasureResult& measure = result.measure;
    measure.table = CrosstabTable(*counts, request.by, filters, request.top);
    measure.order.resize(measure.table.rows.size());
    // The table is already in its final order, so 4 rows get 0, 1, 2, 3.
    std::iota(measure.order.begin(), measure.order.end(), 0u);
    measure.layout = {.frequency = true, .documents = false};
    measure.paths = counts->paths;
    // Taken from all the rows, not the chosen ones, so filters and `top` leave N unchanged.
    measure.sizes.corpus = SizesOfRows(counts->rows.rows, counts->Documents());
    measure.storage = storage;
    // Exactly kCrosstabManyGroups groups get no note.
    if (counts->Groups() > kCrosstabManyGroups) {
        result.notes.push_back(
            request.groupBy + " has " + std::to_string(counts->Groups()) +
            " values: the crosstab has three columns for each, and with so many groups most "
            "expected counts are small, so chi2's p is not to be trusted");
    }
    return outcome;
}

std::string CrosstabResultJson(const CCrosstabResult& result)
{
    std::string sizes;
    AppendSizesJson(sizes, result.measure.sizes);
    return CrosstabJson(result.measure.table, *result.counts, result.by, sizes);
}

}  // namespace veldane
