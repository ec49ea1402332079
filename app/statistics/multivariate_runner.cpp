// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/statistics/multivariate_runner.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "app/corpus/corpus_rows.h"
#include "app/statistics/document_runs.h"
#include "base/background_task.h"
#include "text/utf8.h"

namespace veldane {

namespace {

// The documents of a run read for their units: the merged rows, and per worker the tokens of
// each unit with their counts and the place (among the files) of each document it added.
struct CUnitRun {
    // Checked by both runners before they touch any other member, since a listing that fails
    // leaves the rest empty.
    CRunError error;
    std::vector<CRunFailure> failures;
    // A view, either into `run` or into the rows the request brought along. Moving this struct
    // leaves it valid, because the rows themselves stay where they are.
    std::span<const CKeywordRow> rows;
    std::shared_ptr<CRunRows> run;           // owns `rows` unless the request's rows are used
    std::vector<std::string> documentNames;  // per file: its path, or a text's number
    // Left empty when the source is texts, which have no path.
    std::vector<std::string> paths;
    // One entry per worker, so that documents can be added from several threads without a lock.
    std::vector<CUnitKeywords> partials;
    // Parallel to `partials`: entry w lists the files worker w added, in the order it added them.
    // When the unit is the document, `documentsOf[w][u]` is therefore the file behind unit u of
    // worker w. If worker 1 took file 4 and then file 2, its unit 1 is file 2.
    std::vector<std::vector<std::uint32_t>> documentsOf;
    std::size_t documents = 0;                        // analysed
    std::shared_ptr<const CDocumentSet> documentSet;  // the files' documents and variables
};

// Goes through the documents once and fills both the per-worker units and the merged rows. With
// `rows` given the pass collects units alone and the given rows are used as they are; without them
// the same pass also merges the rows. `what` names the analysis at the start of a usage error. The
// caller has to look at `error` before using the rest.
CUnitRun ReadUnits(const CCorpusSource& source, const CReadingOptions& reading,
                   const std::optional<std::span<const CKeywordRow>>& rows, CooccurrenceUnit unit,
                   IRunObserver& observer, const CCancelToken* cancel, const char* what)
{
    CUnitRun units;
    const std::vector<std::u16string>* texts = source.texts ? &*source.texts : nullptr;
    // The branch that merges rows itself works from files, so texts have to bring their rows with
    // them. Checked before anything is listed or read.
    if (texts != nullptr && !rows) {
        units.error = {RunErrorKind::Usage,
                       std::string(what) + " of texts needs their merged rows"};
        return units;
    }
    CSourceFiles listed = ListSourceFiles(source, reading, observer);
    if (listed.error.kind != RunErrorKind::None) {
        units.error = std::move(listed.error);
        return units;
    }
    std::vector<CCorpusFile> files = std::move(listed.files);
    units.documentSet = std::move(listed.documents);
    // Gives the texts one placeholder entry each, so that an index below means the same thing for
    // texts and for files.
    if (texts != nullptr) files.resize(texts->size());
    // Labels are looked up by file index, which holds good when the set has exactly one document
    // per file; otherwise the path serves as the name.
    const bool labels = units.documentSet && units.documentSet->documents.size() == files.size();
    for (std::size_t i = 0; i < files.size(); ++i) {
        units.documentNames.push_back(texts != nullptr ? std::to_string(i + 1)
                                      : labels         ? units.documentSet->documents[i].label
                                                       : files[i].path);
    }
    // The counts per unit need neither kept occurrences nor a segmented text. Positions are kept
    // just for line units; the other units go without them.
    const CAnalysisOptions analysis{.tokens = reading.tokens,
                                    .keepOccurrences = false,
                                    .makeSegmentedText = false,
                                    .keepPositions = unit == CooccurrenceUnit::Line};
    CRunReporter reporter(files, reading, observer, cancel);
    const unsigned workers = DocumentWorkers(reading, texts != nullptr);
    // Sized before the pass starts, because the hook indexes both lists by worker number and must
    // not find them growing under another thread.
    units.partials.assign(workers, CUnitKeywords(unit, true));
    units.documentsOf.resize(workers);
    // Runs on the worker's thread and touches that worker's entries alone. The two pushes belong
    // together: the file index has to land at the same place as the document just added, or
    // `documentsOf` would name the wrong file for a unit.
    const CAnalysedHook keep = [&units](std::size_t index, unsigned worker,
                                        const CAnalysis& document) {
        units.partials[worker].AddDocument(document);
        units.documentsOf[worker].push_back(static_cast<std::uint32_t>(index));
    };
    if (rows) {
        AnalyzeDocuments(files, texts, reading, analysis, reporter, keep);
        // `run` stays null here, so nothing in this struct keeps these rows alive; that is left to
        // whoever made the request.
        units.rows = *rows;
        if (texts == nullptr) {
            for (const CCorpusFile& file : files) units.paths.push_back(file.path);
        }
    } else {
        units.run =
            std::make_shared<CRunRows>(AnalyzeRows(files, CorpusRunOptions(reading, analysis),
                                                   reporter.OnDone(), reporter.OnProgress(), keep));
        units.rows = units.run->rows;
        units.paths = units.run->paths;
    }
    // Counts the documents that reached the hook rather than the files listed, so a file that was
    // skipped does not enter the corpus size.
    for (const std::vector<std::uint32_t>& added : units.documentsOf)
        units.documents += added.size();
    units.error = reporter.Error();
    units.failures = reporter.TakeFailures();
    return units;
}

// The (unit, count) lists of the tokens `texts` over every worker's units: with `byDocument`
// each unit is the document's place among the files, else the workers' units one after the
// other. Sorted by unit.
std::vector<std::vector<CUnitCount>> TokenCells(const CUnitRun& units,
                                                std::span<const std::u16string_view> texts,
                                                bool byDocument)
{
    // `cells[t]` belongs to `texts[t]`, and callers rely on this order to get from a list back to
    // its token. A text that no unit holds keeps an empty list. `byDocument` needs units read as
    // whole documents, since it uses the unit number as an index into `documentsOf`.
    std::vector<std::vector<CUnitCount>> cells(texts.size());
    const CNodeNumbers numbers(texts);
    // Each worker's units looked up at the same time, then joined in worker order.
    std::vector<std::vector<std::vector<CUnitKeywords::CUnitCount>>> parts(units.partials.size());
    // Part w writes `parts[w]` and nothing else, so the parts need no lock.
    RunInParts(parts.size(),
               [&](std::size_t w) { parts[w] = units.partials[w].NodeUnitCounts(numbers); });
    // Unit numbers start at 0 in every worker, so they are shifted by the units of the workers
    // before. If worker 0 has 3 units, unit 0 of worker 1 becomes unit 3.
    std::uint32_t offset = 0;
    for (std::size_t w = 0; w < units.partials.size(); ++w) {
        for (std::size_t t = 0; t < texts.size(); ++t) {
            for (const CUnitKeywords::CUnitCount& cell : parts[w][t]) {
                const std::uint32_t unit =
                    byDocument ? units.documentsOf[w][cell.unit] : offset + cell.unit;
                cells[t].push_back({unit, static_cast<double>(cell.count)});
            }
        }
        offset += static_cast<std::uint32_t>(units.partials[w].Units());
        // Frees this worker's lists as soon as they are copied, so that two full sets of cells are
        // not held until the end.
        parts[w] = {};
    }
    // Workers take documents in no fixed order, so file indices can come out unsorted even from
    // one worker. A single worker's own unit numbers are passed on in the order they were given.
    if (byDocument || units.partials.size() > 1) {
        for (std::vector<CUnitCount>& list : cells) {
            std::sort(list.begin(), list.end(),
                      [](const CUnitCount& a, const CUnitCount& b) { return a.unit < b.unit; });
        }
    }
    return cells;
}

// Keeps the order of `indices`, so place t here is also place t there. The views point at text
// that the rows refer to, whose owner must outlive them.
std::vector<std::u16string_view> TextsOf(std::span<const CKeywordRow> rows,
                                         std::span<const std::uint32_t> indices)
{
    std::vector<std::u16string_view> texts;
    texts.reserve(indices.size());
    for (const std::uint32_t index : indices) texts.push_back(rows[index].text);
    return texts;
}

// Completes the caller's copy of the filters, as the request itself is const. On false the error
// is already in the outcome and the caller just returns it. Both runners keep `stopWords` alive
// beside the filters until the tokens are chosen.
template <typename Result>
bool Prepare(CRunOutcome<Result>& outcome, CKeywordQuery& filters, const CReadingOptions& reading,
             CStopWords& stopWords)
{
    outcome.error = PrepareQuery(filters, reading, stopWords);
    return outcome.Ok();
}

}  // namespace

// Reads one unit per document, gives each document a column, totals the columns over all tokens
// that pass the filters, picks the rows, and then builds the dense table for those rows alone. The
// order matters: chi-square needs the column totals first, and empty rows must go before empty
// columns are looked for.
CRunOutcome<CCaResult> RunCa(const CCaRequest& request, IRunObserver& observer,
                             const CCancelToken* cancel)
{
    CRunOutcome<CCaResult> outcome;
    CKeywordQuery filters = request.filters;
    CStopWords stopWords;
    // Comes before the reading, so that a bad stop-word file is reported without a pass through
    // the corpus.
    if (!Prepare(outcome, filters, request.reading, stopWords)) return outcome;
    CUnitRun units =
        ReadUnits(request.source, request.reading, request.rowsOfCorpus, CooccurrenceUnit::Document,
                  observer, cancel, "the correspondence analysis");
    outcome.error = std::move(units.error);
    // Handed over before the check, so that the files that failed are reported even when the run
    // as a whole did.
    outcome.failures = std::move(units.failures);
    if (!outcome.Ok()) return outcome;
    CCaResult result;
    result.paths = units.paths;
    result.sizes.corpus = SizesOfRows(units.rows, static_cast<std::int64_t>(units.documents));

    // The columns: each analysed document in input order, or the request's.
    const std::size_t files = units.documentNames.size();
    // Marks a document that counts in no column, either because it was not analysed or because the
    // request's columns do not place it.
    constexpr std::uint32_t kNone = 0xFFFFFFFF;
    std::vector<std::uint32_t> columnOf(files, kNone);
    std::vector<bool> analysed(files, false);
    for (const std::vector<std::uint32_t>& added : units.documentsOf)
        for (const std::uint32_t index : added) analysed[index] = true;
    std::vector<std::string> names;
    // `groupBy` wins when the request also gives `columns`.
    if (!request.groupBy.empty()) {
        if (!units.documentSet || units.documentSet->documents.size() != files) {
            outcome.error = {RunErrorKind::Usage,
                             "grouping by a variable needs documents read from files"};
            return outcome;
        }
        CDocumentGroupsResult groups = DocumentGroups(*units.documentSet, request.groupBy);
        if (!groups.error.empty()) {
            outcome.error = {RunErrorKind::Usage, std::move(groups.error)};
            return outcome;
        }
        // Names are appended in the order of the group values, so a group's number is also its
        // column number.
        for (const std::u16string& value : groups.groups.values) {
            names.emplace_back();
            AppendUtf8(names.back(), value);
        }
        for (std::size_t d = 0; d < files; ++d)
            if (analysed[d]) columnOf[d] = groups.groups.groupOfDocument[d];
    } else if (request.columns) {
        for (const std::u16string& name : request.columns->names) {
            names.emplace_back();
            AppendUtf8(names.back(), name);
        }
        // A document past the end of `columnOf`, or with a column past the names, keeps `kNone`
        // and is left out of the counts.
        for (std::size_t d = 0; d < files; ++d) {
            if (analysed[d] && d < request.columns->columnOf.size() &&
                request.columns->columnOf[d] < names.size())
                columnOf[d] = request.columns->columnOf[d];
        }
    } else {
        // Skipped documents take no number, so the columns stay dense: with file 1 of 0 to 2
        // unread, files 0 and 2 become columns 0 and 1.
        for (std::size_t d = 0; d < files; ++d) {
            if (!analysed[d]) continue;
            columnOf[d] = static_cast<std::uint32_t>(names.size());
            names.push_back(units.documentNames[d]);
        }
    }
    const std::size_t columns = names.size();

    // Every token that passes the filters, in frequency order.
    const std::vector<std::uint32_t> candidates =
        NetworkNodeIndices(units.rows, filters, units.rows.size());
    const bool documents = request.cells == CaCells::Documents;
    const std::vector<std::u16string_view> candidateTexts = TextsOf(units.rows, candidates);
    const CNodeNumbers candidateNumbers(candidateTexts);
    const std::size_t workers = units.partials.size();
    // The column totals of every candidate, each worker's added up.
    std::vector<std::vector<double>> workerTotals(workers, std::vector<double>(columns, 0));
    // Maps each worker's own token ids to candidate numbers. It is kept after this pass so that
    // the chi-square pass need not look the texts up again.
    std::vector<std::vector<std::uint32_t>> nodeOf(workers);
    RunInParts(workers, [&](std::size_t w) {
        nodeOf[w] = units.partials[w].NodesOfIds(candidateNumbers);
        units.partials[w].ForEachNodeUnit(
            nodeOf[w], [&](std::uint32_t, std::uint32_t unit, std::uint32_t count) {
                const std::uint32_t column = columnOf[units.documentsOf[w][unit]];
                // A document with the token five times adds 5 to its column for frequencies but 1
                // when documents are counted.
                if (column != kNone) workerTotals[w][column] += documents ? 1 : count;
            });
    });
    std::vector<double> columnTotals(columns, 0);
    for (const std::vector<double>& part : workerTotals)
        for (std::size_t j = 0; j < columns; ++j) columnTotals[j] += part[j];
    workerTotals = {};

    // The rows: the first `rows` candidates by chi-square (ties in frequency order) or by
    // frequency, then in frequency order. chi2 of row i against the column totals:
    // sum_j (n_ij - E_ij)^2 / E_ij with E_ij = n_i n_j / n, which is
    // (n / n_i) sum_j n_ij^2 / n_j - n_i. Without groups each document is its own column, so
    // a worker's units give whole cells; with groups a cell may gather several workers'
    // documents, so the cells are summed first.
    std::vector<std::size_t> chosen(candidates.size());
    std::iota(chosen.begin(), chosen.end(), 0);
    if (request.select == CaRowChoice::ChiSquare) {
        const double total = std::accumulate(columnTotals.begin(), columnTotals.end(), 0.0);
        std::vector<double> sums(candidates.size(), 0);
        std::vector<double> squares(candidates.size(), 0);
        if (!request.columns) {
            std::vector<std::vector<double>> workerSums(workers), workerSquares(workers);
            RunInParts(workers, [&](std::size_t w) {
                workerSums[w].assign(candidates.size(), 0);
                workerSquares[w].assign(candidates.size(), 0);
                units.partials[w].ForEachNodeUnit(
                    nodeOf[w], [&](std::uint32_t node, std::uint32_t unit, std::uint32_t count) {
                        const double cell = documents ? 1 : count;
                        const std::uint32_t column = columnOf[units.documentsOf[w][unit]];
                        workerSums[w][node] += cell;
                        workerSquares[w][node] += cell * cell / columnTotals[column];
                    });
            });
            // Split by token rather than by worker, so that no two threads add to the same element
            // of `sums` or `squares`.
            RunOverRanges(candidates.size(), workers,
                          [&](std::size_t, std::size_t begin, std::size_t end) {
                              for (std::size_t w = 0; w < workers; ++w) {
                                  for (std::size_t t = begin; t < end; ++t) {
                                      sums[t] += workerSums[w][t];
                                      squares[t] += workerSquares[w][t];
                                  }
                              }
                          });
        } else {
            const std::vector<std::vector<CUnitCount>> cells =
                TokenCells(units, candidateTexts, true);
            // One buffer serves all tokens. Just the columns listed in `touched` are set back to 0
            // afterwards, so the work follows the cells a token has and not the number of columns.
            std::vector<double> scratch(columns, 0);
            std::vector<std::uint32_t> touched;
            for (std::size_t t = 0; t < candidates.size(); ++t) {
                touched.clear();
                // The counts of a column must be added before squaring: two documents of one
                // column with 2 and 3 give 5 and so 25, where squaring them apart would give 4 + 9
                // = 13.
                for (const CUnitCount& cell : cells[t]) {
                    const std::uint32_t column = columnOf[cell.unit];
                    if (column == kNone) continue;
                    if (scratch[column] == 0) touched.push_back(column);
                    scratch[column] += documents ? 1 : cell.count;
                }
                for (const std::uint32_t j : touched) {
                    sums[t] += scratch[j];
                    squares[t] += scratch[j] * scratch[j] / columnTotals[j];
                    scratch[j] = 0;
                }
            }
        }
        // With column totals 60 and 40, a row of 9 and 1 has sum 10 and squares 81/60 + 1/40 =
        // 1.375, so chi2 is 100/10 * 1.375 - 10 = 3.75. A token found just in documents without a
        // column has sum 0 and gets 0 instead of a division by zero.
        std::vector<double> chi2(candidates.size(), 0);
        for (std::size_t t = 0; t < candidates.size(); ++t)
            chi2[t] = sums[t] > 0 ? total / sums[t] * squares[t] - sums[t] : 0;
        // The first `rows` by chi2 descending, ties in frequency order.
        const std::size_t most = std::min(chosen.size(), request.rows);
        std::partial_sort(chosen.begin(), chosen.begin() + static_cast<std::ptrdiff_t>(most),
                          chosen.end(), [&](std::size_t a, std::size_t b) {
                              return chi2[a] != chi2[b] ? chi2[a] > chi2[b] : a < b;
                          });
    }
    // For the choice by frequency nothing was sorted, so this cut alone keeps the most frequent
    // tokens.
    chosen.resize(std::min(chosen.size(), request.rows));
    // Restores frequency order after the chi-square sort, as the result promises its rows in that
    // order.
    std::sort(chosen.begin(), chosen.end());

    // The cells of the chosen rows alone.
    std::vector<std::u16string_view> chosenTexts;
    for (const std::size_t t : chosen) chosenTexts.push_back(candidateTexts[t]);
    const std::vector<std::vector<CUnitCount>> cells = TokenCells(units, chosenTexts, true);
    // Makes the dense row of the chosen token c by adding up all its documents that fall in the
    // same column.
    const auto rowOf = [&](std::size_t c) {
        std::vector<double> row(columns, 0);
        for (const CUnitCount& cell : cells[c]) {
            const std::uint32_t column = columnOf[cell.unit];
            if (column != kNone) row[column] += documents ? 1 : cell.count;
        }
        return row;
    };

    // The table of the chosen rows, less its empty rows and columns.
    std::vector<std::vector<double>> table;
    for (std::size_t c = 0; c < chosen.size(); ++c) {
        std::vector<double> row = rowOf(c);
        // A chosen token can still be empty here when it occurs solely in documents without a
        // column. From this point a table row's number may differ from c, which is why the
        // result's row is added in the same step.
        if (std::all_of(row.begin(), row.end(), [](double x) { return x == 0; })) continue;
        table.push_back(std::move(row));
        result.rows.push_back(units.rows[candidates[chosen[c]]]);
    }
    // Original column numbers in ascending order, so that names, sizes and cells can all be picked
    // with the same j.
    std::vector<std::size_t> keptColumns;
    for (std::size_t j = 0; j < columns; ++j) {
        bool any = false;
        for (const std::vector<double>& row : table) any = any || row[j] > 0;
        if (any) keptColumns.push_back(j);
    }
    // Tested after the empty rows are gone, so a request for many rows can still end here.
    if (table.size() < 2) {
        outcome.error = {RunErrorKind::Failure,
                         "the correspondence analysis needs at least two rows: the table has " +
                             std::to_string(table.size())};
        return outcome;
    }
    if (keptColumns.size() < 2) {
        outcome.error = {RunErrorKind::Failure,
                         "the correspondence analysis needs at least two columns: the table has " +
                             std::to_string(keptColumns.size())};
        return outcome;
    }
    if (keptColumns.size() < columns) {
        result.notes.push_back(std::to_string(columns - keptColumns.size()) +
                               " column(s) with no count in the chosen rows left out");
    }
    // Each column's size: its tokens that pass the filters, or its documents.
    std::vector<std::int64_t> documentsIn(columns, 0);
    for (std::size_t d = 0; d < files; ++d)
        if (columnOf[d] != kNone) ++documentsIn[columnOf[d]];
    // Laid out row by row: in a table with 3 kept columns, row 1 and column 2 stand at 1 * 3 + 2 =
    // 5.
    std::vector<double> counts;
    counts.reserve(table.size() * keptColumns.size());
    for (const std::vector<double>& row : table)
        for (const std::size_t j : keptColumns) counts.push_back(row[j]);
    for (const std::size_t j : keptColumns) {
        result.columnNames.push_back(names[j]);
        // For frequencies this is the total over all candidates, so it can be larger than the sum
        // of the column in the table.
        result.columnSizes.push_back(documents ? documentsIn[j]
                                               : static_cast<std::int64_t>(columnTotals[j]));
    }
    result.analysis = CorrespondenceAnalysis(counts, table.size(), keptColumns.size(),
                                             request.dimensions, request.scaling);
    if (result.analysis.kept < request.dimensions) {
        result.notes.push_back("dimensions capped at the table's rank, " +
                               std::to_string(result.analysis.kept));
    }
    // The rows in the result view text owned by the run, so the result takes over its ownership.
    // It is null when the request brought its own rows.
    result.storage = std::move(units.run);
    outcome.result = std::move(result);
    return outcome;
}

// Picks the most frequent tokens that pass the filters, lists the units that hold each, turns the
// lists into distances and cuts the tree built from them. Rows, texts, cells, tree items and
// cluster numbers all follow the order of `items`.
CRunOutcome<CClusterResult> RunCluster(const CClusterRequest& request, IRunObserver& observer,
                                       const CCancelToken* cancel)
{
    CRunOutcome<CClusterResult> outcome;
    // Both limits are tested before any file is read, since no corpus could make up for them.
    if (request.words < 2) {
        outcome.error = {RunErrorKind::Usage, "the clustering needs at least two words"};
        return outcome;
    }
    if (request.clusters < 1) {
        outcome.error = {RunErrorKind::Usage, "the tree must be cut into at least one cluster"};
        return outcome;
    }
    CKeywordQuery filters = request.filters;
    CStopWords stopWords;
    if (!Prepare(outcome, filters, request.reading, stopWords)) return outcome;
    CUnitRun units = ReadUnits(request.source, request.reading, request.rowsOfCorpus, request.unit,
                               observer, cancel, "the clustering");
    outcome.error = std::move(units.error);
    outcome.failures = std::move(units.failures);
    if (!outcome.Ok()) return outcome;
    CClusterResult result;
    result.paths = units.paths;
    // The corpus size is given in documents even when the units of the clustering are smaller.
    result.sizes.corpus = SizesOfRows(units.rows, static_cast<std::int64_t>(units.documents));
    const std::vector<std::uint32_t> items = NetworkNodeIndices(units.rows, filters, request.words);
    if (items.size() < 2) {
        outcome.error = {RunErrorKind::Failure, "the clustering needs at least two words: " +
                                                    std::to_string(items.size()) +
                                                    " token(s) pass the filters"};
        return outcome;
    }
    for (const std::uint32_t index : items) result.rows.push_back(units.rows[index]);
    const std::vector<std::u16string_view> texts = TextsOf(units.rows, items);
    // Distances need units that can be told apart but not which file they come from, so the
    // workers' units are numbered one after the other. This also works for units smaller than a
    // document.
    const std::vector<std::vector<CUnitCount>> cells = TokenCells(units, texts, false);
    // Adds up the same unit counts that gave the offsets in `TokenCells`, so the unit numbers stay
    // below this total: workers with 3 and 2 units give numbers 0 to 4 and a total of 5. Units
    // holding none of the chosen tokens count too.
    for (const CUnitKeywords& part : units.partials) result.units += part.Units();
    const std::vector<double> distances = ItemDistances(cells, result.units, request.distance);
    result.tree = Cluster(distances, items.size(), request.method);
    std::size_t clusters = request.clusters;
    // A tree cannot be cut into more groups than it has items: 10 clusters asked for 6 words
    // become 6, one word in each. The note tells the user why.
    if (clusters > items.size()) {
        clusters = items.size();
        result.notes.push_back("clusters capped at the words clustered, " +
                               std::to_string(clusters));
    }
    result.clusters = CutTree(result.tree, items.size(), clusters);
    result.storage = std::move(units.run);
    outcome.result = std::move(result);
    return outcome;
}

}  // namespace veldane
