// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/statistics/analyze_runner.h"

#include <atomic>
#include <span>
#include <utility>

#include "app/corpus/input_reading.h"
#include "app/query/measure_query.h"
#include "app/statistics/dispersion.h"
#include "app/statistics/group_keyness.h"
#include "report/json_writer.h"

namespace veldane {

namespace {

// A run over files without merged counts: each file's outcome and the progress go to the
// reporter, each analysis to the hook, and the analysis of a run over one file is kept when
// asked.
class CFileWork final : public ICorpusWork {
public:
    // Only references and a view are kept, so the files, reporter, hook and query must outlive
    // this object; RunAnalyze holds them all until the run is over.
    CFileWork(std::span<const CCorpusFile> files, CRunReporter& reporter,
              const CFileAnalysedHook& hook, const CKeywordQuery& query, bool keep,
              bool sizes) noexcept
        : m_files(files),
          m_reporter(reporter),
          m_hook(hook),
          m_query(query),
          m_keep(keep),
          m_sizes(sizes)
    {
    }

    // Runs on worker threads, possibly for several files at once. The hook and the counting come
    // before the move at the end, because the move takes the analysis's contents away.
    void OnAnalysed(std::size_t index, unsigned, CAnalysis& analysis) override
    {
        if (m_hook) m_hook(index, m_files[index], analysis, m_query);
        if (m_sizes) {
            // Relaxed order is enough: these are plain sums in which the order of the additions
            // does not matter, and no other data is published through them.
            m_tokens.fetch_add(SizesOfCounts(analysis.Counts()).tokens, std::memory_order_relaxed);
            m_documents.fetch_add(1, std::memory_order_relaxed);
        }
        // This write has no lock, so m_keep may only be set for a run over one file. RunAnalyze
        // passes `alone` for it, which is true only when a single file is listed.
        if (m_keep) m_analysis = std::make_unique<CAnalysis>(std::move(analysis));
    }

    bool OnDone(std::size_t index, const CReadResult& read) override
    {
        return m_reporter.OnDone()(index, read);
    }

    void OnProgress(const CCorpusProgress& progress) override { m_reporter.OnProgress()(progress); }

    // To be called once the run has ended. Gives null when nothing was kept, either because
    // keeping was not asked for or because the file was not analysed, and leaves null behind.
    std::unique_ptr<CAnalysis> TakeAnalysis() noexcept { return std::move(m_analysis); }

