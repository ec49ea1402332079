// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/corpus/text_index.h"
#include "app/query/keyword_query.h"
#include "report/keyword_row.h"
#include "report/measure_table.h"
#include "stats/keyness.h"

namespace veldane {

// Keyness of a target corpus against a reference corpus, as the front ends without a window
// give it: the rows of both merged, their measures (stats/keyness.h), which rows are printed
// and in what order. No Qt.

// One corpus of the comparison.
struct CKeynessCorpus {
    std::span<const CKeywordRow> rows;      // its merged keywords in its order; each text once
    std::int64_t size = 0;                  // the sum of the frequencies of its full table
    std::optional<std::int64_t> documents;  // its number of documents, when known
    // The index of the rows by their texts (AddAll done), when it was made beforehand, such as
    // while the other corpus was read; else KeynessRows makes it. Not owned.
    const CTextIndex* index = nullptr;
};

// What a and b count.
enum class KeynessBy {
    Frequency,  // occurrences; c and d the corpora's sizes
    Documents,  // documents holding the keyword; c and d the numbers of documents
};

// The keyness table of `rows` (each row's frequency being its a) with `reference[i]` the b of
// rows[i] and `c`, `d` the corpora's sizes: the column "reference_frequency" (or, with
// `documents`, "reference_documents") holding b, then the measures of KeynessMeasureNames; b
// and sign are integer columns. The rows are taken over. Throws std::bad_alloc.
CMeasureTable KeynessTable(std::vector<CKeywordRow> rows, std::span<const std::int64_t> reference,
                           std::int64_t c, std::int64_t d, bool documents);

// "frequency", "documents".
std::span<const std::string_view> KeynessByNames() noexcept;
std::optional<KeynessBy> ParseKeynessBy(std::string_view name) noexcept;

// The sum of the frequencies of `rows`.
std::int64_t SizeOfRows(std::span<const CKeywordRow> rows) noexcept;

// Why the corpora cannot be compared, or nullopt: "the target corpus holds no keywords" (or
// the reference) when its c or d would be 0, and, by documents, "the reference corpus has no
// number of documents" when it is not known.
std::optional<std::string> KeynessProblem(const CKeynessCorpus& target,
                                          const CKeynessCorpus& reference, KeynessBy by);

// The rows of both corpora merged: the target's keywords in its order, then the reference's
// others in its order, each with its kind in the target, else in the reference; the frequency
// of each row is its a (by documents: a in frequency and documents alike), and its documents
// the target's. The columns are those of KeynessTable: b, then the measures. The corpora must
// pass KeynessProblem. The rows view the corpora's texts. Throws std::bad_alloc.
CMeasureTable KeynessRows(const CKeynessCorpus& target, const CKeynessCorpus& reference,
                          KeynessBy by);

// Which rows are printed.
struct CKeynessSelection {
    double p = 0.05;          // the threshold, 0 < p <= 1
    bool bonferroni = false;  // the threshold divided by the rows that pass the filters
    bool negative = false;    // the negative keywords too
    bool all = false;         // every row: no threshold, every sign
    // The display filters (search, lengths, frequency on a, kinds, stop words) and the top;
    // their sort is not used.
    CKeywordQuery filters;
    std::string sort = "ll";  // the measure the rows are ordered by (KeynessMeasureNames)
    bool ascending = false;
};

// The rows of `table` (KeynessRows) that `selection` prints, in order: those that pass the
// display filters; of them, unless `all`, the positive keywords (and with `negative` the
// negative ones) with p at most the threshold (divided by the number of rows that pass the
// filters with `bonferroni`); the positive rows first, each group by the sort measure
// descending (ascending when asked), ties in the merged order; then the top.
std::vector<std::uint32_t> SelectKeynessRows(const CMeasureTable& table,
                                             const CKeynessSelection& selection);

// The members of the keyness JSON document before "keywords": "target": {"size": c,
// "documents": n}, "reference": {...}, a number unknown written as null.
std::string KeynessJsonHead(const CKeynessCorpus& target, const CKeynessCorpus& reference);

}  // namespace veldane
