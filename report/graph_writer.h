// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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
    bool mst = false;               // in the minimum spanning forest (written with measures)
};

// What a graph's measures give each node.
struct CGraphNodeMeasures {
    std::uint32_t community = 0;  // from 1; 0 for none (an empty value)
    double x = 0;                 // in [0, 1], written with 6 decimals
    double y = 0;
    std::int64_t degree = 0;
    double betweenness = 0;  // written as the shortest decimal that reads back the same
    double eigenvector = 0;  // written with 6 decimals
};

// The measures of a graph written beside its nodes and edges: each node's (nodes[n] of node n)
// and the modularity of the communities. The community, the places and the edges' mst are
// written when asked for; degree, betweenness and eigenvector always.
struct CGraphMeasures {
    bool communities = false;
    bool layout = false;
    bool mst = false;
    std::vector<CGraphNodeMeasures> nodes;
    std::optional<double> modularity;  // with communities
};

// The graph formats.
enum class GraphFormat { GraphMl, Gexf, Dot, Csv, Json };

// The whole document of the graph of `nodes` (node n is nodes[n]; their text, kind and
// frequency are written) and `edges` in `format`, ended by a line feed. `graphMembers`, JSON
// text, are the members of the graph's own attributes in json ("graph": {...}); the other
// formats have no place for them.
std::string BuildGraph(GraphFormat format, std::span<const CKeywordRow> nodes,
                       std::span<const CGraphEdge> edges, std::string_view graphMembers = {});

// BuildGraph with the graph's measures after the attributes that it writes: in GraphML more
// keys (community, x, y, degree, betweenness, eigenvector of nodes; mst of edges; modularity
// of the graph); in GEXF more attributes and each node's viz:position (x and y scaled to
// 0..1000); in DOT more attributes, pos ("x,y" scaled to 0..1000) and the graph's modularity;
// in CSV the column Mst (true or false) after the others; in JSON more members of nodes, links
// and (modularity) the graph. A node in no community has no community value (null in JSON).
std::string BuildGraph(GraphFormat format, std::span<const CKeywordRow> nodes,
                       std::span<const CGraphEdge> edges, const CGraphMeasures& measures,
                       std::string_view graphMembers = {});

// The nodes as CSV (RFC 4180, CRLF; Gephi's node import): the header
// Id,Label,Kind,Frequency[,Community][,X,Y],Degree,Betweenness,Eigenvector and a row per node,
// numbers as BuildGraph writes them.
std::string BuildNodeCsv(std::span<const CKeywordRow> nodes, const CGraphMeasures& measures);

}  // namespace veldane
