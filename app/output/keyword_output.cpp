// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/output/keyword_output.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <thread>

#include "app/query/keyword_rows.h"
#include "base/background_task.h"
#include "report/json_writer.h"
#include "report/keyword_table.h"
#include "text/utf8.h"

namespace veldane {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

TableFormat TableFormatOf(OutputFormat format) noexcept
{
    return format == OutputFormat::Csv ? TableFormat::Csv : TableFormat::Tsv;
}

// Appends rows in the table, word or JSON Lines format; `corpus` for the merged rows of several
// documents, `path` for the rows of one file with perFile.
void AppendRows(std::string& out, const CKeywordOutputOptions& options,
                std::span<const CKeywordRow> rows, bool corpus, std::string_view path)
{
    switch (options.format) {
        case OutputFormat::Tsv:
        case OutputFormat::Csv:
            AppendKeywordTable(out, TableFormatOf(options.format), rows,
                               {.path = options.perFile, .documents = options.documents}, path);
            break;
        case OutputFormat::Words:
            AppendKeywordWords(out, rows, options.perFile ? path : std::string_view());
            break;
        case OutputFormat::Jsonl: {
            const CJsonLineKeys keys{.file = options.perFile,
                                     .documents = corpus || options.documents,
                                     .positions = options.positions,
                                     .documentPositions = corpus};
            for (const CKeywordRow& row : rows) AppendKeywordJsonLine(out, row, keys, path);
            break;
        }
        case OutputFormat::Json:
        case OutputFormat::Xlsx:  // written into a file (xlsx_output.h)
            break;
    }
}

}  // namespace

CAnalysisOptions OutputAnalysisOptions(const CKeywordOutputOptions& options)
{
    const bool json = options.format == OutputFormat::Json;
    return {.keepOccurrences = json || options.positions, .makeSegmentedText = false};
}

CAnalysisOptions OneInputAnalysisOptions(const CKeywordOutputOptions& options)
{
    CAnalysisOptions analysis = OutputAnalysisOptions(options);
    analysis.keepPositions = analysis.keepOccurrences;
    analysis.keepOccurrences = false;
    return analysis;
}

std::string OutputPreamble(const CKeywordOutputOptions& options)
{
    std::string out;
    if (options.bom) out += kByteOrderMark;
    if (options.header) {
        out += TableHeader(TableFormatOf(options.format),
                           {.path = options.perFile, .documents = options.documents});
    }
    return out;
}

bool WriteOneInputOutput(const CKeywordOutputOptions& options, const CKeywordQuery& query,
                         const CAnalysis& analysis, const JsonSink& sink,
                         std::string_view jsonMembers)
{
    if (options.format != OutputFormat::Json) return sink(OneInputOutput(options, query, analysis));
    // Parts of half a MB of source text: a few MB for the part's segmented text against a
    // hundred and more for a large text's whole, and few enough parts that their set-up costs
    // nothing.
    constexpr std::size_t kSegmentedPartUnits = std::size_t{1} << 18;
    const std::u16string& source = analysis.SourceText();
    const SegmentedParts segmented = [&source](const auto& write) {
        return WriteSegmentedText(source, kSegmentedPartUnits, write);
    };
    if (!analysis.Options().keepOccurrences) {
        const std::vector<CKeywordCount>& counts = analysis.Counts();
        const std::vector<std::uint32_t> shown =
            SelectKeywords(std::span<const CKeywordCount>(counts), query);
        return WriteCountsAnalysisJson(
            segmented, counts, shown,
            [&analysis](std::size_t index) { return analysis.Positions(index); }, sink,
            jsonMembers);
    }
    if (query.SelectsAll())
        return WriteAnalysisJson(segmented, analysis.Keywords(), sink, jsonMembers);
    const std::vector<CKeyword>& keywords = analysis.Keywords();
    std::vector<const CKeyword*> shown;
    for (const std::uint32_t index : SelectKeywords(std::span<const CKeyword>(keywords), query))
        shown.push_back(&keywords[index]);
    return WriteShownAnalysisJson(segmented, shown, sink, jsonMembers);
}

