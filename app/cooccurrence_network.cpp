// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/cooccurrence_network.h"

#include <algorithm>
#include <utility>

namespace veldane {

namespace {

// The line of `position` among lines beginning at `starts` (ascending, the first 0), searched
// from line `from` on, which must begin at or before it: steps of growing length, then a
// binary search. A keyword's occurrences come in text order, so each search starts where the
// last ended and most end within a step or two.
std::size_t LineOf(const std::vector<std::uint32_t>& starts, std::size_t from,
                   std::uint32_t position) noexcept
{
    std::size_t low = from;  // starts[low] <= position
    std::size_t step = 1;
    std::size_t high = low + step;
    while (high < starts.size() && starts[high] <= position) {
        low = high;
        step *= 2;
        high = low + step;
    }
    // The last step may jump past the final line, so the range is cut to the lines there are.
    high = std::min(high, starts.size());
    // The last start in [low, high) at or before the position.
    return static_cast<std::size_t>(
               std::upper_bound(starts.begin() + static_cast<std::ptrdiff_t>(low),
                                starts.begin() + static_cast<std::ptrdiff_t>(high), position) -
               starts.begin()) -
           1;
}

}  // namespace

void CUnitKeywords::AddDocument(const CAnalysis& analysis)
{
    const std::vector<CKeyword>& keywords = analysis.Keywords();
    m_documentIds.resize(keywords.size());
    for (std::size_t k = 0; k < keywords.size(); ++k) {
        const auto [it, fresh] = m_ids.try_emplace(std::u16string(keywords[k].GetText()),
                                                   static_cast<std::uint32_t>(m_texts.size()));
        if (fresh) m_texts.push_back(it->first);
        m_documentIds[k] = it->second;
    }
    if (m_unit == CooccurrenceUnit::Document) {
        m_held.insert(m_held.end(), m_documentIds.begin(), m_documentIds.end());
        m_unitEnds.push_back(m_held.size());
        return;
    }
    const std::u16string& source = analysis.SourceText();
    m_lineStarts.assign(1, 0);
    for (std::size_t i = 0; i < source.size(); ++i)
        if (source[i] == u'\n') m_lineStarts.push_back(static_cast<std::uint32_t>(i + 1));
    const std::size_t lines = m_lineStarts.size();
    // (line, id) of each keyword in each line that holds it, then ordered by line.
    m_pairs.clear();
    for (std::size_t k = 0; k < keywords.size(); ++k) {
        std::size_t line = 0;
        bool first = true;
        for (const COccurrence& occurrence : keywords[k].GetOccurrences()) {
            const std::size_t at =
                LineOf(m_lineStarts, line, static_cast<std::uint32_t>(occurrence.position));
            if (!first && at == line) continue;
            first = false;
            line = at;
            m_pairs.push_back(std::uint64_t{line} << 32 | m_documentIds[k]);
        }
    }
    std::vector<std::size_t> starts(lines + 1, 0);
    for (const std::uint64_t pair : m_pairs) ++starts[(pair >> 32) + 1];
    for (std::size_t l = 1; l <= lines; ++l) starts[l] += starts[l - 1];
    const std::size_t base = m_held.size();
    m_held.resize(base + m_pairs.size());
    for (const std::uint64_t pair : m_pairs)
        m_held[base + starts[pair >> 32]++] = static_cast<std::uint32_t>(pair);
    // starts[l] is now where line l ends; lines that hold nothing are no units worth keeping.
    std::size_t previous = 0;
    for (std::size_t l = 0; l < lines; ++l) {
        if (starts[l] == previous) continue;
        previous = starts[l];
        m_unitEnds.push_back(base + starts[l]);
    }
}

void CUnitKeywords::CountNodes(std::span<const std::u16string_view> nodes,
                               CCooccurrenceCounts& counts) const
{
    std::unordered_map<std::u16string_view, std::uint32_t, CViewHash> numbers;
    for (std::size_t n = 0; n < nodes.size(); ++n)
        numbers.emplace(nodes[n], static_cast<std::uint32_t>(n));
    constexpr std::uint32_t kNone = 0xFFFFFFFF;
    std::vector<std::uint32_t> nodeOf(m_texts.size(), kNone);
    for (std::size_t id = 0; id < m_texts.size(); ++id) {
        const auto it = numbers.find(m_texts[id]);
        if (it != numbers.end()) nodeOf[id] = it->second;
    }
    std::vector<std::uint32_t> held;
    std::size_t begin = 0;
    for (const std::size_t end : m_unitEnds) {
        held.clear();
        for (std::size_t i = begin; i < end; ++i)
            if (nodeOf[m_held[i]] != kNone) held.push_back(nodeOf[m_held[i]]);
        begin = end;
        if (held.empty()) continue;
        std::sort(held.begin(), held.end());
        counts.AddUnit(held);
    }
}

std::vector<CKeywordRow> NetworkNodes(std::span<const CKeywordRow> rows, const CKeywordQuery& query,
                                      std::size_t nodes)
{
    CKeywordQuery chosen = query;
    chosen.sort = KeywordSortKey::Frequency;
    chosen.ascending = false;
    chosen.top = nodes;
    std::vector<CKeywordRow> selected;
    for (const std::uint32_t index : SelectKeywords(rows, chosen)) selected.push_back(rows[index]);
    return selected;
}

CCooccurrenceNetwork BuildNetwork(std::vector<CKeywordRow> nodes,
                                  std::span<const CUnitKeywords> units, std::size_t edges)
{
    std::vector<std::u16string_view> texts;
    texts.reserve(nodes.size());
    for (const CKeywordRow& node : nodes) texts.push_back(node.text);
    CCooccurrenceCounts counts(nodes.size());
    // Each worker numbers its ids on its own, so the nodes are passed as texts, which mean the
    // same to all.
    for (const CUnitKeywords& part : units) part.CountNodes(texts, counts);
    CCooccurrenceNetwork network;
    network.edges = StrongestEdges(counts, edges);
    // The edges name nodes by their index in this vector, so its order must not change after the
    // count.
    network.nodes = std::move(nodes);
    return network;
}

}  // namespace veldane
