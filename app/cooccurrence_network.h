// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/keyword_query.h"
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

// The keywords held by each unit of the documents added, by ids of its own: one value per
// worker, each id standing for a text. A unit holds a keyword when one of the keyword's
// occurrences starts in it.
class CUnitKeywords {
public:
    explicit CUnitKeywords(CooccurrenceUnit unit) : m_unit(unit) {}

    // Adds the units of one document, whose analysis keeps occurrences.
    void AddDocument(const CAnalysis& analysis);

    // The number of units added (empty lines and documents included).
    std::size_t Units() const noexcept { return m_units; }

    // Counts, into `counts`, the units that hold the nodes: node n is the keyword whose text is
    // nodes[n] (n below counts.Nodes(), no text twice); other keywords are left out.
    void CountNodes(std::span<const std::u16string_view> nodes, CCooccurrenceCounts& counts) const;

private:
    struct CHash {
        std::size_t operator()(const std::u16string& text) const noexcept
        {
            return static_cast<std::size_t>(TextHash(text));
        }
    };
    struct CViewHash {
        std::size_t operator()(std::u16string_view text) const noexcept
        {
            return static_cast<std::size_t>(TextHash(text));
        }
    };

    // The lines of one keyword of one document: `count` entries of m_lines from the end of the
    // segment before.
    struct CSegment {
        std::uint32_t id = 0;
        std::uint32_t count = 0;
    };

    CooccurrenceUnit m_unit;
    std::unordered_map<std::u16string, std::uint32_t, CHash> m_ids;
    std::vector<std::u16string_view> m_texts;  // by id: the map's keys, which do not move
    // The units that hold each keyword of each document, numbered from 0 over the documents
    // added (a document being one unit, or as many as its lines), in the keywords' order.
    std::vector<std::uint32_t> m_lines;
    std::vector<CSegment> m_segments;
    std::size_t m_units = 0;
    // Scratch of AddDocument.
    std::vector<std::uint32_t> m_lineStarts;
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

// The network of `nodes` over the units of `units` (one value per worker, together covering
// the documents): the `edges` strongest pairs (StrongestEdges).
CCooccurrenceNetwork BuildNetwork(std::vector<CKeywordRow> nodes,
                                  std::span<const CUnitKeywords> units, std::size_t edges);

}  // namespace veldane
