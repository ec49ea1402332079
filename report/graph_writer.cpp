// SPDX-License-Identifier: GPL-3.0-or-later

#include "report/graph_writer.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "report/decimal.h"
#include "report/json_writer.h"
#include "report/kind_names.h"
#include "text/utf8.h"

namespace veldane {

namespace {

// Writes a keyword graph as GraphML, GEXF, DOT, JSON or an edge list in CSV, and its nodes as a
// separate CSV table. Both BuildGraph overloads go through Graph, which picks the writer by
// format; a null measures pointer means that only the basic data are written. Edges refer to nodes
// by index, but in the output a node is identified by its text, which passes through GraphText and
// then the escaping of the format. Entry n of the measures belongs to node n, so both sequences
// must have the same order and the measures at least as many entries.
constexpr char16_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char16_t unit) noexcept
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) noexcept
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The text with every code unit that XML 1.0 cannot hold (controls but tab, LF and CR; U+FFFE,
// U+FFFF; a surrogate outside a pair) as U+FFFD, so that every format names a node alike.
std::u16string GraphText(std::u16string_view text)
{
    std::u16string out(text);
    // Replaces unit for unit, so the length stays the same. For 0061 D83D DE00 D83D the pair in
    // the middle is kept, while the last unit has no successor to pair with and becomes FFFD.
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char16_t unit = out[i];
        if (IsHighSurrogate(unit) && i + 1 < out.size() && IsLowSurrogate(out[i + 1])) {
            // Steps over the low half as well; otherwise the next pass would take it for a
            // surrogate outside a pair and replace it.
            ++i;
        } else if ((unit < 0x20 && unit != u'\t' && unit != u'\n' && unit != u'\r') ||
                   unit == 0xFFFE || unit == 0xFFFF || IsHighSurrogate(unit) ||
                   IsLowSurrogate(unit)) {
            out[i] = kReplacement;
        }
    }
    return out;
}

// Appends `text` escaped for XML character data and attribute values in double quotes.
void AppendXml(std::string& out, std::u16string_view text)
{
    std::string utf8;
    AppendUtf8(utf8, GraphText(text));
    // Going byte by byte is enough: every character escaped here is ASCII, and the bytes of a
    // longer UTF-8 sequence are all 0x80 or above, so none can be mistaken for one.
    for (const char c : utf8) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            // Tab, LF and CR go out as character references because an XML parser turns them into
            // spaces in an attribute value, and a bare CR into LF in character data. Written
            // literally, a node's id attribute and its label could read back as different texts.
            case '\t':
                out += "&#9;";
                break;
            case '\n':
                out += "&#10;";
                break;
            case '\r':
                out += "&#13;";
                break;
            default:
                out += c;
        }
    }
}

// Appends `value` with `decimals` decimals (a value that rounds to 0 as 0, never -0).
void AppendFixed(std::string& out, double value, int decimals)
{
    char buffer[64];
    const double unit = std::pow(10.0, -decimals);
    // Values below half of the last decimal place are set to 0 before formatting, which drops the
    // sign. With 6 decimals the limit is 0.0000005, so -0.0000004 is written as 0.000000 and not
    // as -0.000000.
    if (std::fabs(value) < unit / 2) value = 0;
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    // A number too long for the buffer appends nothing, rather than a cut-off number.
    if (error == std::errc()) out.append(buffer, end);
}

// A node's place on a canvas of 0..1000.
void AppendCanvas(std::string& out, double coordinate)
{
    // Three decimals after scaling by 1000 keep the same resolution as the six decimals of the
    // plain x and y: 0.123457 becomes 123.457.
    AppendFixed(out, coordinate * 1000, 3);
}

void AppendBool(std::string& out, bool value)
{
    out += value ? "true" : "false";
}

void AppendKindName(std::string& out, const CKeywordRow& node, bool xml)
{
    if (xml) {
        AppendXml(out, KindDisplayName(node.kind));
    } else {
        AppendUtf8(out, KindDisplayName(node.kind));
    }
}

