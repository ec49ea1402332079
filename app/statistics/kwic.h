// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/keyword_analyzer.h"
#include "report/kwic_lines.h"

namespace veldane {

// A keyword in context over the documents of a corpus: its occurrences as the analysis counted
// them (the positions of its keyword record, not a search of the text). No Qt.

// The tokens of a document nearest to an occurrence, as its analysis cut them (keywords, words
// or compounds), each side read from the occurrence outwards: left[0] ends at or before its
// start, right[0] begins at or after its end. A token that overlaps the occurrence is on
// neither side. Fewer at the document's ends.
struct CKwicTokens {
    std::vector<std::u16string> left;
    std::vector<std::u16string> right;
};

// One occurrence: its document, position, line and column, and its line of context.
struct CKwicOccurrence {
    std::size_t document = 0;   // the document's place in input order
    std::int32_t position = 0;  // of the first code unit, in UTF-16 code units from 0
    std::size_t line = 0;       // from 1; a line ends at LF, CR LF or a lone CR
    std::size_t column = 0;     // from 1, in characters (a surrogate pair is one)
    CKwicLine context;
    CKwicTokens tokens;  // empty unless asked for (CKwicRequest::contextTokens)
};

// The most tokens on each side that an occurrence's CKwicTokens hold.
inline constexpr std::size_t kMaxKwicContextTokens = 3;

// Fills the tokens of `occurrences` (all of one document, whose analysis is `analysis` and
// kept its occurrences) with up to `count` (at most kMaxKwicContextTokens) tokens on each side.
void AddContextTokens(const CAnalysis& analysis, std::size_t count,
                      std::span<CKwicOccurrence> occurrences);

// The occurrences of the keyword whose text is `keyword` in `analysis` (which must keep
// occurrences), in text order, each with `width` units of context on each side (MakeKwicLine).
// None when the analysis has no such keyword.
std::vector<CKwicOccurrence> FindKeywordInContext(const CAnalysis& analysis,
                                                  std::u16string_view keyword, std::size_t document,
                                                  std::size_t width);

// Every occurrence of `text` in `source`, wherever it stands (inside a keyword, across keywords,
// in punctuation), in text order, with the same lines and columns and `width` units of context
// as FindKeywordInContext. Occurrences may overlap: each position where `text` begins is one
// ("ーー" in "ーーー" twice). None for an empty `text`.
std::vector<CKwicOccurrence> FindTextInContext(std::u16string_view source, std::u16string_view text,
                                               std::size_t document, std::size_t width);

// The number of occurrences of `text` in `source` as FindTextInContext finds them, without
// their contexts.
std::size_t CountTextOccurrences(std::u16string_view source, std::u16string_view text) noexcept;

// The orders of a keyword-in-context listing.
enum class KwicSort {
    Position,  // documents in input order, each in text order
    Left,      // by the left context read from the keyword outwards, as concordancers sort
    Right,     // by the right context
};

// Sorts `occurrences` by `sort`; contexts compare by code units, a shorter one that is the
// start of a longer one first. Stable: equal contexts keep their order.
void SortKwicOccurrences(std::vector<CKwicOccurrence>& occurrences, KwicSort sort);

// Which side of the keyword a token order reads.
enum class KwicSide { Left, Right };

// The places of `occurrences` in the order of their first `count` (1 to
// kMaxKwicContextTokens) tokens on `side`: by the nearest token, then the next, each compared
// by code units, a missing token (the document's end is near) before any token. Stable: equal
// tokens keep the occurrences' order.
std::vector<std::size_t> KwicTokenOrder(std::span<const CKwicOccurrence> occurrences, KwicSide side,
                                        std::size_t count);

}  // namespace veldane
