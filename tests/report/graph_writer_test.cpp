// SPDX-License-Identifier: GPL-3.0-or-later

#include "report/graph_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veldane {
namespace {

// Two nodes, one with the characters each format must escape, and one edge between them.
const std::vector<CKeywordRow> kNodes = {
    {u"東京", CharClass::Kanji, 3, 1, {}},
    {u"A&B\"<x>\\", CharClass::Compound, 2, 1, {}},
};
// The first two fields are indices into kNodes, so this edge joins the two nodes, with
// cooccurrence 2. The weight 1/3 has no finite decimal form, which makes each format show how it
// prints a double: 0.3333333333333333.
const std::vector<CGraphEdge> kEdges = {{0, 1, 1.0 / 3.0, 2}};

TEST(GraphWriterTest, GraphMlEscapesTextAndNamesItsKeys)
{
    const std::string graphml = BuildGraph(GraphFormat::GraphMl, kNodes, kEdges);
    EXPECT_NE(graphml.find("<key id=\"weight\" for=\"edge\" attr.name=\"weight\" "
                           "attr.type=\"double\"/>"),
              std::string::npos);
    EXPECT_NE(graphml.find("<graph id=\"G\" edgedefault=\"undirected\">"), std::string::npos);
    // A node's id is its text itself, and its kind is the printed Japanese name, not a number.
    EXPECT_NE(graphml.find("    <node id=\"東京\"><data key=\"label\">東京</data><data "
                           "key=\"kind\">漢字</data><data key=\"frequency\">3</data></node>\n"),
              std::string::npos);
    // XML gives the backslash no meaning, so it stays single here, while &, the quote and both
    // angle brackets become entities in the attribute and in the element text alike.
    EXPECT_NE(graphml.find("<node id=\"A&amp;B&quot;&lt;x&gt;\\\"><data key=\"label\">"
                           "A&amp;B&quot;&lt;x&gt;\\</data>"),
              std::string::npos);
    // An edge names its ends by node id, so its target must carry the same escapes as that node's
    // id or the edge would point at nothing.
    EXPECT_NE(graphml.find("    <edge source=\"東京\" target=\"A&amp;B&quot;&lt;x&gt;\\\"><data "
                           "key=\"weight\">0.3333333333333333</data><data "
                           "key=\"cooccurrence\">2</data></edge>\n"),
              std::string::npos);
    // The two closing lines are 11 bytes each with their line feeds, hence 22. Comparing the tail
    // shows that nothing follows the root element.
    EXPECT_EQ(graphml.substr(graphml.size() - 22), "  </graph>\n</graphml>\n");
}

TEST(GraphWriterTest, GexfDotCsvAndJson)
{
    const std::string gexf = BuildGraph(GraphFormat::Gexf, kNodes, kEdges);
    EXPECT_NE(gexf.find("<gexf xmlns=\"http://www.gexf.net/1.2draft\" version=\"1.2\">"),
              std::string::npos);
    // Edge ids count from 0. The weight is an attribute of the edge, but the cooccurrence goes
    // into an attvalue.
    EXPECT_NE(gexf.find("<edge id=\"0\" source=\"東京\" target=\"A&amp;B&quot;&lt;x&gt;\\\" "
                        "weight=\"0.3333333333333333\"><attvalues><attvalue for=\"cooccurrence\" "
                        "value=\"2\"/></attvalues></edge>"),
              std::string::npos);
    // DOT puts a backslash before a quote and before a backslash, and leaves &, < and > as they
    // are.
    EXPECT_EQ(BuildGraph(GraphFormat::Dot, kNodes, kEdges),
              "graph \"veldane\" {\n"
              "  \"東京\" [label=\"東京\", kind=\"漢字\", frequency=3];\n"
              "  \"A&B\\\"<x>\\\\\" [label=\"A&B\\\"<x>\\\\\", kind=\"複合語\", frequency=2];\n"
              "  \"東京\" -- \"A&B\\\"<x>\\\\\" [weight=0.3333333333333333, cooccurrence=2];\n"
              "}\n");
    // The CSV lists edges only, with CRLF line ends. The second name is quoted because it holds a
    // quote, which is doubled; its backslash stays single.
    EXPECT_EQ(BuildGraph(GraphFormat::Csv, kNodes, kEdges),
              "Source,Target,Weight,Cooccurrence\r\n"
              "東京,\"A&B\"\"<x>\\\",0.3333333333333333,2\r\n");
    // Without edges the links array is still written, empty, and both nodes are still listed.
    EXPECT_EQ(BuildGraph(GraphFormat::Json, kNodes, {}),
              "{\"directed\": false, \"multigraph\": false, \"graph\": {}, \"nodes\": [{\"id\": "
              "\"東京\", \"label\": \"東京\", \"kind\": \"漢字\", \"frequency\": 3}, {\"id\": "
              "\"A&B\\\"<x>\\\\\", \"label\": \"A&B\\\"<x>\\\\\", \"kind\": \"複合語\", "
              "\"frequency\": 2}], \"links\": []}\n");
}

TEST(GraphWriterTest, CharactersThatXmlCannotHoldBecomeTheReplacementCharacter)
{
    // A control character and a lone surrogate; a pair stays as its code point.
    const std::u16string text =
        u"a\u0001b\xD800"
        u"c\U0001F600";
    const std::vector<CKeywordRow> nodes = {{text, CharClass::Other, 1, 1, {}}};
    const std::string graphml = BuildGraph(GraphFormat::GraphMl, nodes, {});
    // The literals are split because a hex escape takes in every hex digit after it: \xBD followed
    // directly by b or c would be read as one longer escape.
    EXPECT_NE(graphml.find("<node id=\"a\xEF\xBF\xBD"
                           "b\xEF\xBF\xBD"
                           "c\xF0\x9F\x98\x80\">"),
              std::string::npos);
    const std::string json = BuildGraph(GraphFormat::Json, nodes, {});
    EXPECT_NE(json.find("\"id\": \"a\xEF\xBF\xBD"
                        "b\xEF\xBF\xBD"
                        "c\xF0\x9F\x98\x80\""),
              std::string::npos);
}

}  // namespace
}  // namespace veldane
