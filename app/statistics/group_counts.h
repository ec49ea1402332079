// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/corpus/corpus_counts.h"
#include "app/corpus/corpus_files.h"
#include "app/corpus/documents.h"
#include "app/statistics/dispersion.h"
#include "app/statistics/run.h"

namespace veldane {

// The counts of a corpus by the groups of its documents (the documents holding one value of a
// variable): what group keyness, crosstab and dispersion over groups are made of. Each
// document is counted as one part of the merged counts; a row's counts in a group are the
// sum over the group's documents. No Qt.

// The merged counts of the documents analysed with their counts per document, and the groups.
struct CGroupCounts {
    CDispersionResult run;  // holds the texts that the rows view
    CRowParts rows;         // parts: the documents analysed, in input order
    std::string variable;   // the variable's name
    // The groups that hold a document analysed, in order of first appearance, and the group of
    // each document analysed.
    std::vector<std::u16string> names;
    std::vector<std::uint32_t> groupOf;
    std::vector<std::int64_t> tokens;     // per group: the sum of its documents' frequencies
    std::vector<std::int64_t> documents;  // per group: its documents analysed
    std::vector<std::string> paths;       // the documents analysed (labels), in input order

    std::size_t Groups() const noexcept { return names.size(); }
    std::int64_t Tokens() const noexcept;
    std::int64_t Documents() const noexcept { return static_cast<std::int64_t>(groupOf.size()); }

    // Adds row `row`'s occurrences in each group to frequency[g] and the number of the group's
    // documents holding it to holding[g] (each of Groups() entries).
    void CountRow(std::size_t row, std::span<std::int64_t> frequency,
                  std::span<std::int64_t> holding) const noexcept;
};

// Lists, reads and analyses the documents of `source` as `reading` says (ListSourceFiles), and
// counts them by the groups of the variable `variable` (DocumentGroups), or by `given` when it
// is not null: the groups of the source's files (one per file, in order) made by a front end
// that holds their documents' variables, such as a Python Corpus read from a table. Fails with
// Usage for an unknown variable (UnknownVariableMessage), Failure when fewer than two groups hold a
// document analysed ("VARIABLE: only one group (VALUE); nothing to compare", "VARIABLE: no
// documents; nothing to compare"), Input as CRunReporter says, Cancelled when the token is set.
// Throws std::bad_alloc.
CRunOutcome<std::shared_ptr<CGroupCounts>> ReadGroupCounts(
    const CCorpusSource& source, const CReadingOptions& reading, const std::string& variable,
    const CDocumentGroups* given, IRunObserver& observer, const CCancelToken* cancel);

// The JSON member "groups": [{"group": NAME, "tokens": T, "documents": D}, ...], appended to
// `out` without a separator.
void AppendGroupsJson(std::string& out, const CGroupCounts& counts);

}  // namespace veldane
