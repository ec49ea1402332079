// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/window/keyword_document.h"

#include <algorithm>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace veldane {

namespace {

using namespace std::string_literals;

// Records the feedback's calls in order, as "begin", "end" and "message:<text>|<caption>".
class CRecordingFeedback final : public ILoadFeedback {
public:
    void BeginWaitCursor() override { events.push_back(u"begin"); }
    void EndWaitCursor() override { events.push_back(u"end"); }
    void ShowMessage(std::u16string_view text, std::u16string_view caption) override
    {
        events.push_back(u"message:" + std::u16string(text) + u"|" + std::u16string(caption));
        // Without a callback set the std::function is empty, and calling it would throw. The event
        // is recorded first, so whatever the callback makes the document report comes after the
        // message that it interrupts.
        if (onMessage) onMessage();
    }

    std::vector<std::u16string> events;
    // Runs while a message is shown, as commands run while a message box is open.
    std::function<void()> onMessage;
};

const std::u16string kOutOfMemory =
    u"message:メモリが足りないため、解析できませんでした。|解析失敗";

// Records the observer's calls, and at each the rows and whether the records were there.
class CRecordingObserver final : public IRowObserver {
public:
    explicit CRecordingObserver(const CKeywordDocument& document) : m_document(document) {}

    void RowsAboutToBeReset() override { Record("about to reset"); }
    void RowsReset() override { Record("reset"); }
    void RowsAboutToBeSorted() override { Record("about to sort"); }
    void RowsSorted() override { Record("sorted"); }

    struct CCall {
        std::string name;
        std::size_t rows;
        bool records;
    };
    std::vector<CCall> calls;

private:
    void Record(const char* name)
    {
        // RowCount counts the rows shown, GetKeywords the records behind them. Both are taken
        // during the call, as a look afterwards could not tell which of them went first.
        calls.push_back(
            {name, m_document.RowCount(), !m_document.Analyzer().GetKeywords().empty()});
    }

