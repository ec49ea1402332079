// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/query/query_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/statistics/cooccurrence_network.h"

namespace veldane {

namespace {

// Every name is read back to its value, and nothing but the exact names is taken.
TEST(QueryNamesTest, EachNameGivesItsValue)
{
    // The two calls must give iterators into one sequence, so MatchModeNames has to hand out
    // lasting storage, not a new container each time. Comparing the whole list fixes the order of
    // the names too, which the choice list in the last test relies on.
    const std::vector<std::string_view> match(MatchModeNames().begin(), MatchModeNames().end());
    EXPECT_EQ(match, (std::vector<std::string_view>{"partial", "exact", "prefix", "suffix"}));
    EXPECT_EQ(ParseMatchMode("partial"), MatchMode::Partial);
    EXPECT_EQ(ParseMatchMode("exact"), MatchMode::Exact);
    EXPECT_EQ(ParseMatchMode("prefix"), MatchMode::Prefix);
    EXPECT_EQ(ParseMatchMode("suffix"), MatchMode::Suffix);

    // One comparison checks both that the name is taken and which value it gives, because a
    // refused name has no value to equal.
    EXPECT_EQ(ParseKeywordSortKey("text"), KeywordSortKey::Text);
    EXPECT_EQ(ParseKeywordSortKey("kind"), KeywordSortKey::Kind);
    EXPECT_EQ(ParseKeywordSortKey("length"), KeywordSortKey::Length);
    EXPECT_EQ(ParseKeywordSortKey("frequency"), KeywordSortKey::Frequency);
    EXPECT_EQ(ParseKeywordSortKey("documents"), KeywordSortKey::Documents);
    // The count and the last entry pin the list that is offered to the five names parsed above.
    EXPECT_EQ(KeywordSortKeyNames().size(), 5u);
    EXPECT_EQ(KeywordSortKeyNames().back(), "documents");

    EXPECT_EQ(ParseKwicSort("position"), KwicSort::Position);
    EXPECT_EQ(ParseKwicSort("left"), KwicSort::Left);
    EXPECT_EQ(ParseKwicSort("right"), KwicSort::Right);

    EXPECT_EQ(ParseCooccurrenceUnit("line"), CooccurrenceUnit::Line);
    EXPECT_EQ(ParseCooccurrenceUnit("document"), CooccurrenceUnit::Document);

    EXPECT_EQ(ParseInvalidBytes("error"), InvalidBytes::Error);
    EXPECT_EQ(ParseInvalidBytes("replace"), InvalidBytes::Replace);

    // Each text goes to all five parsers. "Exact" shows that case counts, "text " that spaces are
    // not trimmed, and "freq" that the start of "frequency" is not enough. "none" is refused even
    // though KeywordSortKey has a None value: that value has no name.
    const struct {
        const char* name;
        std::string_view text;
    } refused[] = {
        {"empty", ""},    {"upper case", "Exact"},      {"space", "text "},
        {"none", "none"}, {"prefix of a name", "freq"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ParseMatchMode(c.text));
        EXPECT_FALSE(ParseKeywordSortKey(c.text));
        EXPECT_FALSE(ParseKwicSort(c.text));
        EXPECT_FALSE(ParseCooccurrenceUnit(c.text));
        EXPECT_FALSE(ParseInvalidBytes(c.text));
    }
}

TEST(QueryNamesTest, InputEncodingIsAutoOrANamedOne)
{
    // An empty encoding has two meanings, and known tells them apart: "auto" gives known with no
    // encoding, "latin-1" gives neither. A caller has to look at known first.
    const struct {
        const char* name;
        std::string_view text;
        bool known;
        std::optional<Encoding> encoding;
    } cases[] = {
        {"auto detects", "auto", true, std::nullopt},
        {"utf-8", "utf-8", true, Encoding::Utf8},
        {"Shift_JIS is cp932", "Shift_JIS", true, Encoding::Cp932},
        {"iso-2022-jp", "iso-2022-jp", true, Encoding::Iso2022Jp},
        {"an alias", "sjis", true, Encoding::Cp932},
        {"Python's codec name", "euc_jis_2004", true, Encoding::EucJis2004},
        {"unknown", "latin-1", false, std::nullopt},
        {"AUTO is not auto", "AUTO", false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CInputEncodingChoice choice = ParseInputEncoding(c.text);
        EXPECT_EQ(choice.known, c.known);
        EXPECT_EQ(choice.encoding, c.encoding);
    }
    // A name that is offered but cannot be parsed back fails here, so the list and the parser have
    // to change together.
    for (const std::string_view name : InputEncodingNames()) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(ParseInputEncoding(name).known);
    }
}

TEST(QueryNamesTest, KindListsAreBitSets)
{
    // Bit n stands for kind number n, so "11" sets 1u << 11 and the mixed list gives 512 + 1024 +
    // 2048 = 3584. One bad item refuses the whole list, even after a good one. An empty item
    // leaves unknown empty as well, so failure shows in kinds and not in unknown.
    const struct {
        const char* name;
        std::string_view list;
        std::optional<std::uint32_t> kinds;
        std::string_view unknown;
    } cases[] = {
        {"one", "kanji", 1u << 10, ""},
        {"names, display names and numbers", "katakana,漢字,11",
         (1u << 9) | (1u << 10) | (1u << 11), ""},
        {"a repeat", "latin,latin", 1u << 5, ""},
        {"unknown second", "kanji,kanjis", std::nullopt, "kanjis"},
        {"empty", "", std::nullopt, ""},
        {"trailing comma", "kanji,", std::nullopt, ""},
        {"twelve is no kind", "12", std::nullopt, "12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CKindListResult result = ParseKindList(c.list);
        EXPECT_EQ(result.kinds, c.kinds);
        EXPECT_EQ(result.unknown, c.unknown);
    }
    // This has to stop the test on failure, since the subscript 9 below needs that many names. A
    // name's index is its kind number: katakana at 9 matches the bit 1u << 9 above, and the last
    // index, 11, is why "12" is refused.
    ASSERT_EQ(KindNames().size(), 12u);
    EXPECT_EQ(KindNames().front(), "break");
    EXPECT_EQ(KindNames()[9], "katakana");
    EXPECT_EQ(KindNames().back(), "compound");
}

TEST(QueryNamesTest, ChoiceListsReadAsEnglish)
{
    // The cases take the first count names of this array, so a count of 0 passes an empty span and
    // expects an empty string.
    const std::string_view names[] = {"a", "b", "c"};
    const struct {
        const char* name;
        std::size_t count;
        std::string_view quote;
        std::string expected;
    } cases[] = {
        {"none", 0, "", ""},
        {"one", 1, "", "a"},
        {"two", 2, "", "a or b"},
        {"three", 3, "", "a, b or c"},
        {"quoted", 3, "'", "'a', 'b' or 'c'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The quote goes around each name and not around the separators; "or" replaces the last
        // comma, so two names have no comma at all.
        EXPECT_EQ(ChoiceList(std::span<const std::string_view>(names, c.count), c.quote),
                  c.expected);
    }
    EXPECT_EQ(ChoiceList(MatchModeNames()), "partial, exact, prefix or suffix");
}

}  // namespace

}  // namespace veldane
