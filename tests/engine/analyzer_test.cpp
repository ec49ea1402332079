// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <atomic>
#include <map>

#include "engine/keyword_analyzer.h"
#include "tests/engine/test_util.h"

namespace veldane {

namespace {

using test_util::RecordsAfter;

// Checks the keyword analysis first pass by pass, then as a whole. The tables pair a short text
// with the records expected after one phase, so a failure points at the pass that caused it;
// CheckPhaseCases or a loop in the test runs them, with the row's name or text as trace. Tests
// that also need the segmented text, line numbers or the object's life build their own
// CKeywordAnalyzer: SetText first, then RecordsAfter or Analyze, then the getters. The rest call
// AnalyzeText with different options and require the same keywords from each.
struct CPhaseCase {
    const char* name;
    std::u16string_view text;
    Phase phase;
    // The number in brackets is the kind. In these tables 0 is a break, 1 punctuation, 3 Other, 4
    // and 5 half-width digits and letters, 7 full-width letters, 8 hiragana, 9 katakana, 10 kanji
    // and 11 a compound made by a join. A record emptied by a pass stays in the list and shows as
    // "(8)@0", with nothing before the bracket.
    const char* records;  // "text(kind)@position ..."
};

// A row expects the state after its phase with all earlier phases applied, so one text can stand
// in several rows: 日本語を勉強する is two records after JoinCompounds and one after JoinPhrases. EXPECT
// rather than ASSERT lets the rows after a failing one still run.
void CheckPhaseCases(const std::vector<CPhaseCase>& cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RecordsAfter(c.text, c.phase), c.records);
    }
}