void AppendGraphMl(std::string& out, std::span<const CKeywordRow> nodes,
                   std::span<const CGraphEdge> edges, const CGraphMeasures* measures)
{
    out +=
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<graphml xmlns=\"http://graphml.graphdrawing.org/xmlns\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:schemaLocation=\"http://graphml.graphdrawing.org/xmlns "
        "http://graphml.graphdrawing.org/xmlns/1.0/graphml.xsd\">\n"
        "  <key id=\"label\" for=\"node\" attr.name=\"label\" attr.type=\"string\"/>\n"
        "  <key id=\"kind\" for=\"node\" attr.name=\"kind\" attr.type=\"string\"/>\n"
        "  <key id=\"frequency\" for=\"node\" attr.name=\"frequency\" attr.type=\"long\"/>\n"
        "  <key id=\"weight\" for=\"edge\" attr.name=\"weight\" attr.type=\"double\"/>\n"
        "  <key id=\"cooccurrence\" for=\"edge\" attr.name=\"cooccurrence\" "
        "attr.type=\"long\"/>\n";
    // Each key is declared under the same condition as the data elements that use it further down.
    // The two places must change together, or a data element would refer to a key that the
    // document does not declare.
    if (measures != nullptr) {
        const auto key = [&](const char* name, const char* owner, const char* type) {
            out += "  <key id=\"";
            out += name;
            out += "\" for=\"";
            out += owner;
            out += "\" attr.name=\"";
            out += name;
            out += "\" attr.type=\"";
            out += type;
            out += "\"/>\n";
        };
        if (measures->communities) key("community", "node", "int");
        if (measures->layout) {
            key("x", "node", "double");
            key("y", "node", "double");
        }
        // Degree, betweenness and eigenvector have no flag of their own: they are written whenever
        // measures are given.
        key("degree", "node", "long");
        key("betweenness", "node", "double");
        key("eigenvector", "node", "double");
        if (measures->mst) key("mst", "edge", "boolean");
        if (measures->modularity) key("modularity", "graph", "double");
    }
    out += "  <graph id=\"G\" edgedefault=\"undirected\">\n";
    if (measures != nullptr && measures->modularity) {
        out += "    <data key=\"modularity\">";
        AppendShortestDouble(out, *measures->modularity);
        out += "</data>\n";
    }
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        const CKeywordRow& node = nodes[n];
        out += "    <node id=\"";
        AppendXml(out, node.text);
        out += "\"><data key=\"label\">";
        AppendXml(out, node.text);
        out += "</data><data key=\"kind\">";
        AppendKindName(out, node, true);
        out += "</data><data key=\"frequency\">";
        AppendDecimal(out, node.frequency);
        out += "</data>";
        if (measures != nullptr) {
            const CGraphNodeMeasures& m = measures->nodes[n];
            // Community 0 counts as no community: the node gets no data element for it, although
            // the key stays declared for the others.
            if (measures->communities && m.community != 0) {
                out += "<data key=\"community\">";
                AppendDecimal(out, m.community);
                out += "</data>";
            }
            if (measures->layout) {
                out += "<data key=\"x\">";
                AppendFixed(out, m.x, 6);
                out += "</data><data key=\"y\">";
                AppendFixed(out, m.y, 6);
                out += "</data>";
            }
            out += "<data key=\"degree\">";
            AppendDecimal(out, m.degree);
            out += "</data><data key=\"betweenness\">";
            AppendShortestDouble(out, m.betweenness);
            out += "</data><data key=\"eigenvector\">";
            AppendFixed(out, m.eigenvector, 6);
            out += "</data>";
        }
        out += "</node>\n";
    }
    for (const CGraphEdge& edge : edges) {
        out += "    <edge source=\"";
        // The endpoint goes through the same AppendXml as the node's id above, so both spell the
        // text alike and the reference resolves. The source and target indices must lie within
        // nodes.
        AppendXml(out, nodes[edge.source].text);
        out += "\" target=\"";
        AppendXml(out, nodes[edge.target].text);
        out += "\"><data key=\"weight\">";
        AppendShortestDouble(out, edge.weight);
        out += "</data><data key=\"cooccurrence\">";
        AppendDecimal(out, edge.cooccurrence);
        out += "</data>";
        // When the mst flag of the measures is set, every edge carries the value, false as well as
        // true, so a reader need not assume a default.
        if (measures != nullptr && measures->mst) {
            out += "<data key=\"mst\">";
            AppendBool(out, edge.mst);
            out += "</data>";
        }
        out += "</edge>\n";
    }
    out += "  </graph>\n</graphml>\n";
}