    // The tokens and documents of the files analysed, when sizes were asked for.
    CCorpusSizes Sizes() const noexcept
    {
        // The types stay unknown because they cannot be summed: a keyword found in two files would
        // be counted twice.
        return {.tokens = m_tokens.load(std::memory_order_relaxed),
                .types = std::nullopt,
                .documents = m_documents.load(std::memory_order_relaxed)};
    }

private:
    std::span<const CCorpusFile> m_files;
    CRunReporter& m_reporter;
    const CFileAnalysedHook& m_hook;
    const CKeywordQuery& m_query;
    bool m_keep;
    bool m_sizes;
    std::atomic<std::int64_t> m_tokens = 0;
    std::atomic<std::int64_t> m_documents = 0;
    std::unique_ptr<CAnalysis> m_analysis;
};

// Whether `files`, listed from `source`, are one input named as it is (not found in a folder).
bool OneInput(const CCorpusSource& source, const std::vector<CCorpusFile>& files) noexcept
{
    // The number of paths is tested as well as the number of files, since two paths, one of them
    // an empty folder, may also list a single file. The size test must stand before front(), which
    // needs a file to be there.
    return source.paths.size() <= 1 && files.size() == 1 && !files.front().fromFolder;
}

CRunError CancelledError()
{
    return {RunErrorKind::Cancelled, "cancelled"};
}

bool IsCancelled(const CCancelToken* cancel) noexcept
{
    // A null token means that the run cannot be cancelled.
    return cancel != nullptr && cancel->Cancelled();
}

// The rows of a dispersion table that the request shows, in its order, its layout, sizes and
// JSON head (the files, `groupsJson` when not empty, the sizes); Usage when sortColumn names no
// column.
CRunError FinishDispersion(const CDispersionRequest& request, const CKeywordQuery& query,
                           CMeasureResult& measure, std::string_view groupsJson)
{
    // The caller must have filled the table and the paths already, as the order, the sizes and the
    // JSON head are all derived from them.
    CMeasureQuery selection{.filters = query, .keys = {}};
    if (!request.sortColumn.empty()) {
        const std::optional<std::size_t> column = measure.table.ColumnIndex(request.sortColumn);
        // An unknown column is told before the order, layout, sizes or head are set, and the
        // callers then drop the measure.
        if (!column)
            return {RunErrorKind::Usage, "no column " + request.sortColumn + " to sort by"};
        selection.keys.push_back({.column = *column, .ascending = request.ascending});
    }
    measure.order = SelectMeasureRows(measure.table, selection);
    measure.layout = {.documents = request.documents};
    // The sizes are those of all the table's rows, not only of the rows selected above, so a
    // filter does not change them. Each path counts as one document.
    measure.sizes.corpus =
        SizesOfRows(measure.table.rows, static_cast<std::int64_t>(measure.paths.size()));
    measure.jsonHead = JsonFileList(measure.paths);
    if (!groupsJson.empty()) {
        measure.jsonHead += ", ";
        measure.jsonHead += groupsJson;
    }
    measure.jsonHead += ", ";
    // The sizes must be set before this, as they are written out here. The head is a run of
    // members joined by ", " with none at the end: the files, the groups if there are any, then
    // the sizes.
    AppendSizesJson(measure.jsonHead, measure.sizes);
    return {};
}

// Dispersion over the groups of a variable's values in place of the files.
CRunOutcome<CMeasureResult> RunGroupDispersion(const CDispersionRequest& request,
                                               const CKeywordQuery& query, IRunObserver& observer,
                                               const CCancelToken* cancel)
{
    CRunOutcome<CMeasureResult> outcome;
    if (request.parts > 1) {
        outcome.error = {RunErrorKind::Usage,
                         "--parts cannot be used with --group-by: the parts are the groups"};
        return outcome;
    }
    CRunOutcome<std::shared_ptr<CGroupCounts>> read =
        ReadGroupCounts(request.source, request.reading, request.groupBy,
                        request.groups ? &*request.groups : nullptr, observer, cancel);
    // The error and failures are taken over before the test, so that a failed read still reports
    // its files; the result may be dereferenced only after Ok().
    outcome.error = std::move(read.error);
    outcome.failures = std::move(read.failures);
    if (!outcome.Ok()) return outcome;
    const std::shared_ptr<CGroupCounts> counts = std::move(*read.result);
    CMeasureResult measure;
    measure.paths = counts->paths;
    measure.table = GroupDispersionTable(*counts);
    std::string groups;
    AppendGroupsJson(groups, *counts);
    // The measure shares ownership of the counts, so that they last as long as the table made from
    // them.
    measure.storage = counts;
    outcome.error = FinishDispersion(request, query, measure, groups);
    if (outcome.Ok()) outcome.result = std::move(measure);
    return outcome;
}

}  // namespace

CRunOutcome<CAnalyzeResult> RunAnalyze(const CAnalyzeRequest& request, IRunObserver& observer,
                                       const CCancelToken* cancel)
{
    CRunOutcome<CAnalyzeResult> outcome;
    CAnalyzeResult result;
    result.query = request.query;
    // The stop words are held by pointer so that their address stays the same when `result` is
    // moved into the outcome, along with the query that uses them.
    result.stopWords = std::make_unique<CStopWords>();
    // Done before any file is listed, so a stop-word file that cannot be read ends the run early.
    outcome.error = PrepareQuery(result.query, request.reading, *result.stopWords);
    if (!outcome.Ok()) return outcome;
    CSourceFiles listed = ListSourceFiles(request.source, request.reading, observer);
    if (listed.error.kind != RunErrorKind::None) {
        outcome.error = std::move(listed.error);
        return outcome;
    }
    result.files = std::move(listed.files);
    result.documents = std::move(listed.documents);
    // Listing is not given the token, so a cancellation during it is noticed here, before any file
    // is read.
    if (IsCancelled(cancel)) {
        outcome.error = CancelledError();
        return outcome;
    }

    // With OneInput, one file named directly is `alone` and keeps its analysis; two files, or one
    // found in a folder, take the merging branch below, as Merged does.
    const bool alone =
        request.counts == AnalyzeCounts::OneInput && OneInput(request.source, result.files);
    CRunReporter reporter(result.files, request.reading, observer, cancel);
    if (alone || request.counts == AnalyzeCounts::None) {
        // Sizes are summed during the run only for files on their own. A kept analysis is measured
        // as a whole afterwards, which also gives its types.
        CFileWork work(result.files, reporter, request.onFileAnalysed, result.query, alone,
                       request.sizes && !alone);
        RunCorpus(result.files,
                  CorpusRunOptions(request.reading, {.keepOccurrences = false,
                                                     .makeSegmentedText = false,
                                                     .keepPositions = request.positions}),
                  work);
        result.analysis = work.TakeAnalysis();
        if (request.sizes) {
            // One input kept is a whole list; files on their own are only summed.
            CStatisticSizes& sizes = result.sizes.emplace();
            if (!alone) {
                sizes.corpus = work.Sizes();
            } else if (result.analysis) {
                sizes.corpus = SizesOfCounts(result.analysis->Counts());
            } else {
                // The one input gave no analysis. Zero is written out because an empty value would
                // mean that the types are unknown, not that there are none.
                sizes.corpus.types = 0;
                sizes.corpus.documents = 0;
            }
        }
    } else {
        CAnalysedHook hook;
        if (request.onFileAnalysed) {
            // Adapts the request's hook: the worker's number is dropped, and the file and the
            // prepared query are added. The captures are references, which hold because the run
            // ends before this function returns; result.files must not change meanwhile. Without a
            // request hook, the empty one is passed on.
            hook = [&request, &result](std::size_t index, unsigned, const CAnalysis& analysis) {
                request.onFileAnalysed(index, result.files[index], analysis, result.query);
            };
        }
        result.corpus = AnalyzeCorpus(
            result.files,
            CorpusRunOptions(request.reading,
                             {.keepOccurrences = request.positions, .makeSegmentedText = false}),
            reporter.OnDone(), reporter.OnProgress(), hook);
        // A run that stopped early has counted only part of the files, so no sizes are given for
        // it.
        if (request.sizes && !result.corpus->stopped) {
            // The documents counted are the files analysed, whatever their numbers.
            result.sizes.emplace().corpus =
                SizesOfRows(result.corpus->counts.UnorderedRows(),
                            static_cast<std::int64_t>(result.corpus->analysed.size()));
        }
    }
    // Error() looks at the failures, so before they are taken.
    outcome.error = reporter.Error();
    outcome.failures = reporter.TakeFailures();
    // The result is handed over only on success, while the failures above are passed on in both
    // cases.
    if (outcome.Ok()) outcome.result = std::move(result);
    return outcome;
}

CRunOutcome<CMeasureResult> RunDispersion(const CDispersionRequest& request, IRunObserver& observer,
                                          const CCancelToken* cancel)
{
    CRunOutcome<CMeasureResult> outcome;
    // Copied because PrepareQuery changes the query and the request is const. The stop words can
    // be a plain local here, unlike in RunAnalyze: the rows are selected before this function
    // returns, and the query is not part of the result.
    CKeywordQuery query = request.query;
    CStopWords stopWords;
    outcome.error = PrepareQuery(query, request.reading, stopWords);
    if (!outcome.Ok()) return outcome;
    // Branches off before the listing, since ReadGroupCounts takes the source and reads the files
    // itself; the query passed on is already prepared.
    if (!request.groupBy.empty()) return RunGroupDispersion(request, query, observer, cancel);
    CSourceFiles listed = ListSourceFiles(request.source, request.reading, observer);
    if (listed.error.kind != RunErrorKind::None) {
        outcome.error = std::move(listed.error);
        return outcome;
    }
    const std::vector<CCorpusFile>& files = listed.files;
    // Checked before any file is read, as the number of parts is known from the listing. For
    // example, 50,000,000 files cut into 100 parts each would make 5,000,000,000, more than the
    // limit of 4,294,967,295.
    if (!PartsFit(files.size(), request.parts)) {
        outcome.error = {RunErrorKind::Usage,
                         "--parts " + std::to_string(request.parts) + " with " +
                             std::to_string(files.size()) +
                             " files makes more parts than can be numbered (4294967295)"};
        return outcome;
    }
    if (IsCancelled(cancel)) {
        outcome.error = CancelledError();
        return outcome;
    }

    // The rows view the texts of the run's counts, which the result then keeps.
    auto parts = std::make_shared<CDispersionResult>();
    {
        CRunReporter reporter(files, request.reading, observer, cancel);
        *parts = AnalyzeCorpusParts(files,
                                    CorpusRunOptions(request.reading, {.keepOccurrences = false,
                                                                       .makeSegmentedText = false}),
                                    request.parts, reporter.OnDone(), reporter.OnProgress());
        // Error() looks at the failures, so before they are taken.
        outcome.error = reporter.Error();
        outcome.failures = reporter.TakeFailures();
    }
    if (!outcome.Ok()) return outcome;
    // Catches a token set too late for the reporter to see, before the table is made.
    if (IsCancelled(cancel)) {
        outcome.error = CancelledError();
        return outcome;
    }

    CMeasureResult measure;
    // Holds only the files analysed, in the order of their indices in `analysed`: of files a, b
    // and c with 0 and 2 analysed, the paths are a and c. FinishDispersion takes the number of
    // documents from this list.
    for (const std::size_t index : parts->run.analysed) measure.paths.push_back(files[index].path);
    measure.table = DispersionTable(*parts);
    // Comes after the table is made, because the move empties `parts`. Only the pointer moves, not
    // the counts, so the rows' views stay valid.
    measure.storage = std::move(parts);
    outcome.error = FinishDispersion(request, query, measure, {});
    if (outcome.Ok()) outcome.result = std::move(measure);
    return outcome;
}

CRunOutcome<CAnalysis> RunSegment(const CSegmentRequest& request, IRunObserver& observer,
                                  const CCancelToken* cancel)
{
    CRunOutcome<CAnalysis> outcome;
    // The only look at the token: the reporter below is given null, so a token set once reading
    // has begun has no effect.
    if (IsCancelled(cancel)) {
        outcome.error = CancelledError();
        return outcome;
    }
    CInputReadOptions options;
    options.read.encoding = request.reading.encoding;
    options.read.invalid = request.reading.invalid;
    options.normalization = request.reading.normalization;
    CReadResult read = ReadInput(request.path, options);
    // One input: its failure ends the run whatever keepGoing says.
    CReadingOptions reading = request.reading;
    reading.keepGoing = false;
    const CCorpusFile file{.path = request.path};
    // The span covers the single local `file`, which must therefore be declared before the
    // reporter and outlive it.
    CRunReporter reporter(std::span<const CCorpusFile>(&file, 1), reading, observer, nullptr);
    // No corpus run is at work here, so the outcome is reported by hand as that of file 0. The
    // returned value is dropped because no further file follows.
    static_cast<void>(reporter.OnDone()(0, read));
    // Error() looks at the failures, so before they are taken.
    outcome.error = reporter.Error();
    outcome.failures = reporter.TakeFailures();
    if (!outcome.Ok()) return outcome;
    // The text is moved out only once the reporter has found no error, so a failed read is not
    // analysed.
    outcome.result =
        AnalyzeText(std::move(read.text), {.keepOccurrences = false, .makeSegmentedText = true});
    return outcome;
}

CAnalysis AnalyzeOneText(std::u16string text, const CAnalysisOptions& options)
{
    return AnalyzeText(std::move(text), options);
}

bool NormalizeOneText(std::u16string& text, Normalization normalization)
{
    // Changes the text in place, and every status other than Ok becomes false, so callers must not
    // use the text after a false.
    return Normalize(text, normalization) == NormalizeStatus::Ok;
}

}  // namespace veldane
