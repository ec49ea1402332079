// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/text_hash.h"
#include "engine/keyword_analyzer.h"
#include "report/keyword_row.h"
#include "stats/collocation.h"

namespace veldane {

// The collocates of a node keyword over the documents of a corpus: the window counts, taken
// from each document's token stream while the document is analysed, and the rows of the
// collocates with their measures. No Qt, no files.

// The ids of the keywords of `analysis` (indices into its Keywords(), which must keep
// occurrences) in the order of their occurrences in the text: the document's token stream.
std::vector<std::uint32_t> TokenStream(const CAnalysis& analysis);

// What stands around the node's occurrences in the documents added, by the collocate's text.
class CCollocateCounts {
public:
    // Counts the windows of `left` tokens before and `right` tokens after each occurrence of
    // the keyword whose text is `node`.
    CCollocateCounts(std::u16string node, std::size_t left, std::size_t right);

    // Adds the windows of the node's occurrences in one document, whose analysis keeps
    // occurrences. Nothing when the document lacks the node.
    void AddDocument(const CAnalysis& analysis);

    // Adds the counts of `other`, taken for the same node and windows over other documents.
    void Merge(const CCollocateCounts& other);

    const std::u16string& Node() const noexcept { return m_node; }

    // The counts of the collocate whose text is `text`; nullptr when it never stood in a window.
    const CWindowCount* Find(std::u16string_view text) const noexcept;

private:
    // Both take views, so that a look-up by a view makes no string.
    struct CHash {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view text) const noexcept
        {
            return static_cast<std::size_t>(TextHash(text));
        }
    };
    struct CEqual {
        using is_transparent = void;
        bool operator()(std::u16string_view a, std::u16string_view b) const noexcept
        {
            return a == b;
        }
    };

    std::u16string m_node;
    std::size_t m_left = 0;
    std::size_t m_right = 0;
    std::unordered_map<std::u16string, CWindowCount, CHash, CEqual> m_counts;
    std::vector<CWindowCount> m_scratch;  // one document's counts by keyword id
};

// A collocate as the reports print it: the keyword's merged row, its window counts and its
// measures.
struct CCollocateRow {
    CKeywordRow keyword;
    std::int64_t cooccurrence = 0;  // O = left + right
    std::int64_t left = 0;
    std::int64_t right = 0;
    CCollocationScores scores;
};

// The collocates among `rows` (the merged rows of the whole corpus, in their order, whose
// frequencies sum to the corpus size N) with O >= `minCooccurrence`, in the rows' order (with
// 0, every row, those never in a window with O = 0 and measures of minus infinity); nullopt
// when no row is the node.
std::optional<std::vector<CCollocateRow>> CollocateRows(std::span<const CKeywordRow> rows,
                                                        const CCollocateCounts& counts,
                                                        std::int64_t minCooccurrence);

// The message for a node that the corpus lacks: "no keyword 東京 in the input" (UTF-8, a lone
// surrogate as U+FFFD).
std::string NoKeywordMessage(std::u16string_view keyword);

}  // namespace veldane
