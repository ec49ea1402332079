// SPDX-License-Identifier: GPL-3.0-or-later
// Words and compounds counted in place of keywords.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/keyword_analyzer.h"
#include "engine/keyword_order.h"
#include "tests/engine/test_util.h"
#include "tests/reference/reference_tokens.h"

namespace veldane {

namespace {

// The tokens of an analysis in text order as "text(kind)@position ...".
std::string TokensInTextOrder(std::u16string_view text, TokenUnit unit)
{
    const CAnalysis analysis = AnalyzeText(std::u16string(text), {.tokens = unit});
    std::vector<std::tuple<std::int32_t, std::u16string, int>> found;
    for (const CKeyword& keyword : analysis.Keywords()) {
        for (const COccurrence& o : keyword.GetOccurrences())
            found.emplace_back(o.position, keyword.GetText(), KindNumber(keyword.GetKind()));
    }
    std::sort(found.begin(), found.end());
    std::string out;
    for (const auto& [position, token, kind] : found) {
        if (!out.empty()) out += ' ';
        out +=
            test_util::Utf8(token) + "(" + std::to_string(kind) + ")@" + std::to_string(position);
    }
    return out;
}

struct CTokenCase {
    const char* name;
    std::u16string_view text;
    const char* words;      // "text(kind)@position ..." in text order
    const char* compounds;  // the same with TokenUnit::Compound
};

// Positions count UTF-16 units from 0; kinds: 4 digits, 5 letters, 6 and 7 their full-width
// forms, 9 katakana, 10 kanji, 11 compound.
const CTokenCase kTokenCases[] = {
    // お 0, 茶 1, を 2, 飲 3, む 4: hiragana separates, and お stays out of the kanji word.
    {"hiragana separates words", u"お茶を飲む", "茶(10)@1 飲(10)@3", "茶(10)@1 飲(10)@3"},
    // 設定 0-1, ファイル 2-5, を 6, 指定 7-8, する 9-10.
    {"kanji and katakana runs", u"設定ファイルを指定する", "設定(10)@0 ファイル(9)@2 指定(10)@7",
     "設定ファイル(11)@0 指定(10)@7"},
    // "--" is cut from the front of the letter run "--help": help at 2.
    {"hyphens cut from a letter run", u"--help", "help(5)@2", "help(5)@2"},
    // "-" alone is cut to nothing; the digit 1 at 1 is a word of its own.
    {"minus before a digit", u"-1", "1(4)@1", "1(4)@1"},
    // md 0-1 joins 5 at 2; "-sum" 3-6 loses its hyphen: sum at 4.
    {"letters take the digits after them", u"md5-sum", "md5(5)@0 sum(5)@4", "md5(5)@0 sum(5)@4"},
    // X 0 and 2 at 1 join; Go 2-3 begins a word of its own. No kanji or katakana: no compound.
    {"one letter run takes one digit run", u"X2Go", "X2(5)@0 Go(5)@2", "X2(5)@0 Go(5)@2"},
    {"letters and digits", u"ABC123", "ABC123(5)@0", "ABC123(5)@0"},
    {"full-width letters and digits", u"ＩＰｖ６", "ＩＰｖ６(7)@0", "ＩＰｖ６(7)@0"},
    // The hyphen is cut before the join: a (0) no longer touches 1 (2).
    {"cut before the join", u"a-1", "a(5)@0 1(4)@2", "a(5)@0 1(4)@2"},
    // Full-width letters take only full-width digits.
    {"widths do not join", u"ＡＢ12", "ＡＢ(7)@0 12(4)@2", "ＡＢ(7)@0 12(4)@2"},
    // ・ 0 and 5 are cut: カタカナ at 1.
    {"middle dots cut from katakana", u"・カタカナ・", "カタカナ(9)@1", "カタカナ(9)@1"},
    {"prolonged sound marks alone", u"ーー", "", ""},
    {"marks alone with a dot", u"ー・ー", "", ""},
    // 設定 0-1 and ファイル 2-5 touch.
    {"kanji then katakana", u"設定ファイル", "設定(10)@0 ファイル(9)@2", "設定ファイル(11)@0"},
    // IP 0-1, アドレス 2-5.
    {"letters then katakana", u"IPアドレス", "IP(5)@0 アドレス(9)@2", "IPアドレス(11)@0"},
    // 第 0, 3 at 1, 章 2: three touching words.
    {"a digit between kanji", u"第3章", "第(10)@0 3(4)@1 章(10)@2", "第3章(11)@0"},
    // Linux 0-4, カーネル 5-8.
    {"a name then katakana", u"Linuxカーネル", "Linux(5)@0 カーネル(9)@5", "Linuxカーネル(11)@0"},
    {"one kanji word", u"東京", "東京(10)@0", "東京(10)@0"},
    // 東京 0-1, と 2, 東京 3-4: one token twice.
    {"a token twice", u"東京と東京", "東京(10)@0 東京(10)@3", "東京(10)@0 東京(10)@3"},
    // A space, a full stop and a bracket separate; 年 at 5 is one unit.
    {"separators", u"2027 年。「本」", "2027(4)@0 年(10)@5 本(10)@8",
     "2027(4)@0 年(10)@5 本(10)@8"},
};

TEST(Tokens, CasesOfTheRules)
{
    for (const CTokenCase& c : kTokenCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TokensInTextOrder(c.text, TokenUnit::Word), c.words);
        EXPECT_EQ(TokensInTextOrder(c.text, TokenUnit::Compound), c.compounds);
    }
}

TEST(Tokens, SegmentedTextStaysTheKeywords)
{
    const std::u16string text = u"お茶を飲む 設定ファイル\n";
    const CAnalysis keywords = AnalyzeText(text);
    for (const TokenUnit unit : {TokenUnit::Word, TokenUnit::Compound}) {
        SCOPED_TRACE(static_cast<int>(unit));
        EXPECT_EQ(AnalyzeText(text, {.tokens = unit}).SegmentedText(), keywords.SegmentedText());
    }
}

// Lines and flags as the keywords have them. 東京 0-1 is the first run (flag 0, as every
// first run), 大阪 3-4 comes before the first counted line feed (line 0, flag 1), 京都 6-7 after
// it (line 1, flag 0).
TEST(Tokens, LinesAndFlags)
{
    const std::u16string text = u"東京 大阪\n京都";
    const CAnalysis keywords = AnalyzeText(text);
    const CAnalysis words = AnalyzeText(text, {.tokens = TokenUnit::Word});
    std::map<std::u16string, COccurrence> seen;
    for (const CKeyword& keyword : words.Keywords())
        seen[std::u16string(keyword.GetText())] = keyword.GetOccurrences().front();
    ASSERT_EQ(seen.size(), 3u);
    const std::tuple<std::u16string, int, int, int> expected[] = {
        {u"東京", 0, 0, 0}, {u"大阪", 0, 1, 3}, {u"京都", 1, 0, 6}};
    for (const auto& [token, line, flag, position] : expected) {
        SCOPED_TRACE(test_util::Utf8(token));
        EXPECT_EQ(seen[token].line, line);
        EXPECT_EQ(seen[token].flag, flag);
        EXPECT_EQ(seen[token].position, position);
    }
    for (const CKeyword& keyword : keywords.Keywords()) {
        const COccurrence& o = keyword.GetOccurrences().front();
        const COccurrence& w = seen[std::u16string(keyword.GetText())];
        EXPECT_TRUE(o.line == w.line && o.flag == w.flag && o.position == w.position);
    }
}

// Characters of every rule: each class, the units cut from letter and katakana runs, ー,
// hiragana, spaces, breaks, punctuation and lone surrogates.
const std::u16string_view kTokenAlphabet[] = {
    u"漢", u"字", u"々", u"カ", u"ナ", u"ー", u"・", u"A",  u"b",      u"1",  u"2",  u"Ａ",
    u"ｂ", u"１", u"-",  u"'",  u"^",  u"_",  u"`",  u"お", u"を",     u"ん", u" ",  u"\n",
    u"\r", u"「", u"」", u"。", u"、", u"|",  u"〆", u"(",  u"\xD800", u"ｶ",  u"\0", u"\u3000",
};

std::u16string RandomTokenText(std::mt19937& random, std::size_t maxLength)
{
    std::uniform_int_distribution<std::size_t> length(0, maxLength);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kTokenAlphabet) - 1);
    std::u16string text;
    for (std::size_t n = length(random); text.size() < n;) text += kTokenAlphabet[pick(random)];
    return text;
}

