// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/statistics/cooccurrence_network.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "base/background_task.h"

namespace veldane {

namespace {

// Documents (or nodes of one document) of fewer occurrences are worked on by one thread: the
// 500 most frequent keywords of a 100 MB text have about 900,000. Never more threads than
// kMostLineThreads.
constexpr std::size_t kOccurrencesForThreads = std::size_t{1} << 17;
constexpr unsigned kMostLineThreads = 16;
// A value's units are counted in ranges at the same time when its segments hold this many
// lines each on average, and each range has about kLinesPerCountPart of them; the ranges'
// own counts are made only for networks of at most kMostCellsOfRangeCounts pairs.
constexpr std::size_t kLinesPerSegmentForThreads = 64;
constexpr std::size_t kLinesPerCountPart = std::size_t{1} << 18;
constexpr std::size_t kMostCellsOfRangeCounts = std::size_t{1} << 20;
constexpr std::uint32_t kNoNode = 0xFFFFFFFF;
// The text units of each part when the line starts of a long text are found on threads.
constexpr std::size_t kUnitsPerLinePart = std::size_t{1} << 21;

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
    high = std::min(high, starts.size());
    // The last start in [low, high) at or before the position.
    return static_cast<std::size_t>(
               std::upper_bound(starts.begin() + static_cast<std::ptrdiff_t>(low),
                                starts.begin() + static_cast<std::ptrdiff_t>(high), position) -
               starts.begin()) -
           1;
}

// Where each line of `source` begins (the first at 0) into `starts`. A long text is
// scanned in parts at the same time, each part counting its line feeds first and then writing
// its starts in place, so that the one scan of a long file does not keep the other cores
// waiting and no part's list is held twice.
void FindLineStarts(std::u16string_view source, std::vector<std::uint32_t>& starts)
{
    const std::size_t parts = PartsFor(source.size(), kUnitsPerLinePart, 16);
    if (parts < 2) {
        starts.assign(1, 0);
        for (std::size_t i = 0; i < source.size(); ++i)
            if (source[i] == u'\n') starts.push_back(static_cast<std::uint32_t>(i + 1));
        return;
    }
    const auto rangeOf = [&](std::size_t p) {
        return std::pair(source.size() * p / parts, source.size() * (p + 1) / parts);
    };
    std::vector<std::size_t> feeds(parts + 1, 0);
    RunInParts(parts, [&](std::size_t p) {
        const auto [begin, end] = rangeOf(p);
        feeds[p + 1] = static_cast<std::size_t>(
            std::count(source.begin() + static_cast<std::ptrdiff_t>(begin),
                       source.begin() + static_cast<std::ptrdiff_t>(end), u'\n'));
    });
    for (std::size_t p = 1; p <= parts; ++p) feeds[p] += feeds[p - 1];
    starts.resize(feeds[parts] + 1);
    starts[0] = 0;
    RunInParts(parts, [&](std::size_t p) {
        const auto [begin, end] = rangeOf(p);
        std::size_t at = feeds[p] + 1;
        for (std::size_t i = begin; i < end; ++i)
            if (source[i] == u'\n') starts[at++] = static_cast<std::uint32_t>(i + 1);
    });
}

}  // namespace

std::uint32_t CUnitKeywords::IdOf(std::u16string_view text, std::uint64_t hash)
{
    const auto [slot, fresh] = m_ids.FindOrAdd(
        hash,
        [&](const CIdSlot& s) { return s.hash == hash && TextOf(s.numberPlusOne - 1) == text; },
        [&](CIdSlot& s) {
            s.hash = hash;
            s.numberPlusOne = static_cast<std::uint32_t>(m_textStarts.size());
        });
    if (fresh) {
        m_texts.append(text);
        m_textStarts.push_back(m_texts.size());
    }
    return slot->numberPlusOne - 1;
}

void CUnitKeywords::AddDocument(const CAnalysis& analysis)
{
    std::vector<std::uint32_t> all(analysis.Counts().size());
    for (std::size_t k = 0; k < all.size(); ++k) all[k] = static_cast<std::uint32_t>(k);
    AddKeywords(analysis, all);
}