std::string OneInputOutput(const CKeywordOutputOptions& options, const CKeywordQuery& query,
                           const CAnalysis& analysis)
{
    if (options.format == OutputFormat::Json) {
        std::string out;
        static_cast<void>(
            WriteOneInputOutput(options, query, analysis, [&out](std::string_view piece) {
                out += piece;
                return true;
            }));
        return out;
    }
    // The fastest path writes the analyzer's own counts, as the window copies them.
    if (options.format == OutputFormat::Tsv && query.SelectsAll() && !options.documents &&
        !options.header && !options.bom) {
        return BuildKeywordTsvUtf8(analysis.Counts());
    }
    std::string out = OutputPreamble(options);
    const CKeywordRowSet set = SelectKeywordRows(analysis, query, options.positions);
    AppendRows(out, options, set.rows, false, {});
    return out;
}

std::string FileRowsOutput(const CKeywordOutputOptions& options, const CKeywordQuery& query,
                           const CAnalysis& analysis, std::string_view path)
{
    const CKeywordRowSet set = SelectKeywordRows(analysis, query, options.positions);
    std::string block;
    AppendRows(block, options, set.rows, false, path);
    return block;
}

bool WriteCorpusOutput(const CKeywordOutputOptions& options, const CKeywordQuery& query,
                       std::span<const CCorpusFile> files, CCorpusResult& result,
                       const JsonSink& sink, std::string_view jsonMembers)
{
    // The documents are numbered among the files analysed, for the file list of JSON.
    std::vector<std::string> analysedPaths;
    for (const std::size_t index : result.analysed) analysedPaths.push_back(files[index].path);
    if (result.analysed.size() != files.size())
        result.counts.RenumberDocuments(AnalysedDocumentNumbers(files.size(), result.analysed));
    std::vector<CKeywordRow> rows = result.counts.Rows();
    if (!query.SelectsAll()) {
        const std::vector<std::uint32_t> selected =
            SelectKeywords(std::span<const CKeywordRow>(rows), query);
        std::vector<CKeywordRow> shown;
        shown.reserve(selected.size());
        for (const std::uint32_t index : selected) shown.push_back(rows[index]);
        rows = std::move(shown);
    }
    if (options.format == OutputFormat::Json)
        return WriteCorpusJson(analysedPaths, rows, sink, jsonMembers);
    std::string out = OutputPreamble(options);
    AppendRows(out, options, rows, true, {});
    return sink(out);
}

