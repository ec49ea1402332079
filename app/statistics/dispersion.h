// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "app/corpus/corpus_counts.h"
#include "app/corpus/corpus_files.h"
#include "app/corpus/corpus_run.h"
#include "engine/keyword_analyzer.h"
#include "report/measure_table.h"
#include "stats/dispersion.h"

namespace veldane {

// The dispersion of the keywords of a corpus over its parts: the files in input order, or each
// file cut into parts of equal length. Each file's counts per part are taken while it is
// analysed and kept sparsely (one entry per keyword and part that holds it); no occurrence is
// kept beyond its file. No Qt.

// The most parts a file can be cut into.
inline constexpr std::uint32_t kMaxPartsPerFile = 100000;

// The part of position `position` (0 <= position < length) of a text of `length` code units
// cut into `parts` parts: part i covers floor(i * length / parts) to
// floor((i + 1) * length / parts) - 1.
std::uint32_t PartOfPosition(std::int64_t position, std::int64_t length,
                             std::uint32_t parts) noexcept;

// Whether `files` files of `partsPerFile` parts each can be numbered: at most 2^32 - 1 parts.
constexpr bool PartsFit(std::size_t files, std::uint32_t partsPerFile) noexcept
{
    return files <= 0xFFFFFFFFull / std::max<std::uint32_t>(partsPerFile, 1);
}

// The merged counts of a run with their counts per part.
struct [[nodiscard]] CDispersionResult {
    CCorpusResult run;  // as AnalyzeCorpus gives it
    // size_i of every part: the files analysed in input order, `partsPerFile` parts each (part
    // i of the k-th file analysed is k * partsPerFile + i); the counts' documents and parts
    // are numbered among the files analysed.
    std::vector<std::int64_t> partSizes;
    std::uint32_t partsPerFile = 1;
    // A run over one file: its rows with their parts, made from its analysis, which holds their
    // texts (run.counts are then empty).
    std::optional<CRowParts> oneFileRows;
    std::optional<CAnalysis> oneFileAnalysis;
};

// Reads and analyses `files` as AnalyzeCorpus does, keeping each keyword's count per part:
// each file is one part when `partsPerFile` is 0 or 1, else it is cut into that many parts
// (1 to kMaxPartsPerFile; the analyses then keep occurrences, one file at a time). Throws
// std::bad_alloc.
CDispersionResult AnalyzeCorpusParts(
    std::span<const CCorpusFile> files, const CCorpusRunOptions& options,
    std::uint32_t partsPerFile, const std::function<bool(std::size_t, const CReadResult&)>& onDone,
    const std::function<void(const CCorpusProgress&)>& onProgress = {});

// The keywords of `result` (taken over) in the counting's order with the columns "range"
// (integer), "dp", "dp_norm" and "juilland_d" of DispersionMeasures, NaN where one is empty.
// The rows view the result's texts, which stay in `result`. Throws std::bad_alloc.
CMeasureTable DispersionTable(CDispersionResult& result);

}  // namespace veldane
