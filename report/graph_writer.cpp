// SPDX-License-Identifier: GPL-3.0-or-later

#include "report/graph_writer.h"

#include <string_view>

#include "report/decimal.h"
#include "report/json_writer.h"
#include "report/kind_names.h"
#include "text/utf8.h"

namespace veldane {

namespace {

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
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char16_t unit = out[i];
        if (IsHighSurrogate(unit) && i + 1 < out.size() && IsLowSurrogate(out[i + 1])) {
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

void AppendKindName(std::string& out, const CKeywordRow& node, bool xml)
{
    if (xml) {
        AppendXml(out, KindDisplayName(node.kind));
    } else {
        AppendUtf8(out, KindDisplayName(node.kind));
    }
}

void AppendGraphMl(std::string& out, std::span<const CKeywordRow> nodes,
                   std::span<const CGraphEdge> edges)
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
        "attr.type=\"long\"/>\n"
        "  <graph id=\"G\" edgedefault=\"undirected\">\n";
    for (const CKeywordRow& node : nodes) {
        out += "    <node id=\"";
        AppendXml(out, node.text);
        out += "\"><data key=\"label\">";
        AppendXml(out, node.text);
        out += "</data><data key=\"kind\">";
        AppendKindName(out, node, true);
        out += "</data><data key=\"frequency\">";
        AppendDecimal(out, node.frequency);
        out += "</data></node>\n";
    }
    for (const CGraphEdge& edge : edges) {
        out += "    <edge source=\"";
        AppendXml(out, nodes[edge.source].text);
        out += "\" target=\"";
        AppendXml(out, nodes[edge.target].text);
        out += "\"><data key=\"weight\">";
        AppendShortestDouble(out, edge.weight);
        out += "</data><data key=\"cooccurrence\">";
        AppendDecimal(out, edge.cooccurrence);
        out += "</data></edge>\n";
    }
    out += "  </graph>\n</graphml>\n";
}

void AppendGexf(std::string& out, std::span<const CKeywordRow> nodes,
                std::span<const CGraphEdge> edges)
{
    out +=
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<gexf xmlns=\"http://www.gexf.net/1.2draft\" version=\"1.2\">\n"
        "  <graph mode=\"static\" defaultedgetype=\"undirected\">\n"
        "    <attributes class=\"node\">\n"
        "      <attribute id=\"kind\" title=\"kind\" type=\"string\"/>\n"
        "      <attribute id=\"frequency\" title=\"frequency\" type=\"long\"/>\n"
        "    </attributes>\n"
        "    <attributes class=\"edge\">\n"
        "      <attribute id=\"cooccurrence\" title=\"cooccurrence\" type=\"long\"/>\n"
        "    </attributes>\n"
        "    <nodes>\n";
    for (const CKeywordRow& node : nodes) {
        out += "      <node id=\"";
        AppendXml(out, node.text);
        out += "\" label=\"";
        AppendXml(out, node.text);
        out += "\"><attvalues><attvalue for=\"kind\" value=\"";
        AppendKindName(out, node, true);
        out += "\"/><attvalue for=\"frequency\" value=\"";
        AppendDecimal(out, node.frequency);
        out += "\"/></attvalues></node>\n";
    }
    out += "    </nodes>\n    <edges>\n";
    for (std::size_t e = 0; e < edges.size(); ++e) {
        const CGraphEdge& edge = edges[e];
        out += "      <edge id=\"";
        AppendDecimal(out, static_cast<long long>(e));
        out += "\" source=\"";
        AppendXml(out, nodes[edge.source].text);
        out += "\" target=\"";
        AppendXml(out, nodes[edge.target].text);
        out += "\" weight=\"";
        AppendShortestDouble(out, edge.weight);
        out += "\"><attvalues><attvalue for=\"cooccurrence\" value=\"";
        AppendDecimal(out, edge.cooccurrence);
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
               std::span<const CGraphEdge> edges)
{
    out += "graph \"veldane\" {\n";
    for (const CKeywordRow& node : nodes) {
        out += "  ";
        AppendDotString(out, node.text);
        out += " [label=";
        AppendDotString(out, node.text);
        out += ", kind=";
        AppendDotString(out, KindDisplayName(node.kind));
        out += ", frequency=";
        AppendDecimal(out, node.frequency);
        out += "];\n";
    }
    for (const CGraphEdge& edge : edges) {
        out += "  ";
        AppendDotString(out, nodes[edge.source].text);
        out += " -- ";
        AppendDotString(out, nodes[edge.target].text);
        out += " [weight=";
        AppendShortestDouble(out, edge.weight);
        out += ", cooccurrence=";
        AppendDecimal(out, edge.cooccurrence);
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
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void AppendEdgeCsv(std::string& out, std::span<const CKeywordRow> nodes,
                   std::span<const CGraphEdge> edges)
{
    out += "Source,Target,Weight,Cooccurrence\r\n";
    for (const CGraphEdge& edge : edges) {
        AppendCsvCell(out, nodes[edge.source].text);
        out += ',';
        AppendCsvCell(out, nodes[edge.target].text);
        out += ',';
        AppendShortestDouble(out, edge.weight);
        out += ',';
        AppendDecimal(out, edge.cooccurrence);
        out += "\r\n";
    }
}

void AppendGraphJson(std::string& out, std::span<const CKeywordRow> nodes,
                     std::span<const CGraphEdge> edges, std::string_view graphMembers)
{
    out += "{\"directed\": false, \"multigraph\": false, \"graph\": {";
    out += graphMembers;
    out += "}, \"nodes\": [";
    for (std::size_t n = 0; n < nodes.size(); ++n) {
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
        out += '}';
    }
    out += "], \"links\": [";
    for (std::size_t e = 0; e < edges.size(); ++e) {
        if (e > 0) out += ", ";
        out += "{\"source\": ";
        AppendJsonString(out, GraphText(nodes[edges[e].source].text));
        out += ", \"target\": ";
        AppendJsonString(out, GraphText(nodes[edges[e].target].text));
        out += ", \"weight\": ";
        AppendJsonNumber(out, edges[e].weight);
        out += ", \"cooccurrence\": ";
        AppendDecimal(out, edges[e].cooccurrence);
        out += '}';
    }
    out += "]}\n";
}

}  // namespace

std::string BuildGraph(GraphFormat format, std::span<const CKeywordRow> nodes,
                       std::span<const CGraphEdge> edges, std::string_view graphMembers)
{
    std::string out;
    switch (format) {
        case GraphFormat::GraphMl:
            AppendGraphMl(out, nodes, edges);
            break;
        case GraphFormat::Gexf:
            AppendGexf(out, nodes, edges);
            break;
        case GraphFormat::Dot:
            AppendDot(out, nodes, edges);
            break;
        case GraphFormat::Csv:
            AppendEdgeCsv(out, nodes, edges);
            break;
        case GraphFormat::Json:
            AppendGraphJson(out, nodes, edges, graphMembers);
            break;
    }
    return out;
}

}  // namespace veldane
