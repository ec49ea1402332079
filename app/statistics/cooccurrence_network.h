// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/query/keyword_query.h"
#include "base/open_table.h"
#include "base/text_hash.h"
#include "engine/keyword_analyzer.h"
#include "report/keyword_row.h"
#include "stats/cooccurrence.h"

namespace veldane {

// The co-occurrence network of a corpus: which keywords each unit of text (a line or a
// document) holds, taken while each document is analysed, and the graph of the most frequent
// keywords joined by the pairs that share the most units. No Qt, no files.

// The units of co-occurrence.
enum class CooccurrenceUnit {
    Line,      // a line ends at LF (so CR LF is one end); the last may lack one
    Document,  // the whole text
};

// The numbers of nodes by their texts (node n is nodes[n], no text twice), made once for the
// units of every worker.
class CNodeNumbers {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFF;

    // Made in parts at the same time when there are many nodes.
    explicit CNodeNumbers(std::span<const std::u16string_view> nodes);

    std::size_t Size() const noexcept { return m_texts.size(); }
    // The number of the node whose text is `text`, kNone for none.
    std::uint32_t Find(std::u16string_view text) const noexcept
    {
        const std::uint64_t hash = TextHash(text);
        const CNumberSlot* slot = m_parts[PartOf(hash)].Find(hash, [&](const CNumberSlot& s) {
            return s.hash == hash && m_texts[s.numberPlusOne - 1] == text;
        });
        return slot == nullptr ? kNone : slot->numberPlusOne - 1;
    }

private:
    // The part of a hash: its top bits, as a table's slot is taken from the low ones.
    std::size_t PartOf(std::uint64_t hash) const noexcept
    {
        return static_cast<std::size_t>((hash >> 56) % m_parts.size());
    }

    std::vector<std::u16string_view> m_texts;
    std::vector<COpenTable<CNumberSlotTraits<1024>>> m_parts;  // a text's hash and number + 1
};

// The keywords held by each unit of the documents added, by ids of its own: one value per
// worker, each id standing for a text. A unit holds a keyword when one of the keyword's
// occurrences starts in it.
class CUnitKeywords {
public:
    explicit CUnitKeywords(CooccurrenceUnit unit) : m_unit(unit) {}
    // With `keepCounts`, it also keeps how many of each keyword's occurrences start in each unit
    // (for NodeUnitCounts).
    CUnitKeywords(CooccurrenceUnit unit, bool keepCounts) : m_unit(unit), m_keepCounts(keepCounts)
    {
    }

    // Adds the units of one document, whose analysis keeps occurrences or positions.
    void AddDocument(const CAnalysis& analysis);
    // The same for the keywords analysis.Counts()[chosen[i]] alone (distinct indices): the
    // units of the document as they hold those keywords.
    void AddKeywords(const CAnalysis& analysis, std::span<const std::uint32_t> chosen);

    // The number of units added (empty lines and documents included).
    std::size_t Units() const noexcept { return m_units; }

    // Counts, into `counts`, the units that hold the nodes: node n is the keyword whose text is
    // nodes[n] (n below counts.Nodes(), no text twice); other keywords are left out.
    void CountNodes(std::span<const std::u16string_view> nodes, CCooccurrenceCounts& counts) const;

    // The units that hold each node of `nodes` with the occurrences of it that start in each:
    // result[n] lists node n's (unit, count) pairs, units numbered from 0 in the order they
    // were added, ascending. Counts are kept with keepCounts only (else each is 1).
    struct CUnitCount {
        std::uint32_t unit = 0;
        std::uint32_t count = 0;
    };
    std::vector<std::vector<CUnitCount>> NodeUnitCounts(const CNodeNumbers& nodes) const;

    // The node of each of this value's ids (CNodeNumbers::kNone for a text that is none), for
    // ForEachNodeUnit.
    std::vector<std::uint32_t> NodesOfIds(const CNodeNumbers& nodes) const
    {
        std::vector<std::uint32_t> nodeOf(m_textStarts.size() - 1);
        for (std::size_t id = 0; id + 1 < m_textStarts.size(); ++id)
            nodeOf[id] = nodes.Find(TextOf(static_cast<std::uint32_t>(id)));
        return nodeOf;
    }

