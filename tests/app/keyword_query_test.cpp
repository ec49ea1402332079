#include "app/keyword_query.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "app/keyword_filter.h"
#include "app/keyword_sort.h"
#include "app/stop_words.h"

namespace veldane {
namespace {

// Keywords with few distinct values, so that filters cut and sorts tie.
std::vector<CKeyword> RandomKeywords(unsigned seed, std::size_t count)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> unit(0, 3);
    std::uniform_int_distribution<int> length(1, 5);
    std::uniform_int_distribution<int> kind(4, 11);
    std::uniform_int_distribution<int> frequency(1, 6);
    std::vector<CKeyword> keywords;
    for (std::size_t i = 0; i < count; ++i) {
        std::u16string text;
        for (int n = length(random); n > 0; --n) text += u"abア語"[unit(random)];
        keywords.emplace_back(text, static_cast<CharClass>(kind(random)), frequency(random));
    }
    return keywords;
}

// The filters are the window's: the same keywords pass as through the window's filter with the
// same search, match mode and a length or frequency condition.
TEST(KeywordQueryTest, FiltersAsTheWindowsFilter)
{
    const std::vector<CKeyword> keywords = RandomKeywords(1, 400);
    const struct {
        MatchMode mode;
        const char16_t* modeText;
    } modes[] = {{MatchMode::Partial, u"部分一致検索"},
                 {MatchMode::Exact, u"完全一致検索"},
                 {MatchMode::Prefix, u"前方一致検索"},
                 {MatchMode::Suffix, u"後方一致検索"}};
    for (const auto& mode : modes) {
        for (const std::u16string search : {u"", u"a", u"ab", u"語a"}) {
            for (int condition = 0; condition < 5; ++condition) {
                for (const std::int32_t value : {0, 2, 3, 5}) {
                    CFilterInputs inputs{search, mode.modeText, -1, 0, -1, 0};
                    CKeywordQuery query;
                    query.search = search;
                    query.match = mode.mode;
                    switch (condition) {
                        case 1:
                            inputs.lengthCondition = kConditionMinimum;
                            inputs.lengthValue = value;
                            query.minLength = value;
                            break;
                        case 2:
                            inputs.lengthCondition = kConditionMaximum;
                            inputs.lengthValue = value;
                            query.maxLength = value;
                            break;
                        case 3:
                            inputs.frequencyCondition = kConditionMinimum;
                            inputs.frequencyValue = value;
                            query.minFrequency = value;
                            break;
                        case 4:
                            inputs.frequencyCondition = kConditionMaximum;
                            inputs.frequencyValue = value;
                            query.maxFrequency = value;
                            break;
                        default:
                            break;
                    }
                    std::vector<const CKeyword*> shown;
                    FilterKeywordRecords(keywords, inputs, shown);
                    std::vector<const CKeyword*> selected;
                    for (const std::uint32_t index : SelectKeywords(std::span(keywords), query))
                        selected.push_back(&keywords[index]);
                    ASSERT_EQ(selected, shown);
                }
            }
        }
    }
}

// Each sort orders as the window's comparator of its column and direction, and keywords that
// compare equal keep the list's order in both directions; a top is the start of the full sort.
TEST(KeywordQueryTest, SortsAsTheWindowsComparatorsStably)
{
    const std::vector<CKeyword> keywords = RandomKeywords(2, 3000);
    const KeywordSortKey keys[] = {KeywordSortKey::Text, KeywordSortKey::Kind,
                                   KeywordSortKey::Length, KeywordSortKey::Frequency};
    for (int column = 0; column < 4; ++column) {
        for (const bool ascending : {true, false}) {
            SCOPED_TRACE(column * 2 + ascending);
            const SortKey windowKey = *SortKeyOfColumn(column);
            CKeywordQuery query;
            query.sort = keys[column];
            query.ascending = ascending;
            const std::vector<std::uint32_t> sorted = SelectKeywords(std::span(keywords), query);
            ASSERT_EQ(sorted.size(), keywords.size());
            for (std::size_t i = 1; i < sorted.size(); ++i) {
                const int order = CompareKeywords(keywords[sorted[i - 1]], keywords[sorted[i]],
                                                  windowKey, ascending);
                ASSERT_LE(order, 0) << i;
                if (order == 0) {
                    ASSERT_LT(sorted[i - 1], sorted[i]) << i;
                }
            }
            for (const std::size_t top : {0u, 1u, 7u, 100u, 2999u, 5000u}) {
                query.top = top;
                const std::vector<std::uint32_t> first = SelectKeywords(std::span(keywords), query);
                ASSERT_EQ(first.size(), std::min(top, sorted.size()));
                EXPECT_TRUE(std::equal(first.begin(), first.end(), sorted.begin())) << top;
            }
        }
    }
}

// A query with the conditions that `set` gives it.
template <typename Set>
CKeywordQuery Query(Set set)
{
    CKeywordQuery query;
    set(query);
    return query;
}

TEST(KeywordQueryTest, DocumentsKindsStopWordsAndTop)
{
    const std::vector<CKeywordRow> rows = {
        {u"東京", CharClass::Kanji, 9, 3, {}},         {u"タワー", CharClass::Katakana, 4, 1, {}},
        {u"ab", CharClass::HalfWidthLetter, 4, 2, {}}, {u"本", CharClass::Kanji, 1, 1, {}},
        {u"、、", CharClass::Punctuation, 2, 2, {}},
    };
    const CStopWords stop = CStopWords::FromText(u"タワー\nab\n");
    const struct {
        const char* name;
        CKeywordQuery query;
        std::vector<std::uint32_t> expected;
    } cases[] = {
        {"everything", {}, {0, 1, 2, 3, 4}},
        {"min documents", Query([](auto& q) { q.minDocuments = 2; }), {0, 2, 4}},
        {"kinds", Query([](auto& q) { q.kinds = 1u << 10 | 1u << 1; }), {0, 3, 4}},
        {"stop words", Query([&stop](auto& q) { q.stopWords = &stop; }), {0, 3, 4}},
        {"documents descending",
         Query([](auto& q) { q.sort = KeywordSortKey::Documents; }),
         {0, 2, 4, 1, 3}},
        {"documents ascending, top",
         Query([](auto& q) {
             q.sort = KeywordSortKey::Documents;
             q.ascending = true;
             q.top = 3;
         }),
         {1, 3, 2}},
        {"top without sort", Query([](auto& q) { q.top = 2; }), {0, 1}},
        {"top 0", Query([](auto& q) { q.top = 0; }), {}},
        {"frequency beyond 32 bits tested as the largest",
         Query([](auto& q) { q.minFrequency = 5; }),
         {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SelectKeywords(std::span(rows), c.query), c.expected);
    }
    const std::vector<CKeywordRow> huge = {{u"x", CharClass::Kanji, 1LL << 40, 1, {}}};
    CKeywordQuery atMost;
    atMost.maxFrequency = 2147483646;
    EXPECT_TRUE(SelectKeywords(std::span(huge), atMost).empty());
    EXPECT_TRUE(CKeywordQuery().SelectsAll());
    EXPECT_FALSE(Query([](auto& q) { q.top = 5; }).SelectsAll());
    EXPECT_TRUE(DefaultAscending(KeywordSortKey::Text));
    EXPECT_TRUE(DefaultAscending(KeywordSortKey::Kind));
    EXPECT_FALSE(DefaultAscending(KeywordSortKey::Frequency));
    EXPECT_FALSE(DefaultAscending(KeywordSortKey::Documents));
}

}  // namespace
}  // namespace veldane
