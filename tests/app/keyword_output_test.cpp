// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/output/keyword_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veldane {
namespace {

CKeywordOutputOptions Format(OutputFormat format, bool positions = false)
{
    CKeywordOutputOptions options;
    options.format = format;
    options.positions = positions;
    return options;
}

// The output of one input takes positions without records for json and positions.
TEST(OneInputOutputTest, JsonAndPositionsNeedNoRecords)
{
    for (const OutputFormat format : {OutputFormat::Json, OutputFormat::Jsonl}) {
        const CAnalysisOptions options = OneInputAnalysisOptions(Format(format, true));
        EXPECT_FALSE(options.keepOccurrences);
        EXPECT_TRUE(options.keepPositions);
        EXPECT_FALSE(options.makeSegmentedText);
    }
    const CAnalysisOptions tsv = OneInputAnalysisOptions(Format(OutputFormat::Tsv));
    EXPECT_FALSE(tsv.keepOccurrences || tsv.keepPositions);
}

// 東京 and タワー join into one compound (kind 11), on each side of a line break, which
// nothing joins.
TEST(OneInputOutputTest, JsonOfPositionsKeptWithoutRecords)
{
    const std::string expected =
        "{\"segmented\": \"東京|タワー|\\n|東京|タワー|\", \"keywords\": [{\"text\": "
        "\"東京タワー\", "
        "\"kind\": 11, \"length\": 5, \"frequency\": 2, \"positions\": [0, 6]}]}\n";
    const CKeywordOutputOptions json = Format(OutputFormat::Json);
    for (const bool records : {true, false}) {
        SCOPED_TRACE(records ? "records" : "positions");
        const CAnalysis analysis =
            AnalyzeText(u"東京タワー\n東京タワー",
                        records ? OutputAnalysisOptions(json) : OneInputAnalysisOptions(json));
        EXPECT_EQ(OneInputOutput(json, {}, analysis), expected);
    }
}

// The same bytes from the records as from the positions kept without them, for every format
// that has positions and for queries that filter and reorder, on texts analysed whole and in
// two parts on two threads.
TEST(OneInputOutputTest, PositionsGiveTheBytesOfTheRecords)
{
    std::u16string large;
    while (large.size() < 2 * CKeywordAnalyzer::kDefaultThreadThreshold)
        large += u"お茶を飲む 東京タワーの前で、カタカナ語とABC123を書く。\n漢字々々";
    const std::u16string texts[] = {u"", u"東京タワー\r\n東京タワー前と東京タワー", large};
    CKeywordQuery top;
    top.sort = KeywordSortKey::Frequency;
    top.top = 3;
    CKeywordQuery search;
    search.search = u"タ";
    search.sort = KeywordSortKey::Text;
    search.ascending = true;
    const CKeywordQuery queries[] = {{}, top, search};
    const CKeywordOutputOptions formats[] = {Format(OutputFormat::Json),
                                             Format(OutputFormat::Jsonl, true)};
    for (const std::u16string& text : texts) {
        for (const CKeywordOutputOptions& format : formats) {
            const CAnalysis records = AnalyzeText(text, OutputAnalysisOptions(format));
            const CAnalysis positions = AnalyzeText(text, OneInputAnalysisOptions(format));
            ASSERT_FALSE(records.Keywords().empty() && !text.empty());
            ASSERT_TRUE(positions.Keywords().empty());
            for (std::size_t q = 0; q < std::size(queries); ++q) {
                SCOPED_TRACE(testing::Message()
                             << "text of " << text.size() << " units, format "
                             << static_cast<int>(format.format) << ", query " << q);
                const std::string expected = OneInputOutput(format, queries[q], records);
                if (!text.empty()) {
                    EXPECT_FALSE(expected.empty());
                }
                EXPECT_EQ(OneInputOutput(format, queries[q], positions), expected);
            }
        }
    }
}

}  // namespace
}  // namespace veldane