void AppendGexf(std::string& out, std::span<const CKeywordRow> nodes,
                std::span<const CGraphEdge> edges, const CGraphMeasures* measures)
{
    // The id doubles as the title, and the attvalue elements below refer to it in their "for"
    // attribute, so a name changed here must change there too.
    const auto attribute = [&](const char* name, const char* type) {
        out += "      <attribute id=\"";
        out += name;
        out += "\" title=\"";
        out += name;
        out += "\" type=\"";
        out += type;
        out += "\"/>\n";
    };
    out +=
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<gexf xmlns=\"http://www.gexf.net/1.2draft\" ";
    // The start tag of gexf is still open here. The viz prefix is declared only with a layout, the
    // one case in which viz:position elements are written; using the prefix undeclared would make
    // the XML invalid for namespace-aware parsers.
    if (measures != nullptr && measures->layout)
        out += "xmlns:viz=\"http://www.gexf.net/1.2draft/viz\" ";
    out +=
        "version=\"1.2\">\n"
        "  <graph mode=\"static\" defaultedgetype=\"undirected\">\n"
        "    <attributes class=\"node\">\n"
        "      <attribute id=\"kind\" title=\"kind\" type=\"string\"/>\n"
        "      <attribute id=\"frequency\" title=\"frequency\" type=\"long\"/>\n";
    if (measures != nullptr) {
        if (measures->communities) attribute("community", "integer");
        if (measures->layout) {
            attribute("x", "double");
            attribute("y", "double");
        }
        attribute("degree", "long");
        attribute("betweenness", "double");
        attribute("eigenvector", "double");
    }
    out +=
        "    </attributes>\n"
        "    <attributes class=\"edge\">\n"
        "      <attribute id=\"cooccurrence\" title=\"cooccurrence\" type=\"long\"/>\n";
    // Only cooccurrence and mst need a declaration for edges, since GEXF has a weight attribute of
    // its own on the edge element.
    if (measures != nullptr && measures->mst) attribute("mst", "boolean");
    out +=
        "    </attributes>\n"
        "    <nodes>\n";
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        const CKeywordRow& node = nodes[n];
        out += "      <node id=\"";
        AppendXml(out, node.text);
        out += "\" label=\"";
        AppendXml(out, node.text);
        out += "\"><attvalues><attvalue for=\"kind\" value=\"";
        AppendKindName(out, node, true);
        out += "\"/><attvalue for=\"frequency\" value=\"";
        AppendDecimal(out, node.frequency);
        // The frequency attvalue is still inside its open quote here. Without measures this one
        // string closes the quote, the list and the node.
        if (measures == nullptr) {
            out += "\"/></attvalues></node>\n";
            continue;
        }
        const CGraphNodeMeasures& m = measures->nodes[n];
        // Closes only the quote and leaves the tag open. Each group that follows starts with "/>"
        // to end the element before it and finishes with its own closing quote, so optional groups
        // can drop out without breaking the markup. With frequency 7 and no community or layout,
        // the text runs value="7"/><attvalue for="degree" and so on.
        out += '"';
        if (measures->communities && m.community != 0) {
            out += "/><attvalue for=\"community\" value=\"";
            AppendDecimal(out, m.community);
            out += '"';
        }
        if (measures->layout) {
            out += "/><attvalue for=\"x\" value=\"";
            AppendFixed(out, m.x, 6);
            out += "\"/><attvalue for=\"y\" value=\"";
            AppendFixed(out, m.y, 6);
            out += '"';
        }
        out += "/><attvalue for=\"degree\" value=\"";
        AppendDecimal(out, m.degree);
        out += "\"/><attvalue for=\"betweenness\" value=\"";
        AppendShortestDouble(out, m.betweenness);
        out += "\"/><attvalue for=\"eigenvector\" value=\"";
        AppendFixed(out, m.eigenvector, 6);
        out += "\"/></attvalues>";
        if (measures->layout) {
            // The position for drawing is on the larger canvas, while the x and y attributes keep
            // the original values: an x of 0.25 gives the attribute 0.250000 and the position
            // 250.000.
            out += "<viz:position x=\"";
            AppendCanvas(out, m.x);
            out += "\" y=\"";
            AppendCanvas(out, m.y);
            out += "\" z=\"0.0\"/>";
        }
        out += "</node>\n";
    }
    out += "    </nodes>\n    <edges>\n";
    for (std::size_t e = 0; e < edges.size(); ++e) {
        const CGraphEdge& edge = edges[e];
        out += "      <edge id=\"";
        // The position of the edge in the list serves as its id, so ids are unique within a
        // document but change when the edges are reordered.
        AppendDecimal(out, static_cast<long long>(e));
        out += "\" source=\"";
        AppendXml(out, nodes[edge.source].text);
        out += "\" target=\"";
        AppendXml(out, nodes[edge.target].text);
        out += "\" weight=\"";
        AppendShortestDouble(out, edge.weight);
        out += "\"><attvalues><attvalue for=\"cooccurrence\" value=\"";
        AppendDecimal(out, edge.cooccurrence);
        if (measures != nullptr && measures->mst) {
            out += "\"/><attvalue for=\"mst\" value=\"";
            AppendBool(out, edge.mst);
        }
        // Closes whichever attvalue came last, cooccurrence or mst; both branches leave their
        // value's quote open for it.
        out += "\"/></attvalues></edge>\n";
    }
    out += "    </edges>\n  </graph>\n</gexf>\n";
}

