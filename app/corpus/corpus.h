// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/corpus/corpus_counts.h"
#include "app/corpus/corpus_state.h"
#include "engine/keyword_analyzer.h"
#include "report/keyword_row.h"

namespace veldane {

// The merged keyword counts of documents numbered from 0, as a front end holds them: the counts
// of a run, or the rows they were saved as. Immutable once made, but for what it makes once on
// the way: its rows in the counting's order, made on first use. Merging and saving take the rows
// in whichever order is at hand, so partial counts travel and merge without the cost of ordering
// them. No Qt, no files.
class CCorpus {
public:
    CCorpus() = default;
    // The counts of `documents` documents numbered from 0.
    CCorpus(CCorpusCounts counts, std::size_t documents);
    CCorpus(CCorpus&&) noexcept = default;
    CCorpus& operator=(CCorpus&&) noexcept = default;

    // The number of documents counted.
    std::size_t Documents() const noexcept { return m_documents; }
    // The number of distinct keywords.
    std::size_t Size();

    // The merged keywords in the order that the counting gives to their set of texts (as
    // CCorpusCounts::Rows), without positions, made once. The views stay valid while the corpus
    // lives, moves included.
    const std::vector<CKeywordRow>& Rows();

    // Adds the keywords of this corpus to `counts` as the rows of documents numbered from
    // `firstDocument` on (CCorpusCounts::AddRows).
    void AddTo(CCorpusCounts& counts, std::uint32_t firstDocument);

    // Saves the rows (SaveRows) into the buffer of the given size that `allocate` returns, and
    // returns whether they were saved in the counting's order (which Load must then be told).
    // `allocate` may throw; nothing is written then.
    bool Save(const std::function<char*(std::size_t)>& allocate);

    // The corpus of `documents` documents whose rows Save wrote to `bytes`, `ordered` as Save
    // said; nullopt when `bytes` are not such rows (LoadRows). Throws std::bad_alloc.
    static std::optional<CCorpus> Load(std::string_view bytes, std::size_t documents, bool ordered);

private:
    friend CCorpus MergeCorpora(std::span<CCorpus* const> corpora);

    // The rows of this corpus in the counting's order when they are at hand, else in any order;
    // `storage` holds them when they have to be made.
    std::span<const CKeywordRow> AnyRows(std::vector<CKeywordRow>& storage);

    CCorpusCounts m_counts;
    // Rows read back from a saved form (moved to m_rows when in order), whose texts they view;
    // a vector keeps its storage when it moves.
    CSavedRows m_saved;
    bool m_unorderedSaved = false;  // m_saved.rows are in no order and not counted yet
    std::size_t m_documents = 0;
    std::optional<std::vector<CKeywordRow>> m_rows;
};

// Analyses `text` (taken over without a copy) as document `document` and adds the counts of its
// keywords (or of its words or compounds, `tokens`) to `counts`, which must not keep positions.
// Throws std::bad_alloc.
void AddTextToCounts(CCorpusCounts& counts, std::uint32_t document, std::u16string text,
                     TokenUnit tokens = TokenUnit::Keyword);

// The corpora merged into one: the documents of each follow those of the corpora before it, so
// a keyword's kind is the one in the first corpus that has it. Associative. Many rows are
// merged in shards of the text's hash on up to 16 threads. Throws std::bad_alloc.
CCorpus MergeCorpora(std::span<CCorpus* const> corpora);

}  // namespace veldane
