#include "report/json_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veldane {

namespace {

using namespace std::string_literals;

TEST(AppendJsonStringTest, EscapesWhatJsonRequires)
{
    const struct {
        const char* name;
        std::u16string text;
        std::string json;
    } cases[] = {
        {"empty", u"", R"("")"},
        {"quote and backslash", u"a\"b\\c", R"("a\"b\\c")"},
        {"short escapes", u"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {"other controls", std::u16string{u'\0', char16_t{0x1F}, char16_t{0x7F}},
         "\"\\u0000\\u001f\x7F\""},
        {"slash and non-ASCII stay", u"a/漢|", "\"a/漢|\""},
        {"pair as UTF-8", std::u16string{char16_t{0xD83D}, char16_t{0xDE00}},
         "\"\xF0\x9F\x98\x80\""},
        {"lone high", std::u16string{u'x', char16_t{0xD800}, u'y'}, R"("x\ud800y")"},
        {"lone low", std::u16string{char16_t{0xDFFF}}, R"("\udfff")"},
        {"reversed pair", std::u16string{char16_t{0xDC00}, char16_t{0xDBFF}}, R"("\udc00\udbff")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out;
        AppendJsonString(out, c.text);
        EXPECT_EQ(out, c.json);
    }
}

CKeyword MakeKeyword(std::u16string text, CharClass kind, std::vector<std::int32_t> positions)
{
    CKeyword keyword(std::move(text), kind, static_cast<std::int32_t>(positions.size()));
    for (const std::int32_t position : positions) {
        keyword.GetOccurrences().push_back(COccurrence{0, 0, position});
    }
    return keyword;
}

TEST(BuildAnalysisJsonTest, KeysInFixedOrderOnOneLine)
{
    std::vector<CKeyword> keywords;
    keywords.push_back(MakeKeyword(u"東京", CharClass::Kanji, {0, 17, 40}));
    keywords.push_back(MakeKeyword(u"say \"hi\"", CharClass::HalfWidthLetter, {5}));

    EXPECT_EQ(
        BuildAnalysisJson(u"東京|\r\n|", keywords),
        R"({"segmented": "東京|\r\n|", "keywords": [)"
        R"({"text": "東京", "kind": 10, "length": 2, "frequency": 3, "positions": [0, 17, 40]}, )"
        R"({"text": "say \"hi\"", "kind": 5, "length": 8, "frequency": 1, "positions": [5]}]})"
        "\n");
}

TEST(BuildAnalysisJsonTest, NoKeywordsGiveAnEmptyArray)
{
    EXPECT_EQ(BuildAnalysisJson(u"", {}), "{\"segmented\": \"\", \"keywords\": []}\n");
}

}  // namespace

}  // namespace veldane
