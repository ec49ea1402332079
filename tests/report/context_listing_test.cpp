// SPDX-License-Identifier: GPL-3.0-or-later

#include "report/context_listing.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace veldane {

namespace {

// Sets just the position; the other two fields stay 0 in all the cases here.
std::vector<COccurrence> At(std::initializer_list<std::int32_t> positions)
{
    std::vector<COccurrence> occurrences;
    for (std::int32_t position : positions) occurrences.push_back({0, 0, position});
    return occurrences;
}

std::u16string Spaces(std::size_t count)
{
    return std::u16string(count, u' ');
}

TEST(BuildContextListing, ShowsEachLineBreakUnitAsOneSpace)
{
    // CR and LF become a space each, two for the pair, so a line keeps its number of units and the
    // columns still match the source.
    EXPECT_EQ(BuildContextListing(u"峠\r\n茶屋\n宿\r", At({0}), 1).text,
              Spaces(30) + u"峠  茶屋 宿 \n");
    // Even an empty text gives a padded line for its occurrence.
    EXPECT_EQ(BuildContextListing(u"", At({0}), 1).text, Spaces(30) + u"\n");
}

// The expected starts are offsets into the whole listing, not columns, so they grow by the length
// of the lines before, line feeds included.
struct ListingCase {
    const char* name;
    std::u16string text;
    std::vector<COccurrence> occurrences;
    std::uint32_t length;
    std::u16string expectedText;
    std::vector<std::size_t> expectedStarts;
};

TEST(BuildContextListing, PutsTheKeywordAtColumnThirtyOfEachLine)
{
    // 40 units: "0123456789" four times.
    const std::u16string digits = u"0123456789012345678901234567890123456789";
    // Line breaks two units before and after 30 + "XY" + 30 letters.
    const std::u16string broken =
        u"\r\n" + std::u16string(30, u'a') + u"XY" + std::u16string(30, u'b') + u"\r\n";
    // 100 units for the right-context cut.
    std::u16string longText;
    for (int i = 0; i < 10; ++i) longText += u"abcdefghij";

    // A line holds up to 30 units on each side of the keyword, with spaces for what is missing on
    // the left and nothing for what is missing on the right. At position 5 that is 25 spaces, 8
    // units and a line feed, 34 in all, so a second line has its keyword at 34 + 30 = 64. In the
    // broken text the keyword stands at 32 between breaks at 0 and 64; moving the occurrence to 31
    // or 34 brings one or two break units into view as spaces.
    const ListingCase cases[] = {
        {"worked example", u"abcdeXYf", At({5}), 2, Spaces(25) + u"abcdeXYf\n", {30}},
        {"second line starts after the first",
         u"abcdeXYf",
         At({5, 5}),
         2,
         Spaces(25) + u"abcdeXYf\n" + Spaces(25) + u"abcdeXYf\n",
         {30, 64}},
        {"occurrence at 0", digits, At({0}), 2, Spaces(30) + digits.substr(0, 32) + u"\n", {30}},
        {"occurrence at 10", digits, At({10}), 2, Spaces(20) + digits.substr(0, 42) + u"\n", {30}},
        {"occurrence at 30: no padding",
         longText,
         At({30}),
         3,
         longText.substr(0, 63) + u"\n",
         {30}},
        {"occurrence at 35", longText, At({35}), 3, longText.substr(5, 63) + u"\n", {30}},
        {"keyword ends the text", digits, At({38}), 2, digits.substr(8) + u"\n", {30}},
        {"position past the end", u"abc", At({100}), 2, u"\n", {30}},
        {"line breaks outside the line stay out",
         broken,
         At({32}),
         2,
         std::u16string(30, u'a') + u"XY" + std::u16string(30, u'b') + u"\n",
         {30}},
        {"line break at the first column",
         broken,
         At({31}),
         2,
         u" " + std::u16string(30, u'a') + u"XY" + std::u16string(29, u'b') + u"\n",
         {30}},
        {"line breaks at the last columns",
         broken,
         At({34}),
         2,
         std::u16string(28, u'a') + u"XY" + std::u16string(30, u'b') + u"  \n",
         {30}},
        {"no occurrences", u"abc", {}, 2, u"", {}},
        {"three lines",
         digits,
         At({0, 10, 38}),
         2,
         Spaces(30) + digits.substr(0, 32) + u"\n" + Spaces(20) + digits.substr(0, 42) + u"\n" +
             digits.substr(8) + u"\n",
         {30, 30 + 62 + 1, 30 + 62 + 1 + 60 + 1}},  // the second line is cut at the end
    };
    for (const ListingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CContextListing listing = BuildContextListing(c.text, c.occurrences, c.length);
        EXPECT_EQ(listing.text, c.expectedText);
        EXPECT_EQ(listing.highlightStarts, c.expectedStarts);
        // The length is handed back unchanged, even where the text ends before the keyword would.
        EXPECT_EQ(listing.highlightLength, c.length);
    }
}

// Looks the keyword up again through the reported starts, so text and offsets are checked against
// each other on a real passage instead of on fixed numbers.
TEST(BuildContextListing, HighlightCoversTheKeywordWhereItStandsUnbroken)
{
    const std::u16string source =
        u"春の朝、山のふもとの小さな図書館で、古い地図と旅行記を読みました。\r\n"
        u"旅行記には、峠を越える街道と宿場町の暮らしが書かれていました。";
    const std::u16string keyword = u"旅行記";
    std::vector<COccurrence> occurrences;
    // Searching on from at + 1 finds the occurrences in rising order, the first at 23 and the
    // second at 35, right behind the line break.
    for (std::size_t at = source.find(keyword); at != std::u16string::npos;
         at = source.find(keyword, at + 1)) {
        occurrences.push_back({0, 0, static_cast<std::int32_t>(at)});
    }
    ASSERT_EQ(occurrences.size(), 2u);
    const CContextListing listing = BuildContextListing(source, occurrences, 3);
    ASSERT_EQ(listing.highlightStarts.size(), 2u);
    for (std::size_t start : listing.highlightStarts) {
        EXPECT_EQ(listing.text.substr(start, 3), keyword);
    }
    // The break at 33 and 34 lies within 30 units of both occurrences, so both lines contain it.
    // With its units turned into spaces, the line feeds left are the two that end the lines.
    EXPECT_EQ(listing.text.find(u'\r'), std::u16string::npos);
    EXPECT_EQ(std::count(listing.text.begin(), listing.text.end(), u'\n'), 2);
}

}  // namespace

}  // namespace veldane