    const CKeywordDocument& m_document;
};

// The example of the README: five keywords, in this order, of which 東京タワー occurs twice.
const std::u16string kTowerText = u"東京タワーは高い。東京タワーの近くに、ABC123という店がある。";

// Sentences with keywords of several lengths, kinds and frequencies, and Windows line ends.
const std::u16string kSampleText =
    u"春の朝、図書館で旅行記を読みました。\r\n"
    u"旅行記には峠の茶屋が出てきます。\r\n"
    u"峠の茶屋で休みます。\r\n"
    u"コーヒーとお茶、コーヒーと団子。\r\n"
    u"宿場町の人々と宿場町の暮らし。\r\n"
    u"ABC123とXYZ、そしてＡＢＣ。峠の茶屋。\r\n"
    u"街道。街道。図書館。";

// An empty search matches each keyword and both conditions are left at their defaults, so no
// keyword is held back. The mode has to be named: with an empty mode text the filter passes
// nothing.
CFilterControls AllKeywords()
{
    CFilterControls filter;
    filter.matchModeText = u"部分一致検索";
    return filter;
}

std::vector<std::u16string> Texts(const std::vector<const CKeyword*>& rows)
{
    std::vector<std::u16string> texts;
    for (const CKeyword* keyword : rows) texts.emplace_back(keyword->GetText());
    return texts;
}

// The ascending order of list column `column` by a plain comparison of its key: texts by code
// units, kinds and frequencies as signed numbers, lengths as unsigned ones. <0, 0 or >0.
int PlainCompare(const CKeyword& a, const CKeyword& b, int column)
{
    // Gives 1, 0 or -1 without subtracting the values, which could overflow for signed numbers and
    // wrap for unsigned lengths.
    const auto order = [](auto x, auto y) {
        return static_cast<int>(x > y) - static_cast<int>(x < y);
    };
    switch (column) {
        case 0:
            return std::u16string_view(a.GetText()).compare(b.GetText());
        case 1:
            return order(KindNumber(a.GetKind()), KindNumber(b.GetKind()));
        case 2:
            return order(a.GetLength(), b.GetLength());
        default:
            return order(a.GetFrequency(), b.GetFrequency());
    }
}

// The pointers lead into the analyzer's own records, so comparing two such lists compares the
// identity of the records and not just their texts. They are good only until the records are
// replaced.
std::vector<const CKeyword*> AnalyzerOrder(const CKeywordDocument& document)
{
    std::vector<const CKeyword*> rows;
    for (const CKeyword& keyword : document.Analyzer().GetKeywords()) rows.push_back(&keyword);
    return rows;
}

// A UTF-16LE file with byte-order mark holding `text`.
std::string Utf16LeBytes(std::u16string_view text)
{
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : text) {
        // The low byte goes first, as the mark FF FE announces: 東, U+6771, becomes 71 67. Units
        // are split one by one, so a surrogate pair keeps its order.
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

bool NeverEnoughMemory(std::size_t /*units*/)
{
    return false;
}

// Stands for memory that runs out during the check itself: the document must turn the exception
// into the same refusal as a false.
bool MemoryRunsOut(std::size_t /*units*/)
{
    throw std::bad_alloc();
}

TEST(KeywordDocument, AnalysisGivesNoRowsUntilRefreshThenTheKeywordsInAnalyzerOrder)
{
    CRecordingFeedback feedback;
    CKeywordDocument document(feedback);
    EXPECT_EQ(document.RowCount(), 0u);
    ASSERT_TRUE(document.Analyze(kTowerText));
    EXPECT_EQ(document.Analyzer().SourceText(), kTowerText);
    EXPECT_EQ(document.Analyzer().GetSegmentedText(),
              u"東京|タワー|は|高|い|。|東京|タワー|の|近|くに|、|ABC|123|という|店|がある|。|");
    // The records are there, as the segmented text shows, but the rows wait for Refresh.
    EXPECT_EQ(document.RowCount(), 0u);

    document.Refresh(AllKeywords());
    EXPECT_EQ(
        Texts(document.ShownKeywords()),
        (std::vector<std::u16string>{u"東京タワー", u"ABC123", u"店がある", u"近く", u"高い"}));
    EXPECT_EQ(document.ShownKeywords(), AnalyzerOrder(document));
    EXPECT_EQ(document.Query().Filter().matchModeText, u"部分一致検索");
    // The row index counts from 0 and the text from 1, so -1, no row, reads as 0 of 5 and row 2 as
    // 3 of 5.
    EXPECT_EQ(document.PositionText(-1), u"0/5");
    EXPECT_EQ(document.PositionText(2), u"3/5");
    EXPECT_TRUE(feedback.events.empty());
}

TEST(KeywordDocument, FilterControlsChooseTheRows)
{
    CRecordingFeedback feedback;
    CKeywordDocument document(feedback);
    ASSERT_TRUE(document.Analyze(kSampleText));

    // Each case pairs the controls with a plain predicate that states the same rule on its own.
    // Condition 1 with a value means at least and 2 at most; -1 and 0 stand here beside empty
    // values and restrict nothing. Lengths are counted in UTF-16 units, as text.size() does.
    struct CCase {
        const char* name;
        std::u16string search;
        std::u16string mode;
        int lengthCondition;
        std::u16string lengthValue;
        int frequencyCondition;
        std::u16string frequencyValue;
        std::function<bool(std::u16string_view text, const CKeyword&)> passes;
    };
    const CCase cases[] = {
        {"the window's first settings: length at least 3", u"", u"部分一致検索", 1, u"3", -1, u"",
         [](std::u16string_view text, const CKeyword&) { return text.size() >= 3; }},
        {"partial", u"茶屋", u"部分一致検索", 0, u"", -1, u"",
         [](std::u16string_view text, const CKeyword&) {
             return text.find(u"茶屋") != std::u16string_view::npos;
         }},
        {"prefix", u"宿場", u"前方一致検索", -1, u"", -1, u"",
         [](std::u16string_view text, const CKeyword&) { return text.starts_with(u"宿場"); }},
        {"exact", u"街道", u"完全一致検索", -1, u"", -1, u"",
         [](std::u16string_view text, const CKeyword&) { return text == u"街道"; }},
        {"suffix", u"館", u"後方一致検索", -1, u"", -1, u"",
         [](std::u16string_view text, const CKeyword&) { return text.ends_with(u"館"); }},
        {"frequency at least 2, length at most 3", u"", u"部分一致検索", 2, u"3", 1, u"2",
         [](std::u16string_view text, const CKeyword& k) {
             return text.size() <= 3 && k.GetFrequency() >= 2;
         }},
        {"no mode named", u"", u"", -1, u"", -1, u"",
         [](std::u16string_view, const CKeyword&) { return false; }},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.name);
        CFilterControls filter;
        filter.search = c.search;
        filter.matchModeText = c.mode;
        filter.lengthCondition = c.lengthCondition;
        filter.lengthValue = c.lengthValue;
        filter.frequencyCondition = c.frequencyCondition;
        filter.frequencyValue = c.frequencyValue;
        // One analysis serves the cases in turn, so a row list that kept something of the previous
        // filter would fail the next case.
        document.Refresh(filter);
        std::vector<const CKeyword*> expected;
        for (const CKeyword& keyword : document.Analyzer().GetKeywords()) {
            const std::u16string_view text = keyword.GetText();
            if (c.passes(text, keyword)) expected.push_back(&keyword);
        }
        EXPECT_EQ(document.ShownKeywords(), expected);
        EXPECT_EQ(document.RowCount(), expected.size());
    }
}

TEST(KeywordDocument, SortsByEachKeyInBothDirectionsWithTiesInAnalyzerOrder)
{
    CRecordingFeedback feedback;
    CKeywordDocument document(feedback);
    ASSERT_TRUE(document.Analyze(kSampleText));
    document.Refresh(AllKeywords());
    ASSERT_GT(document.RowCount(), 10u);
    const std::vector<const CKeyword*> analyzerOrder = AnalyzerOrder(document);
    for (int column = 0; column < 4; ++column) {
        // The first click sorts descending, the second ascending; the second orders the
        // keywords as from the analyzer's order, as its key decides every tie of the first.
        document.Refresh(AllKeywords());
        // The flags keep their state over Refresh, and two clicks bring a column's flag back to 1.
        // So each column starts here with ascending set, and its first click turns it to
        // descending.
        for (bool ascending : {false, true}) {
            SCOPED_TRACE(testing::Message() << "column " << column << ", ascending " << ascending);
            ASSERT_TRUE(document.SortByColumn(column));
            ASSERT_EQ(document.SortAscending()[static_cast<std::size_t>(column)],
                      ascending ? 1 : 0);
            std::vector<const CKeyword*> expected = analyzerOrder;
            std::stable_sort(expected.begin(), expected.end(),
                             [&](const CKeyword* a, const CKeyword* b) {
                                 // Descending turns the comparison around rather than the finished
                                 // list, since reversing the list would also reverse the keywords
                                 // that tie. Both forms are strict, as stable_sort requires.
                                 const int order = PlainCompare(*a, *b, column);
                                 return ascending ? order < 0 : order > 0;
                             });
            EXPECT_EQ(document.ShownKeywords(), expected);
        }
    }
    // A sort after a sort leaves the keywords that it finds equal in the first sort's order:
    // frequency, then length, both descending.
    document.Refresh(AllKeywords());
    // The loop clicked each column twice, so the flags are at ascending again and both clicks here
    // sort descending.
    ASSERT_TRUE(document.SortByColumn(3));
    ASSERT_TRUE(document.SortByColumn(2));
    std::vector<const CKeyword*> expected = analyzerOrder;
    std::stable_sort(expected.begin(), expected.end(), [](const CKeyword* a, const CKeyword* b) {
        return a->GetFrequency() > b->GetFrequency();
    });
    // The stable sort by the later key keeps the frequency order inside each length: of two
    // keywords of length 3, the one that occurs more often comes first.
    std::stable_sort(expected.begin(), expected.end(), [](const CKeyword* a, const CKeyword* b) {
        return a->GetLength() > b->GetLength();
    });
    EXPECT_EQ(document.ShownKeywords(), expected);
    // A refresh shows the analyzer's order again.
    document.Refresh(AllKeywords());
    EXPECT_EQ(document.ShownKeywords(), analyzerOrder);
}

TEST(KeywordDocument, ColumnClicksFlipTheirOwnDirectionFirstToDescending)
{
    CRecordingFeedback feedback;
    CKeywordDocument document(feedback);
    EXPECT_EQ(document.SortAscending(), kInitialSortDirections);
    // An empty list: the flag flips, nothing is sorted.
    EXPECT_FALSE(document.SortByColumn(3));
    EXPECT_EQ(document.SortAscending(), (SortDirections{1, 1, 1, 0}));

    ASSERT_TRUE(document.Analyze(kSampleText));
    document.Refresh(AllKeywords());
    const auto frequencies = [&] {
        std::vector<std::int32_t> values;
        for (const CKeyword* keyword : document.ShownKeywords())
            values.push_back(keyword->GetFrequency());
        return values;
    };
    // The frequency column's next click sorts ascending.
    EXPECT_TRUE(document.SortByColumn(3));
    std::vector<std::int32_t> values = frequencies();
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    // is_sorted also accepts a list of equal values; this shows that there was something to sort.
    EXPECT_LT(values.front(), values.back());
    // The first click on the text column sorts descending.
    EXPECT_TRUE(document.SortByColumn(0));
    const std::vector<std::u16string> texts = Texts(document.ShownKeywords());
    EXPECT_TRUE(std::is_sorted(texts.rbegin(), texts.rend()));
    EXPECT_EQ(document.SortAscending(), (SortDirections{0, 1, 1, 1}));
    // No such column: nothing changes.
    const std::vector<const CKeyword*> before = document.ShownKeywords();
    // Columns run from 0 to 3, so these are the nearest numbers outside. A refused column must not
    // flip a flag either, as there is none for it.
    EXPECT_FALSE(document.SortByColumn(4));
    EXPECT_FALSE(document.SortByColumn(-1));
    EXPECT_EQ(document.ShownKeywords(), before);
    EXPECT_EQ(document.SortAscending(), (SortDirections{0, 1, 1, 1}));
    // A refresh keeps the flags.
    document.Refresh(AllKeywords());
    EXPECT_EQ(document.SortAscending(), (SortDirections{0, 1, 1, 1}));
}

TEST(KeywordDocument, ListingOfARowIsTheListingOverTheSourceWithLineBreaksAsSpaces)
{
    CRecordingFeedback feedback;
    CKeywordDocument document(feedback);
    ASSERT_TRUE(document.Analyze(kSampleText));
    document.Refresh(AllKeywords());
    // CR and LF each become one space, so CR LF gives two. The text keeps its length, and the
    // occurrence positions found in the source still point at the same units; one space for the
    // pair would shift each position after it.
    std::u16string working = kSampleText;
    std::replace(working.begin(), working.end(), u'\r', u' ');
    std::replace(working.begin(), working.end(), u'\n', u' ');
    for (int row = 0; row < static_cast<int>(document.RowCount()); ++row) {
        SCOPED_TRACE(testing::Message() << "row " << row);
        const CKeyword& keyword = *document.ShownKeywords()[static_cast<std::size_t>(row)];
        const std::optional<CContextListing> listing = document.Listing(row);
        ASSERT_TRUE(listing.has_value());
        const CContextListing expected =
            BuildContextListing(working, keyword.GetOccurrences(), keyword.GetLength());
        EXPECT_EQ(listing->text, expected.text);
        EXPECT_EQ(listing->highlightStarts, expected.highlightStarts);
        EXPECT_EQ(listing->highlightLength, keyword.GetLength());
        EXPECT_EQ(listing->text.find(u'\r'), std::u16string::npos);
        // The source's own breaks are spaces by now, so the line feeds left are the listing's, one
        // for each occurrence: a keyword of frequency 3 has three.
        EXPECT_EQ(std::count(listing->text.begin(), listing->text.end(), u'\n'),
                  keyword.GetFrequency());
    }
    EXPECT_FALSE(document.Listing(-1).has_value());
    EXPECT_FALSE(document.Listing(static_cast<int>(document.RowCount())).has_value());
}

TEST(KeywordDocument, CopyTextAndCellsOfRows)
{
    CRecordingFeedback feedback;
    CKeywordDocument document(feedback);
    ASSERT_TRUE(document.Analyze(kTowerText));
    document.Refresh(AllKeywords());
    const std::vector<int> rows = {0, 2};
    // The second argument is the number of columns, taken from the left. Cells are parted by a
    // tab, and a line feed follows each row, the last one included.
    EXPECT_EQ(document.CopyText(rows, 4), u"東京タワー\t複合語\t5\t2\n店がある\t複合語\t4\t1\n");
    const std::vector<int> outside = {1, 5, -1};
    // Of five rows, 0 to 4, the indices 5 and -1 fall outside and are passed over without an empty
    // line; row 1 is still copied.
    EXPECT_EQ(document.CopyText(outside, 2), u"ABC123\t半角英字\n");
    EXPECT_EQ(document.CopyText({}, 4), u"");
    EXPECT_EQ(document.CellText(1, 0), u"ABC123");
    EXPECT_EQ(document.CellText(1, 3), u"1");
    EXPECT_EQ(document.CellText(5, 0), u"");
    EXPECT_EQ(document.CellText(-1, 0), u"");
    // After a sort the rows copy in their new order: two clicks sort the text ascending.
    document.SortByColumn(0);
    document.SortByColumn(0);
    const std::vector<int> first = {0};
    // In code units A, U+0041, stands before the kana and kanji, so ABC123 comes first.
    EXPECT_EQ(document.CopyText(first, 4), u"ABC123\t半角英字\t6\t1\n");
}

TEST(KeywordDocument, RowsAreClearedBeforeTheRecordsGo)
{
    CRecordingFeedback feedback;
    CKeywordDocument document(feedback);
    CRecordingObserver observer(document);
    document.SetRowObserver(&observer);
    ASSERT_TRUE(document.Analyze(kTowerText));
    document.Refresh(AllKeywords());
    ASSERT_EQ(document.RowCount(), 5u);

    // Four ways to replace or drop the records. The rows point into the records, so each way must
    // empty the rows first, or an observer told of the change could read a row whose record is
    // gone.
    const std::function<void()> commands[] = {
        [&] { document.Reset(); },
        [&] { document.Analyze(kSampleText); },
        [&] { document.LoadFile("/nonexistent/veldane/file.txt"); },
        [&] { document.AnalyzeSource(); },
    };
    for (const auto& command : commands) {
        ASSERT_TRUE(document.Analyze(kTowerText));
        document.Refresh(AllKeywords());
        observer.calls.clear();
        command();
        // Only the first pair of calls is fixed, as a command may change the rows again
        // afterwards. The two must exist before they are indexed.
        ASSERT_GE(observer.calls.size(), 2u);
        // The first change empties the rows while every record is still there.
        EXPECT_EQ(observer.calls[0].name, "about to reset");
        EXPECT_EQ(observer.calls[0].rows, 5u);
        EXPECT_EQ(observer.calls[1].name, "reset");
        EXPECT_EQ(observer.calls[1].rows, 0u);
        EXPECT_TRUE(observer.calls[1].records);
    }

    // A sort is a move of the rows, not a reset.
    document.Refresh(AllKeywords());
    observer.calls.clear();
    EXPECT_TRUE(document.SortByColumn(2));
    ASSERT_EQ(observer.calls.size(), 2u);
    EXPECT_EQ(observer.calls[0].name, "about to sort");
    EXPECT_EQ(observer.calls[1].name, "sorted");
    EXPECT_EQ(observer.calls[1].rows, document.RowCount());
    // The observer was declared after the document and is destroyed before it, so the document
    // must let go of the pointer first.
    document.SetRowObserver(nullptr);
}

TEST(KeywordDocument, TextThatDoesNotFitIsRefusedWithAMessage)
{
    struct CCase {
        const char* name;
        CKeywordDocument::MemoryCheck check;
    };
    const CCase cases[] = {
        {"refused by the memory check", NeverEnoughMemory},
        {"memory runs out", MemoryRunsOut},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.name);
        CRecordingFeedback feedback;
        CKeywordDocument document(feedback, c.check);
        EXPECT_FALSE(document.Analyze(kTowerText));
        EXPECT_EQ(feedback.events, std::vector<std::u16string>{kOutOfMemory});
        // A refusal leaves neither text nor records, not a half-made analysis, and a refresh in
        // that state must give an empty list.
        EXPECT_TRUE(document.Analyzer().SourceText().empty());
        EXPECT_TRUE(document.Analyzer().GetKeywords().empty());
        document.Refresh(AllKeywords());
        EXPECT_EQ(document.RowCount(), 0u);

        // The text handed over by a reader is not read when the check refuses it.
        bool read = false;
        feedback.events.clear();
        // This form takes the number of units ahead of the reader, so that the size can be checked
        // before any text is made. When the check throws, too, the reader must not run.
        EXPECT_FALSE(document.Analyze(kTowerText.size(), [&] {
            read = true;
            return kTowerText;
        }));
        EXPECT_FALSE(read);
        EXPECT_EQ(feedback.events, std::vector<std::u16string>{kOutOfMemory});
    }
}

