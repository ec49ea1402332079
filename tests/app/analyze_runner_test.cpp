// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/statistics/analyze_runner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace veldane {
namespace {

// Three files whose keywords are three katakana words ("、" is no keyword):
//   a.txt  カメラ カメラ テレビ          size 3
//   b.txt  カメラ ラジオ                 size 2
//   c.txt  テレビ テレビ ラジオ ラジオ    size 4
// N = 9, s = (3/9, 2/9, 4/9), min s = 2/9, so dp_norm = dp / (7/9).
//
// カメラ  v = (2, 1, 0), f = 3: v/f - s = (1/3, 1/9, -4/9), dp = 1/2 * 8/9 = 4/9,
//         dp_norm = 4/7, range 2; rates r = (2/3, 1/2, 0), mean 7/18, population
//         variance (25 + 4 + 49) / 324 / 3 = 26/324, sigma/mean = sqrt(26)/7,
//         juilland_d = 1 - sqrt(26)/7/sqrt(2) = 1 - sqrt(13)/7.
// テレビ  v = (1, 0, 2): v/f - s = (0, -2/9, 2/9), dp = 2/9, dp_norm = 2/7, range 2;
//         r = (1/3, 0, 1/2), mean 5/18, variance (1 + 25 + 16) / 324 / 3 = 14/324,
//         juilland_d = 1 - sqrt(14)/5/sqrt(2) = 1 - sqrt(7)/5.
// ラジオ  v = (0, 1, 2): v/f - s = (-1/3, 1/9, 2/9), dp = 1/3, dp_norm = 3/7, range 2;
//         r = (0, 1/2, 1/2), mean 1/3, variance (1/9 + 1/36 + 1/36) / 3 = 1/18,
//         juilland_d = 1 - (1/sqrt(18))/(1/3)/sqrt(2) = 1 - 1/2 = 1/2.
class CThreeFiles {
public:
    // The files are pushed in the order a, b, c, and tests lean on those positions: index 0 is
    // a.txt with two different keywords, index 1 is b.txt and index 2 is c.txt.
    CThreeFiles()
    {
        // The "、" between the words keeps them apart. Without it, カメラカメラ would be one run of
        // katakana and the frequencies worked out above would not hold.
        m_files.push_back({m_dir.Write("a.txt", "カメラ、カメラ、テレビ")});
        m_files.push_back({m_dir.Write("b.txt", "カメラ、ラジオ")});
        m_files.push_back({m_dir.Write("c.txt", "テレビ、テレビ、ラジオ、ラジオ")});
    }

    // Hands out a reference that is valid as long as this object lives. The tests copy it into
    // their requests, so a test can insert a path into its own copy and leave this list as it is.
    const std::vector<CCorpusFile>& Files() const noexcept { return m_files; }
    // Lets a test put further files beside the three, or make the path of a file that was never
    // written.
    const CTempDir& Dir() const noexcept { return m_dir; }

private:
    // Must outlive every run that reads the files, since the paths in m_files lead into this
    // directory. Each test therefore keeps its CThreeFiles as a local from start to end.
    CTempDir m_dir;
    std::vector<CCorpusFile> m_files;
};

// Keeps what a run tells, and sets a token once `cancelAfter` files are done.
class CRecordingObserver final : public IRunObserver {
public:
    // Records a file that failed as well as one that was read, so `done` counts the files the run
    // has dealt with and `failed` is a part of it.
    void OnFileDone(const CCorpusFile& file, const CReadResult& read) override
    {
        done.push_back(file.path);
        if (read.status != ReadStatus::Ok) failed.push_back(file.path);
        // The file has been added by now, so done.size() is at least 1 and a cancelAfter of 0
        // never matches. A test that wants the token set before any file must call Cancel itself.
        // With cancelAfter = 1 the match comes on the first file and on no later one.
        if (token != nullptr && done.size() == cancelAfter) token->Cancel();
    }