void CUnitKeywords::AddKeywords(const CAnalysis& analysis, std::span<const std::uint32_t> chosen)
{
    // The positions of the keyword chosen[k] in text order: from its record, or from the
    // positions that the analysis kept without records.
    const bool records = analysis.Options().keepOccurrences;
    const auto positionsOf = [&](std::size_t k, const auto& visit) {
        const std::uint32_t index = chosen[k];
        if (records) {
            for (const COccurrence& occurrence : analysis.Keywords()[index].GetOccurrences())
                visit(occurrence.position);
        } else {
            for (const std::int32_t position : analysis.Positions(index)) visit(position);
        }
    };
    const auto occurrencesOf = [&](std::size_t k) {
        return records ? analysis.Keywords()[chosen[k]].GetOccurrences().size()
                       : analysis.Positions(chosen[k]).size();
    };
    const std::vector<CKeywordCount>& counts = analysis.Counts();
    const std::size_t count = chosen.size();
    const std::size_t firstSegment = m_segments.size();
    m_segments.resize(firstSegment + count);
    m_ids.Reserve(m_ids.Size() + count);
    // The hashes first, so that each look-up's slot is fetched from memory a few keywords
    // before it is needed.
    constexpr std::size_t kAhead = 8;
    m_hashes.resize(count);
    for (std::size_t k = 0; k < count; ++k) m_hashes[k] = TextHash(counts[chosen[k]].text);
    for (std::size_t k = 0; k < count; ++k) {
        if (k + kAhead < count) m_ids.Prefetch(m_hashes[k + kAhead]);
        m_segments[firstSegment + k].id = IdOf(counts[chosen[k]].text, m_hashes[k]);
    }
    const auto base = static_cast<std::uint32_t>(m_units);
    if (m_unit == CooccurrenceUnit::Document) {
        for (std::size_t k = 0; k < count; ++k) m_segments[firstSegment + k].count = 1;
        m_lines.insert(m_lines.end(), count, base);
        if (m_keepCounts) {
            for (std::size_t k = 0; k < count; ++k)
                m_counts.push_back(static_cast<std::uint32_t>(counts[chosen[k]].frequency));
        }
        m_units += 1;
        return;
    }
    const std::u16string& source = analysis.SourceText();
    FindLineStarts(source, m_lineStarts);
    m_units += m_lineStarts.size();
    // The lines of the keywords [begin, end) appended to `lines`, each line once per keyword
    // (and, with m_keepCounts, the occurrences in each line to `lineCounts`).
    const auto linesOf = [&](std::size_t begin, std::size_t end, std::vector<std::uint32_t>& lines,
                             std::vector<std::uint32_t>& lineCounts) {
        for (std::size_t k = begin; k < end; ++k) {
            const std::size_t before = lines.size();
            std::size_t line = 0;
            positionsOf(k, [&](std::int32_t position) {
                const std::size_t at =
                    LineOf(m_lineStarts, line, static_cast<std::uint32_t>(position));
                if (lines.size() > before && at == line) {
                    if (m_keepCounts) ++lineCounts.back();
                    return;
                }
                line = at;
                lines.push_back(base + static_cast<std::uint32_t>(line));
                if (m_keepCounts) lineCounts.push_back(1);
            });
            m_segments[firstSegment + k].count = static_cast<std::uint32_t>(lines.size() - before);
        }
    };
    std::size_t occurrences = 0;
    for (std::size_t k = 0; k < count; ++k) occurrences += occurrencesOf(k);
    const unsigned threads = std::min(std::thread::hardware_concurrency(), kMostLineThreads);
    if (occurrences < kOccurrencesForThreads || threads < 2) {
        linesOf(0, count, m_lines, m_counts);
        return;
    }
    // A large document (one long file) is worked on in parts of about as many occurrences each
    // at the same time, while the other cores would wait.
    std::vector<std::size_t> bounds{0};
    std::size_t seen = 0;
    for (std::size_t k = 0; k < count; ++k) {
        seen += occurrencesOf(k);
        if (seen * threads >= occurrences * bounds.size() && bounds.size() < threads)
            bounds.push_back(k + 1);
    }
    bounds.push_back(count);
    std::vector<std::vector<std::uint32_t>> parts(bounds.size() - 1);
    std::vector<std::vector<std::uint32_t>> partCounts(parts.size());
    RunInParts(parts.size(),
               [&](std::size_t p) { linesOf(bounds[p], bounds[p + 1], parts[p], partCounts[p]); });
    for (const std::vector<std::uint32_t>& part : parts)
        m_lines.insert(m_lines.end(), part.begin(), part.end());
    for (const std::vector<std::uint32_t>& part : partCounts)
        m_counts.insert(m_counts.end(), part.begin(), part.end());
}

