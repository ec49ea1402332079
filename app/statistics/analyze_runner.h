// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/corpus/corpus_files.h"
#include "app/corpus/corpus_run.h"
#include "app/corpus/stop_words.h"
#include "app/query/keyword_query.h"
#include "app/statistics/corpus_sizes.h"
#include "app/statistics/group_counts.h"
#include "app/statistics/measure_result.h"
#include "app/statistics/run.h"
#include "engine/keyword_analyzer.h"
#include "text/normalization.h"

namespace veldane {

// The runners of analyze (the keyword counts of one input, the merged counts of several
// files, each file on its own), of its dispersion over parts and of segment. No Qt.

// Called on a worker thread for each file analysed (`index` its place among the files listed),
// at the same time as for other files, with the file's analysis and the request's query made
// ready (its stop words read and its search normalised). The analysis is let go when it returns.
using CFileAnalysedHook =
    std::function<void(std::size_t index, const CCorpusFile& file, const CAnalysis& analysis,
                       const CKeywordQuery& query)>;

// What is made of the files of an analyze run.
enum class AnalyzeCounts {
    Merged,    // the merged counts of every file
    OneInput,  // one input named as it is (not found in a folder) keeps its analysis; more
               // inputs, or a file found in a folder, are merged
    None,      // nothing kept: each file's analysis goes to onFileAnalysed alone
};

struct CAnalyzeRequest {
    CCorpusSource source;
    CReadingOptions reading;
    // The keywords the output selects; its stop words come from reading.stopWordsFile.
    CKeywordQuery query;
    AnalyzeCounts counts = AnalyzeCounts::Merged;
    // Each keyword's positions are kept (veldane-cli's json and --positions): as occurrences in
    // merged counts, as positions without the records in one analysis.
    bool positions = false;
    CFileAnalysedHook onFileAnalysed;  // empty: none
    // The result's sizes are counted (--summary, the json of merged counts).
    bool sizes = false;
};

struct CAnalyzeResult {
    std::vector<CCorpusFile> files;  // as listed, in input order
    // The documents that `files` stand for, one per file in the same order, with their variables
    // (ListSourceFiles); null for texts.
    std::shared_ptr<const CDocumentSet> documents;
    CKeywordQuery query;  // the request's, made ready; its stop words are below
    std::unique_ptr<CStopWords> stopWords;
    // counts OneInput with one input: its analysis (empty when it could not be read).
    std::unique_ptr<CAnalysis> analysis;
    // counts Merged, or OneInput with more inputs: the merged counts, documents numbered by
    // the files' places among `files` (CCorpusResult::analysed says which were counted).
    std::optional<CCorpusResult> corpus;
    // With request.sizes: of the merged counts or of one input's analysis; with counts None
    // the tokens and documents of the files analysed (their types unknown, as no list is
    // merged).
    std::optional<CStatisticSizes> sizes;
};

// Lists, reads and analyses the files of `request.source` as request.counts says; each file's
// outcome and the progress go to `observer`. Fails with Failure when the stop-word file cannot
// be read, Input as CRunReporter says, Cancelled when the token is set. Throws std::bad_alloc.
CRunOutcome<CAnalyzeResult> RunAnalyze(const CAnalyzeRequest& request, IRunObserver& observer,
                                       const CCancelToken* cancel = nullptr);

// The dispersion of the keywords of the merged counts over the parts of a corpus.
struct CDispersionRequest {
    CCorpusSource source;
    CReadingOptions reading;
    // Each file is one part with 1, else it is cut into this many parts of equal length (1 to
    // kMaxPartsPerFile).
    std::uint32_t parts = 1;
    CKeywordQuery query;     // the rows shown; its stop words come from reading.stopWordsFile
    std::string sortColumn;  // a column of the table ("dp", "range", ...); empty: none
    bool ascending = false;  // with sortColumn
    bool documents = false;  // each row's number of documents beside its frequency
    // Not empty: the parts are the groups of this variable's values (GroupDispersionTable),
    // each file one document; `parts` must then be 1.
    std::string groupBy;
    // With groupBy: the groups of the source's files when the front end holds their variables
    // (see ReadGroupCounts); else they are made of groupBy.
    std::optional<CDocumentGroups> groups;
};

// Lists the files of `request.source` and reads and analyses them (AnalyzeCorpusParts), then
// makes the table of DispersionTable: the rows that request.query selects, in the counting's
// order or by sortColumn, the layout with request.documents, and the JSON file list of the
// files analysed. Fails with Usage when the parts of all files cannot be numbered ("--parts N
// with M files makes more parts than can be numbered (4294967295)") or sortColumn names no
// column, Failure when the stop-word file cannot be read, Input as CRunReporter says,
// Cancelled when the token is set. With groupBy the files are read by groups (ReadGroupCounts,
// failing as it does; Usage with parts above 1) and the JSON head holds "groups"
// (AppendGroupsJson) after the files. Throws std::bad_alloc.
CRunOutcome<CMeasureResult> RunDispersion(const CDispersionRequest& request, IRunObserver& observer,
                                          const CCancelToken* cancel = nullptr);

// One text read and segmented.
struct CSegmentRequest {
    std::string path = "-";  // "-": standard input
    CReadingOptions reading;
};

// Reads `request.path` (its memory checked) and analyses it with its segmented text, told to
// `observer` as a file's outcome. Fails with Input when it cannot be read, Cancelled when the
// token is set before it is read. Throws std::bad_alloc.
CRunOutcome<CAnalysis> RunSegment(const CSegmentRequest& request, IRunObserver& observer,
                                  const CCancelToken* cancel = nullptr);

// One text that a front end holds (a str of Python's), analysed as `options` say, on the
// calling thread and as many more as the analysis uses. Throws std::bad_alloc.
CAnalysis AnalyzeOneText(std::u16string text, const CAnalysisOptions& options);

// `text` replaced by its form `normalization`; false (and `text` in no defined state) when
// that form would be too long for a text (2^31 UTF-16 code units or more). Throws
// std::bad_alloc.
bool NormalizeOneText(std::u16string& text, Normalization normalization);

}  // namespace veldane
