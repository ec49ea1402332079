// SPDX-License-Identifier: GPL-3.0-or-later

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

namespace veldane {
namespace {

TEST(AppendJsonPathTest, InvalidUtf8BecomesReplacementCharacters)
{
    std::string out;
    AppendJsonPath(out, "dir/\"é\"\xFF.txt");
    EXPECT_EQ(out, "\"dir/\\\"é\\\"\xEF\xBF\xBD.txt\"");
}

TEST(BuildShownAnalysisJsonTest, OnlyTheShownKeywordsInTheirOrder)
{
    std::vector<CKeyword> keywords;
    keywords.push_back(MakeKeyword(u"東京", CharClass::Kanji, {0, 17}));
    keywords.push_back(MakeKeyword(u"ab", CharClass::HalfWidthLetter, {5}));
    const std::vector<const CKeyword*> all = {&keywords[0], &keywords[1]};
    EXPECT_EQ(BuildShownAnalysisJson(u"x", all), BuildAnalysisJson(u"x", keywords));
    const std::vector<const CKeyword*> shown = {&keywords[1]};
    EXPECT_EQ(BuildShownAnalysisJson(u"x", shown),
              R"({"segmented": "x", "keywords": [{"text": "ab", "kind": 5, "length": 2, )"
              R"("frequency": 1, "positions": [5]}]})"
              "\n");
}

TEST(BuildCorpusJsonTest, FilesAndKeywordsWithDocumentPositions)
{
    const std::vector<CDocumentPosition> places = {{0, 3}, {2, 0}};
    const std::vector<CKeywordRow> rows = {
        {u"東京", CharClass::Kanji, 5, 2, places},
        {u"a\"b", CharClass::HalfWidthLetter, 1, 1, {}},
    };
    const std::vector<std::string> files = {"a.txt", "sub/b\".txt", "c"};
    EXPECT_EQ(BuildCorpusJson(files, rows),
              R"({"files": ["a.txt", "sub/b\".txt", "c"], "keywords": [)"
              R"({"text": "東京", "kind": 10, "length": 2, "frequency": 5, "documents": 2, )"
              R"("positions": [[0, 3], [2, 0]]}, )"
              R"({"text": "a\"b", "kind": 5, "length": 3, "frequency": 1, "documents": 1, )"
              R"("positions": []}]})"
              "\n");
    EXPECT_EQ(BuildCorpusJson({}, {}), "{\"files\": [], \"keywords\": []}\n");
}

TEST(AppendKeywordJsonLineTest, KeysAsAsked)
{
    const std::vector<CDocumentPosition> places = {{1, 3}, {1, 9}};
    const CKeywordRow row{u"語", CharClass::Compound, 2, 1, places};
    const struct {
        const char* name;
        CJsonLineKeys keys;
        std::string line;
    } cases[] = {
        {"plain", {}, R"({"text": "語", "kind": 11, "length": 1, "frequency": 2})"},
        {"all",
         {.file = true, .documents = true, .positions = true, .documentPositions = true},
         R"({"file": "f\\g", "text": "語", "kind": 11, "length": 1, "frequency": 2, )"
         R"("documents": 1, "positions": [[1, 3], [1, 9]]})"},
        {"positions alone",
         {.positions = true},
         R"({"text": "語", "kind": 11, "length": 1, "frequency": 2, "positions": [3, 9]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out = "x";
        AppendKeywordJsonLine(out, row, c.keys, "f\\g");
        EXPECT_EQ(out, "x" + c.line + "\n");
    }
}

}  // namespace
}  // namespace veldane