namespace {

// The rows of a table with a row source made and written a round at a time: in the text
// formats, each of the round's threads makes kRowsPerPart rows and their output, which are
// written in order once made (so that no more than one round's rows, texts and output are
// held at once), the first part with the byte-order mark and the header, each thread's
// buffers kept from round to round; json's rows all at once, its document being one text.
constexpr std::size_t kSourcedThreads = 16;

bool WriteSourcedMeasureOutput(const CKeywordOutputOptions& options, const CMeasureTable& table,
                               std::span<const std::uint32_t> order, CMeasureLayout layout,
                               std::string_view jsonHead, const JsonSink& sink)
{
    const CMeasureRowSource& source = *table.rowSource;
    // What one thread holds: its part's rows, their texts, their order and their output.
    struct CSourcedPart {
        CMeasureTable rows;
        std::u16string storage;
        std::vector<std::uint32_t> order;
        std::string out;
    };
    const bool json = options.format == OutputFormat::Json;
    const std::size_t step = json ? std::max<std::size_t>(order.size(), 1) : kRowsPerPart;
    const std::size_t partCount = (order.size() + step - 1) / step;
    const std::size_t threads = std::clamp<std::size_t>(
        std::min<std::size_t>(partCount, std::thread::hardware_concurrency()), 1, kSourcedThreads);
    std::vector<CSourcedPart> held(threads);
    for (CSourcedPart& part : held) part.rows.columns = table.columns;
    // Makes part `p` of the rows into `part`; false when its output could not be made.
    const auto make = [&](std::size_t p, CSourcedPart& part) {
        const std::size_t begin = p * step;
        const std::size_t end = std::min(order.size(), begin + step);
        source.make(order.subspan(begin, end - begin), part.rows, part.storage);
        part.order.resize(end - begin);
        std::iota(part.order.begin(), part.order.end(), std::uint32_t{0});
        CKeywordOutputOptions partOptions = options;
        partOptions.bom = options.bom && p == 0;
        partOptions.header = options.header && p == 0;
        part.out.clear();
        return WriteMeasureOutput(partOptions, part.rows, part.order, layout, jsonHead,
                                  [&part](std::string_view piece) {
                                      part.out += piece;
                                      return true;
                                  });
    };
    if (partCount == 0) {
        CSourcedPart& part = held.front();
        part.order.clear();
        return WriteMeasureOutput(options, part.rows, part.order, layout, jsonHead, sink);
    }
    for (std::size_t first = 0; first < partCount; first += threads) {
        const std::size_t round = std::min(threads, partCount - first);
        std::vector<char> made(round, 0);
        std::vector<std::unique_ptr<CBackgroundTask>> helpers;
        for (std::size_t k = 1; k < round; ++k) {
            helpers.push_back(std::make_unique<CBackgroundTask>(
                [&, k] { made[k] = make(first + k, held[k]) ? 1 : 0; }));
        }
        // The first part is written while the others are made; each one after once made.
        bool written = make(first, held[0]) && sink(held[0].out);
        for (std::size_t k = 1; k < round; ++k) {
            helpers[k - 1]->Join();
            written = written && made[k] != 0 && sink(held[k].out);
        }
        if (!written) return false;
    }
    return true;
}

}  // namespace

bool WriteMeasureOutput(const CKeywordOutputOptions& options, const CMeasureTable& table,
                        std::span<const std::uint32_t> order, CMeasureLayout layout,
                        std::string_view jsonHead, const JsonSink& sink)
{
    if (table.rowSource)
        return WriteSourcedMeasureOutput(options, table, order, layout, jsonHead, sink);
    const CTableLayout tableLayout{.documents = layout.documents, .frequency = layout.frequency};
    const CJsonLineKeys keys{
        .documents = layout.documents,
        .frequency = layout.frequency,
        .positions = options.format == OutputFormat::Json ? layout.positions : options.positions,
        .documentPositions = true};
    std::string out;
    if (options.bom) out += kByteOrderMark;
    switch (options.format) {
        case OutputFormat::Tsv:
        case OutputFormat::Csv:
            if (options.header)
                out += TableHeader(TableFormatOf(options.format), tableLayout, table.columns);
            if (!out.empty() && !sink(out)) return false;
            return WriteMeasureTable(TableFormatOf(options.format), table, order, tableLayout,
                                     sink);
        case OutputFormat::Words:
            for (const std::uint32_t index : order) {
                AppendUtf8(out, table.rows[index].text);
                out += '\n';
            }
            break;
        case OutputFormat::Jsonl:
            AppendMeasureJsonLines(out, table, order, keys);
            break;
        case OutputFormat::Json:
            out += BuildMeasureJson(jsonHead, table, order, keys);
            break;
        case OutputFormat::Xlsx:  // written into a file (xlsx_output.h)
            break;
    }
    return sink(out);
}

std::string MeasureOutput(const CKeywordOutputOptions& options, const CMeasureTable& table,
                          std::span<const std::uint32_t> order, CMeasureLayout layout,
                          std::string_view jsonHead)
{
    std::string out;
    static_cast<void>(
        WriteMeasureOutput(options, table, order, layout, jsonHead, [&out](std::string_view piece) {
            out += piece;
            return true;
        }));
    return out;
}

std::string SegmentedTextOutput(const CAnalysis& analysis)
{
    std::string out;
    AppendUtf8(out, analysis.SegmentedText());
    return out;
}

}  // namespace veldane
