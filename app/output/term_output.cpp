// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/output/term_output.h"

#include "app/statistics/term_tables.h"
#include "base/large_buffer.h"
#include "report/decimal.h"
#include "report/json_writer.h"

namespace veldane {

namespace {

// The rows of `table` that `order` selects, in its order; the default sort when `order`
// names none that the table has.
std::vector<std::uint32_t> Selected(const CMeasureTable& table, CTableOrder order,
                                    std::string_view defaultSort)
{
    std::optional<CMeasureQuery> query =
        TableQuery(table, order.filters, order.sort, order.ascending, defaultSort);
    // An unknown sort name only costs the sort: the filters and the direction are kept. The
    // default sort has to be one that TableQuery accepts, because its result is dereferenced
    // untested.
    if (!query) query = TableQuery(table, order.filters, defaultSort, order.ascending, defaultSort);
    return SelectMeasureRows(table, *query);
}

// A run over one file: its analysis is kept for its rows.
class COneFileWork final : public CReportingWork {
public:
    // The hook is kept by reference, so it must live until the run has ended.
    COneFileWork(const std::function<bool(std::size_t, const CReadResult&)>& onDone,
                 const std::function<void(const CCorpusProgress&)>& onProgress,
                 const CAnalysedHook& onAnalysed)
        : CReportingWork(onDone, onProgress), m_onAnalysed(onAnalysed)
    {
    }

    void OnAnalysed(std::size_t index, unsigned worker, CAnalysis& analysis) override
    {
        // The hook comes before the move, since afterwards `analysis` no longer holds its counts.
        // An empty hook, the default of AnalyzeRows, is skipped.
        if (m_onAnalysed) m_onAnalysed(index, worker, analysis);
        m_analysis = std::make_unique<CAnalysis>(std::move(analysis));
    }

    bool Analysed() const noexcept { return !m_analysed.empty(); }
    bool Stopped() const noexcept { return m_stopped; }

    // Null until OnAnalysed has run; AnalyzeRows takes it over from here.
    std::unique_ptr<CAnalysis> m_analysis;

private:
    const CAnalysedHook& m_onAnalysed;
};

}  // namespace

CRunRows AnalyzeRows(std::span<const CCorpusFile> files, const CCorpusRunOptions& options,
                     const std::function<bool(std::size_t, const CReadResult&)>& onDone,
                     const std::function<void(const CCorpusProgress&)>& onProgress,
                     const CAnalysedHook& onAnalysed)
{
    CRunRows run;
    if (files.size() == 1) {
        COneFileWork work(onDone, onProgress, onAnalysed);
        RunCorpus(files, options, work);
        run.stopped = work.Stopped();
        if (work.Analysed() && work.m_analysis) {
            run.paths.push_back(files.front().path);
            // The rows made below view texts that the analysis holds, so it has to travel with
            // them in the run.
            run.analysis = std::move(work.m_analysis);
            const std::vector<CKeywordCount>& counts = run.analysis->Counts();
            ReserveLarge(run.rows, counts.size());
            for (const CKeywordCount& count : counts)
                run.rows.push_back({count.text, count.kind, count.frequency, 1, {}});
        }
        return run;
    }
    // The merged rows are ordered at the end, so each file's counts need no order.
    CCorpusRunOptions runOptions = options;
    // Switched off in a copy, and only on this path: with a single file the counts become the rows
    // directly, so there their order matters.
    runOptions.analysis.orderCounts = false;
    CCorpusResult result = AnalyzeCorpus(files, runOptions, onDone, onProgress, onAnalysed);
    run.stopped = result.stopped;
    for (const std::size_t index : result.analysed) run.paths.push_back(files[index].path);
    // Closes the gaps left by files that were not analysed. With three files of which the second
    // failed, `analysed` is {0, 2} and the third file's documents are renumbered as those of the
    // second, in step with run.paths. This has to happen before the rows are taken.
    if (result.analysed.size() != files.size())
        result.counts.RenumberDocuments(AnalysedDocumentNumbers(files.size(), result.analysed));
    // Moved into the run before Rows() is called, so that the rows view the counts that are
    // returned with them and not the local result.
    run.counts = std::move(result.counts);
    run.rows = run.counts.Rows();
    return run;
}

bool WriteTermsOutput(const CKeywordOutputOptions& options, CTableOrder order, LrCount count,
                      std::vector<CKeywordRow> rows, std::span<const std::string> paths,
                      const JsonSink& sink)
{
    // The table is built from all rows before any selection, which is why the filters can't change
    // a score.
    const CMeasureTable table = TermTable(std::move(rows), count);
    const std::vector<std::uint32_t> selected = Selected(table, order, kTermDefaultSort);
    return WriteMeasureOutput(options, table, selected, {}, JsonFileList(paths), sink);
}

std::optional<std::string> CollocatesOutput(const CKeywordOutputOptions& options, CTableOrder order,
                                            const CCollocateCounts& counts,
                                            std::int64_t minCooccurrence, const CRunRows& run)
{
    // The lookup of the node goes over all rows of the run; the display filters come in only with
    // Selected, so they can't make the node count as absent.
    const std::optional<std::vector<CCollocateRow>> collocates =
        CollocateRows(run.rows, counts, minCooccurrence);
    if (!collocates) return std::nullopt;
    const CMeasureTable table = CollocateTable(*collocates);
    const std::vector<std::uint32_t> selected = Selected(table, order, kCollocateDefaultSort);
    // Sums the frequencies of every row of the run, including those that the filters or
    // `minCooccurrence` leave out of the table.
    std::int64_t size = 0;
    for (const CKeywordRow& row : run.rows) size += row.frequency;
    // Members of a JSON object without its braces, each followed by a comma, with the file list
    // last.
    std::string head = "\"node\": ";
    AppendJsonString(head, counts.Node());
    head += ", \"size\": ";
    AppendDecimal(head, size);
    head += ", ";
    head += JsonFileList(run.paths);
    return MeasureOutput(options, table, selected, {}, head);
}

// Keeps the order of the edges and their source and target numbers, so these still refer to the
// nodes of the same network.
std::vector<CGraphEdge> GraphEdges(const CCooccurrenceNetwork& network)
{
    std::vector<CGraphEdge> edges;
    edges.reserve(network.edges.size());
    for (const CCooccurrenceEdge& edge : network.edges)
        edges.push_back({edge.source, edge.target, edge.jaccard, edge.both});
    return edges;
}

CCooccurrenceNetwork MakeNetwork(const CKeywordQuery& filters, std::size_t nodes, std::size_t edges,
                                 std::span<const CUnitKeywords> units, const CRunRows& run)
{
    // The nodes are chosen first and the pairs are then built from them, so `filters` and `nodes`
    // also limit which edges can appear.
    return BuildNetwork(NetworkNodes(run.rows, filters, nodes), units, edges);
}

}  // namespace veldane