void CUnitKeywords::CountNodes(std::span<const std::u16string_view> nodes,
                               CCooccurrenceCounts& counts) const
{
    std::unordered_map<std::u16string_view, std::uint32_t, CViewHash> numbers;
    for (std::size_t n = 0; n < nodes.size(); ++n)
        numbers.emplace(nodes[n], static_cast<std::uint32_t>(n));
    const std::size_t ids = m_textStarts.size() - 1;
    std::vector<std::uint32_t> nodeOf(ids, kNoNode);
    for (std::size_t id = 0; id < ids; ++id) {
        const auto it = numbers.find(TextOf(static_cast<std::uint32_t>(id)));
        if (it != numbers.end()) nodeOf[id] = it->second;
    }
    // A value of many units in few segments (one long file by lines) is counted in ranges of
    // units at the same time, each range into counts of its own that are then added up: the
    // counts are whole numbers, so the sum is the same in any order. Each range's counts take
    // a triangular array of the nodes, so there are only as many as half the memory of the
    // units' lines pays for.
    const std::size_t cells = counts.Nodes() < 2 ? 0 : counts.Nodes() * (counts.Nodes() - 1) / 2;
    std::size_t parts = 1;
    if (m_segments.size() * kLinesPerSegmentForThreads <= m_lines.size() &&
        cells <= kMostCellsOfRangeCounts) {
        const std::size_t affordable =
            1 + m_lines.size() * sizeof(std::uint32_t) / 2 /
                    std::max<std::size_t>(cells * sizeof(std::int64_t), 1);
        parts = std::min(PartsFor(m_lines.size(), kLinesPerCountPart, 16), affordable);
    }
    if (parts < 2) {
        CountUnits(nodeOf, 0, m_units, false, counts);
        return;
    }
    std::vector<CCooccurrenceCounts> later(parts - 1, CCooccurrenceCounts(counts.Nodes()));
    RunInParts(parts, [&](std::size_t p) {
        CountUnits(nodeOf, m_units * p / parts, m_units * (p + 1) / parts, true,
                   p == 0 ? counts : later[p - 1]);
    });
    for (const CCooccurrenceCounts& part : later) counts.Merge(part);
}

void CUnitKeywords::CountUnits(std::span<const std::uint32_t> nodeOf, std::size_t first,
                               std::size_t last, bool search, CCooccurrenceCounts& counts) const
{
    // The entries of m_lines in [first, last) of a segment of `count` entries from `at`: all of
    // them for every unit, else found by binary search, as each segment's units ascend.
    const auto entriesOf = [&](std::size_t at, std::size_t count) {
        const auto begin = m_lines.begin() + static_cast<std::ptrdiff_t>(at);
        const auto end = begin + static_cast<std::ptrdiff_t>(count);
        if (!search) return std::pair(at, at + count);
        const auto low = std::lower_bound(begin, end, static_cast<std::uint32_t>(first));
        const auto high = std::lower_bound(low, end, static_cast<std::uint32_t>(last));
        return std::pair(static_cast<std::size_t>(low - m_lines.begin()),
                         static_cast<std::size_t>(high - m_lines.begin()));
    };
    // The nodes' (unit, node) pairs, ordered by unit with a counting sort.
    const std::size_t units = last - first;
    std::vector<std::uint32_t> starts(units + 1, 0);
    std::size_t at = 0;
    for (const CSegment& segment : m_segments) {
        if (nodeOf[segment.id] != kNoNode) {
            const auto [begin, end] = entriesOf(at, segment.count);
            for (std::size_t i = begin; i < end; ++i) ++starts[m_lines[i] - first + 1];
        }
        at += segment.count;
    }
    for (std::size_t u = 1; u <= units; ++u) starts[u] += starts[u - 1];
    std::vector<std::uint32_t> held(starts[units]);
    {
        std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
        at = 0;
        for (const CSegment& segment : m_segments) {
            const std::uint32_t node = nodeOf[segment.id];
            if (node != kNoNode) {
                const auto [begin, end] = entriesOf(at, segment.count);
                for (std::size_t i = begin; i < end; ++i) held[next[m_lines[i] - first]++] = node;
            }
            at += segment.count;
        }
    }
    for (std::size_t u = 0; u < units; ++u) {
        const auto begin = held.begin() + starts[u];
        const auto end = held.begin() + starts[u + 1];
        if (begin == end) continue;
        std::sort(begin, end);
        counts.AddUnit(
            std::span<const std::uint32_t>(&*begin, static_cast<std::size_t>(end - begin)));
    }
}

