// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/statistics/cooccurrence_network.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/statistics/collocates.h"

namespace veldane {
namespace {

// The keyword rows of one analysis, in its order (as a run over one file gives them).
std::vector<CKeywordRow> RowsOf(const CAnalysis& analysis)
{
    std::vector<CKeywordRow> rows;
    for (const CKeywordCount& count : analysis.Counts())
        rows.push_back({count.text, count.kind, count.frequency, 1, {}});
    return rows;
}

std::u16string_view TextOfNode(const CCooccurrenceNetwork& network, std::uint32_t node)
{
    return network.nodes[node].text;
}

TEST(TokenStreamTest, OccurrencesInPositionOrder)
{
    const CAnalysis analysis =
        AnalyzeText(u"東京タワーは高い。駅前カフェ。東京タワー", {.keepOccurrences = true});
    std::vector<std::u16string> tokens;
    for (const std::uint32_t id : TokenStream(analysis))
        tokens.emplace_back(analysis.Keywords()[id].GetText());
    EXPECT_EQ(tokens,
              (std::vector<std::u16string>{u"東京タワー", u"高い", u"駅前カフェ", u"東京タワー"}));
}

TEST(CooccurrenceNetworkTest, LinesEndAtLineFeedsAndCrLfIsOneEnd)
{
    // Lines: 0 "東京タワーは高い。\r", 1 "\r" (a lone CR ends no line, so line 1 holds both
    // 駅前カフェ and 高い), 2 empty, 3 "東京タワー".
    const CAnalysis analysis = AnalyzeText(
        u"東京タワーは高い。\r\n駅前カフェ。\r高い\n\n東京タワー", {.keepOccurrences = true});
    const std::vector<CKeywordRow> rows = RowsOf(analysis);
    CUnitKeywords units(CooccurrenceUnit::Line);
    units.AddDocument(analysis);
    EXPECT_EQ(units.Units(), 4u);
    const CCooccurrenceNetwork network =
        BuildNetwork(NetworkNodes(rows, CKeywordQuery(), 10), std::span(&units, 1), 10);
    // 東京タワー in lines 0 and 3, 高い in 0 and 1, 駅前カフェ in 1: 高い-駅前カフェ 1/2,
    // 東京タワー-高い 1/3.
    ASSERT_EQ(network.edges.size(), 2u);
    std::vector<std::pair<std::u16string_view, std::u16string_view>> pairs;
    for (const CCooccurrenceEdge& edge : network.edges)
        pairs.emplace_back(TextOfNode(network, edge.source), TextOfNode(network, edge.target));
    EXPECT_EQ(network.edges[0].jaccard, 0.5);
    EXPECT_EQ(network.edges[1].jaccard, 1.0 / 3.0);
    EXPECT_TRUE(
        (pairs[0] == std::pair<std::u16string_view, std::u16string_view>(u"高い", u"駅前カフェ")) ||
        (pairs[0] == std::pair<std::u16string_view, std::u16string_view>(u"駅前カフェ", u"高い")));
}

// The network of one analysis that reads its nodes' occurrences alone equals the one over
// every keyword's units, for any number of nodes and either unit.
TEST(CooccurrenceNetworkTest, NodesAloneGiveTheSameNetwork)
{
    std::u16string text;
    const char16_t* words[] = {u"東京タワー", u"駅前カフェ", u"図書館",  u"コーヒー",
                               u"美術館",     u"高い",       u"新しい本"};
    for (int i = 0; i < 400; ++i) {
        text += words[(i * 7 + i / 5) % 7];
        text += (i % 3 == 0) ? u"。\n" : (i % 3 == 1 ? u"と" : u"、");
    }
    const CAnalysis analysis = AnalyzeText(text, {.keepOccurrences = true});
    const std::vector<CKeywordRow> rows = RowsOf(analysis);
    for (const CooccurrenceUnit unit : {CooccurrenceUnit::Line, CooccurrenceUnit::Document}) {
        for (const std::size_t nodes : {0u, 1u, 3u, 100u}) {
            SCOPED_TRACE(nodes);
            CUnitKeywords all(unit);
            all.AddDocument(analysis);
            const CCooccurrenceNetwork whole =
                BuildNetwork(NetworkNodes(rows, CKeywordQuery(), nodes), std::span(&all, 1), 50);
            const CCooccurrenceNetwork alone =
                BuildNetworkOfAnalysis(analysis, rows, CKeywordQuery(), nodes, 50, unit);
            EXPECT_EQ(alone.edges, whole.edges);
            // The same from the positions that an analysis keeps without records.
            const CAnalysis positions =
                AnalyzeText(text, {.keepOccurrences = false, .keepPositions = true});
            const CCooccurrenceNetwork fromPositions = BuildNetworkOfAnalysis(
                positions, RowsOf(positions), CKeywordQuery(), nodes, 50, unit);
            EXPECT_EQ(fromPositions.edges, whole.edges);
            ASSERT_EQ(alone.nodes.size(), whole.nodes.size());
            for (std::size_t n = 0; n < whole.nodes.size(); ++n)
                EXPECT_EQ(alone.nodes[n].text, whole.nodes[n].text);
            if (nodes > 1) {
                EXPECT_FALSE(whole.edges.empty());
            }
        }
    }
}

// A long text by lines, whose line starts, node lines and unit counts are each made in parts
// on several threads (over a million occurrences, over 2^19 node lines): its network is that
// of the lines worked out by hand, in both edge orders, and for each unit count a range of
// units meets.
TEST(CooccurrenceNetworkTest, LongTextCountedInRangesOfLines)
{
    // 660,000 lines and an empty one after the last line feed: line i holds 東京タワー and
    // 駅前カフェ when i % 3 == 0, 東京タワー alone when i % 3 == 1, 図書館 and 駅前カフェ when
    // i % 3 == 2. So 東京タワー is in 440,000 lines, 駅前カフェ in 440,000, 図書館 in 220,000;
    // 東京タワー with 駅前カフェ in 220,000 (Jaccard 220,000 / (440,000 + 440,000 - 220,000)
    // = 1/3), 図書館 with 駅前カフェ in 220,000 (220,000 / (220,000 + 440,000 - 220,000) = 1/2),
    // 東京タワー with 図書館 in none.
    constexpr int kLines = 660000;
    std::u16string text;
    for (int i = 0; i < kLines; ++i) {
        text += i % 3 == 0   ? u"東京タワーと駅前カフェ。\n"
                : i % 3 == 1 ? u"東京タワー。\n"
                             : u"図書館、駅前カフェ。\n";
    }
    const CAnalysis analysis = AnalyzeText(text, {.keepOccurrences = false, .keepPositions = true});
    const std::vector<CKeywordRow> rows = RowsOf(analysis);
    ASSERT_EQ(rows.size(), 3u);
    CUnitKeywords units(CooccurrenceUnit::Line);
    units.AddDocument(analysis);
    EXPECT_EQ(units.Units(), std::size_t{kLines} + 1);
    const CCooccurrenceNetwork alone =
        BuildNetworkOfAnalysis(analysis, rows, CKeywordQuery(), 3, 10, CooccurrenceUnit::Line);
    const CCooccurrenceNetwork whole =
        BuildNetwork(NetworkNodes(rows, CKeywordQuery(), 3), std::span(&units, 1), 10);
    for (const CCooccurrenceNetwork* network : {&alone, &whole}) {
        SCOPED_TRACE(network == &alone ? "the nodes' occurrences alone" : "every keyword's units");
        ASSERT_EQ(network->edges.size(), 2u);
        const CCooccurrenceEdge& first = network->edges[0];
        const CCooccurrenceEdge& second = network->edges[1];
        const std::set<std::u16string_view> firstEnds{TextOfNode(*network, first.source),
                                                      TextOfNode(*network, first.target)};
        const std::set<std::u16string_view> secondEnds{TextOfNode(*network, second.source),
                                                       TextOfNode(*network, second.target)};
        EXPECT_EQ(firstEnds, (std::set<std::u16string_view>{u"図書館", u"駅前カフェ"}));
        EXPECT_EQ(first.both, 220000);
        EXPECT_EQ(first.either, 440000);
        EXPECT_EQ(first.jaccard, 0.5);
        EXPECT_EQ(secondEnds, (std::set<std::u16string_view>{u"東京タワー", u"駅前カフェ"}));
        EXPECT_EQ(second.both, 220000);
        EXPECT_EQ(second.either, 660000);
        EXPECT_EQ(second.jaccard, 220000.0 / 660000.0);
    }
}

}  // namespace
}  // namespace veldane
