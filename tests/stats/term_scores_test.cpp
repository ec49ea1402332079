// SPDX-License-Identifier: GPL-3.0-or-later

#include "stats/term_scores.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "stats/term_units.h"

namespace veldane {
namespace {

// Relative agreement of a score with its value worked out by hand.
void ExpectClose(double actual, double expected)
{
    EXPECT_NEAR(actual, expected, std::abs(expected) * 1e-12) << "expected " << expected;
}

TEST(TermUnitsTest, RunsOfOneClassWithoutHiragana)
{
    struct CCase {
        const char* name;
        std::u16string text;
        std::vector<CTermUnit> units;
        std::u16string joined;
    };
    const CCase cases[] = {
        {"kanji then katakana", u"東京タワー", {{0, 2, false}, {2, 3, true}}, u"東京 タワー"},
        {"three units",
         u"インターネット予約サービス",
         {{0, 7, false}, {7, 2, true}, {9, 4, true}},
         u"インターネット 予約 サービス"},
        // の and く are no units, and the hiragana between タワー and 近 parts them.
        {"hiragana parts neighbours",
         u"東京タワーの近く",
         {{0, 2, false}, {2, 3, true}, {6, 1, false}},
         u"東京 タワー 近"},
        {"leading hiragana", u"お茶", {{1, 1, false}}, u"茶"},
        {"hiragana alone", u"これ", {}, u""},
        {"empty", u"", {}, u""},
        {"letters then digits", u"ABC123", {{0, 3, false}, {3, 3, true}}, u"ABC 123"},
        // A surrogate pair is two units of class Other, so one run.
        {"surrogate pair", u"\U00020BB7野家", {{0, 2, false}, {2, 2, true}}, u"\U00020BB7 野家"},
    };
    std::vector<CTermUnit> units{{9, 9, true}};  // cleared by the split
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.name);
        SplitTermUnits(c.text, units);
        EXPECT_EQ(units, c.units);
        EXPECT_EQ(JoinedTermUnits(c.text, units), c.joined);
    }
}

// The table {東京タワー: 3, 東京スカイツリー: 2, タワー: 1} and one more keyword of three units.
const std::vector<CTermCount> kTable = {
    {u"東京タワー", 3}, {u"東京スカイツリー", 2}, {u"タワー", 1}, {u"これ", 4}};

TEST(TermScoresTest, TokenCountsOfTheWorkedTable)
{
    const CUnitNeighbours neighbours(kTable, LrCount::Token);
    // 東京 stands left of タワー in 東京タワー (f 3) and of スカイツリー in 東京スカイツリー (f 2).
    EXPECT_EQ(neighbours.Right(u"東京"), 5);
    EXPECT_EQ(neighbours.Left(u"東京"), 0);
    EXPECT_EQ(neighbours.Left(u"タワー"), 3);
    EXPECT_EQ(neighbours.Right(u"タワー"), 0);
    EXPECT_EQ(neighbours.Left(u"スカイツリー"), 2);
    EXPECT_EQ(neighbours.Left(u"どこにもない"), 0);

    const std::vector<CTermScore> scores = TermScores(kTable, LrCount::Token);
    ASSERT_EQ(scores.size(), 4u);
    // lr(東京タワー) = ((0+1)(5+1)(3+1)(0+1))^(1/4) = 24^(1/4) = 2.213363839400643; flr = 3 lr.
    ExpectClose(scores[0].lr, 2.213363839400643);
    ExpectClose(scores[0].flr, 6.640091518201929);
    // lr(東京スカイツリー) = (1 * 6 * (2+1) * 1)^(1/4) = 18^(1/4) = 2.0597671439071177.
    ExpectClose(scores[1].lr, 2.0597671439071177);
    ExpectClose(scores[1].flr, 4.119534287814235);
    // lr(タワー) = ((3+1)(0+1))^(1/2) = 2; flr = 1 * 2.
    ExpectClose(scores[2].lr, 2.0);
    ExpectClose(scores[2].flr, 2.0);
    // No unit: lr = 1, flr = f.
    EXPECT_EQ(scores[3].lr, 1.0);
    EXPECT_EQ(scores[3].flr, 4.0);
}

