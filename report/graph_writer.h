// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "report/keyword_row.h"

namespace veldane {

// A graph of keywords in the formats that graph programs read: GraphML, GEXF 1.2draft (Gephi,
// and networkx 2.8, which reads no later version), Graphviz DOT, an edge list in CSV (Gephi's
// edge import) and JSON in networkx's node-link form. One writer per format. A node is known by
// its keyword's text (its id and its label); its attributes are label, kind (the kind's display
// name) and frequency; an edge's are weight and cooccurrence. Texts are written in UTF-8, a lone
// surrogate and any character that XML 1.0 cannot hold as U+FFFD.

// An undirected edge between the nodes numbered `source` and `target`.
struct CGraphEdge {
    std::uint32_t source = 0;
    std::uint32_t target = 0;
    double weight = 0;              // written as the shortest decimal that reads back the same
    std::int64_t cooccurrence = 0;  // written as a whole number
};

// The graph formats.
enum class GraphFormat { GraphMl, Gexf, Dot, Csv, Json };

// The whole document of the graph of `nodes` (node n is nodes[n]; their text, kind and
// frequency are written) and `edges` in `format`, ended by a line feed. `graphMembers`, JSON
// text, are the members of the graph's own attributes in json ("graph": {...}); the other
// formats have no place for them.
std::string BuildGraph(GraphFormat format, std::span<const CKeywordRow> nodes,
                       std::span<const CGraphEdge> edges, std::string_view graphMembers = {});

}  // namespace veldane
