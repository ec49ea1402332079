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
        // The trace puts the case's name into a failure message, since every case runs through the
        // same assertion.
        SCOPED_TRACE(c.name);
        std::string out;
        AppendJsonString(out, c.text);
        EXPECT_EQ(out, c.json);
    }
}

// Builds a keyword whose frequency is the number of positions given, so the two agree in the
// expected JSON: {0, 17, 40} gives frequency 3.
CKeyword MakeKeyword(std::u16string text, CharClass kind, std::vector<std::int32_t> positions)
{
    CKeyword keyword(std::move(text), kind, static_cast<std::int32_t>(positions.size()));
    for (const std::int32_t position : positions) {
        // Only the third field, the position, shows in the JSON compared below; the other two stay
        // 0.
        keyword.GetOccurrences().push_back(COccurrence{0, 0, position});
    }
    return keyword;
}

TEST(BuildAnalysisJsonTest, KeysInFixedOrderOnOneLine)
{
    std::vector<CKeyword> keywords;
    keywords.push_back(MakeKeyword(u"東京", CharClass::Kanji, {0, 17, 40}));
    keywords.push_back(MakeKeyword(u"say \"hi\"", CharClass::HalfWidthLetter, {5}));

    // The kind is written as its number, 10 or 5, and the length counts UTF-16 units of the raw
    // text, so say "hi" is 8 although its quotes take two bytes each in the JSON. The \r\n in the
    // raw literal are backslash escapes, not real line breaks, so the document's only line feed is
    // the one at its end.
    EXPECT_EQ(
        BuildAnalysisJson(u"東京|\r\n|", keywords),
        R"({"segmented": "東京|\r\n|", "keywords": [)"
        R"({"text": "東京", "kind": 10, "length": 2, "frequency": 3, "positions": [0, 17, 40]}, )"
        R"({"text": "say \"hi\"", "kind": 5, "length": 8, "frequency": 1, "positions": [5]}]})"
        "\n");
}

TEST(BuildAnalysisJsonTest, NoKeywordsGiveAnEmptyArray)
{
    // Both keys are present even when there is nothing to put in them.
    EXPECT_EQ(BuildAnalysisJson(u"", {}), "{\"segmented\": \"\", \"keywords\": []}\n");
}

}  // namespace

}  // namespace veldane