TEST(TermScoresTest, TypeCountsOfTheWorkedTable)
{
    const CUnitNeighbours neighbours(kTable, LrCount::Type);
    // Two distinct units (タワー, スカイツリー) stand right of 東京; one left of each of them.
    EXPECT_EQ(neighbours.Right(u"東京"), 2);
    EXPECT_EQ(neighbours.Left(u"タワー"), 1);
    EXPECT_EQ(neighbours.Left(u"スカイツリー"), 1);

    const std::vector<CTermScore> scores = TermScores(kTable, LrCount::Type);
    // lr(東京タワー) = (1 * 3 * 2 * 1)^(1/4) = 6^(1/4) = 1.5650845800732873, and the same for
    // 東京スカイツリー; lr(タワー) = (2 * 1)^(1/2).
    ExpectClose(scores[0].lr, 1.5650845800732873);
    ExpectClose(scores[0].flr, 3 * 1.5650845800732873);
    ExpectClose(scores[1].lr, 1.5650845800732873);
    ExpectClose(scores[2].lr, 1.4142135623730951);
}

TEST(TermScoresTest, RepeatedUnitsAndRepeatedPairs)
{
    // データ変換データ (f 1) has the pairs (データ, 変換) and (変換, データ); 変換データ (f 2) the
    // second again. Token counts: FR(データ) = 1, FL(データ) = 1 + 2 = 3, FL(変換) = 1,
    // FR(変換) = 1 + 2 = 3. Type counts: each of these is 1.
    const std::vector<CTermCount> table = {{u"データ変換データ", 1}, {u"変換データ", 2}};
    const CUnitNeighbours tokens(table, LrCount::Token);
    EXPECT_EQ(tokens.Right(u"データ"), 1);
    EXPECT_EQ(tokens.Left(u"データ"), 3);
    EXPECT_EQ(tokens.Left(u"変換"), 1);
    EXPECT_EQ(tokens.Right(u"変換"), 3);
    const CUnitNeighbours types(table, LrCount::Type);
    EXPECT_EQ(types.Left(u"データ"), 1);
    EXPECT_EQ(types.Right(u"変換"), 1);

    // Token counts: data contributes (3+1)(1+1) = 8 each time it stands, 変換 (1+1)(3+1) = 8:
    // lr(データ変換データ) = (8 * 8 * 8)^(1/6) = 2^(9/6) = 2.8284271247461903 (L = 3, a unit
    // counted each time it stands); lr(変換データ) = (8 * 8)^(1/4) = 2.8284271247461903.
    const std::vector<CTermScore> scores = TermScores(table, LrCount::Token);
    ExpectClose(scores[0].lr, 2.8284271247461903);
    ExpectClose(scores[1].lr, 2.8284271247461903);
    ExpectClose(scores[1].flr, 2 * 2.8284271247461903);
    // Type counts: every factor is (1+1)(1+1) = 4, so lr = 4^(1/2) = 2 for both.
    const std::vector<CTermScore> typeScores = TermScores(table, LrCount::Type);
    ExpectClose(typeScores[0].lr, 2.0);
    ExpectClose(typeScores[1].lr, 2.0);
}

TEST(TermScoresTest, LongCompoundStaysFinite)
{
    // ア亜 200 times (f 1000): 400 units whose product of factors, each about 4 * 10^10, would
    // be about 10^4240, far beyond a double.
    std::u16string text;
    for (int i = 0; i < 200; ++i) text += u"ア亜";
    const std::vector<CTermCount> table = {{text, 1000}};
    const CUnitNeighbours neighbours(table, LrCount::Token);
    // ア stands left of 亜 200 times and right of 亜 199 times, each time with f = 1000.
    EXPECT_EQ(neighbours.Right(u"ア"), 200000);
    EXPECT_EQ(neighbours.Left(u"ア"), 199000);
    // Each ア: (199000+1)(200000+1); each 亜: (200000+1)(199000+1); L = 400, so
    // lr = ((199001 * 200001)^400)^(1/800) = sqrt(199001 * 200001) = 199500.37343...
    const double expected = std::sqrt(199001.0 * 200001.0);
    const std::vector<CTermScore> scores = TermScores(table, LrCount::Token);
    ExpectClose(scores[0].lr, expected);
    ExpectClose(scores[0].flr, 1000 * expected);
}

}  // namespace
}  // namespace veldane