TEST(Segmentation, RunsRecordsAndSegmentedText)
{
    struct CCase {
        const char* name;
        std::u16string_view text;
        std::u16string_view segmented;
        const char* records;
    };
    // Positions count UTF-16 units of the source, so 野家 after a surrogate pair is at 2. In お茶を飲む
    // the kanji run takes the お: its record starts at 0 and the hiragana record is left empty, yet
    // the segmented text shows the お twice, as "お|お茶|". In おお茶 just the last お moves, which leaves
    // one お at 0 and puts お茶 at 1. Spaces give no record but still advance the position, as York
    // at 4 shows.
    const CCase cases[] = {
        {"empty", u"", u"", ""},
        {"one run", u"東京", u"東京|", "東京(10)@0"},
        {"space dropped", u"New York", u"New|York|", "New(5)@0 York(5)@4"},
        {"only spaces", u" \t\u3000|", u"", ""},
        {"vertical line is a space", u"a|b", u"a|b|", "a(5)@0 b(5)@2"},
        {"honorific prefix", u"お茶を飲む", u"お|お茶|を|飲|む|",
         "(8)@0 お茶(10)@0 を(8)@2 飲(10)@3 む(8)@4"},
        {"honorific after hiragana", u"おお茶", u"おお|お茶|", "お(8)@0 お茶(10)@1"},
        {"no prefix before katakana", u"おテスト", u"お|テスト|", "お(8)@0 テスト(9)@1"},
        {"brackets are breaks", u"これは「テスト」です。", u"これは|「|テスト|」|です|。|",
         "これは(8)@0 \\n(0)@3 テスト(9)@4 \\n(0)@7 です(8)@8 。(1)@10"},
        {"break keeps its units in the segmented text", u"a\r\nb", u"a|\r\n|b|",
         "a(5)@0 \\n(0)@1 b(5)@3"},
        {"surrogate pair is two Other units", u"\xD842\xDFB7野家", u"\xD842\xDFB7|野家|",
         "𠮷(3)@0 野家(10)@2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CKeywordAnalyzer analyzer;
        analyzer.SetText(c.text);
        // Until Analyze has run, the getter gives the source text without separators. RecordsAfter
        // on the next line must work in that state too, and must not disturb the Analyze that
        // follows.
        EXPECT_EQ(analyzer.GetSegmentedText(), c.text) << "before Analyze";
        EXPECT_EQ(test_util::Describe(analyzer.RecordsAfter(Phase::Segmentation)), c.records);
        analyzer.Analyze();
        EXPECT_EQ(analyzer.GetSegmentedText(), c.segmented);
        EXPECT_EQ(analyzer.GetSourceText(), c.text);
    }
}

// The segmented text in parts is the analysis's, whatever the size of the parts: they meet at
// line feeds that begin a run, never inside a run, a CR LF or before a kanji run that takes the
// honorific お of the line before.
TEST(Segmentation, WrittenInPartsIsTheWholeSegmentedText)
{
    // The texts put line feeds where a cut is delicate: at the start, in a row, after CR, around
    // lines of spaces, and between お and 茶. The 300 あ make one run longer than the part sizes up
    // to 64, which has to come out whole.
    const std::u16string texts[] = {
        u"",
        u"東京",
        u"お茶を飲む\nお茶\r\n\nお\n茶。New York\n\n",
        u"\n\n\n先頭の改行\nabc\n  \n\u3000\nテスト\n",
        u"これは「テスト」です。\n\xD842\xDFB7野家\nおお茶\n" + std::u16string(300, u'あ') +
            u"\n末尾",
    };
    for (const std::u16string& text : texts) {
        CKeywordAnalyzer analyzer;
        analyzer.SetText(text);
        analyzer.Analyze();
        // Sizes 0 and 1 ask for a cut at every permitted place, while 1 << 20 is more than the
        // length of these texts.
        for (const std::size_t part : {std::size_t{0}, std::size_t{1}, std::size_t{2},
                                       std::size_t{7}, std::size_t{64}, std::size_t{1} << 20}) {
            SCOPED_TRACE(test_util::Utf8(text) + " in parts of " + std::to_string(part));
            std::u16string joined;
            std::size_t parts = 0;
            EXPECT_TRUE(WriteSegmentedText(text, part, [&](std::u16string_view piece) {
                joined += piece;
                ++parts;
                return true;
            }));
            EXPECT_EQ(joined, analyzer.GetSegmentedText());
            // Without this check a writer that handed over everything in one piece would pass.
            // Short texts are left out because they may offer no place to cut: 東京 has no line
            // feed.
            if (part == 1 && text.size() > 20) {
                EXPECT_GT(parts, 3u);
            }
        }
    }
    // A write that fails stops the parts.
    std::size_t calls = 0;
    EXPECT_FALSE(WriteSegmentedText(u"a\nb\nc\nd", 1, [&](std::u16string_view) {
        ++calls;
        return false;
    }));
    EXPECT_EQ(calls, 1u);
}

// The progress counter goes through every unit once, on one thread and on two, and counts the
// same whatever the analysis keeps.
TEST(Progress, CountsEveryUnitOnce)
{
    // The line is 25 units long, so the loop stops at exactly 3,000,000 units, or 120,000 lines.
    // It mixes kanji, katakana, hiragana, letters, digits, a space and punctuation.
    std::u16string text;
    while (text.size() < 3'000'000) text += u"東京タワーは高い。ABC 123という店がある。\n";
    // A threshold of 0 puts any text on two threads; the largest std::size_t keeps it on one.
    for (const std::size_t threshold : {std::size_t{0}, static_cast<std::size_t>(-1)}) {
        for (const bool occurrences : {true, false}) {
            SCOPED_TRACE(std::to_string(threshold) + (occurrences ? " records" : " counts"));
            // Atomic because two threads may add to it. It is declared inside the loops so that
            // each combination starts from 0; a shared counter would add up over the runs.
            std::atomic<std::size_t> units = 0;
            const CAnalysis analysis = AnalyzeText(text, {.keepOccurrences = occurrences,
                                                          .makeSegmentedText = false,
                                                          .threadThreshold = threshold,
                                                          .progress = &units});
            EXPECT_EQ(units.load(), text.size());
            EXPECT_FALSE(analysis.Counts().empty());
        }
    }
    std::atomic<std::size_t> none = 0;
    static_cast<void>(AnalyzeText(u"", {.progress = &none}));
    EXPECT_EQ(none.load(), 0u);
}

// Line and flag are checked twice: on the records straight after segmentation, then on the
// occurrences that counting has gathered into keywords.
TEST(Segmentation, LineCounterAndFlag)
{
    struct CCase {
        const char* name;
        std::u16string_view text;
        // One pair of line and flag for each record in text order, break runs included.
        std::vector<std::pair<int, int>> lineFlag;
    };
    const CCase cases[] = {
        {"CR LF and LF", u"abc\r\ndef\nghi", {{0, 0}, {0, 1}, {0, 1}, {1, 0}, {1, 0}}},
        {"leading line feed", u"\nabc", {{1, 0}, {1, 0}}},
        {"empty lines count once", u"a\n\n\nb\nc", {{0, 0}, {1, 0}, {1, 0}, {2, 0}, {2, 0}}},
        {"leading space keeps marker", u" a b", {{0, 1}, {0, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CKeywordAnalyzer analyzer;
        analyzer.SetText(c.text);
        const auto records = analyzer.RecordsAfter(Phase::Segmentation);
        // ASSERT, because the loop below indexes both lists with the same i.
        ASSERT_EQ(records.size(), c.lineFlag.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(records[i].GetOccurrences()[0].line, c.lineFlag[i].first);
            EXPECT_EQ(records[i].GetOccurrences()[0].flag, c.lineFlag[i].second);
        }
    }

    // Counting keeps line and flag with each occurrence, on one thread or two.
    for (const std::size_t threadThreshold : {std::size_t{0}, static_cast<std::size_t>(-1)}) {
        CKeywordAnalyzer analyzer;
        analyzer.SetThreadThreshold(threadThreshold);
        analyzer.SetText(u"東京 大阪\n東京\n名古屋 東京");
        analyzer.Analyze();
        // Keyed by text, so the comparison does not depend on the order in which the analyzer
        // lists its keywords. The order of occurrences within a keyword still counts, since they
        // are appended as they come.
        std::map<std::string, std::string> occurrences;
        for (const CKeyword& k : analyzer.GetKeywords()) {
            std::string& text = occurrences[test_util::Utf8(k.GetText())];
            for (const COccurrence& o : k.GetOccurrences()) {
                text += std::to_string(o.line) + "/" + std::to_string(o.flag) + "@" +
                        std::to_string(o.position) + " ";
            }
        }
        // Written as line/flag@position. 東京 stands on all three lines, at 0, 6 and 13: the first
        // line takes 6 units with its space and line feed, the second 3, and 名古屋 with its space 4.
        const std::map<std::string, std::string> expected = {
            {"東京", "0/0@0 1/0@6 2/0@13 "}, {"大阪", "0/1@3 "}, {"名古屋", "2/0@9 "}};
        EXPECT_EQ(occurrences, expected);
    }
}

// Goes through the join passes in the order they run. A row that shows two records is as important
// as one that shows a join, since it fixes where a rule must stop.
TEST(JoiningPasses, WorkedExamples)
{
    // A joined record keeps the position of its first part. JoinModifiers leaves the kind at 10,
    // the compound and phrase joins make it 11, and joined letters and digits keep the kind of the
    // letters. In カタカナ漢字する本 the phrase pass joins the first two records and then steps past the
    // result, so 本 at 8 stays alone. ABC DEF 123 becomes ABCDEF123 without its spaces, so a joined
    // text need not be a piece of the source.
    CheckPhaseCases({
        {"adnominal この", u"この本", Phase::JoinModifiers, "この本(10)@0"},
        {"た after ま is no modifier", u"また本", Phase::JoinModifiers, "また(8)@0 本(10)@2"},
        {"lone た joins", u"た人", Phase::JoinModifiers, "た人(10)@0"},
        {"の needs あこそど before it", u"の本", Phase::JoinModifiers, "の(8)@0 本(10)@1"},
        {"い and な join any", u"ない本、い本", Phase::JoinModifiers,
         "ない本(10)@0 、(1)@3 い本(10)@4"},
        {"katakana before a modifier stays", u"テスい本", Phase::JoinModifiers,
         "テス(9)@0 い本(10)@2"},
        {"来た人", u"来た人", Phase::JoinCompounds, "来た人(11)@0"},
        {"大きい木", u"大きい木", Phase::JoinCompounds, "大きい木(11)@0"},
        {"compound joins two only", u"日本語を勉強する", Phase::JoinCompounds,
         "日本語を(11)@0 勉強する(11)@4"},
        {"phrase rule 3", u"日本語を勉強する", Phase::JoinPhrases, "日本語を勉強する(11)@0"},
        {"phrase ending は", u"日本語は難しい", Phase::JoinPhrases, "日本語は(11)@0 難しい(11)@4"},
        {"phrase rule 2 skips", u"カタカナ漢字する本", Phase::JoinPhrases,
         "カタカナ漢字する(11)@0 本(10)@8"},
        {"rule 2 on the last pair", u"カタカナ漢字する", Phase::JoinPhrases,
         "カタカナ漢字する(11)@0"},
        {"rule 1 kanji without skip", u"漢字カナ本", Phase::JoinPhrases, "漢字カナ本(11)@0"},
        {"honorific sentence", u"お茶を飲む", Phase::JoinPhrases, "(8)@0 お茶を飲む(11)@0"},
        {"letters and digits", u"ABC DEF 123", Phase::JoinLettersAndDigits, "ABCDEF123(5)@0"},
        {"digit starts no join", u"123ABC", Phase::JoinLettersAndDigits, "123(4)@0 ABC(5)@3"},
        {"widths never mix", u"ＡＢ12", Phase::JoinLettersAndDigits, "ＡＢ(7)@0 12(4)@2"},
        {"full-width letters", u"ＡＢ１２ＣＤ", Phase::JoinLettersAndDigits, "ＡＢ１２ＣＤ(7)@0"},
        {"letters before kanji", u"ABC漢字", Phase::JoinCompounds, "ABC漢字(11)@0"},
        {"katakana continuation", u"テストする", Phase::JoinCompounds, "テストする(11)@0"},
        {"が continues kanji, not katakana", u"本がテストが", Phase::JoinCompounds,
         "本が(11)@0 テスト(9)@2 が(8)@5"},
    });
}

// Uses the last phase, so the row shows that none of the joins pulled 本 and お茶 together across the
// empty record between them. Both that record and お茶 stand at 1.
TEST(JoiningPasses, EmptyHiraganaRecordJoinsNothing)
{
    // "お" alone before a kanji run leaves an empty hiragana record; kanji after it gets the お.
    CheckPhaseCases({{"empty record between kanji", u"本お茶", Phase::JoinLettersAndDigits,
                      "本(10)@0 (8)@1 お茶(10)@1"}});
}

// CutTrailingParticle shortens the view in place and returns whether the caller may try again. The
// rows follow repeated calls up to the first false.
TEST(TrimmingPasses, CutTrailingParticle)
{
    struct CCase {
        std::u16string_view text;
        std::vector<std::u16string_view> steps;  // text after each cut; the last returned false
    };
    // Cutting a one-unit particle allows another try: 東京へは loses は, then へ, and the third call
    // changes nothing and returns false. A two-unit particle ends the cutting at once, so 学校からは
    // stops at 学校 and 本とより keeps its と. Words such as もの, ところが and ここで stay whole although they
    // end like a particle, while これ is emptied. An empty text is accepted and returns false.
    const CCase cases[] = {
        {u"日本語を", {u"日本語", u"日本語"}},
        {u"東京へは", {u"東京へ", u"東京", u"東京"}},
        {u"学校からは", {u"学校から", u"学校"}},
        {u"本とより", {u"本と"}},
        {u"日本語では", {u"日本語"}},
        {u"ところが", {u"ところが"}},
        {u"もの", {u"もの"}},
        {u"までに", {u"までに"}},
        {u"ここで", {u"ここで"}},
        {u"ことが", {u"こと", u"こと"}},
        {u"ことに", {u"こと", u"こと"}},
        {u"それは", {u"それ", u""}},
        {u"これ", {u""}},
        {u"と", {u"", u""}},
        {u"はは", {u"は", u"", u""}},
        {u"彼と", {u"彼", u"彼"}},
        {u"へへ", {u"へ", u"", u""}},
        {u"", {u""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(test_util::Utf8(c.text));
        // The view is carried from step to step, so each call starts from what the previous one
        // left. Only the view shrinks; the literal behind it is not changed.
        std::u16string_view text = c.text;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const bool more = CKeywordAnalyzer::CutTrailingParticle(text);
            EXPECT_EQ(text, c.steps[i]) << "cut " << i;
            // True is expected at each step but the last, which also fixes the number of calls a
            // caller's loop would make.
            EXPECT_EQ(more, i + 1 < c.steps.size()) << "cut " << i;
        }
    }
}

TEST(TrimmingPasses, LeadingParticlesAndWholeRecords)
{
    // The opening 「 is there to make the tested record the second one, since the first is exempt
    // from stripping. A cut at the front moves the position: がんばる at 1 becomes んばる at 2, and a
    // lone は is left empty at 2. A cut at the end does not, so それは is emptied at 1. In ・テストを both
    // happen, giving テスト at 2, still of kind 11. がい本 keeps its が because the modifier join has
    // already made it a kanji record.
    CheckPhaseCases({
        {"first record never stripped", u"がんばる", Phase::TrimTrailingParticles, "がんばる(8)@0"},
        {"later record stripped", u"「がんばる", Phase::StripLeadingParticles,
         "\\n(0)@0 んばる(8)@2"},
        {"はな kept", u"「はなし", Phase::StripLeadingParticles, "\\n(0)@0 はなし(8)@1"},
        {"lone は emptied", u"「は", Phase::StripLeadingParticles, "\\n(0)@0 (8)@2"},
        {"one character at most", u"「をを", Phase::StripLeadingParticles, "\\n(0)@0 を(8)@2"},
        {"middle dot, then trailing cut", u"「・テストを", Phase::TrimTrailingParticles,
         "\\n(0)@0 テスト(11)@2"},
        {"kanji record never stripped", u"「がい本", Phase::TrimTrailingParticles,
         "\\n(0)@0 がい本(10)@1"},
        {"hiragana trimmed", u"「それは", Phase::TrimTrailingParticles, "\\n(0)@0 (8)@1"},
    });
}

// Reset is called first on a fresh analyzer and then again, so it needs no text or earlier result.
TEST(Analyzer, LifecycleAndReset)
{
    CKeywordAnalyzer analyzer;
    EXPECT_EQ(analyzer.Reset(), 1);
    EXPECT_EQ(analyzer.Reset(), 1);
    EXPECT_TRUE(analyzer.GetKeywords().empty());
    EXPECT_EQ(analyzer.SetText(u"テスト\r\nテスト"), 1);
    EXPECT_EQ(analyzer.Analyze(), 1);
    ASSERT_EQ(analyzer.GetKeywords().size(), 1u);
    EXPECT_EQ(analyzer.GetKeywords()[0].GetFrequency(), 2);
    EXPECT_EQ(analyzer.GetSourceText(), u"テスト\r\nテスト");

    // A second Analyze without Reset gives the same result, also for an empty text.
    EXPECT_EQ(analyzer.Analyze(), 1);
    EXPECT_EQ(analyzer.GetKeywords().size(), 1u);
    // The analyzer still holds the keywords of the previous text here; an empty text must replace
    // them, not leave them standing.
    analyzer.SetText(u"");
    analyzer.Analyze();
    EXPECT_TRUE(analyzer.GetKeywords().empty());
    EXPECT_TRUE(analyzer.GetSegmentedText().empty());

    // No Analyze between the two calls: Reset must also drop a text that was only set.
    analyzer.SetText(u"テスト");
    analyzer.Reset();
    EXPECT_TRUE(analyzer.GetSourceText().empty());
    EXPECT_TRUE(analyzer.GetSegmentedText().empty());
    EXPECT_TRUE(analyzer.GetKeywords().empty());

    // A copy of the keywords owns its occurrence lists: it outlives the analysis and the analyzer.
    std::vector<CKeyword> copy;
    {
        CKeywordAnalyzer other;
        other.SetText(u"東京 東京 大阪");
        other.Analyze();
        // The second Analyze replaces the result this copy was taken from, and the end of the
        // block destroys the analyzer. Had the copy shared its lists, the reads below would touch
        // freed memory.
        copy = other.GetKeywords();
        other.Analyze();
    }
    ASSERT_EQ(copy.size(), 2u);
    for (const CKeyword& keyword : copy) {
        ASSERT_EQ(keyword.GetOccurrences().size(),
                  static_cast<std::size_t>(keyword.GetFrequency()));
        EXPECT_GE(keyword.GetOccurrences().back().position, 0);
    }

    // Without the segmented text the keywords are the same.
    const std::u16string_view sample = u"お茶を飲む 東京タワー\nおすし";
    CKeywordAnalyzer withText;
    withText.SetText(sample);
    withText.Analyze();
    const CAnalysis withoutText =
        AnalyzeText(std::u16string(sample), {.keepOccurrences = true, .makeSegmentedText = false});
    EXPECT_EQ(test_util::Describe(withText.GetKeywords()),
              test_util::Describe(withoutText.Keywords()));
    // The space between 飲む and 東京 leaves no mark of its own, while the line feed is kept as a
    // segment.
    EXPECT_EQ(withText.GetSegmentedText(), u"お|お茶|を|飲|む|東京|タワー|\n|おすし|");
    EXPECT_TRUE(withoutText.SegmentedText().empty());
    EXPECT_EQ(withoutText.SourceText(), sample);

    // Counts only: the same texts, kinds and frequencies in the same order, no keyword records;
    // with records, the counts view the records.
    const std::u16string_view twice = u"お茶を飲む 東京タワー\nおすし 東京タワー";
    // Two keywords are expected, お茶を飲む and 東京タワー, the latter with frequency 2; おすし is hiragana and
    // is not counted.
    const CAnalysis counts = AnalyzeText(std::u16string(twice), {.keepOccurrences = false});
    const CAnalysis records = AnalyzeText(std::u16string(twice));
    EXPECT_TRUE(counts.Keywords().empty());
    ASSERT_EQ(records.Keywords().size(), 2u);
    for (const CAnalysis* analysis : {&counts, &records}) {
        ASSERT_EQ(analysis->Counts().size(), records.Keywords().size());
        for (std::size_t i = 0; i < analysis->Counts().size(); ++i) {
            const CKeywordCount& c = analysis->Counts()[i];
            EXPECT_EQ(c.text, records.Keywords()[i].GetText());
            EXPECT_EQ(c.kind, records.Keywords()[i].GetKind());
            EXPECT_EQ(c.frequency, records.Keywords()[i].GetFrequency());
        }
    }
    // A moved analysis keeps its views valid, short texts included.
    CAnalysis moved = AnalyzeText(u"お茶を飲む", {.keepOccurrences = false});
    // The text is copied out before the move because the moved-from analysis must not be read
    // afterwards. Standard libraries commonly store a string this short inside the object itself,
    // so moving it changes the address of its characters, and a view taken earlier would point
    // into the old object.
    const std::u16string firstText(moved.Counts().front().text);
    const CAnalysis target = std::move(moved);
    EXPECT_EQ(target.Counts().front().text, firstText);

    const CKeyword fresh;
    EXPECT_EQ(fresh.GetKind(), CharClass::Other);
    EXPECT_EQ(fresh.GetFrequency(), 0);
}

}  // namespace

}  // namespace veldane