// Appends `text` as a DOT string in double quotes: a quote and a backslash escaped.
void AppendDotString(std::string& out, std::u16string_view text)
{
    std::string utf8;
    AppendUtf8(utf8, GraphText(text));
    out += '"';
    for (const char c : utf8) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
}

void AppendDot(std::string& out, std::span<const CKeywordRow> nodes,
               std::span<const CGraphEdge> edges, const CGraphMeasures* measures)
{
    out += "graph \"veldane\" {\n";
    if (measures != nullptr && measures->modularity) {
        out += "  graph [modularity=";
        AppendShortestDouble(out, *measures->modularity);
        out += "];\n";
    }
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        const CKeywordRow& node = nodes[n];
        out += "  ";
        AppendDotString(out, node.text);
        out += " [label=";
        AppendDotString(out, node.text);
        out += ", kind=";
        AppendDotString(out, KindDisplayName(node.kind));
        out += ", frequency=";
        AppendDecimal(out, node.frequency);
        if (measures != nullptr) {
            const CGraphNodeMeasures& m = measures->nodes[n];
            if (measures->communities && m.community != 0) {
                out += ", community=";
                AppendDecimal(out, m.community);
            }
            if (measures->layout) {
                out += ", x=";
                AppendFixed(out, m.x, 6);
                out += ", y=";
                AppendFixed(out, m.y, 6);
                // The pair must be in quotes, because a comma is not allowed in an unquoted DOT
                // value.
                out += ", pos=\"";
                AppendCanvas(out, m.x);
                out += ',';
                AppendCanvas(out, m.y);
                out += '"';
            }
            out += ", degree=";
            AppendDecimal(out, m.degree);
            out += ", betweenness=";
            AppendShortestDouble(out, m.betweenness);
            out += ", eigenvector=";
            AppendFixed(out, m.eigenvector, 6);
        }
        out += "];\n";
    }
    for (const CGraphEdge& edge : edges) {
        out += "  ";
        // DOT creates a node for any name it has not met yet, so the endpoint has to be written
        // exactly as in the node statement; otherwise the edge would join new, unlabelled nodes.
        // The operator "--" belongs to the undirected "graph" that the document opens with.
        AppendDotString(out, nodes[edge.source].text);
        out += " -- ";
        AppendDotString(out, nodes[edge.target].text);
        out += " [weight=";
        AppendShortestDouble(out, edge.weight);
        out += ", cooccurrence=";
        AppendDecimal(out, edge.cooccurrence);
        if (measures != nullptr && measures->mst) {
            out += ", mst=";
            AppendBool(out, edge.mst);
        }
        out += "];\n";
    }
    out += "}\n";
}

