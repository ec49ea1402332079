// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/statistics/collocates.h"

#include <algorithm>
#include <utility>

#include "text/utf8.h"

namespace veldane {

std::vector<std::uint32_t> TokenStream(const CAnalysis& analysis)
{
    // The tokens as (position, id) pairs, radix sorted on the position 16 bits at a time: no two
    // tokens start at one position, so the order is that of the text.
    const std::vector<CKeyword>& keywords = analysis.Keywords();
    std::size_t total = 0;
    for (const CKeyword& keyword : keywords) total += keyword.GetOccurrences().size();
    std::vector<std::uint64_t> tokens;
    tokens.reserve(total);
    for (std::size_t id = 0; id < keywords.size(); ++id) {
        for (const COccurrence& occurrence : keywords[id].GetOccurrences()) {
            tokens.push_back(std::uint64_t{static_cast<std::uint32_t>(occurrence.position)} << 32 |
                             id);
        }
    }
    std::vector<std::uint64_t> sorted(tokens.size());
    for (unsigned shift = 32; shift < 64; shift += 16) {
        std::vector<std::size_t> starts((std::size_t{1} << 16) + 1, 0);
        for (const std::uint64_t token : tokens) ++starts[((token >> shift) & 0xFFFF) + 1];
        if (starts[1] == tokens.size()) continue;  // every token has digit 0
        for (std::size_t d = 1; d < starts.size(); ++d) starts[d] += starts[d - 1];
        for (const std::uint64_t token : tokens)
            sorted[starts[(token >> shift) & 0xFFFF]++] = token;
        tokens.swap(sorted);
    }
    std::vector<std::uint32_t> stream(tokens.size());
    for (std::size_t i = 0; i < tokens.size(); ++i)
        stream[i] = static_cast<std::uint32_t>(tokens[i]);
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
    m_scratch.assign(keywords.size(), CWindowCount{});
    AddWindowCounts(stream, node, m_left, m_right, m_scratch);
    for (std::size_t id = 0; id < keywords.size(); ++id) {
        const CWindowCount& count = m_scratch[id];
        if (count.left == 0 && count.right == 0) continue;
        CWindowCount& total = m_counts[std::u16string(keywords[id].GetText())];
        total.left += count.left;
        total.right += count.right;
    }
}

void CCollocateCounts::Merge(const CCollocateCounts& other)
{
    for (const auto& [text, count] : other.m_counts) {
        CWindowCount& total = m_counts[text];
        total.left += count.left;
        total.right += count.right;
    }
}

const CWindowCount* CCollocateCounts::Find(std::u16string_view text) const noexcept
{
    // A look-up makes a string of the view; the rows of a corpus are looked up once each.
    const auto it = m_counts.find(std::u16string(text));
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
    if (node == nullptr) return std::nullopt;
    std::vector<CCollocateRow> collocates;
    const CWindowCount none;
    for (const CKeywordRow& row : rows) {
        const CWindowCount* found = counts.Find(row.text);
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
