// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/kwic.h"

#include <algorithm>

#include "engine/keyword_order.h"

namespace veldane {

namespace {

// The left context read from its end towards its start: <0, 0 or >0.
int CompareOutwards(std::u16string_view a, std::u16string_view b) noexcept
{
    // Offsets count back from the end, so `size() - i` stays within both texts for i from 1 to
    // `common`. "xab" against "cb": the b's match, then a < c gives -1.
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 1; i <= common; ++i) {
        const char16_t x = a[a.size() - i];
        const char16_t y = b[b.size() - i];
        if (x != y) return x < y ? -1 : 1;
    }
    // One text is the whole tail of the other: the shorter goes first, and equal texts give 0, so
    // a sort sees neither as smaller.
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

}  // namespace

std::vector<CKwicOccurrence> FindKeywordInContext(const CAnalysis& analysis,
                                                  std::u16string_view keyword, std::size_t document,
                                                  std::size_t width)
{
    std::vector<CKwicOccurrence> found;
    const auto& keywords = analysis.Keywords();
    // A linear search for the exact code units; a keyword that is not in the list gives an empty
    // result, not an error.
    const auto record = std::find_if(
        keywords.begin(), keywords.end(),
        [keyword](const CKeyword& k) { return std::u16string_view(k.GetText()) == keyword; });
    if (record == keywords.end()) return found;
    const std::u16string_view source = analysis.SourceText();
    found.reserve(record->GetOccurrences().size());
    // Lines and columns are counted forward once, as the occurrences are in text order.
    std::size_t at = 0;
    std::size_t line = 1;
    std::size_t column = 1;
    for (const COccurrence& occurrence : record->GetOccurrences()) {
        // Clamped to 0 and the text's length, so the walk below never reads outside the source.
        const auto position = std::min<std::size_t>(
            static_cast<std::size_t>(std::max(occurrence.position, 0)), source.size());
        // `at`, `line` and `column` carry over between occurrences, so the text is walked at most
        // once. This relies on ascending positions: one below `at` would get the line and column
        // already reached.
        for (; at < position; ++at) {
            const char16_t unit = source[at];
            if (unit == u'\n' ||
                (unit == u'\r' && (at + 1 >= source.size() || source[at + 1] != u'\n'))) {
                ++line;
                column = 1;
            } else if (unit != u'\r' &&
                       !(IsLowSurrogate(unit) && at > 0 && IsHighSurrogate(source[at - 1]))) {
                // A surrogate pair advances the column by one, as its low half is skipped; a lone
                // surrogate still counts.
                ++column;
            }
        }
        found.push_back({document, occurrence.position, line, column,
                         MakeKwicLine(source, occurrence.position, record->GetLength(), width)});
    }
    return found;
}

void SortKwicOccurrences(std::vector<CKwicOccurrence>& occurrences, KwicSort sort)
{
    switch (sort) {
        case KwicSort::Position:
            std::stable_sort(occurrences.begin(), occurrences.end(),
                             [](const CKwicOccurrence& a, const CKwicOccurrence& b) {
                                 return a.document != b.document ? a.document < b.document
                                                                 : a.position < b.position;
                             });
            break;
        case KwicSort::Left:
            // Stable, so rows with the same left context keep the order they came in, such as that
            // of an earlier Position sort.
            std::stable_sort(occurrences.begin(), occurrences.end(),
                             [](const CKwicOccurrence& a, const CKwicOccurrence& b) {
                                 // Reading outwards from the keyword puts rows together that share
                                 // the text just before it, however their contexts begin.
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

}  // namespace veldane