// The analysis's records as the reference counts them, and in the keyword order.
void ExpectSameAsReference(const std::u16string& text, TokenUnit unit, std::size_t threshold)
{
    const CAnalysis analysis = AnalyzeText(text, {.tokens = unit, .threadThreshold = threshold});
    std::map<std::u16string, std::pair<int, std::vector<std::int32_t>>> counted;
    const std::vector<CKeyword>& keywords = analysis.Keywords();
    for (std::size_t i = 0; i < keywords.size(); ++i) {
        const CKeyword& k = keywords[i];
        std::vector<std::int32_t> positions;
        for (const COccurrence& o : k.GetOccurrences()) positions.push_back(o.position);
        ASSERT_EQ(static_cast<std::size_t>(k.GetFrequency()), positions.size());
        ASSERT_TRUE(counted
                        .emplace(std::u16string(k.GetText()),
                                 std::pair(KindNumber(k.GetKind()), std::move(positions)))
                        .second);
        if (i > 0) {
            const std::uint32_t before =
                KeywordBucket(KeywordHash(keywords[i - 1].GetText()), keywords.size());
            const std::uint32_t bucket = KeywordBucket(KeywordHash(k.GetText()), keywords.size());
            ASSERT_LE(before, bucket);
            if (before == bucket) {
                ASSERT_LT(CompareText(keywords[i - 1].GetText(), k.GetText()), 0);
            }
        }
    }
    ASSERT_EQ(counted,
              reference::CountTokens(reference::CutTokens(text, unit == TokenUnit::Compound)));
    // The counts alone and the positions alone: the same tokens in the same order.
    const CAnalysis positions = AnalyzeText(text, {.tokens = unit,
                                                   .keepOccurrences = false,
                                                   .threadThreshold = threshold,
                                                   .keepPositions = true});
    ASSERT_EQ(positions.Counts().size(), keywords.size());
    for (std::size_t i = 0; i < keywords.size(); ++i) {
        const CKeywordCount& c = positions.Counts()[i];
        ASSERT_TRUE(c.text == keywords[i].GetText() && c.kind == keywords[i].GetKind() &&
                    c.frequency == keywords[i].GetFrequency());
        const CKeywordPositions places = positions.Positions(i);
        ASSERT_EQ(std::vector<std::int32_t>(places.begin(), places.end()),
                  counted[std::u16string(c.text)].second);
    }
    // The token stream: every token of the reference in text order, as its index among the
    // counts and its position; the counts the same as with positions.
    const CAnalysis stream = AnalyzeText(text, {.tokens = unit,
                                                .keepOccurrences = false,
                                                .threadThreshold = threshold,
                                                .keepPositions = true,
                                                .keepStream = true});
    ASSERT_EQ(stream.Counts().size(), positions.Counts().size());
    std::vector<std::pair<std::int32_t, std::uint32_t>> expected;  // position, index
    for (std::size_t i = 0; i < stream.Counts().size(); ++i) {
        ASSERT_EQ(stream.Counts()[i].text, positions.Counts()[i].text);
        for (const std::int32_t position : counted[std::u16string(stream.Counts()[i].text)].second)
            expected.emplace_back(position, static_cast<std::uint32_t>(i));
    }
    std::sort(expected.begin(), expected.end());
    std::vector<std::pair<std::int32_t, std::uint32_t>> streamed;
    for (std::size_t part = 0; part < 2; ++part) {
        for (const std::uint64_t token : stream.TokenStream(part))
            streamed.emplace_back(static_cast<std::int32_t>(token & 0xFFFFFFFF),
                                  static_cast<std::uint32_t>(token >> 32));
    }
    ASSERT_EQ(streamed, expected);
    EXPECT_TRUE(stream.Positions(0).empty() || stream.Counts().empty());
}

