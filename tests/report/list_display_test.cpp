// SPDX-License-Identifier: GPL-3.0-or-later

#include "report/list_display.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace veldane {

namespace {

// The colour depends only on whether the row index is even or odd, so neighbouring rows differ
// however long the list is.
TEST(RowBackground, StripesByRowIndexStartingWhite)
{
    EXPECT_EQ(RowBackground(0), 0x00FFFFFFu);
    // The lowest byte is red, so this value reads as blue FD, green F3 and red EE; the shifts
    // below take them apart.
    EXPECT_EQ(RowBackground(1), 0x00FDF3EEu);
    EXPECT_EQ(RowBackground(2), 0x00FFFFFFu);
    EXPECT_EQ(RowBackground(99999), 0x00FDF3EEu);
    // Red 238, green 243, blue 253 in 0x00BBGGRR form.
    EXPECT_EQ(RowBackground(1) & 0xFF, 238u);
    EXPECT_EQ((RowBackground(1) >> 8) & 0xFF, 243u);
    EXPECT_EQ((RowBackground(1) >> 16) & 0xFF, 253u);
}

// Rows count from 0 but are shown from 1, so row 4 of 5 is 5/5. The value -1 stands for no
// selection and gives 0, with the total still shown.
TEST(PositionText, ShowsFirstSelectedRowPlusOneAndTheCount)
{
    EXPECT_EQ(PositionText(-1, 0), u"0/0");
    EXPECT_EQ(PositionText(-1, 17), u"0/17");
    EXPECT_EQ(PositionText(0, 17), u"1/17");
    EXPECT_EQ(PositionText(4, 5), u"5/5");
}

struct CopyCase {
    const char* name;
    std::vector<int> rows;
    int columns;
    std::u16string expected;
};

TEST(BuildRowsCopyText, WritesTabSeparatedCellsAndALineFeedPerRow)
{
    const std::vector<CKeyword> keywords = {
        {u"解析", CharClass::Kanji, 3},
        {u"テキスト", CharClass::Katakana, 1},
        {u"、、", CharClass::Punctuation, 2},
    };
    // The row numbers in the cases are indices into this list. The pointers stay valid because the
    // keywords are const and never move.
    const std::vector<const CKeyword*> shown = {&keywords[0], &keywords[1], &keywords[2]};
    const CopyCase cases[] = {
        {"two rows", {0, 1}, 4, u"解析\t漢字\t2\t3\nテキスト\tカタカナ\t4\t1\n"},
        {"rows in the order given", {1, 0}, 4, u"テキスト\tカタカナ\t4\t1\n解析\t漢字\t2\t3\n"},
        {"kind without a name is an empty cell", {2}, 4, u"、、\t\t2\t2\n"},
        {"no rows", {}, 4, u""},
        {"rows outside are skipped", {-1, 3, 0}, 4, u"解析\t漢字\t2\t3\n"},
        {"fewer columns", {0}, 2, u"解析\t漢字\n"},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows are copied in the order asked for, not sorted. With three keywords, -1 and 3
        // are just outside on either side and are skipped without leaving an empty line.
        EXPECT_EQ(BuildRowsCopyText(shown, c.rows, c.columns), c.expected);
    }
}

}  // namespace

}  // namespace veldane
