#include "report/keyword_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/keyword_analyzer.h"
#include "text/utf8.h"

namespace veldane {
namespace {

std::string Utf8(std::u16string_view text)
{
    std::string out;
    AppendUtf8(out, text);
    return out;
}

std::vector<CKeywordCount> Counts(const std::vector<CKeyword>& keywords)
{
    std::vector<CKeywordCount> counts;
    for (const CKeyword& k : keywords)
        counts.push_back({k.GetText(), k.GetKind(), k.GetFrequency()});
    return counts;
}

TEST(KeywordTable, CellsAndTsv)
{
    CKeyword a(u"解析", CharClass::Kanji, 3);
    CKeyword b(u"テキスト", CharClass::Katakana, 1);
    CKeyword c(u"、、", CharClass::Punctuation, 2);
    EXPECT_EQ(CellText(a, 0), u"解析");
    EXPECT_EQ(CellText(a, 1), u"漢字");
    EXPECT_EQ(CellText(a, 2), u"2");
    EXPECT_EQ(CellText(a, 3), u"3");
    EXPECT_EQ(CellText(a, 4), u"");
    EXPECT_EQ(CellText(c, 1), u"");
    const std::vector<const CKeyword*> rows = {&a, &b, &c};
    EXPECT_EQ(BuildKeywordTsv(rows), u"解析\t漢字\t2\t3\nテキスト\tカタカナ\t4\t1\n、、\t\t2\t2\n");
    EXPECT_EQ(BuildKeywordTsv({}), u"");
    std::u16string partial;
    AppendKeywordRow(partial, a, 2);
    AppendKeywordRow(partial, c, 0);
    AppendKeywordRow(partial, b, 5);
    EXPECT_EQ(partial, u"解析\t漢字\n\nテキスト\tカタカナ\t4\t1\t\n");
}

// The TSV is written straight as UTF-8; it must be the window's copy text, converted.
TEST(KeywordTsvTest, IsTheCopyTextOfAllRowsInUtf8)
{
    CKeywordAnalyzer analyzer;
    analyzer.SetText(
        u"東京タワーへ行った。ＡＢＣ１２ カタカナ abc12 \xD800漢字 𠮷野家の本 テスト\n"
        u"東京タワー x\xDC00y");
    analyzer.Analyze();
    std::vector<CKeyword> keywords = analyzer.GetKeywords();
    ASSERT_GE(keywords.size(), 5u);
    keywords.emplace_back(u"zz", static_cast<CharClass>(-1), 2147483647);
    keywords.emplace_back(u"\xDBFF", static_cast<CharClass>(99), 0);
    std::vector<const CKeyword*> rows;
    for (const CKeyword& keyword : keywords) rows.push_back(&keyword);
    EXPECT_EQ(BuildKeywordTsvUtf8(Counts(keywords)), Utf8(BuildKeywordTsv(rows)));
    EXPECT_EQ(BuildKeywordTsvUtf8({}), "");

    // A long list is written in two halves by two threads.
    std::vector<CKeyword> many;
    for (int i = 0; i < 70000; ++i) {
        std::u16string text = u"語" + std::u16string(static_cast<std::size_t>(i % 7), u'ア');
        for (char c : std::to_string(i)) text += static_cast<char16_t>(c);
        many.emplace_back(text, i % 2 ? CharClass::Compound : CharClass::Katakana, i);
    }
    rows.clear();
    for (const CKeyword& keyword : many) rows.push_back(&keyword);
    EXPECT_EQ(BuildKeywordTsvUtf8(Counts(many)), Utf8(BuildKeywordTsv(rows)));
}

}  // namespace
}  // namespace veldane
