// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/statistics/corpus_sizes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veldane {
namespace {

// Checks how token, type and document counts are derived from keyword lists, and how ready counts
// are written out. The first test feeds rows and counts to SizesOfRows and SizesOfCounts; the
// second builds its sizes by hand for AppendSizesJson and SizesSummary, so a failure points either
// at the counting or at the wording. An unknown type or document count is an empty optional,
// written as null in the JSON and as "unknown" in the summary.
TEST(CorpusSizesTest, SizesOfAWholeList)
{
    // 東京 5 + 大阪 2 + 名古屋 1 = 8 tokens in 3 types; the rows' documents are not summed.
    const std::vector<CKeywordRow> rows{
        {.text = u"東京", .frequency = 5, .documents = 3, .positions = {}},
        {.text = u"大阪", .frequency = 2, .documents = 2, .positions = {}},
        {.text = u"名古屋", .frequency = 1, .documents = 1, .positions = {}},
    };
    // The number of documents is passed in because the rows cannot give it: theirs add up to 3 + 2
    // + 1 = 6, as a document with two of the words counts in both rows.
    const CCorpusSizes sizes = SizesOfRows(rows, 4);
    EXPECT_EQ(sizes.tokens, 8);
    EXPECT_EQ(sizes.types, 3);
    EXPECT_EQ(sizes.documents, 4);
    // One analysis: 東京 2 + 駅 1 = 3 tokens, 2 types, one document.
    const std::vector<CKeywordCount> counts{{.text = u"東京", .frequency = 2},
                                            {.text = u"駅", .frequency = 1}};
    const CCorpusSizes one = SizesOfCounts(counts);
    EXPECT_EQ(one.tokens, 3);
    EXPECT_EQ(one.types, 2);
    EXPECT_EQ(one.documents, 1);
    const CCorpusSizes none = SizesOfRows({}, std::nullopt);
    EXPECT_EQ(none.tokens, 0);
    EXPECT_EQ(none.types, 0);
    // Tests that the optional is empty, not that it is zero: a known count of 0 would fail here.
    EXPECT_FALSE(none.documents);
}

// Without a reference the only list is named corpus and N is its tokens; with one it is named
// target and N adds the tokens of both, as in 1 + 0 = 1.
TEST(CorpusSizesTest, JsonAndSummaryLine)
{
    const struct {
        const char* name;
        CStatisticSizes sizes;
        std::string json;
        std::string summary;
    } cases[] = {
        {"one corpus: N its tokens",
         {.corpus = {.tokens = 86351, .types = 39033, .documents = 266}, .reference = std::nullopt},
         R"("sizes": {"corpus": {"tokens": 86351, "types": 39033, "documents": 266}, )"
         R"("N": 86351})",
         "corpus: 86351 tokens, 39033 types, 266 documents"},
        {"a reference list without its documents: N = c + d = 4 + 7 = 11",
         {.corpus = {.tokens = 4, .types = 2, .documents = 1},
          .reference = CCorpusSizes{.tokens = 7, .types = 3, .documents = std::nullopt}},
         R"("sizes": {"target": {"tokens": 4, "types": 2, "documents": 1}, )"
         R"("reference": {"tokens": 7, "types": 3, "documents": null}, "N": 11})",
         "target: 4 tokens, 2 types, 1 document; reference: 7 tokens, 3 types, unknown "
         "documents"},
        {"counts of one take the singular, of none the plural",
         {.corpus = {.tokens = 1, .types = 1, .documents = 1},
          .reference = CCorpusSizes{.tokens = 0, .types = 0, .documents = 0}},
         R"("sizes": {"target": {"tokens": 1, "types": 1, "documents": 1}, )"
         R"("reference": {"tokens": 0, "types": 0, "documents": 0}, "N": 1})",
         "target: 1 token, 1 type, 1 document; reference: 0 tokens, 0 types, 0 documents"},
        {"no merged list: types unknown",
         {.corpus = {.tokens = 12, .types = std::nullopt, .documents = 2},
          .reference = std::nullopt},
         R"("sizes": {"corpus": {"tokens": 12, "types": null, "documents": 2}, "N": 12})",
         "corpus: 12 tokens, unknown types, 2 documents"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The string starts with a character of its own, so that a function that overwrites
        // instead of appending fails.
        std::string json = "x";
        AppendSizesJson(json, c.sizes);
        EXPECT_EQ(json, "x" + c.json);
        EXPECT_EQ(SizesSummary(c.sizes), c.summary);
    }
}

}  // namespace
}  // namespace veldane