TEST(KeywordDocument, ReaderRunningOutOfMemoryIsReportedLikeTheAnalysis)
{
    CRecordingFeedback feedback;
    CKeywordDocument document(feedback);
    // The return type is spelled out because the body only throws; left to deduction it would be
    // void. No check is passed, so the exception comes from the reading itself and must end in the
    // same single message.
    EXPECT_FALSE(document.Analyze(3, []() -> std::u16string { throw std::bad_alloc(); }));
    EXPECT_EQ(feedback.events, std::vector<std::u16string>{kOutOfMemory});
    EXPECT_TRUE(document.Analyzer().SourceText().empty());
}

TEST(KeywordDocument, DropOfAMissingFileShowsTheOpenMessageAndAnalysesNothing)
{
    CRecordingFeedback feedback;
    CKeywordDocument document(feedback);
    // The earlier text and its rows are there to be lost: a failed load must not leave them on
    // show as if they were the file's.
    ASSERT_TRUE(document.Analyze(kTowerText));
    document.Refresh(AllKeywords());
    CTempDir folder;
    EXPECT_EQ(document.LoadFile(folder.Path("missing.txt")), 0);
    EXPECT_EQ(feedback.events,
              (std::vector<std::u16string>{
                  u"begin", u"message:ファイルが開けませんでした。|読み込み失敗", u"end"}));
    EXPECT_EQ(document.RowCount(), 0u);
    EXPECT_TRUE(document.Analyzer().SourceText().empty());
    EXPECT_TRUE(document.Analyzer().GetKeywords().empty());
    // With the source empty the analysis still succeeds and gives nothing, and it adds no second
    // message: the events stay at three.
    EXPECT_TRUE(document.AnalyzeSource());
    document.Refresh(AllKeywords());
    EXPECT_EQ(document.RowCount(), 0u);
    EXPECT_TRUE(document.Analyzer().GetSegmentedText().empty());
    EXPECT_EQ(feedback.events.size(), 3u);
}

