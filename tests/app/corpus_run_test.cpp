// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/corpus/corpus_run.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/corpus/corpus_files.h"
#include "tests/support/temp_dir.h"

namespace veldane {
namespace {

std::vector<std::string> Paths(const std::vector<CCorpusFile>& files)
{
    std::vector<std::string> paths;
    for (const CCorpusFile& file : files) paths.push_back(file.path);
    return paths;
}

TEST(ListCorpusFilesTest, ArgumentsInOrderFolderFilesByPath)
{
    CTempDir dir;
    // The parents come first, as mkdir makes only the last part of a path.
    for (const char* folder : {"c", "c/sub", "c/sub.d", "c/.hidden"})
        ASSERT_EQ(::mkdir(dir.Path(folder).c_str(), 0755), 0);
    // The files differ in ending, depth and hidden folders, so the expected list shows what the
    // default filter lets through: names ending in .txt, in hidden folders as well.
    for (const char* file : {"c/b.txt", "c/a.txt", "c/sub/z.txt", "c/sub.d/y.txt",
                             "c/.hidden/h.txt", "c/notes.md", "c/sub/TXT", "single.md"})
        dir.Write(file, "x");
    // A pipe is not a regular file and must stay out of the list although its name matches.
    ASSERT_EQ(::mkfifo(dir.Path("c/fifo.txt").c_str(), 0644), 0);
    // This link leads back to the folder being walked, so following it would go round in a loop.
    // Its .txt name must not get it listed as a file either.
    ASSERT_EQ(::symlink(dir.Path("c").c_str(), dir.Path("c/sub/up.txt").c_str()), 0);
    // Links to folders met on the way are not followed, or z.txt would be listed twice.
    ASSERT_EQ(::symlink(dir.Path("c/sub").c_str(), dir.Path("c/sublink").c_str()), 0);
    // A link to a regular file counts under its own name: link.txt is listed, although notes.md,
    // which it points to, does not match by itself.
    ASSERT_EQ(::symlink(dir.Path("c/notes.md").c_str(), dir.Path("c/link.txt").c_str()), 0);
    ASSERT_EQ(::symlink(dir.Path("nowhere").c_str(), dir.Path("c/broken.txt").c_str()), 0);
    const std::string c = dir.Path("c");
    // A dash and a path that does not exist both pass through as they are. The listing raises no
    // issue for them and leaves any failure to the reading.
    const std::vector<std::string> arguments = {dir.Path("single.md"), c, "-", dir.Path("gone")};
    const CFileListResult listed = ListCorpusFiles(arguments, {.recursive = true});
    EXPECT_TRUE(listed.issues.empty());
    // Arguments keep their order, and a folder's files are sorted by whole path in its place. A
    // dot sorts before a slash, so sub.d/y.txt comes ahead of sub/z.txt.
    const std::vector<std::string> expected = {
        dir.Path("single.md"), c + "/.hidden/h.txt", c + "/a.txt", c + "/b.txt",    c + "/link.txt",
        c + "/sub.d/y.txt",    c + "/sub/z.txt",     "-",          dir.Path("gone")};
    EXPECT_EQ(Paths(listed.files), expected);
    // Index 2 is c/a.txt, which holds the single byte x. Index 7 is the dash, whose size is
    // unknown and given as -1.
    EXPECT_EQ(listed.files[2].size, 1);
    EXPECT_TRUE(listed.files[2].fromFolder);
    EXPECT_FALSE(listed.files[0].fromFolder);
    EXPECT_EQ(listed.files[7].size, -1);

    // Globs, and a folder named with a trailing slash: joined without a second one.
    const std::string slash = c + "/";
    // Given globs replace the default filter, so no .txt file is listed. TXT has no wildcard and
    // matches only a file with exactly that name.
    const CFileListResult globbed =
        ListCorpusFiles(std::span(&slash, 1), {.recursive = true, .globs = {"*.md", "TXT"}});
    EXPECT_EQ(Paths(globbed.files), (std::vector<std::string>{c + "/notes.md", c + "/sub/TXT"}));

    // A symbolic link named as an argument is followed.
    const std::string link = dir.Path("c/sublink");
    // The files are listed under the path of the link, not under that of the folder it points to.
    EXPECT_EQ(Paths(ListCorpusFiles(std::span(&link, 1), {.recursive = true}).files),
              (std::vector<std::string>{link + "/z.txt"}));
}

TEST(ListCorpusFilesTest, FoldersWithoutRecursiveAreIssues)
{
    CTempDir dir;
    ASSERT_EQ(::mkdir(dir.Path("f").c_str(), 0755), 0);
    const std::vector<std::string> arguments = {dir.Path("f"), dir.Write("a.txt", "x")};
    // The default options do not descend, so the folder becomes an issue, while the file named
    // after it is still listed.
    const CFileListResult listed = ListCorpusFiles(arguments, {});
    ASSERT_EQ(listed.issues.size(), 1u);
    EXPECT_EQ(listed.issues[0].problem, FileListProblem::FolderNotRecursive);
    EXPECT_EQ(listed.issues[0].path, dir.Path("f"));
    EXPECT_EQ(Paths(listed.files), (std::vector<std::string>{dir.Path("a.txt")}));
}

TEST(ListCorpusFilesTest, UnreadableFolderIsAnIssueAndTheWalkGoesOn)
{
    // The superuser passes over permission bits, so the locked folder would be readable and the
    // test would fail.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every folder";
    CTempDir dir;
    ASSERT_EQ(::mkdir(dir.Path("c").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(dir.Path("c/locked").c_str(), 0755), 0);
    dir.Write("c/locked/x.txt", "x");
    dir.Write("c/y.txt", "y");
    // The folder is locked only after its file has been written, since that needs access to it.
    ASSERT_EQ(::chmod(dir.Path("c/locked").c_str(), 0), 0);
    const std::string c = dir.Path("c");
    // The permissions are given back right after the listing, ahead of the ASSERT below. A failed
    // ASSERT returns at once and would leave a folder that can't be cleared away.
    const CFileListResult listed = ListCorpusFiles(std::span(&c, 1), {.recursive = true});
    ::chmod(dir.Path("c/locked").c_str(), 0755);
    ASSERT_EQ(listed.issues.size(), 1u);
    EXPECT_EQ(listed.issues[0].problem, FileListProblem::CannotList);
    // The issue carries the errno value of the failed attempt to open the folder.
    EXPECT_EQ(listed.issues[0].error, EACCES);
    EXPECT_EQ(Paths(listed.files), (std::vector<std::string>{c + "/y.txt"}));
}

// A work that records what the run did.
class CRecordingWork final : public ICorpusWork {
public:
    // Called by several workers at once, hence the lock. Files are analysed in no fixed order, so
    // the sizes are stored under the file's index.
    void OnAnalysed(std::size_t index, unsigned worker, CAnalysis& analysis) override
    {
        const std::lock_guard lock(m_mutex);
        m_threads.insert(std::this_thread::get_id());
        m_workers.insert(worker);
        m_analysed.push_back(index);
        m_sizes[index] = analysis.SourceText().size();
    }
    // Takes no lock: during a run the two lists are written here alone, and the calls come one
    // after another. Returning false asks the run to stop, after the file has been recorded.
    bool OnDone(std::size_t index, const CReadResult& read) override
    {
        m_done.push_back(index);
        m_statuses.push_back(read.status);
        return index != m_stopAt;
    }

    // Guards the four containers that OnAnalysed fills.
    std::mutex m_mutex;
    std::set<std::thread::id> m_threads;
    std::set<unsigned> m_workers;
    std::vector<std::size_t> m_analysed;
    std::map<std::size_t, std::size_t> m_sizes;
    std::vector<std::size_t> m_done;
    std::vector<ReadStatus> m_statuses;
    // The largest value of the type matches no file index, so the run is not stopped unless a test
    // sets this.
    std::size_t m_stopAt = static_cast<std::size_t>(-1);
};

CCorpusRunOptions Jobs(unsigned jobs, bool keepOccurrences = false)
{
    CCorpusRunOptions options;
    options.jobs = jobs;
    options.analysis.keepOccurrences = keepOccurrences;
    return options;
}

std::vector<CCorpusFile> WriteFiles(const CTempDir& dir, std::size_t count)
{
    std::vector<CCorpusFile> files;
    for (std::size_t i = 0; i < count; ++i) {
        // The base text has six units, and i % 7 more are added, so file 8 has 7 units. The
        // differing lengths show whether each analysis belongs to its file.
        std::u16string text = u"東京タワー。";
        text.append(i % 7, u'ア');
        files.push_back({dir.WriteUtf16("f" + std::to_string(i) + ".txt", text), -1, false});
    }
    return files;
}

TEST(RunCorpusTest, FixedPoolReportsInInputOrder)
{
    CTempDir dir;
    const std::vector<CCorpusFile> files = WriteFiles(dir, 200);
    for (const unsigned jobs : {1u, 3u}) {
        SCOPED_TRACE(jobs);
        CRecordingWork work;
        RunCorpus(files, Jobs(jobs), work);
        // Only an upper bound is certain, as one worker may take all the files before another gets
        // any.
        EXPECT_LE(work.m_threads.size(), jobs);
        EXPECT_LE(work.m_workers.size(), jobs);
        // The set is sorted, so its last element is the highest worker number. Numbers run from 0
        // to jobs - 1, so work can keep one slot per worker.
        EXPECT_LT(*work.m_workers.rbegin(), jobs);
        // Even with one job the analysis runs on a thread of its own and not on the caller's.
        EXPECT_FALSE(work.m_threads.contains(std::this_thread::get_id()));
        ASSERT_EQ(work.m_done.size(), files.size());
        for (std::size_t i = 0; i < files.size(); ++i) {
            // The files are reported by index, although with three jobs a later file may be
            // analysed before an earlier one.
            EXPECT_EQ(work.m_done[i], i);
            EXPECT_EQ(work.m_statuses[i], ReadStatus::Ok);
            EXPECT_EQ(work.m_sizes[i], 6 + i % 7);
        }
    }
}

TEST(RunCorpusTest, FailuresAreReportedAndStopTheRunWhenAsked)
{
    CTempDir dir;
    std::vector<CCorpusFile> files = WriteFiles(dir, 30);
    files[5].path = dir.Path("missing.txt");
    ::unlink(files[9].path.c_str());  // listed, then gone before it is read
    // The byte 0xFF does not occur in valid UTF-8, so this file opens but can't be decoded, unlike
    // the two that can't be opened.
    files[12].path = dir.Write("junk.txt", "\xFF\xFF\xFF");

    CRecordingWork all;
    RunCorpus(files, Jobs(4), all);
    ASSERT_EQ(all.m_done.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(i);
        const ReadStatus expected = i == 5 || i == 9 ? ReadStatus::CannotOpen
                                    : i == 12        ? ReadStatus::InvalidText
                                                     : ReadStatus::Ok;
        EXPECT_EQ(all.m_statuses[i], expected);
        // A file that fails to be read is reported as done but does not reach OnAnalysed.
        EXPECT_EQ(all.m_sizes.contains(i), expected == ReadStatus::Ok);
    }

    CRecordingWork stopped;
    stopped.m_stopAt = 5;
    RunCorpus(files, Jobs(4), stopped);
    // File 5 is reported and nothing after it, even if other workers had already gone further.
    EXPECT_EQ(stopped.m_done, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
}

TEST(AnalyzeCorpusTest, SameCountsWithAnyNumberOfJobs)
{
    CTempDir dir;
    std::vector<CCorpusFile> files = WriteFiles(dir, 60);
    // One UTF-8 file stands among the UTF-16 ones. It has the tower once, like the others, so the
    // totals of 60 still hold.
    files[3].path = dir.Write("utf8.txt", "東京タワー。ABC123");
    // Holds the texts of the first round, against which later ones are compared. Being empty marks
    // the first round, which works because the rows are known to contain at least the tower.
    std::vector<std::u16string> firstTexts;
    for (const unsigned jobs : {1u, 2u, 5u}) {
        SCOPED_TRACE(jobs);
        std::vector<std::size_t> reported;
        CCorpusResult result = AnalyzeCorpus(
            files, Jobs(jobs, true), [&reported](std::size_t index, const CReadResult& read) {
                EXPECT_EQ(read.status, ReadStatus::Ok);
                reported.push_back(index);
                return true;
            });
        EXPECT_FALSE(result.stopped);
        EXPECT_EQ(result.analysed.size(), files.size());
        // The callback gets the indexes in the same order as the result lists them.
        EXPECT_EQ(reported, result.analysed);
        const std::vector<CKeywordRow> rows = result.counts.Rows();
        std::vector<std::u16string> texts;
        for (const CKeywordRow& row : rows) texts.emplace_back(row.text);
        const auto tower =
            std::ranges::find(rows, std::u16string_view(u"東京タワー"), &CKeywordRow::text);
        ASSERT_NE(tower, rows.end());
        EXPECT_EQ(tower->documents, 60);
        EXPECT_EQ(tower->frequency, 60);
        EXPECT_EQ(tower->positions.size(), 60u);
        if (firstTexts.empty()) {
            firstTexts = texts;
            continue;
        }
        // The vectors are compared in sequence, so the number of jobs must not change the order of
        // the rows either.
        EXPECT_EQ(texts, firstTexts);
    }
}

TEST(AnalyzeCorpusTest, StoppedRunSaysSo)
{
    CTempDir dir;
    std::vector<CCorpusFile> files = WriteFiles(dir, 10);
    files[2].path = dir.Path("missing.txt");
    // The callback refuses the first file that was not read. Files 0 and 1 stay in the result,
    // while file 2, which caused the stop, is not among the analysed.
    const CCorpusResult result = AnalyzeCorpus(
        files, Jobs(2),
        [](std::size_t, const CReadResult& read) { return read.status == ReadStatus::Ok; });
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.analysed, (std::vector<std::size_t>{0, 1}));
}

TEST(AnalysedDocumentNumbersTest, NumbersAmongTheAnalysedNeverDecrease)
{
    const struct {
        const char* name;
        std::size_t files;
        // The indexes of the files that were analysed, in ascending order.
        std::vector<std::size_t> analysed;
        // One number per file: how many analysed files come before it. With 0, 1 and 3 analysed
        // out of four, file 2 gets 2 and so does file 3. A file left out thus shares the number of
        // the next analysed one, or gets the count of all of them if none follows.
        std::vector<std::uint32_t> numbers;
    } cases[] = {
        {"all analysed", 3, {0, 1, 2}, {0, 1, 2}},
        {"the first left out", 3, {1, 2}, {0, 0, 1}},
        {"one in the middle left out", 4, {0, 1, 3}, {0, 1, 2, 2}},
        {"the last left out", 3, {0, 1}, {0, 1, 2}},
        {"none analysed", 2, {}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AnalysedDocumentNumbers(c.files, c.analysed), c.numbers);
    }
}

}  // namespace
}  // namespace veldane
