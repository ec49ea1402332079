// SPDX-License-Identifier: GPL-3.0-or-later

#include "report/kwic_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace veldane {
namespace {

TEST(MakeKwicLineTest, ContextsCutAtTheEndsAndAtWholeCharacters)
{
    // 𠮷 is the pair D842 DFB7.
    const std::u16string text = u"ab\r\ncd\tXYef𠮷gh𠮷";
    // Positions and widths count UTF-16 units. XY is at 7, the first pair at 11 and 12, gh at 13
    // and the last pair at 15 and 16, 17 units in all. With width 3 the right context would be
    // units 9 to 11, but 11 is only the first half of a pair, so it stops at ef. Position 40 is
    // cut back to 17; the five units before that begin at 12, the second half of a pair, which is
    // dropped to leave gh𠮷.
    const struct {
        const char* name;
        std::int64_t position;
        std::uint32_t length;
        std::size_t width;
        std::u16string left, match, right;
    } cases[] = {
        {"breaks and tab as spaces", 7, 2, 30, u"ab  cd ", u"XY", u"ef𠮷gh𠮷"},
        {"narrow", 7, 2, 2, u"d ", u"XY", u"ef"},
        {"a pair at the right edge is left out", 7, 2, 3, u"cd ", u"XY", u"ef"},
        {"pairs at both edges are left out", 13, 2, 1, u"", u"gh", u""},
        {"a pair inside the context stays", 13, 2, 2, u"𠮷", u"gh", u"𠮷"},
        {"at the start", 0, 2, 3, u"", u"ab", u"  c"},
        {"at the end", 15, 2, 5, u"f𠮷gh", u"𠮷", u""},
        {"past the end", 40, 2, 5, u"gh𠮷", u"", u""},
        {"width 0", 7, 2, 0, u"", u"XY", u""},
        {"match with a tab", 5, 3, 1, u"c", u"d X", u"Y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CKwicLine line = MakeKwicLine(text, c.position, c.length, c.width);
        EXPECT_EQ(line.left, c.left);
        EXPECT_EQ(line.match, c.match);
        EXPECT_EQ(line.right, c.right);
    }
}

TEST(AppendKwicLineTest, ThreeFieldsWithPrefixAndColour)
{
    const CKwicLine line{u"前", u"語", u"後\xD800"};
    std::string out;
    AppendKwicLine(out, line, "a.txt:1:2\t", false);
    // The prefix is written as given and brings its own tab. The lone surrogate becomes the
    // replacement character.
    EXPECT_EQ(out, "a.txt:1:2\t前\t語\t後\xEF\xBF\xBD\n");
    out.clear();
    AppendKwicLine(out, line, "", true);
    // The colour codes enclose the match alone and stay inside the tabs, so the fields can still
    // be split there.
    EXPECT_EQ(out, "前\t\x1B[1;31m語\x1B[0m\t後\xEF\xBF\xBD\n");
}

TEST(AppendKwicLineWithLocationTest, NameLineAndColumnBeforeTheLine)
{
    const CKwicLine line{u"前", u"語", u"後"};
    const struct {
        const char* name;
        std::string_view inputName;
        std::size_t lineNumber;
        std::size_t column;
        bool color;
        std::string expected;
    } cases[] = {
        {"a file", "corpus/a.txt", 2, 13, false, "corpus/a.txt:2:13\t前\t語\t後\n"},
        {"standard input", "standard input", 1, 1, false, "standard input:1:1\t前\t語\t後\n"},
        {"colour after the location", "a", 10, 200, true,
         "a:10:200\t前\t\x1B[1;31m語\x1B[0m\t後\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out = "before\n";
        AppendKwicLineWithLocation(out, line, c.inputName, c.lineNumber, c.column, c.color);
        EXPECT_EQ(out, "before\n" + c.expected);
    }
}

}  // namespace
}  // namespace veldane
