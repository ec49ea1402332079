// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/statistics/keyness_runner.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <span>
#include <utility>

#include "app/corpus/frequency_list.h"
#include "app/corpus/stop_words.h"
#include "app/corpus/text_index.h"
#include "app/statistics/group_keyness.h"
#include "base/background_task.h"

namespace veldane {

namespace {

// One corpus of the comparison read from its files or texts: its merged counts and their rows.
struct CTextCorpus {
    CCorpusCounts counts;
    // Taken from counts.Rows() once the counting is done, and kept beside the counts because the
    // rows view their texts.
    std::vector<CKeywordRow> rows;
    // The texts given, or the files that were in fact analysed; a file left out is not counted.
    std::int64_t documents = 0;
    std::vector<std::string> paths;  // the files analysed
};

// What the rows of the table view: the corpora read, the list, the index of the reference's
// rows. Made once and filled in place, so the views into it stay valid.
struct CKeynessStorage {
    std::optional<CTextCorpus> target;
    std::optional<CTextCorpus> reference;
    CFrequencyListResult list;
    // Set when the reference was read from a source; a frequency list brings its own index, and
    // for a corpus handed in KeynessRows makes one.
    std::optional<CTextIndex> referenceIndex;
    CStopWords stopWords;
};

// A corpus read: the corpus, or the error that ended its run, and the files left out.
struct CReadCorpus {
    std::optional<CTextCorpus> corpus;
    CRunError error;
    // Can be filled beside a corpus as well as beside an error: a run may leave files out and
    // still succeed.
    std::vector<CRunFailure> failures;
};

// Reads and analyses the files (or texts) of `source` and merges them.
CReadCorpus ReadCorpus(const CCorpusSource& source, const CReadingOptions& reading,
                       IRunObserver& observer, const CCancelToken* cancel)
{
    CReadCorpus read;
    if (source.texts) {
        CTextCorpus corpus;
        std::uint32_t document = 0;
        for (const std::u16string& text : *source.texts) {
            // Normalize works in place and the source is const, so each text is copied first.
            std::u16string normalized = text;
            static_cast<void>(Normalize(normalized, reading.normalization));
            AddTextToCounts(corpus.counts, document++, std::move(normalized), reading.tokens);
        }
        // The counter went up once per text, so it now holds their number: three texts were
        // numbered 0, 1 and 2 and leave 3. No texts leave 0 documents and no rows, which
        // KeynessProblem refuses later.
        corpus.documents = document;
        corpus.rows = corpus.counts.Rows();
        read.corpus = std::move(corpus);
        return read;
    }
    CSourceFiles listed = ListSourceFiles(source, reading, observer);
    if (listed.error.kind != RunErrorKind::None) {
        read.error = std::move(listed.error);
        return read;
    }
    CRunReporter reporter(listed.files, reading, observer, cancel);
    // Keyness needs counts alone, so neither the occurrences nor the segmented text is kept.
    CCorpusResult result = AnalyzeCorpus(
        listed.files,
        CorpusRunOptions(reading, {.keepOccurrences = false, .makeSegmentedText = false}),
        reporter.OnDone(), reporter.OnProgress());
    // The failures are taken before the return on a stopped run, so that its outcome still names
    // the files left out.
    if (result.stopped) read.error = reporter.Error();
    read.failures = reporter.TakeFailures();
    if (result.stopped) return read;
    CTextCorpus corpus;
    corpus.counts = std::move(result.counts);
    corpus.rows = corpus.counts.Rows();
    // `analysed` holds positions in listed.files. If 10 files are listed and 8 of them analysed, c
    // or d by documents is 8, and the paths are those 8.
    corpus.documents = static_cast<std::int64_t>(result.analysed.size());
    for (const std::size_t index : result.analysed)
        corpus.paths.push_back(listed.files[index].path);
    read.corpus = std::move(corpus);
    return read;
}

// The result views corpus.rows, so the corpus must stay in place and unchanged as long as the side
// is used. The index stays null; the caller sets it when there is one.
CKeynessCorpus SideOf(const CTextCorpus& corpus)
{
    return {corpus.rows, SizeOfRows(corpus.rows), corpus.documents};
}

// The span points at the rows the corpus itself keeps, so the corpus must outlive the side and
// anything made from it.
CKeynessCorpus SideOf(CCorpus& corpus)
{
    const std::vector<CKeywordRow>& rows = corpus.Rows();
    return {rows, SizeOfRows(rows), static_cast<std::int64_t>(corpus.Documents())};
}

// Checks a list (of a file, or of rows when `file` is empty) for a run by `by`; the error
// that makes it unusable, or None.
CRunError CheckList(const CFrequencyListResult& read, const std::string& file,
                    std::optional<std::int64_t> documents, KeynessBy by)
{
    // An empty file name marks rows passed in by a caller, which changes the wording of the
    // messages: argument names instead of command line options.
    const bool rows = file.empty();
    if (!read.ok) return {RunErrorKind::Failure, rows ? "reference: " + read.error : read.error};
    const CFrequencyList& list = read.list;
    if (by == KeynessBy::Documents) {
        if (!list.hasDocuments) {
            if (rows)
                return {RunErrorKind::Usage, "by='documents' needs the reference's documents"};
            return {RunErrorKind::Usage,
                    "--by documents needs the documents column, which " + file + " does not have"};
        }
        // This has to come before the loop, which dereferences `documents`.
        if (!documents) {
            return {RunErrorKind::Usage,
                    rows ? "by='documents' with a frequency list needs reference_documents, its "
                           "number of documents"
                         : "--by documents with --reference-counts needs --reference-documents N"};
        }
        for (std::size_t i = 0; i < list.rows.size(); ++i) {
            // A count equal to the number of documents is allowed: with 10 documents a row of 10
            // passes and one of 11 fails. The first row above the limit is reported, by its number
            // from 1 for passed rows and by its line for a file.
            if (list.rows[i].documents <= *documents) continue;
            if (rows) {
                return {RunErrorKind::Failure, "reference: row " + std::to_string(i + 1) +
                                                   ": documents above reference_documents"};
            }
            return {RunErrorKind::Failure,
                    file + ":" + std::to_string(list.lines[i]) + ": documents " +
                        std::to_string(list.rows[i].documents) +
                        " is more than --reference-documents " + std::to_string(*documents)};
        }
    }
    // This holds by frequency too, where the number is not needed but may be given. By documents,
    // a number of 0 with a row of 1 document has already ended in the loop's message.
    if (documents && *documents < 1) {
        return {RunErrorKind::Usage, rows ? "reference_documents must be at least 1"
                                          : "--reference-documents must be at least 1"};
    }
    return {};
}

// The outcome of a run that failed with `error`, with the files left out of both corpora.
CRunOutcome<CMeasureResult> Failed(CRunError error, std::vector<CRunFailure> failures)
{
    // `result` is left empty, as no table may be used after an error.
    CRunOutcome<CMeasureResult> outcome;
    outcome.error = std::move(error);
    outcome.failures = std::move(failures);
    return outcome;
}

// What the rows of a keyness by groups view: the counts and the filters' stop words.
struct CGroupKeynessStorage {
    // Shared ownership keeps the counts alive as long as the result, since the table's rows view
    // their texts.
    std::shared_ptr<const CGroupCounts> counts;
    CStopWords stopWords;
};

// Keyness of each group of the target's documents against the others.
CRunOutcome<CMeasureResult> RunGroupKeyness(const CKeynessRequest& request,
                                            CKeynessSelection selection, IRunObserver& observer,
                                            const CCancelToken* cancel)
{
    const CKeynessReference& reference = request.reference;
    // Any form of reference is refused, as is an already loaded target, because the groups are
    // formed while the target's files are read.
    if (reference.texts || !reference.countsFile.empty() || reference.rows ||
        reference.corpus != nullptr || request.targetCorpus != nullptr) {
        return Failed({RunErrorKind::Usage,
                       "keyness by groups takes the target's files and no reference: each "
                       "group's reference is the other groups"},
                      {});
    }
    // Written as a negated range so that a p that is not a number is refused as well.
    if (!(selection.p > 0 && selection.p <= 1))
        return Failed({RunErrorKind::Usage, "p must be above 0 and at most 1"}, {});
    auto storage = std::make_shared<CGroupKeynessStorage>();
    // The query is prepared before any file is read, so a bad filter ends the run at once. The
    // stop words go straight into the storage, where they stay at one address until the result is
    // gone.
    if (CRunError error = PrepareQuery(selection.filters, request.reading, storage->stopWords);
        error.kind != RunErrorKind::None) {
        return Failed(std::move(error), {});
    }
    CRunOutcome<std::shared_ptr<CGroupCounts>> read =
        ReadGroupCounts(request.target, request.reading, request.groupBy,
                        request.groups ? &*request.groups : nullptr, observer, cancel);
    if (!read.Ok()) return Failed(std::move(read.error), std::move(read.failures));
    storage->counts = *read.result;
    // A reference to the same object the storage now shares, so it remains valid after `read` is
    // gone.
    const CGroupCounts& counts = **read.result;

    std::optional<std::string> problem;
    CMeasureTable table = GroupKeynessTable(counts, request.by, selection, problem);
    // One group that cannot be compared fails the whole run; the tables of the other groups are
    // not given out.
    if (problem) return Failed({RunErrorKind::Failure, *problem}, std::move(read.failures));
    CRunOutcome<CMeasureResult> outcome;
    outcome.failures = std::move(read.failures);
    CMeasureResult& result = outcome.result.emplace();
    result.table = std::move(table);
    result.order.resize(result.table.rows.size());
    // GroupKeynessTable has already chosen and ordered the rows within each group, so the order is
    // simply 0, 1, 2 and so on. Sorting again here would mix the groups.
    std::iota(result.order.begin(), result.order.end(), 0u);
    const bool documents = request.by == KeynessBy::Documents;
    result.layout = {.frequency = !documents, .documents = documents};
    result.sizes.corpus = SizesOfRows(counts.rows.rows, counts.Documents());
    AppendGroupsJson(result.jsonHead, counts);
    result.jsonHead += ", ";
    AppendSizesJson(result.jsonHead, result.sizes);
    result.paths = counts.paths;
    // The result must carry the storage, or the texts its rows view would be freed when this
    // function returns.
    result.storage = storage;
    return outcome;
}

}  // namespace

CRunOutcome<CMeasureResult> RunKeyness(const CKeynessRequest& request, IRunObserver& observer,
                                       const CCancelToken* cancel)
{
    if (!request.groupBy.empty()) {
        CKeynessSelection selection = request.selection;
        if (selection.sort.empty()) selection.sort = "ll";
        return RunGroupKeyness(request, std::move(selection), observer, cancel);
    }
    // Allocated before the reading starts, so both threads fill members whose addresses no longer
    // change, and the result can later take a share in it.
    const std::shared_ptr<CKeynessStorage> storage = std::make_shared<CKeynessStorage>();
    CKeynessSelection selection = request.selection;
    if (selection.sort.empty()) selection.sort = "ll";
    if (CRunError error = PrepareQuery(selection.filters, request.reading, storage->stopWords);
        error.kind != RunErrorKind::None) {
        return Failed(std::move(error), {});
    }

    // The reference is read at the same time as the target, each side on half of the jobs
    // (the target on the odd one), so that together they run as many threads as one side
    // alone would.
    const CKeynessReference& reference = request.reference;
    CReadingOptions targetReading = request.reading;
    CReadingOptions referenceReading = request.reading;
    // Jobs are split when both sides are read from sources: 8 become 4 and 4, 5 become 2 for the
    // reference and 3 for the target, and 1 leaves 1 for each, since neither may drop to 0. In the
    // other cases each side keeps the requested number.
    if (reference.texts && request.targetCorpus == nullptr) {
        const unsigned jobs = request.reading.jobs != 0 ? request.reading.jobs : AvailableJobs();
        referenceReading.jobs = std::max(1u, jobs / 2);
        targetReading.jobs = std::max(1u, jobs - jobs / 2);
    }
    // Without an observer of its own the reference reports to the target's, which then receives
    // calls from both sides while they run at the same time.
    IRunObserver& referenceObserver =
        request.referenceObserver != nullptr ? *request.referenceObserver : observer;
    // Declared outside the block so that they outlive the task. The task alone writes the two
    // reference variables, and they are not read until it has been joined.
    CRunError referenceError;
    std::vector<CRunFailure> referenceFailures;
    CReadCorpus target;
    {
        CBackgroundTask referenceTask([&] {
            // The forms of reference are tried in a fixed order: source, counts file, rows, loaded
            // corpus. The first one present is used and the others are ignored.
            if (reference.texts) {
                CReadCorpus read =
                    ReadCorpus(*reference.texts, referenceReading, referenceObserver, cancel);
                referenceError = std::move(read.error);
                referenceFailures = std::move(read.failures);
                storage->reference = std::move(read.corpus);
                // The index of the rows, made while the target is still being read (a list
                // comes with its own).
                if (storage->reference) {
                    // The index has to be built from the rows in their final place in the storage;
                    // building it from `read` before the move would tie it to an object about to
                    // go.
                    storage->referenceIndex.emplace(storage->reference->rows);
                    static_cast<void>(storage->referenceIndex->AddAll());  // the rows are distinct
                }
            } else if (!reference.countsFile.empty()) {
                storage->list = ReadFrequencyList(reference.countsFile);
                referenceError =
                    CheckList(storage->list, reference.countsFile, reference.documents, request.by);
            } else if (reference.rows) {
                const CKeynessListRows& rows = *reference.rows;
                // Missing document counts are passed on as an empty span; CheckList then decides
                // whether the run needs them.
                storage->list = MakeFrequencyList(
                    rows.texts, rows.frequencies,
                    rows.documents ? std::span<const std::int64_t>(*rows.documents)
                                   : std::span<const std::int64_t>(),
                    rows.kinds);
                referenceError = CheckList(storage->list, {}, reference.documents, request.by);
            } else if (reference.corpus != nullptr) {
                // Called for its effect: the rows are asked for here, alongside the target's, and
                // SideOf asks for them again after the join.
                static_cast<void>(reference.corpus->Rows());
            }
        });
        // With a loaded target, `target` keeps its defaults, so the checks below see no error and
        // no failures, and storage->target stays empty.
        if (request.targetCorpus != nullptr) {
            static_cast<void>(request.targetCorpus->Rows());
        } else {
            target = ReadCorpus(request.target, targetReading, observer, cancel);
            storage->target = std::move(target.corpus);
        }
        // Nothing the task writes, storage->reference and storage->list included, may be read
        // before this point.
        referenceTask.Join();
    }
    // The target's failures come first, then the reference's, whichever side finished sooner.
    std::vector<CRunFailure> failures = std::move(target.failures);
    failures.insert(failures.end(), std::make_move_iterator(referenceFailures.begin()),
                    std::make_move_iterator(referenceFailures.end()));
    // When both sides failed, the reference's error is the one reported; the failures of both are
    // passed on either way.
    if (referenceError.kind != RunErrorKind::None)
        return Failed(std::move(referenceError), std::move(failures));
    if (target.error.kind != RunErrorKind::None)
        return Failed(std::move(target.error), std::move(failures));
    if (!(selection.p > 0 && selection.p <= 1))
        return Failed({RunErrorKind::Usage, "p must be above 0 and at most 1"},
                      std::move(failures));

    // storage->target may be dereferenced here because ReadCorpus gives a corpus whenever its
    // error is None, and an error has already ended the run.
    const CKeynessCorpus targetSide =
        request.targetCorpus != nullptr ? SideOf(*request.targetCorpus) : SideOf(*storage->target);
    CKeynessCorpus referenceSide;
    if (storage->reference) {
        referenceSide = SideOf(*storage->reference);
        referenceSide.index = storage->referenceIndex ? &*storage->referenceIndex : nullptr;
    } else if (reference.corpus != nullptr) {
        referenceSide = SideOf(*reference.corpus);
    } else {
        // The size is the list's own and not a sum made here, and the number of documents is the
        // one given in the request, which may be unknown.
        const CFrequencyList& list = storage->list.list;
        referenceSide = {list.rows, list.size, reference.documents,
                         list.index ? &*list.index : nullptr};
    }
    // KeynessRows relies on this check: past it, c and d are both above 0.
    if (const std::optional<std::string> problem =
            KeynessProblem(targetSide, referenceSide, request.by)) {
        return Failed({RunErrorKind::Failure, *problem}, std::move(failures));
    }

    CRunOutcome<CMeasureResult> outcome;
    outcome.failures = std::move(failures);
    CMeasureResult& result = outcome.result.emplace();
    result.table = KeynessRows(targetSide, referenceSide, request.by);
    // The table keeps every merged row, and `order` picks and sorts the ones to print; by groups,
    // in contrast, the table holds the chosen rows alone.
    result.order = SelectKeynessRows(result.table, selection);
    const bool documents = request.by == KeynessBy::Documents;
    result.layout = {.frequency = !documents, .documents = documents};
    result.sizes.corpus = SizesOfRows(targetSide.rows, targetSide.documents);
    result.sizes.reference = SizesOfRows(referenceSide.rows, referenceSide.documents);
    result.jsonHead = KeynessJsonHead(targetSide, referenceSide);
    result.jsonHead += ", ";
    AppendSizesJson(result.jsonHead, result.sizes);
    // Paths exist for a target read from files; texts in memory and a loaded corpus leave them
    // empty.
    if (storage->target) result.paths = storage->target->paths;
    // This keeps alive what was read here. A corpus handed in by pointer is not part of the
    // storage, so its owner must keep it as long as the result's rows are used.
    result.storage = storage;
    return outcome;
}

}  // namespace veldane