    // Calls visit(node, unit, count) for each unit that holds a node, `nodeOf` being
    // NodesOfIds of the nodes, in the order the units were added (each node's units
    // ascending), count as NodeUnitCounts gives it.
    template <typename Visit>
    void ForEachNodeUnit(std::span<const std::uint32_t> nodeOf, Visit&& visit) const
    {
        std::size_t at = 0;
        for (const CSegment& segment : m_segments) {
            const std::uint32_t node = nodeOf[segment.id];
            if (node != CNodeNumbers::kNone) {
                for (std::size_t i = at; i < at + segment.count; ++i)
                    visit(node, m_lines[i], m_keepCounts ? m_counts[i] : std::uint32_t{1});
            }
            at += segment.count;
        }
    }

private:
    // The table of ids: a text's hash and its id + 1.
    using CIdSlot = CNumberSlot;
    using CIdTraits = CNumberSlotTraits<1024>;
    struct CViewHash {
        std::size_t operator()(std::u16string_view text) const noexcept
        {
            return static_cast<std::size_t>(TextHash(text));
        }
    };

    // Counts, into `counts`, the units in [first, last) that hold the nodes, node nodeOf[id]
    // standing for id `id` (CNodeNumbers::kNone for none). With `search`, each segment's
    // entries in the range are found by binary search; without, the range is every unit.
    void CountUnits(std::span<const std::uint32_t> nodeOf, std::size_t first, std::size_t last,
                    bool search, CCooccurrenceCounts& counts) const;
    // The id of `text` (whose TextHash is `hash`), made when it is new.
    std::uint32_t IdOf(std::u16string_view text, std::uint64_t hash);
    // The text of id `id`.
    std::u16string_view TextOf(std::uint32_t id) const noexcept
    {
        return std::u16string_view(m_texts).substr(m_textStarts[id],
                                                   m_textStarts[id + 1] - m_textStarts[id]);
    }

    // The lines of one keyword of one document: `count` entries of m_lines from the end of the
    // segment before.
    struct CSegment {
        std::uint32_t id = 0;
        std::uint32_t count = 0;
    };

    CooccurrenceUnit m_unit;
    COpenTable<CIdTraits> m_ids;
    std::u16string m_texts;                    // every id's text, back to back
    std::vector<std::size_t> m_textStarts{0};  // where each id's text begins; one more at the end
    // The units that hold each keyword of each document, numbered from 0 over the documents
    // added (a document being one unit, or as many as its lines), in the keywords' order.
    std::vector<std::uint32_t> m_lines;
    bool m_keepCounts = false;
    std::vector<std::uint32_t> m_counts;  // with m_keepCounts: the occurrences of each m_lines
    std::vector<CSegment> m_segments;
    std::size_t m_units = 0;
    // Scratch of AddDocument.
    std::vector<std::uint32_t> m_lineStarts;
    std::vector<std::uint64_t> m_hashes;
};

// A co-occurrence network: its nodes as keyword rows, in node order, and its edges between
// them by node number.
struct CCooccurrenceNetwork {
    std::vector<CKeywordRow> nodes;
    std::vector<CCooccurrenceEdge> edges;
};

// The rows of the nodes among `rows` (the merged rows, in their order): those that `query`
// selects (its sort and top are not used), the `nodes` most frequent of them, ties in the rows'
// order.
std::vector<CKeywordRow> NetworkNodes(std::span<const CKeywordRow> rows, const CKeywordQuery& query,
                                      std::size_t nodes);

// The indices of NetworkNodes' rows among `rows`, in node order.
std::vector<std::uint32_t> NetworkNodeIndices(std::span<const CKeywordRow> rows,
                                              const CKeywordQuery& query, std::size_t nodes);

// The network of one document's analysis (which keeps occurrences or positions), `rows` being
// its counts as rows in the same order: the nodes of NetworkNodes and the `edges` strongest
// pairs over the document's units, reading the occurrences of the nodes alone.
CCooccurrenceNetwork BuildNetworkOfAnalysis(const CAnalysis& analysis,
                                            std::span<const CKeywordRow> rows,
                                            const CKeywordQuery& query, std::size_t nodes,
                                            std::size_t edges, CooccurrenceUnit unit);

// The network of `nodes` over the units of `units` (one value per worker, together covering
// the documents): the `edges` strongest pairs (StrongestEdges).
CCooccurrenceNetwork BuildNetwork(std::vector<CKeywordRow> nodes,
                                  std::span<const CUnitKeywords> units, std::size_t edges);

// BuildNetworkOfAnalysis and BuildNetwork with the edges that `edges` chooses (ChooseEdges).
CCooccurrenceNetwork BuildNetworkOfAnalysis(const CAnalysis& analysis,
                                            std::span<const CKeywordRow> rows,
                                            const CKeywordQuery& query, std::size_t nodes,
                                            const CEdgeChoice& edges, CooccurrenceUnit unit);
CCooccurrenceNetwork BuildNetwork(std::vector<CKeywordRow> nodes,
                                  std::span<const CUnitKeywords> units, const CEdgeChoice& edges);

}  // namespace veldane
