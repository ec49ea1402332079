// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/statistics/kwic.h"

#include <algorithm>
#include <functional>
#include <numeric>

#include "engine/keyword_order.h"

namespace veldane {

namespace {

// The left context read from its end towards its start: <0, 0 or >0.
int CompareOutwards(std::u16string_view a, std::u16string_view b) noexcept
{
    const std::size_t common = std::min(a.size(), b.size());
    // The index counts back from the ends, so i = 1 compares the units next to the keyword. "ab"
    // against "cb" ties on "b" there and is decided at i = 2 by "a" before "c", which gives -1.
    for (std::size_t i = 1; i <= common; ++i) {
        const char16_t x = a[a.size() - i];
        const char16_t y = b[b.size() - i];
        if (x != y) return x < y ? -1 : 1;
    }
    // When the shared part is equal the shorter context goes first, so "b" sorts before "ab".
    // Equal contexts give 0, which leaves their order to the stable sort.
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

bool IsLowSurrogate(char16_t unit) noexcept
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

bool IsHighSurrogate(char16_t unit) noexcept
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

// Lines and columns of positions met in increasing order, counted forward once.
class CLineCounter {
public:
    explicit CLineCounter(std::u16string_view source) noexcept : m_source(source) {}

    // Moves to `position` (at least the last one, at most the text's length).
    void MoveTo(std::size_t position) noexcept
    {
        // Each unit is passed once across all calls, so a document costs one pass however many
        // occurrences it has. A position behind m_at leaves line and column as they were, which is
        // why callers must ask in increasing order.
        for (; m_at < position; ++m_at) {
            const char16_t unit = m_source[m_at];
            if (unit == u'\n' ||
                (unit == u'\r' && (m_at + 1 >= m_source.size() || m_source[m_at + 1] != u'\n'))) {
                ++m_line;
                m_column = 1;
            } else if (unit != u'\r' &&
                       !(IsLowSurrogate(unit) && m_at > 0 && IsHighSurrogate(m_source[m_at - 1]))) {
                // A low surrogate right after its high one does not get here, so the pair adds one
                // column; an unpaired surrogate still adds one of its own.
                ++m_column;
            }
        }
    }

    std::size_t Line() const noexcept { return m_line; }
    std::size_t Column() const noexcept { return m_column; }

private:
    std::u16string_view m_source;
    std::size_t m_at = 0;
    std::size_t m_line = 1;
    std::size_t m_column = 1;
};

}  // namespace

std::vector<CKwicOccurrence> FindKeywordInContext(const CAnalysis& analysis,
                                                  std::u16string_view keyword, std::size_t document,
                                                  std::size_t width)
{
    std::vector<CKwicOccurrence> found;
    const auto& keywords = analysis.Keywords();
    // The comparison is by exact code units, so `keyword` must already be normalised as the
    // analysed text was.
    const auto record = std::find_if(
        keywords.begin(), keywords.end(),
        [keyword](const CKeyword& k) { return std::u16string_view(k.GetText()) == keyword; });
    if (record == keywords.end()) return found;
    const std::u16string_view source = analysis.SourceText();
    found.reserve(record->GetOccurrences().size());
    CLineCounter lines(source);
    for (const COccurrence& occurrence : record->GetOccurrences()) {
        // The position is brought into 0 to source.size() for the line counter alone, which
        // indexes the text up to it; the occurrence stored below keeps the position as the
        // analysis gave it.
        const auto position = std::min<std::size_t>(
            static_cast<std::size_t>(std::max(occurrence.position, 0)), source.size());
        lines.MoveTo(position);
        found.push_back({document,
                         occurrence.position,
                         lines.Line(),
                         lines.Column(),
                         MakeKwicLine(source, occurrence.position, record->GetLength(), width),
                         {}});
    }
    return found;
}

std::vector<CKwicOccurrence> FindTextInContext(std::u16string_view source, std::u16string_view text,
                                               std::size_t document, std::size_t width)
{
    std::vector<CKwicOccurrence> found;
    // An empty text would match at every position, so it is turned away before searching.
    if (text.empty() || text.size() > source.size()) return found;
    const std::boyer_moore_horspool_searcher searcher(text.begin(), text.end());
    CLineCounter lines(source);
    auto at = source.begin();
    for (;;) {
        const auto match = std::search(at, source.end(), searcher);
        if (match == source.end()) break;
        const auto position = static_cast<std::size_t>(match - source.begin());
        lines.MoveTo(position);
        found.push_back({document,
                         static_cast<std::int32_t>(position),
                         lines.Line(),
                         lines.Column(),
                         MakeKwicLine(source, static_cast<std::int64_t>(position),
                                      static_cast<std::uint32_t>(text.size()), width),
                         {}});
        // Going on one unit after the match's start, not after its end, finds overlapping
        // occurrences: "aa" in "aaa" gives positions 0 and 1. `text` is not empty here, so match
        // lies before the end and the step stays in range.
        at = match + 1;
    }
    return found;
}

std::size_t CountTextOccurrences(std::u16string_view source, std::u16string_view text) noexcept
{
    if (text.empty() || text.size() > source.size()) return 0;
    std::size_t count = 0;
    // Steps one unit past the start of each match as FindTextInContext does, so both agree on the
    // number when occurrences overlap.
    for (std::size_t at = source.find(text); at != std::u16string_view::npos;
         at = source.find(text, at + 1))
        ++count;
    return count;
}

void SortKwicOccurrences(std::vector<CKwicOccurrence>& occurrences, KwicSort sort)
{
    switch (sort) {
        case KwicSort::Position:
            // Positions start again in each document, so they are compared only within one.
            std::stable_sort(occurrences.begin(), occurrences.end(),
                             [](const CKwicOccurrence& a, const CKwicOccurrence& b) {
                                 return a.document != b.document ? a.document < b.document
                                                                 : a.position < b.position;
                             });
            break;
        case KwicSort::Left:
            std::stable_sort(occurrences.begin(), occurrences.end(),
                             [](const CKwicOccurrence& a, const CKwicOccurrence& b) {
                                 return CompareOutwards(a.context.left, b.context.left) < 0;
                             });
            break;
        case KwicSort::Right:
            std::stable_sort(occurrences.begin(), occurrences.end(),
                             [](const CKwicOccurrence& a, const CKwicOccurrence& b) {
                                 return CompareText(a.context.right, b.context.right) < 0;
                             });
            break;
    }
}

void AddContextTokens(const CAnalysis& analysis, std::size_t count,
                      std::span<CKwicOccurrence> occurrences)
{
    count = std::min(count, kMaxKwicContextTokens);
    if (count == 0 || occurrences.empty()) return;
    // Every token of the document by its start; tokens of one analysis do not overlap.
    struct CToken {
        std::int32_t position;
        std::int32_t end;
        const CKeywordText* text;
    };
    std::vector<CToken> tokens;
    // The analysis groups occurrences by keyword, so they are flattened into one list and sorted
    // by start for the binary searches below. The text pointers lead into `analysis` and are used
    // only during this call.
    for (const CKeyword& keyword : analysis.Keywords()) {
        for (const COccurrence& occurrence : keyword.GetOccurrences()) {
            tokens.push_back({occurrence.position,
                              occurrence.position + static_cast<std::int32_t>(keyword.GetLength()),
                              &keyword.GetText()});
        }
    }
    std::sort(tokens.begin(), tokens.end(),
              [](const CToken& a, const CToken& b) { return a.position < b.position; });
    const auto startsBefore = [](const CToken& token, std::int32_t at) {
        return token.position < at;
    };
    for (CKwicOccurrence& occurrence : occurrences) {
        const std::int32_t start = occurrence.position;
        const std::int32_t end = start + static_cast<std::int32_t>(occurrence.context.match.size());
        occurrence.tokens.left.clear();
        occurrence.tokens.right.clear();
        // Finds the first token that starts at or after the occurrence's end. For an occurrence
        // from 5 to 8 and tokens 0-3, 3-6, 6-8 and 8-10 that is 8-10; 6-8 starts inside the
        // occurrence and is passed over.
        auto after = std::lower_bound(tokens.begin(), tokens.end(), end, startsBefore);
        for (; after != tokens.end() && occurrence.tokens.right.size() < count; ++after)
            occurrence.tokens.right.emplace_back(*after->text);
        auto before = std::lower_bound(tokens.begin(), tokens.end(), start, startsBefore);
        while (before != tokens.begin() && occurrence.tokens.left.size() < count) {
            --before;
            // A token that starts before the occurrence may still reach into it. In the same
            // example 3-6 ends after 5 and is skipped without using up a place, and the walk goes
            // on to 0-3.
            if (before->end <= start) occurrence.tokens.left.emplace_back(*before->text);
        }
    }
}

std::vector<std::size_t> KwicTokenOrder(std::span<const CKwicOccurrence> occurrences, KwicSide side,
                                        std::size_t count)
{
    count = std::clamp<std::size_t>(count, 1, kMaxKwicContextTokens);
    std::vector<std::size_t> order(occurrences.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    const auto tokensOf = [side](const CKwicOccurrence& occurrence) -> const auto&
    {
        return side == KwicSide::Left ? occurrence.tokens.left : occurrence.tokens.right;
    };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const std::vector<std::u16string>& x = tokensOf(occurrences[a]);
        const std::vector<std::u16string>& y = tokensOf(occurrences[b]);
        for (std::size_t i = 0; i < count; ++i) {
            const bool hasX = i < x.size();
            const bool hasY = i < y.size();
            if (!hasX || !hasY) {
                // At least one side has run out here. If just one has, it goes first, so {"a"}
                // precedes {"a", "b"} for a count of 2; if both have, the two are equal. Equal
                // must give false, as a strict weak ordering requires, and the stable sort then
                // keeps their order.
                if (hasX != hasY) return hasY;
                return false;
            }
            const int compared = x[i].compare(y[i]);
            if (compared != 0) return compared < 0;
        }
        return false;
    });
    return order;
}

}  // namespace veldane