CNodeNumbers::CNodeNumbers(std::span<const std::u16string_view> nodes)
    : m_texts(nodes.begin(), nodes.end())
{
    // A part per 16,384 nodes, at most 16: each part is filled by one thread with the nodes of
    // its hashes.
    constexpr std::size_t kNodesPerPart = 16384;
    constexpr std::size_t kMostParts = 16;
    m_parts.resize(std::clamp<std::size_t>(nodes.size() / kNodesPerPart, 1, kMostParts));
    std::vector<std::uint64_t> hashes(nodes.size());
    RunOverRanges(nodes.size(), m_parts.size(),
                  [&](std::size_t, std::size_t begin, std::size_t end) {
                      for (std::size_t n = begin; n < end; ++n) hashes[n] = TextHash(nodes[n]);
                  });
    RunInParts(m_parts.size(), [&](std::size_t p) {
        COpenTable<CNumberSlotTraits<1024>>& part = m_parts[p];
        part.Reserve(nodes.size() / m_parts.size() + 1);
        for (std::size_t n = 0; n < nodes.size(); ++n) {
            const std::uint64_t hash = hashes[n];
            if (PartOf(hash) != p) continue;
            static_cast<void>(part.FindOrAdd(
                hash,
                [&](const CNumberSlot& s) {
                    return s.hash == hash && m_texts[s.numberPlusOne - 1] == nodes[n];
                },
                [&](CNumberSlot& s) {
                    s.hash = hash;
                    s.numberPlusOne = static_cast<std::uint32_t>(n + 1);
                }));
        }
    });
}

std::vector<std::vector<CUnitKeywords::CUnitCount>> CUnitKeywords::NodeUnitCounts(
    const CNodeNumbers& nodes) const
{
    std::vector<std::vector<CUnitCount>> result(nodes.Size());
    ForEachNodeUnit(NodesOfIds(nodes),
                    [&](std::uint32_t node, std::uint32_t unit, std::uint32_t count) {
                        result[node].push_back({unit, count});
                    });
    return result;
}

std::vector<std::uint32_t> NetworkNodeIndices(std::span<const CKeywordRow> rows,
                                              const CKeywordQuery& query, std::size_t nodes)
{
    CKeywordQuery chosen = query;
    chosen.sort = KeywordSortKey::Frequency;
    chosen.ascending = false;
    chosen.top = nodes;
    chosen.within.reset();
    return SelectKeywords(rows, chosen);
}

std::vector<CKeywordRow> NetworkNodes(std::span<const CKeywordRow> rows, const CKeywordQuery& query,
                                      std::size_t nodes)
{
    std::vector<CKeywordRow> selected;
    for (const std::uint32_t index : NetworkNodeIndices(rows, query, nodes))
        selected.push_back(rows[index]);
    return selected;
}

CCooccurrenceNetwork BuildNetworkOfAnalysis(const CAnalysis& analysis,
                                            std::span<const CKeywordRow> rows,
                                            const CKeywordQuery& query, std::size_t nodes,
                                            std::size_t edges, CooccurrenceUnit unit)
{
    return BuildNetworkOfAnalysis(analysis, rows, query, nodes,
                                  CEdgeChoice{CooccurrenceCoefficient::Jaccard, edges, {}}, unit);
}

CCooccurrenceNetwork BuildNetworkOfAnalysis(const CAnalysis& analysis,
                                            std::span<const CKeywordRow> rows,
                                            const CKeywordQuery& query, std::size_t nodes,
                                            const CEdgeChoice& edges, CooccurrenceUnit unit)
{
    const std::vector<std::uint32_t> chosen = NetworkNodeIndices(rows, query, nodes);
    CUnitKeywords units(unit);
    units.AddKeywords(analysis, chosen);
    std::vector<CKeywordRow> nodeRows;
    nodeRows.reserve(chosen.size());
    for (const std::uint32_t index : chosen) nodeRows.push_back(rows[index]);
    return BuildNetwork(std::move(nodeRows), std::span<const CUnitKeywords>(&units, 1), edges);
}

CCooccurrenceNetwork BuildNetwork(std::vector<CKeywordRow> nodes,
                                  std::span<const CUnitKeywords> units, std::size_t edges)
{
    return BuildNetwork(std::move(nodes), units,
                        CEdgeChoice{CooccurrenceCoefficient::Jaccard, edges, {}});
}

CCooccurrenceNetwork BuildNetwork(std::vector<CKeywordRow> nodes,
                                  std::span<const CUnitKeywords> units, const CEdgeChoice& edges)
{
    std::vector<std::u16string_view> texts;
    texts.reserve(nodes.size());
    for (const CKeywordRow& node : nodes) texts.push_back(node.text);
    CCooccurrenceCounts counts(nodes.size());
    for (const CUnitKeywords& part : units) part.CountNodes(texts, counts);
    CCooccurrenceNetwork network;
    network.edges = ChooseEdges(counts, edges);
    network.nodes = std::move(nodes);
    return network;
}

}  // namespace veldane
