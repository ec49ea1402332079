// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/statistics/collocates.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "text/utf8.h"

namespace veldane {

// Turns analysed documents into counts of the keywords that stand near one node keyword, and those
// counts into scored rows. TokenStream flattens a document's occurrences into keyword ids in text
// order; AddDocument counts windows over that stream and adds them to totals kept by text, because
// an id is an index into one document's Keywords() and means nothing in the next. Merge joins
// totals gathered separately, and CollocateRows reads them through Find, so adding and merging
// must be finished first. AddDocument changes m_scratch and m_counts without a lock, so one object
// serves one thread at a time.
std::vector<std::uint32_t> TokenStream(const CAnalysis& analysis)
{
    // Each token put straight at its place: no two tokens start at one position, so a token's
    // place in text order is the number of tokens that start before it, which a bit for each
    // code unit that starts a token and the bits' counts before each 64 units tell. A
    // document's text is a few thousand units, where sorting the tokens cost more.
    const std::vector<CKeyword>& keywords = analysis.Keywords();
    // The extra word holds the units left over after the last full 64: a text of 130 units gets
    // 130 / 64 + 1 = 3 words.
    const std::size_t words = analysis.SourceText().size() / 64 + 1;
    std::vector<std::uint64_t> startBits(words, 0);
    std::size_t total = 0;
    for (const CKeyword& keyword : keywords) {
        for (const COccurrence& occurrence : keyword.GetOccurrences()) {
            const auto position = static_cast<std::uint32_t>(occurrence.position);
            startBits[position >> 6] |= std::uint64_t{1} << (position & 63);
        }
        total += keyword.GetOccurrences().size();
    }
    std::vector<std::uint32_t> rankBefore(words);
    std::uint32_t before = 0;
    for (std::size_t w = 0; w < words; ++w) {
        rankBefore[w] = before;
        before += static_cast<std::uint32_t>(std::popcount(startBits[w]));
    }
    std::vector<std::uint32_t> stream(total);
    for (std::size_t id = 0; id < keywords.size(); ++id) {
        for (const COccurrence& occurrence : keywords[id].GetOccurrences()) {
            const auto position = static_cast<std::uint32_t>(occurrence.position);
            // Masks the bits below this token's own: position 70 is bit 6 of word 1, so lower is
            // 63 and the popcount takes in the tokens that start at 64 to 69. At bit 0 the mask is
            // 0 and rankBefore alone gives the place.
            const std::uint64_t lower = (std::uint64_t{1} << (position & 63)) - 1;
            stream[rankBefore[position >> 6] +
                   static_cast<std::size_t>(std::popcount(startBits[position >> 6] & lower))] =
                static_cast<std::uint32_t>(id);
        }
    }
    return stream;
}

CCollocateCounts::CCollocateCounts(std::u16string node, std::size_t left, std::size_t right)
    : m_node(std::move(node)), m_left(left), m_right(right)
{
}

void CCollocateCounts::AddDocument(const CAnalysis& analysis)
{
    const std::vector<CKeyword>& keywords = analysis.Keywords();
    const auto found = std::find_if(keywords.begin(), keywords.end(), [this](const CKeyword& k) {
        return std::u16string_view(k.GetText()) == m_node;
    });
    if (found == keywords.end()) return;
    const auto node = static_cast<std::uint32_t>(found - keywords.begin());
    const std::vector<std::uint32_t> stream = TokenStream(analysis);
    // Zeroed and sized for each document, as its ids index the array; the vector's memory is used
    // again.
    m_scratch.assign(keywords.size(), CWindowCount{});
    AddWindowCounts(stream, node, m_left, m_right, m_scratch);
    for (std::size_t id = 0; id < keywords.size(); ++id) {
        const CWindowCount& count = m_scratch[id];
        // Keywords outside every window get no entry, which is why Find returns nullptr for them.
        if (count.left == 0 && count.right == 0) continue;
        // Most collocates are met again: looked up by a view, made a string only when new.
        const std::u16string_view text = keywords[id].GetText();
        auto it = m_counts.find(text);
        if (it == m_counts.end()) it = m_counts.emplace(std::u16string(text), CWindowCount{}).first;
        it->second.left += count.left;
        it->second.right += count.right;
    }
}

void CCollocateCounts::Merge(const CCollocateCounts& other)
{
    for (const auto& [text, count] : other.m_counts) {
        // A text new to this object starts from zero counts here. Node and window sizes are not
        // compared, so the caller must merge only matching ones.
        CWindowCount& total = m_counts[text];
        total.left += count.left;
        total.right += count.right;
    }
}

const CWindowCount* CCollocateCounts::Find(std::u16string_view text) const noexcept
{
    const auto it = m_counts.find(text);
    return it == m_counts.end() ? nullptr : &it->second;
}

std::optional<std::vector<CCollocateRow>> CollocateRows(std::span<const CKeywordRow> rows,
                                                        const CCollocateCounts& counts,
                                                        std::int64_t minCooccurrence)
{
    std::int64_t size = 0;
    const CKeywordRow* node = nullptr;
    for (const CKeywordRow& row : rows) {
        size += row.frequency;
        if (row.text == counts.Node()) node = &row;
    }
    // The scores need the node's frequency and the full sum, so both come from a pass of their own
    // before any row is scored.
    if (node == nullptr) return std::nullopt;
    std::vector<CCollocateRow> collocates;
    const CWindowCount none;
    for (const CKeywordRow& row : rows) {
        const CWindowCount* found = counts.Find(row.text);
        // With a minimum of 0 a keyword without counts goes on with zeros; with a higher one it
        // could never reach the minimum.
        if (found == nullptr && minCooccurrence > 0) continue;
        const CWindowCount& count = found != nullptr ? *found : none;
        const std::int64_t o = count.left + count.right;
        if (o < minCooccurrence) continue;
        collocates.push_back({row, o, count.left, count.right,
                              CollocationScores(o, node->frequency, row.frequency, size)});
    }
    return collocates;
}

std::string NoKeywordMessage(std::u16string_view keyword)
{
    std::string message = "no keyword ";
    AppendUtf8(message, keyword);
    return message + " in the input";
}

}  // namespace veldane
