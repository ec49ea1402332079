// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/term_output.h"

#include "app/term_tables.h"
#include "report/decimal.h"
#include "report/json_writer.h"

namespace veldane {

namespace {

// The run's merged rows in the counting's order, its documents numbered among the files
// analysed; the names of those files go to `paths`.
std::vector<CKeywordRow> MergedRows(std::span<const CCorpusFile> files, CCorpusResult& result,
                                    std::vector<std::string>& paths)
{
    // Each entry of `analysed` is an index into `files`: with files a, b and c and the entries 0
    // and 2, `paths` gets a and c.
    for (const std::size_t index : result.analysed) paths.push_back(files[index].path);
    // Equal sizes mean that no file was left out, so the numbers stand. Otherwise the renumbering
    // has to come before Rows(), and it changes the caller's `result` itself.
    if (result.analysed.size() != files.size())
        result.counts.RenumberDocuments(AnalysedDocumentNumbers(files.size(), result.analysed));
    return result.counts.Rows();
}

// The rows of `table` that `order` selects, in its order; the default sort when `order`
// names none that the table has.
std::vector<std::uint32_t> Selected(const CMeasureTable& table, CTableOrder order,
                                    std::string_view defaultSort)
{
    std::optional<CMeasureQuery> query =
        TableQuery(table, order.filters, order.sort, order.ascending, defaultSort);
    // The second try keeps the filters and the direction but passes an empty sort, so only
    // `defaultSort` is left to name a column. The dereference below relies on it being a column of
    // `table`, so each caller pairs a table with its own default.
    if (!query) query = TableQuery(table, order.filters, {}, order.ascending, defaultSort);
    return SelectMeasureRows(table, *query);
}

}  // namespace

std::string TermsOutput(const CKeywordOutputOptions& options, CTableOrder order, LrCount count,
                        std::span<const CCorpusFile> files, CCorpusResult& result)
{
    std::vector<std::string> paths;
    const std::vector<CKeywordRow> rows = MergedRows(files, result, paths);
    // The table is made of all the rows before any is selected: a filter changes which rows are
    // written, not their scores. `selected` holds row numbers of this table and has no meaning for
    // another.
    const CMeasureTable table = TermTable(rows, count);
    const std::vector<std::uint32_t> selected = Selected(table, order, kTermDefaultSort);
    return MeasureOutput(options, table, selected, {}, JsonFileList(paths));
}

std::optional<std::string> CollocatesOutput(const CKeywordOutputOptions& options, CTableOrder order,
                                            const CCollocateCounts& counts,
                                            std::int64_t minCooccurrence,
                                            std::span<const CCorpusFile> files,
                                            CCorpusResult& result)
{
    std::vector<std::string> paths;
    const std::vector<CKeywordRow> rows = MergedRows(files, result, paths);
    const std::optional<std::vector<CCollocateRow>> collocates =
        CollocateRows(rows, counts, minCooccurrence);
    // The result's documents may already be renumbered here, so nullopt does not mean that
    // `result` is unchanged.
    if (!collocates) return std::nullopt;
    const CMeasureTable table = CollocateTable(*collocates);
    const std::vector<std::uint32_t> selected = Selected(table, order, kCollocateDefaultSort);
    // The size sums the frequencies of all merged rows, not only of the collocates: rows of 5, 3
    // and 2 give 10, whatever `order` filters out.
    std::int64_t size = 0;
    for (const CKeywordRow& row : rows) size += row.frequency;
    // `head` is a run of JSON members without the braces around them. The node is text from
    // outside, so it goes through AppendJsonString for its quotes and escapes, and the file list
    // brings its own key.
    std::string head = "\"node\": ";
    AppendJsonString(head, counts.Node());
    head += ", \"size\": ";
    AppendDecimal(head, size);
    head += ", ";
    head += JsonFileList(paths);
    return MeasureOutput(options, table, selected, {}, head);
}

std::vector<CGraphEdge> GraphEdges(const CCooccurrenceNetwork& network)
{
    std::vector<CGraphEdge> edges;
    edges.reserve(network.edges.size());
    // Source and target are copied as they stand and the order is kept, so the edges belong with
    // the nodes of the same network; NetworkOutput takes both from one.
    for (const CCooccurrenceEdge& edge : network.edges)
        edges.push_back({edge.source, edge.target, edge.jaccard, edge.both});
    return edges;
}

std::string NetworkOutput(GraphFormat format, const CKeywordQuery& filters, std::size_t nodes,
                          std::size_t edges, std::span<const CUnitKeywords> units,
                          std::span<const CCorpusFile> files, CCorpusResult& result)
{
    std::vector<std::string> paths;
    const std::vector<CKeywordRow> rows = MergedRows(files, result, paths);
    // The filters and the limit of `nodes` choose the keywords first, and the network is then
    // built over those alone; `edges` limits the pairs afterwards.
    const CCooccurrenceNetwork network =
        BuildNetwork(NetworkNodes(rows, filters, nodes), units, edges);
    return BuildGraph(format, network.nodes, GraphEdges(network));
}

}  // namespace veldane