// Appends `text` as a CSV cell (RFC 4180), quoted when it holds a comma, a quote, CR or LF.
void AppendCsvCell(std::string& out, std::u16string_view text)
{
    std::string utf8;
    AppendUtf8(utf8, GraphText(text));
    if (utf8.find_first_of(",\"\r\n") == std::string::npos) {
        out += utf8;
        return;
    }
    out += '"';
    for (const char c : utf8) {
        // Inside a quoted cell a quote is doubled: a"b is written as "a""b". Line breaks stay as
        // they are, which the surrounding quotes allow.
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void AppendEdgeCsv(std::string& out, std::span<const CKeywordRow> nodes,
                   std::span<const CGraphEdge> edges, const CGraphMeasures* measures)
{
    // One flag decides both the header and the rows, so the number of columns always agrees.
    const bool mst = measures != nullptr && measures->mst;
    out +=
        mst ? "Source,Target,Weight,Cooccurrence,Mst\r\n" : "Source,Target,Weight,Cooccurrence\r\n";
    // Only edges are listed, so a node without edges does not appear in this format; BuildNodeCsv
    // gives the table that holds every node.
    for (const CGraphEdge& edge : edges) {
        AppendCsvCell(out, nodes[edge.source].text);
        out += ',';
        AppendCsvCell(out, nodes[edge.target].text);
        out += ',';
        AppendShortestDouble(out, edge.weight);
        out += ',';
        AppendDecimal(out, edge.cooccurrence);
        if (mst) {
            out += ',';
            AppendBool(out, edge.mst);
        }
        out += "\r\n";
    }
}

void AppendGraphJson(std::string& out, std::span<const CKeywordRow> nodes,
                     std::span<const CGraphEdge> edges, const CGraphMeasures* measures,
                     std::string_view graphMembers)
{
    out += "{\"directed\": false, \"multigraph\": false, \"graph\": {";
    // Inserted as it stands, so it must already be valid JSON members without the outer braces and
    // without a trailing comma. The separator is added below only when there is something to
    // separate: with "a": 1 and a modularity of 0.4 the object becomes {"a": 1, "modularity":
    // 0.4}.
    out += graphMembers;
    if (measures != nullptr && measures->modularity) {
        if (!graphMembers.empty()) out += ", ";
        out += "\"modularity\": ";
        AppendJsonNumber(out, *measures->modularity);
    }
    out += "}, \"nodes\": [";
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        // The separator goes before every item but the first, since JSON allows no comma after the
        // last one.
        if (n > 0) out += ", ";
        const std::u16string text = GraphText(nodes[n].text);
        out += "{\"id\": ";
        AppendJsonString(out, text);
        out += ", \"label\": ";
        AppendJsonString(out, text);
        out += ", \"kind\": ";
        AppendJsonString(out, KindDisplayName(nodes[n].kind));
        out += ", \"frequency\": ";
        AppendDecimal(out, nodes[n].frequency);
        if (measures != nullptr) {
            const CGraphNodeMeasures& m = measures->nodes[n];
            if (measures->communities) {
                out += ", \"community\": ";
                // Unlike the XML and DOT writers, which leave the community out, this one writes
                // null, so that all nodes of a document have the same members.
                if (m.community != 0) {
                    AppendDecimal(out, m.community);
                } else {
                    out += "null";
                }
            }
            if (measures->layout) {
                out += ", \"x\": ";
                AppendFixed(out, m.x, 6);
                out += ", \"y\": ";
                AppendFixed(out, m.y, 6);
            }
            out += ", \"degree\": ";
            AppendDecimal(out, m.degree);
            out += ", \"betweenness\": ";
            AppendJsonNumber(out, m.betweenness);
            out += ", \"eigenvector\": ";
            AppendFixed(out, m.eigenvector, 6);
        }
        out += '}';
    }
    out += "], \"links\": [";
    for (std::size_t e = 0; e < edges.size(); ++e) {
        if (e > 0) out += ", ";
        out += "{\"source\": ";
        // GraphText is applied here again so that a link names its node by the same string as the
        // node's id, even where units were replaced.
        AppendJsonString(out, GraphText(nodes[edges[e].source].text));
        out += ", \"target\": ";
        AppendJsonString(out, GraphText(nodes[edges[e].target].text));
        out += ", \"weight\": ";
        AppendJsonNumber(out, edges[e].weight);
        out += ", \"cooccurrence\": ";
        AppendDecimal(out, edges[e].cooccurrence);
        if (measures != nullptr && measures->mst) {
            out += ", \"mst\": ";
            AppendBool(out, edges[e].mst);
        }
        out += '}';
    }
    out += "]}\n";
}

// The document of BuildGraph, with the measures when given.
std::string Graph(GraphFormat format, std::span<const CKeywordRow> nodes,
                  std::span<const CGraphEdge> edges, const CGraphMeasures* measures,
                  std::string_view graphMembers)
{
    std::string out;
    // Only the JSON writer receives graphMembers; for the other formats the argument has no
    // effect. A format outside the listed values yields an empty string.
    switch (format) {
        case GraphFormat::GraphMl:
            AppendGraphMl(out, nodes, edges, measures);
            break;
        case GraphFormat::Gexf:
            AppendGexf(out, nodes, edges, measures);
            break;
        case GraphFormat::Dot:
            AppendDot(out, nodes, edges, measures);
            break;
        case GraphFormat::Csv:
            AppendEdgeCsv(out, nodes, edges, measures);
            break;
        case GraphFormat::Json:
            AppendGraphJson(out, nodes, edges, measures, graphMembers);
            break;
    }
    return out;
}

}  // namespace

