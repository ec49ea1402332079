// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/query/measure_query.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace veldane {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Rows a to f with a sign column and a score column.
CMeasureTable Table()
{
    static const std::u16string texts[] = {u"a", u"bb", u"c", u"dd", u"e", u"ff"};
    CMeasureTable table;
    table.columns = {{"sign", true}, {"score", false}};
    const double values[][2] = {{1, 2}, {-1, 5}, {1, 7}, {0, kNaN}, {-1, 2}, {1, 2}};
    for (std::size_t i = 0; i < 6; ++i) {
        table.rows.push_back(
            {texts[i], CharClass::HalfWidthLetter, static_cast<std::int64_t>(i + 1), 1, {}});
        table.values.push_back(values[i][0]);
        table.values.push_back(values[i][1]);
    }
    return table;
}

TEST(MeasureQueryTest, FiltersThenSortsThenCuts)
{
    const CMeasureTable table = Table();
    const CMeasureSortKey positiveFirst{.column = 0, .positive = true};
    const CMeasureSortKey score{.column = 1};
    const CMeasureSortKey scoreUp{.column = 1, .ascending = true};
    CKeywordQuery longOnes;
    longOnes.minLength = 2;
    CKeywordQuery topThree;
    topThree.top = 3;
    CKeywordQuery byFrequency;
    byFrequency.sort = KeywordSortKey::Frequency;
    byFrequency.top = 2;
    const struct {
        const char* name;
        CKeywordQuery filters;
        std::vector<CMeasureSortKey> keys;
        std::vector<std::uint32_t> rows;
    } cases[] = {
        // Descending, ties (a, e, f all 2) in table order, the empty score last.
        {"score", {}, {score}, {2, 1, 0, 4, 5, 3}},
        // Ascending keeps ties in table order too, and the empty score still last.
        {"score ascending", {}, {scoreUp}, {0, 4, 5, 1, 2, 3}},
        // Positive rows first (c, a, f by score), then the others (b, e, d).
        {"positive first", {}, {positiveFirst, score}, {2, 0, 5, 1, 4, 3}},
        {"filter before the sort", longOnes, {score}, {1, 5, 3}},
        {"top after the sort", topThree, {positiveFirst, score}, {2, 0, 5}},
        // Without keys the keyword query sorts and cuts: frequencies 6 and 5 first.
        {"keyword sort", byFrequency, {}, {5, 4}},
        {"nothing", {}, {}, {0, 1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SelectMeasureRows(table, {c.filters, c.keys}), c.rows);
    }
}

TEST(MeasureQueryTest, FilterKeepsTableOrderAndOrderCuts)
{
    const CMeasureTable table = Table();
    CKeywordQuery filters;
    filters.minFrequency = 3;
    filters.sort = KeywordSortKey::Text;  // not used by the filter
    filters.top = 1;                      // nor this
    std::vector<std::uint32_t> rows = FilterMeasureRows(table, filters);
    EXPECT_EQ(rows, (std::vector<std::uint32_t>{2, 3, 4, 5}));
    const CMeasureSortKey score{.column = 1};
    OrderMeasureRows(rows, table, std::span(&score, 1), 2);
    EXPECT_EQ(rows, (std::vector<std::uint32_t>{2, 4}));
}

}  // namespace
}  // namespace veldane
