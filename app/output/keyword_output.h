// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/corpus/corpus_files.h"
#include "app/corpus/corpus_run.h"
#include "app/query/keyword_query.h"
#include "engine/keyword_analyzer.h"
#include "report/json_writer.h"
#include "report/measure_table.h"

namespace veldane {

// The keyword list of one text or of a corpus in the formats of the front ends without a
// window (report/ writes each format; this chooses and assembles them). No Qt.

// The formats of a keyword list.
// Xlsx is a workbook written into a file (app/output/xlsx_output.h), never to a sink.
enum class OutputFormat { Tsv, Csv, Json, Jsonl, Words, Xlsx };

// How a keyword list is written.
struct CKeywordOutputOptions {
    OutputFormat format = OutputFormat::Tsv;
    bool documents = false;  // add the number of documents (tsv, csv, jsonl)
    bool perFile = false;    // each file's rows on their own, its path first (not json)
    bool header = false;     // a header row first (tsv, csv)
    bool bom = false;        // the UTF-8 byte-order mark first (tsv, csv, words)
    bool positions = false;  // each keyword's positions (jsonl; json always has them)
    std::string file;        // xlsx: the file the workbook is written into
};

// What the analysis of one text must keep for the output: occurrences for json and positions.
// The segmented text of json is made part by part as it is written (WriteOneInputOutput), so
// the analysis never keeps it.
CAnalysisOptions OutputAnalysisOptions(const CKeywordOutputOptions& options);

// The same for the output of one input alone (WriteOneInputOutput, OneInputOutput,
// FileRowsOutput): json and positions get each keyword's positions without the records, which
// hold lines too and take three times the memory.
CAnalysisOptions OneInputAnalysisOptions(const CKeywordOutputOptions& options);

// What comes before the rows: the byte-order mark and the header row, as asked.
std::string OutputPreamble(const CKeywordOutputOptions& options);

// The whole output for one input: the keywords of `analysis` that `query` selects, with the
// preamble; json holds the segmented text and the positions (of the records, or the positions
// kept without them).
std::string OneInputOutput(const CKeywordOutputOptions& options, const CKeywordQuery& query,
                           const CAnalysis& analysis);

// The same output handed to `sink` as it is made: json in pieces of about a megabyte, its
// segmented text made part by part from the source text (WriteSegmentedText), so that neither
// the document nor the segmented text is ever held whole; the other formats at once. json has
// `jsonMembers` (JSON text, such as the input's "sizes") after "segmented" when not empty.
// False when the sink stopped it.
bool WriteOneInputOutput(const CKeywordOutputOptions& options, const CKeywordQuery& query,
                         const CAnalysis& analysis, const JsonSink& sink,
                         std::string_view jsonMembers = {});

// The rows of one file for perFile, without the preamble: the keywords of `analysis` that
// `query` selects, each row beginning with `path` (as it is written, not as a name).
std::string FileRowsOutput(const CKeywordOutputOptions& options, const CKeywordQuery& query,
                           const CAnalysis& analysis, std::string_view path);

// The keyword cells of measure rows besides text, kind and length.
struct CMeasureLayout {
    bool frequency = true;   // the row's frequency
    bool documents = false;  // the row's number of documents, after the frequency
    // json: each keyword's positions as [document, position] pairs (the rows must hold them),
    // before the measures; jsonl has them when options.positions asks.
    bool positions = false;
};

// The whole output of the rows `order` (indices into table.rows, in the order written) of
// `table` in options.format: the byte-order mark and the header row (with the measure
// columns' names) as asked, then each row's cells of `layout` and its measures (report/:
// AppendMeasureTable, AppendMeasureJsonLines, BuildMeasureJson; words: the texts alone). json
// is one document {JSONHEAD, "keywords": [...]}, `jsonHead` being the members before
// "keywords" as JSON text (or empty).
std::string MeasureOutput(const CKeywordOutputOptions& options, const CMeasureTable& table,
                          std::span<const std::uint32_t> order, CMeasureLayout layout,
                          std::string_view jsonHead = {});
// The same output handed to `sink` in pieces, a long table's as its parts are made (never
// copied into one text); false when the sink stopped it.
bool WriteMeasureOutput(const CKeywordOutputOptions& options, const CMeasureTable& table,
                        std::span<const std::uint32_t> order, CMeasureLayout layout,
                        std::string_view jsonHead, const JsonSink& sink);
// The same output handed to `sink`, json in pieces as it is made, with `jsonMembers` (JSON
// text, such as the corpus's "sizes") after its "files" when not empty. False when the sink
// stopped it.
bool WriteCorpusOutput(const CKeywordOutputOptions& options, const CKeywordQuery& query,
                       std::span<const CCorpusFile> files, CCorpusResult& result,
                       const JsonSink& sink, std::string_view jsonMembers = {});

// The segmented text of `analysis` (which must have made it) in UTF-8, a lone surrogate as
// U+FFFD, with no line feed added.
std::string SegmentedTextOutput(const CAnalysis& analysis);

}  // namespace veldane