std::string BuildGraph(GraphFormat format, std::span<const CKeywordRow> nodes,
                       std::span<const CGraphEdge> edges, std::string_view graphMembers)
{
    return Graph(format, nodes, edges, nullptr, graphMembers);
}

std::string BuildGraph(GraphFormat format, std::span<const CKeywordRow> nodes,
                       std::span<const CGraphEdge> edges, const CGraphMeasures& measures,
                       std::string_view graphMembers)
{
    return Graph(format, nodes, edges, &measures, graphMembers);
}

std::string BuildNodeCsv(std::span<const CKeywordRow> nodes, const CGraphMeasures& measures)
{
    // The optional columns of the header are chosen by the same flags, and in the same order, as
    // the cells of each row below. A column added in one place must be added in the other.
    std::string out = "Id,Label,Kind,Frequency";
    if (measures.communities) out += ",Community";
    if (measures.layout) out += ",X,Y";
    out += ",Degree,Betweenness,Eigenvector\r\n";
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        const CGraphNodeMeasures& m = measures.nodes[n];
        // Id is written by the same function as Source and Target in AppendEdgeCsv, so the two
        // tables can be joined on it.
        AppendCsvCell(out, nodes[n].text);
        out += ',';
        AppendCsvCell(out, nodes[n].text);
        out += ',';
        AppendCsvCell(out, KindDisplayName(nodes[n].kind));
        out += ',';
        AppendDecimal(out, nodes[n].frequency);
        if (measures.communities) {
            out += ',';
            // The comma is already written, so a node without a community leaves an empty cell and
            // the later columns stay in place. Frequency 7, community 0, no layout, degree 3,
            // betweenness 0.5 and eigenvector 1 give 7,,3,0.5,1.000000.
            if (m.community != 0) AppendDecimal(out, m.community);
        }
        if (measures.layout) {
            out += ',';
            AppendFixed(out, m.x, 6);
            out += ',';
            AppendFixed(out, m.y, 6);
        }
        out += ',';
        AppendDecimal(out, m.degree);
        out += ',';
        AppendShortestDouble(out, m.betweenness);
        out += ',';
        AppendFixed(out, m.eigenvector, 6);
        out += "\r\n";
    }
    return out;
}

}  // namespace veldane
