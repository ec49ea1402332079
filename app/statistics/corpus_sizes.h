// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/keyword.h"
#include "report/keyword_row.h"

namespace veldane {

// The sizes of the corpora behind a statistic, which a reader of its scores needs beside them
// (keyness's c, d and N, the N of collocates): made by each runner of its corpus's whole list
// of keywords, before any filter chooses the rows shown. No Qt.

// One corpus's sizes.
struct CCorpusSizes {
    std::int64_t tokens = 0;  // the sum of the frequencies of its whole list
    // The number of distinct keywords of its list; unknown where the run merges no list (kwic,
    // analyze --per-file).
    std::optional<std::int64_t> types;
    // The documents counted; unknown for a frequency list whose number of documents is not
    // given.
    std::optional<std::int64_t> documents;
};

// The sizes of a statistic: its corpus (keyness's target) and keyness's reference.
struct CStatisticSizes {
    CCorpusSizes corpus;
    std::optional<CCorpusSizes> reference;

    // N: the corpus's tokens, plus the reference's when there is one (keyness's c + d).
    std::int64_t N() const noexcept { return corpus.tokens + (reference ? reference->tokens : 0); }
};

// The sizes of a whole merged list: tokens the sum of the rows' frequencies, types the number
// of rows (each text once), and `documents`.
CCorpusSizes SizesOfRows(std::span<const CKeywordRow> rows,
                         std::optional<std::int64_t> documents) noexcept;
// The same of one analysis's distinct keywords, as one document.
CCorpusSizes SizesOfCounts(std::span<const CKeywordCount> counts) noexcept;

// The JSON member "sizes": {"corpus": {"tokens": T, "types": Y, "documents": D}, "N": N}, or
// with a reference {"target": {...}, "reference": {...}, "N": c + d}; a number unknown is
// null. Appended to `out` without a separator.
void AppendSizesJson(std::string& out, const CStatisticSizes& sizes);

// The line of --summary, without its line feed: "corpus: T tokens, Y types, D documents", or
// "target: ...; reference: ..."; a number unknown is written "unknown" ("unknown types"), and a
// count of exactly one takes the singular ("1 document").
std::string SizesSummary(const CStatisticSizes& sizes);

}  // namespace veldane