TEST(KeywordDocument, DropOfAFileLoadsThenAnalysesItsText)
{
    CRecordingFeedback feedback;
    CKeywordDocument document(feedback);
    CTempDir folder;
    const std::string path = folder.Write("tower.txt", Utf16LeBytes(kTowerText));
    EXPECT_EQ(document.LoadFile(path), 1);
    EXPECT_EQ(document.Analyzer().SourceText(), kTowerText);
    // Loading sets the source text alone. The records need AnalyzeSource and the rows need
    // Refresh, in this order; the wait cursor covers the load, and the later steps add no events.
    EXPECT_TRUE(document.Analyzer().GetKeywords().empty());
    EXPECT_TRUE(document.AnalyzeSource());
    document.Refresh(AllKeywords());
    EXPECT_EQ(document.RowCount(), 5u);
    EXPECT_EQ(feedback.events, (std::vector<std::u16string>{u"begin", u"end"}));
}

TEST(KeywordDocument, CommandsRunWhileTheLoadersMessageIsShownLeaveNoStaleRows)
{
    // The message box runs its own loop: an Analyze and a refresh may run inside the drop.
    CRecordingFeedback feedback;
    CKeywordDocument document(feedback);
    feedback.onMessage = [&] {
        ASSERT_TRUE(document.Analyze(kTowerText));
        document.Refresh(AllKeywords());
    };
    EXPECT_EQ(document.LoadFile("/nonexistent/veldane/file.txt"), 0);
    // The rows of the nested refresh must survive the rest of the load, which still returns 0 for
    // the missing file.
    EXPECT_EQ(document.RowCount(), 5u);
    // Without this the callback would run again at any later message and change the rows that are
    // being checked.
    feedback.onMessage = nullptr;
    // The drop goes on with the text the nested Analyze left, its rows cleared first.
    CRecordingObserver observer(document);
    document.SetRowObserver(&observer);
    EXPECT_TRUE(document.AnalyzeSource());
    ASSERT_GE(observer.calls.size(), 2u);
    EXPECT_EQ(observer.calls[1].rows, 0u);
    EXPECT_TRUE(observer.calls[1].records);
    document.Refresh(AllKeywords());
    EXPECT_EQ(document.Analyzer().SourceText(), kTowerText);
    EXPECT_EQ(document.RowCount(), 5u);
    document.SetRowObserver(nullptr);
}

}  // namespace

}  // namespace veldane