namespace veldane {
namespace {

TEST(AppendJsonPathTest, InvalidUtf8BecomesReplacementCharacters)
{
    std::string out;
    // The byte FF can't occur in UTF-8, so it alone becomes EF BF BD, the replacement character.
    // The é before it is valid and passes through, and the quotes around it are escaped.
    AppendJsonPath(out, "dir/\"é\"\xFF.txt");
    EXPECT_EQ(out, "\"dir/\\\"é\\\"\xEF\xBF\xBD.txt\"");
}

TEST(BuildShownAnalysisJsonTest, OnlyTheShownKeywordsInTheirOrder)
{
    std::vector<CKeyword> keywords;
    keywords.push_back(MakeKeyword(u"東京", CharClass::Kanji, {0, 17}));
    keywords.push_back(MakeKeyword(u"ab", CharClass::HalfWidthLetter, {5}));
    // The addresses are taken after the last push_back, because a growing vector moves its
    // elements and would leave earlier pointers dangling.
    const std::vector<const CKeyword*> all = {&keywords[0], &keywords[1]};
    EXPECT_EQ(BuildShownAnalysisJson(u"x", all), BuildAnalysisJson(u"x", keywords));
    // The first keyword is left out of the list, so it must not appear in the JSON, though the
    // segmented text is still written in full.
    const std::vector<const CKeyword*> shown = {&keywords[1]};
    EXPECT_EQ(BuildShownAnalysisJson(u"x", shown),
              R"({"segmented": "x", "keywords": [{"text": "ab", "kind": 5, "length": 2, )"
              R"("frequency": 1, "positions": [5]}]})"
              "\n");
}

// Written to a sink in pieces, the documents are the same bytes; a sink that fails stops them.
TEST(WriteJsonTest, PiecesMakeTheSameDocument)
{
    std::vector<CKeyword> keywords;
    // The document must be long enough to leave the writer in more than one piece. Each keyword
    // carries up to six lone surrogates (i % 7), and each of those grows to a six-byte escape, so
    // the entries differ in length and piece ends can fall at varied places.
    for (int i = 0; i < 40000; ++i) {
        keywords.emplace_back(u"語" + std::u16string(static_cast<std::size_t>(i % 7), u'\xD800'),
                              CharClass::Kanji, 2);
        // Two occurrences go with the frequency of 2 given above.
        keywords.back().GetOccurrences().push_back({0, 0, i});
        keywords.back().GetOccurrences().push_back({0, 0, i + 7});
    }
    // The segmented text in three parts, as WriteSegmentedText gives them.
    const std::u16string segmented = u"東京|\"|\n|" + std::u16string(100000, u'あ') + u"|\n|末|";
    // Each write returns whether to go on, and && stops at the first false, so a failed sink also
    // ends the supply of text. The cuts are at 5, just before the line feed, and at 60005, inside
    // the long run of あ, so a part need not end with a word.
    const SegmentedParts parts = [&segmented](const auto& write) {
        return write(std::u16string_view(segmented).substr(0, 5)) &&
               write(std::u16string_view(segmented).substr(5, 60000)) &&
               write(std::u16string_view(segmented).substr(60005));
    };
    std::string written;
    std::size_t pieces = 0;
    // The sink joins the pieces in the order they come and returns true to ask for more.
    EXPECT_TRUE(WriteAnalysisJson(parts, keywords, [&](std::string_view piece) {
        written += piece;
        ++pieces;
        return true;
    }));
    EXPECT_EQ(written, BuildAnalysisJson(segmented, keywords));
    // With a single piece the equality above would say nothing about joining, so this makes sure
    // the document really was split.
    EXPECT_GT(pieces, 1u);
    std::size_t calls = 0;
    // The comma expression counts the call and then returns false. One call in total means that
    // the writer tries nothing more after a refusal, not even the end of the document.
    EXPECT_FALSE(
        WriteAnalysisJson(parts, keywords, [&](std::string_view) { return ++calls, false; }));
    EXPECT_EQ(calls, 1u);

    const std::vector<CDocumentPosition> places = {{0, 1}, {1, 2}};
    std::vector<CKeywordRow> rows;
    for (const CKeyword& keyword : keywords)
        rows.push_back({keyword.GetText(), CharClass::Kanji, 2, 1, places});
    // The second name holds a byte that isn't valid UTF-8, so the streamed and the built document
    // must also agree on its replacement.
    const std::vector<std::string> files = {"a.txt", "b\xFF.txt"};
    written.clear();
    EXPECT_TRUE(WriteCorpusJson(files, rows, [&](std::string_view piece) {
        written += piece;
        return true;
    }));
    EXPECT_EQ(written, BuildCorpusJson(files, rows));
}

TEST(BuildCorpusJsonTest, FilesAndKeywordsWithDocumentPositions)
{
    const std::vector<CDocumentPosition> places = {{0, 3}, {2, 0}};
    const std::vector<CKeywordRow> rows = {
        {u"東京", CharClass::Kanji, 5, 2, places},
        {u"a\"b", CharClass::HalfWidthLetter, 1, 1, {}},
    };
    const std::vector<std::string> files = {"a.txt", "sub/b\".txt", "c"};
    // A position is a pair of the file's index and the place in that file: [2, 0] is the start of
    // "c", the third file. The frequency and document count are taken from the row and not counted
    // from the places, so the first row shows 5 beside two pairs, and the second shows 1 beside an
    // empty list.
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
    // The text, kind, length and frequency are in every line, and the flags add the rest. With
    // documentPositions set the places are pairs such as [1, 3]; with positions alone they are
    // bare numbers, [3, 9], which fits a line about a single document.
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
        // The leading x shows that the line is appended and that earlier content is kept.
        std::string out = "x";
        // The file name is passed in every case but must show only where the file key is asked
        // for. Its backslash is doubled there by the JSON escaping.
        AppendKeywordJsonLine(out, row, c.keys, "f\\g");
        EXPECT_EQ(out, "x" + c.line + "\n");
    }
}

}  // namespace
}  // namespace veldane