    std::vector<std::string> done;
    std::vector<std::string> failed;
    // Borrowed from the test, not owned. While it is null the observer only records.
    CCancelToken* token = nullptr;
    std::size_t cancelAfter = 0;
};

// The texts of the rows shown, in order.
std::vector<std::u16string> ShownTexts(const CMeasureResult& result)
{
    // Copies the texts, so the list can be compared with literals and does not hang on the
    // result's storage.
    std::vector<std::u16string> texts;
    // `order` holds row numbers into table.rows, not rows: it carries both the selection and the
    // sorting, while the table itself may hold more rows than are shown.
    for (const std::uint32_t row : result.order) texts.emplace_back(result.table.rows[row].text);
    return texts;
}

// Runs the whole dispersion over the three files and checks every keyword against the numbers
// worked out above CThreeFiles. A change to those texts means working out the numbers again.
TEST(DispersionRunnerTest, TableOfThreeFilesWorkedOutByHand)
{
    const CThreeFiles corpus;
    CDispersionRequest request;
    request.source.files = corpus.Files();
    request.documents = true;
    CRecordingObserver observer;
    const CRunOutcome<CMeasureResult> outcome = RunDispersion(request, observer);
    // Must stop the test on failure, since the result is dereferenced on the next line and a
    // failed run need not hold one.
    ASSERT_TRUE(outcome.Ok()) << outcome.error.message;
    const CMeasureResult& result = *outcome.result;
    EXPECT_EQ(observer.done.size(), 3u);
    EXPECT_EQ(result.paths.size(), 3u);
    EXPECT_TRUE(result.layout.documents);
    EXPECT_NE(result.jsonHead.find("\"files\""), std::string::npos);
    const CMeasureTable& table = result.table;
    // The columns are looked up by name, so the test holds whatever their order in the table.
    const std::size_t range = *table.ColumnIndex("range");
    const std::size_t dp = *table.ColumnIndex("dp");
    const std::size_t dpNorm = *table.ColumnIndex("dp_norm");
    const std::size_t juilland = *table.ColumnIndex("juilland_d");
    // `name` is there for the trace alone; `text` is what finds the row.
    const struct {
        const char* name;
        std::u16string text;
        double dp, dpNorm, juillandD;
    } expected[] = {
        {"camera", u"カメラ", 4.0 / 9, 4.0 / 7, 1 - std::sqrt(13.0) / 7},
        {"television", u"テレビ", 2.0 / 9, 2.0 / 7, 1 - std::sqrt(7.0) / 5},
        {"radio", u"ラジオ", 1.0 / 3, 3.0 / 7, 0.5},
    };
    ASSERT_EQ(table.rows.size(), 3u);
    for (const auto& keyword : expected) {
        SCOPED_TRACE(keyword.name);
        // Finds the row by its text, as the order of table.rows is not under test here. If the
        // keyword is missing, row ends at rows.size() and the ASSERT below stops before anything
        // is read past the end.
        std::size_t row = 0;
        while (row < table.rows.size() && table.rows[row].text != keyword.text) ++row;
        ASSERT_LT(row, table.rows.size());
        // The same literals serve all three keywords: each stands three times in all and in
        // exactly two of the files, which makes its range 2 as well.
        EXPECT_EQ(table.rows[row].frequency, 3);
        EXPECT_EQ(table.rows[row].documents, 2);
        EXPECT_EQ(table.Value(row, range), 2);
        // Compared within 1e-12, because values such as 4/9 and sqrt(13)/7 have no exact binary
        // form and the runner may add their terms in another order than the literal does.
        EXPECT_NEAR(table.Value(row, dp), keyword.dp, 1e-12);
        EXPECT_NEAR(table.Value(row, dpNorm), keyword.dpNorm, 1e-12);
        EXPECT_NEAR(table.Value(row, juilland), keyword.juillandD, 1e-12);
    }
}

TEST(DispersionRunnerTest, RowsSelectedAndSortedByAMeasure)
{
    const CThreeFiles corpus;
    // The search keeps the keywords that contain ラ, カメラ and ラジオ, and drops テレビ. Ascending dp_norm
    // then puts ラジオ (3/7) before カメラ (4/7).
    CKeywordQuery search;
    search.search = u"ラ";
    // Combined below with a sort by range, where all three keywords have 2: the one row left shows
    // which keyword leads when the measure cannot decide.
    CKeywordQuery top;
    top.top = 1;
    const struct {
        const char* name;
        CKeywordQuery query;
        // Empty asks for no measure, which leaves the counting's order.
        std::string sort;
        bool ascending;
        std::vector<std::u16string> shown;
    } cases[] = {
        // All three have f = 3: the counting's order keeps them in the order first met.
        {"counting's order", {}, "", false, {u"カメラ", u"テレビ", u"ラジオ"}},
        {"dp descending: 4/9, 1/3, 2/9", {}, "dp", false, {u"カメラ", u"ラジオ", u"テレビ"}},
        // 1 - sqrt(7)/5 = 0.4709 < 1 - sqrt(13)/7 = 0.4849 < 0.5
        {"juilland_d ascending", {}, "juilland_d", true, {u"テレビ", u"カメラ", u"ラジオ"}},
        {"search ラ, dp_norm ascending: 3/7, 4/7", search, "dp_norm", true, {u"ラジオ", u"カメラ"}},
        {"range ties keep the counting's order, top 1", top, "range", false, {u"カメラ"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDispersionRequest request;
        request.source.files = corpus.Files();
        request.query = c.query;
        request.sortColumn = c.sort;
        request.ascending = c.ascending;
        CRecordingObserver observer;
        const CRunOutcome<CMeasureResult> outcome = RunDispersion(request, observer);
        ASSERT_TRUE(outcome.Ok()) << outcome.error.message;
        EXPECT_EQ(ShownTexts(*outcome.result), c.shown);
        // Search, top and sorting act on `order` alone. The table keeps all three rows, even in
        // the case that shows a single one.
        EXPECT_EQ(outcome.result->table.rows.size(), 3u);
    }
}

TEST(DispersionRunnerTest, ImpossibleRequestsAreUsageErrors)
{
    // 42,950 files of 100,000 parts are 4,295,000,000 parts, above 2^32 - 1; the files are
    // never read.
    CDispersionRequest many;
    // Copies of one path are enough, since only the number of files matters. It is the smallest
    // that fails with 100,000 parts: 42,949 files would make 4,294,900,000 parts, still below the
    // limit of 4,294,967,295.
    many.source.files = std::vector<CCorpusFile>(42950, CCorpusFile{"never-read.txt"});
    many.parts = 100000;
    CRecordingObserver observer;
    const CRunOutcome<CMeasureResult> tooMany = RunDispersion(many, observer);
    EXPECT_EQ(tooMany.error.kind, RunErrorKind::Usage);
    EXPECT_EQ(tooMany.error.message,
              "--parts 100000 with 42950 files makes more parts than can be numbered "
              "(4294967295)");
    // No file was reported, not even as failed, so the request is refused before reading begins.
    EXPECT_TRUE(observer.done.empty());

    const CThreeFiles corpus;
    CDispersionRequest unknown;
    unknown.source.files = corpus.Files();
    // A column of the collocates table but not of the dispersion table, so the name is refused
    // here although another runner knows it.
    unknown.sortColumn = "mi";
    EXPECT_EQ(RunDispersion(unknown, observer).error.kind, RunErrorKind::Usage);
}

// Puts both runners through the same two moments: a token set before the run, after which no file
// may be reported, and one set by the observer during the run, after which exactly one may be.
TEST(AnalyzeRunnerTest, CancelledBeforeOrWhileRunning)
{
    const CThreeFiles corpus;
    for (const bool dispersion : {false, true}) {
        for (const std::size_t cancelAfter : {0u, 1u}) {
            SCOPED_TRACE((dispersion ? "dispersion, " : "analyze, ") + std::to_string(cancelAfter) +
                         " files done first");
            CCancelToken token;
            CRecordingObserver observer;
            // Set by hand for 0, as the observer acts only once a file is done.
            if (cancelAfter == 0) token.Cancel();
            observer.token = &token;
            observer.cancelAfter = cancelAfter;
            // Both start with the values the checks below reject, so a branch that did not fill
            // them in would fail the test.
            RunErrorKind kind = RunErrorKind::None;
            bool hasResult = true;
            // One file at a time, so that the run cannot be over when the first file is told.
            CReadingOptions reading;
            reading.jobs = 1;
            if (dispersion) {
                CDispersionRequest request;
                request.source.files = corpus.Files();
                request.reading = reading;
                // The two runners return different outcome types, so each branch copies out only
                // the error kind and whether there is a result, and the checks after it are
                // shared.
                const CRunOutcome<CMeasureResult> outcome =
                    RunDispersion(request, observer, &token);
                kind = outcome.error.kind;
                hasResult = outcome.result.has_value();
            } else {
                CAnalyzeRequest request;
                request.source.files = corpus.Files();
                request.reading = reading;
                const CRunOutcome<CAnalyzeResult> outcome = RunAnalyze(request, observer, &token);
                kind = outcome.error.kind;
                hasResult = outcome.result.has_value();
            }
            EXPECT_EQ(kind, RunErrorKind::Cancelled);
            EXPECT_FALSE(hasResult);
            EXPECT_EQ(observer.done.size(), cancelAfter);
        }
    }
}

// Runs the same four paths in both modes. The failure is listed either way; the modes differ in
// whether it also becomes the error of the run.
TEST(AnalyzeRunnerTest, KeepGoingLeavesOutAFileThatCannotBeRead)
{
    const CThreeFiles corpus;
    std::vector<CCorpusFile> files = corpus.Files();
    const std::string missing = corpus.Dir().Path("missing.txt");
    // Goes in at index 1, between a.txt and b.txt, so the readable files stand at 0, 2 and 3. Both
    // failures[0].index and merged.analysed count positions in this list, with the missing file
    // included.
    files.insert(files.begin() + 1, CCorpusFile{missing});
    for (const bool keepGoing : {false, true}) {
        SCOPED_TRACE(keepGoing ? "keep going" : "stop at the first");
        CAnalyzeRequest request;
        request.source.files = files;
        request.reading.keepGoing = keepGoing;
        // One file at a time, so a.txt is dealt with before the missing file and the run that
        // stops does so at a known place.
        request.reading.jobs = 1;
        CRecordingObserver observer;
        const CRunOutcome<CAnalyzeResult> outcome = RunAnalyze(request, observer);
        ASSERT_EQ(outcome.failures.size(), 1u);
        EXPECT_EQ(outcome.failures[0].index, 1u);
        EXPECT_EQ(outcome.failures[0].path, missing);
        EXPECT_EQ(observer.failed, std::vector<std::string>{missing});
        if (!keepGoing) {
            EXPECT_EQ(outcome.error.kind, RunErrorKind::Input);
            EXPECT_NE(outcome.error.message.find(missing), std::string::npos);
            // A stopped run has an error, so the checks of the merged result below apply to the
            // other mode only.
            continue;
        }
        ASSERT_TRUE(outcome.Ok()) << outcome.error.message;
        ASSERT_TRUE(outcome.result->corpus.has_value());
        const CCorpusResult& merged = *outcome.result->corpus;
        EXPECT_EQ(merged.analysed, (std::vector<std::size_t>{0, 2, 3}));
        // Three files read and the missing one, which is reported as done too.
        EXPECT_EQ(observer.done.size(), 4u);
    }

    // Dispersion without the missing file: the three files' table, as worked out above.
    CDispersionRequest request;
    request.source.files = files;
    request.reading.keepGoing = true;
    request.sortColumn = "dp";
    CRecordingObserver observer;
    const CRunOutcome<CMeasureResult> outcome = RunDispersion(request, observer);
    ASSERT_TRUE(outcome.Ok()) << outcome.error.message;
    EXPECT_EQ(outcome.failures.size(), 1u);
    // Only the files that were read are listed, so the missing one is no part of the corpus. By dp
    // descending the order is then 4/9, 1/3, 2/9 as before.
    EXPECT_EQ(outcome.result->paths.size(), 3u);
    EXPECT_EQ(ShownTexts(*outcome.result),
              (std::vector<std::u16string>{u"カメラ", u"ラジオ", u"テレビ"}));
}

TEST(AnalyzeRunnerTest, WhatIsMadeOfTheFiles)
{
    const CThreeFiles corpus;
    // Written before any of the blocks below, into the same directory as the corpus, so it is both
    // the stop-word list of the hook's block and a fourth text in the folder's block.
    const std::string stopWords = corpus.Dir().Write("stop.txt", "テレビ\n");
    {
        SCOPED_TRACE("one input named: its analysis");
        CAnalyzeRequest request;
        request.source.paths = {corpus.Files()[0].path};
        // The same setting is used for the folder below. What is named decides the outcome: a
        // single file fills `analysis` and leaves `corpus` empty, a folder does the reverse.
        request.counts = AnalyzeCounts::OneInput;
        CRecordingObserver observer;
        const CRunOutcome<CAnalyzeResult> outcome = RunAnalyze(request, observer);
        ASSERT_TRUE(outcome.Ok()) << outcome.error.message;
        ASSERT_NE(outcome.result->analysis, nullptr);
        EXPECT_FALSE(outcome.result->corpus.has_value());
        EXPECT_EQ(outcome.result->analysis->Counts().size(), 2u);  // カメラ 2, テレビ 1
    }
    {
        SCOPED_TRACE("a folder: merged counts");
        CAnalyzeRequest request;
        // Path() without a name is the directory itself.
        request.source.paths = {corpus.Dir().Path()};
        request.source.listing.recursive = true;
        request.counts = AnalyzeCounts::OneInput;
        CRecordingObserver observer;
        const CRunOutcome<CAnalyzeResult> outcome = RunAnalyze(request, observer);
        ASSERT_TRUE(outcome.Ok()) << outcome.error.message;
        EXPECT_EQ(outcome.result->analysis, nullptr);
        ASSERT_TRUE(outcome.result->corpus.has_value());
        EXPECT_EQ(outcome.result->corpus->analysed.size(), 4u);  // stop.txt is a .txt too
    }
    {
        SCOPED_TRACE("each file to the hook, with the query made ready");
        CAnalyzeRequest request;
        request.source.files = corpus.Files();
        request.reading.stopWordsFile = stopWords;
        // No counts are asked for, so the files are analysed for the hook and `corpus` stays
        // empty.
        request.counts = AnalyzeCounts::None;
        // The number of jobs is left at its default here, so calls of the hook may overlap; the
        // lock covers both the map and the flag.
        std::mutex mutex;
        std::map<std::size_t, std::string> paths;
        bool stopWordsReady = true;
        request.onFileAnalysed = [&](std::size_t index, const CCorpusFile& file, const CAnalysis&,
                                     const CKeywordQuery& query) {
            const std::lock_guard lock(mutex);
            // Keyed by the file's index, so the check of paths[2] holds in whatever order the
            // files finish.
            paths[index] = file.path;
            // The pointer is tested before it is used, and one call without a ready list leaves
            // the flag false for good.
            stopWordsReady = stopWordsReady && query.stopWords != nullptr &&
                             query.stopWords->Contains(u"テレビ");
        };
        CRecordingObserver observer;
        const CRunOutcome<CAnalyzeResult> outcome = RunAnalyze(request, observer);
        ASSERT_TRUE(outcome.Ok()) << outcome.error.message;
        EXPECT_FALSE(outcome.result->corpus.has_value());
        EXPECT_EQ(paths.size(), 3u);
        EXPECT_EQ(paths[2], corpus.Files()[2].path);
        EXPECT_TRUE(stopWordsReady);
    }
    {
        SCOPED_TRACE("a stop-word file that cannot be read");
        CAnalyzeRequest request;
        request.source.files = corpus.Files();
        request.reading.stopWordsFile = corpus.Dir().Path("none.txt");
        CRecordingObserver observer;
        const CRunOutcome<CAnalyzeResult> outcome = RunAnalyze(request, observer);
        // A Failure and not an Input error: the stop-word list is no file of the corpus. As no
        // corpus file was reported either, the list is loaded first.
        EXPECT_EQ(outcome.error.kind, RunErrorKind::Failure);
        EXPECT_TRUE(observer.done.empty());
    }
}

TEST(SegmentRunnerTest, SegmentedTextOrReadFailure)
{
    const CThreeFiles corpus;
    CSegmentRequest request;
    request.path = corpus.Files()[1].path;
    CRecordingObserver observer;
    const CRunOutcome<CAnalysis> outcome = RunSegment(request, observer);
    ASSERT_TRUE(outcome.Ok()) << outcome.error.message;
    // Every token is followed by "|", including "、", which is segmented although it is no keyword.
    EXPECT_EQ(outcome.result->SegmentedText(), u"カメラ|、|ラジオ|");
    EXPECT_EQ(observer.done.size(), 1u);

    request.path = corpus.Dir().Path("missing.txt");
    request.reading.keepGoing = true;  // one input: its failure ends the run all the same
    // The observer still holds the file of the first run, so only the outcome is checked here.
    const CRunOutcome<CAnalysis> missing = RunSegment(request, observer);
    EXPECT_EQ(missing.error.kind, RunErrorKind::Input);
    EXPECT_EQ(missing.failures.size(), 1u);
}

}  // namespace
}  // namespace veldane