TEST(Tokens, RandomTextsMatchTheReference)
{
    std::mt19937 random(20270103);
    for (int i = 0; i < 3000; ++i) {
        const std::u16string text = RandomTokenText(random, i < 2000 ? 12 : 300);
        SCOPED_TRACE(test_util::Utf8(text));
        for (const TokenUnit unit : {TokenUnit::Word, TokenUnit::Compound}) {
            SCOPED_TRACE(static_cast<int>(unit));
            ExpectSameAsReference(text, unit, static_cast<std::size_t>(-1));
            if (HasFatalFailure()) return;
        }
    }
}

// Two threads: a text with a line break in two parts, one without counted on a second thread;
// the same records, lines and flags included, as one thread makes.
TEST(Tokens, TwoThreadsGiveTheSameResult)
{
    std::mt19937 random(3012027);
    for (int i = 0; i < 24; ++i) {
        std::u16string text = RandomTokenText(random, i < 16 ? 3000 : 200000);
        if (i % 2) std::erase(text, u'\n');
        for (const TokenUnit unit : {TokenUnit::Word, TokenUnit::Compound}) {
            SCOPED_TRACE(static_cast<int>(unit));
            ExpectSameAsReference(text, unit, 0);
            if (HasFatalFailure()) return;
            const CAnalysis one = AnalyzeText(
                text, {.tokens = unit, .threadThreshold = static_cast<std::size_t>(-1)});
            const CAnalysis two = AnalyzeText(text, {.tokens = unit, .threadThreshold = 0});
            ASSERT_EQ(one.Keywords().size(), two.Keywords().size());
            for (std::size_t k = 0; k < one.Keywords().size(); ++k) {
                const COccurrenceList& x = one.Keywords()[k].GetOccurrences();
                const COccurrenceList& y = two.Keywords()[k].GetOccurrences();
                ASSERT_EQ(x.size(), y.size());
                for (std::size_t o = 0; o < x.size(); ++o) {
                    ASSERT_TRUE(x[o].line == y[o].line && x[o].flag == y[o].flag &&
                                x[o].position == y[o].position)
                        << "occurrence " << o << " of token " << k;
                }
            }
        }
    }
}

}  // namespace

}  // namespace veldane
