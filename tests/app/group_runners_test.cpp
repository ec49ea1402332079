// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/statistics/analyze_runner.h"
#include "app/statistics/crosstab_runner.h"
#include "app/statistics/keyness_runner.h"
#include "tests/support/temp_dir.h"

namespace veldane {
namespace {

// Two folders of katakana words ("、" is no keyword), grouped by folder:
//   A/a1.txt  カメラ カメラ テレビ              A: 3 tokens, 1 document
//   B/b1.txt  カメラ ラジオ                     B: 6 tokens, 2 documents
//   B/b2.txt  テレビ テレビ ラジオ ラジオ
// N = 9. Frequencies by group: カメラ (2, 1), テレビ (1, 2), ラジオ (0, 3).
class CTwoFolders {
public:
    // Writes one file to A and two to B, so the groups differ in documents (1 and 2) as well as in
    // tokens (3 and 6). What Write returns is kept for each file, so a test can name one group's
    // files without listing the folder.
    CTwoFolders()
    {
        std::filesystem::create_directories(m_dir.Path("A"));
        std::filesystem::create_directories(m_dir.Path("B"));
        m_a = {m_dir.Write("A/a1.txt", "カメラ、カメラ、テレビ")};
        m_b = {m_dir.Write("B/b1.txt", "カメラ、ラジオ"),
               m_dir.Write("B/b2.txt", "テレビ、テレビ、ラジオ、ラジオ")};
    }

    // The source lists the root that holds both folders. It has to be recursive, because the files
    // lie one level below, and the groups then come out as "A" and "B".
    CCorpusSource All() const
    {
        CCorpusSource source;
        source.paths = {m_dir.Path("")};
        source.listing.recursive = true;
        return source;
    }
    // Takes the given files as they are and sets no listing option, so a test can put one group on
    // the target side and the other on the reference side.
    CCorpusSource Files(const std::vector<std::string>& paths) const
    {
        CCorpusSource source;
        source.paths = paths;
        return source;
    }
    const std::vector<std::string>& A() const noexcept { return m_a; }
    const std::vector<std::string>& B() const noexcept { return m_b; }
    std::string FolderA() const { return m_dir.Path("A"); }

private:
    // The runs read the texts from this folder on disk, so the fixture has to live as long as the
    // runs that use its sources.
    CTempDir m_dir;
    std::vector<std::string> m_a;
    std::vector<std::string> m_b;
};

// The row of `text` in `table`, or -1.
std::ptrdiff_t RowOf(const CMeasureTable& table, std::u16string_view text)
{
    // Stops at the first match. In a table of group keyness the same word can stand once for each
    // group, so the tests of such tables walk the rows themselves and check the group's name too.
    for (std::size_t r = 0; r < table.rows.size(); ++r)
        if (table.rows[r].text == text) return static_cast<std::ptrdiff_t>(r);
    return -1;
}

// Looks a value up by word and column name. A missing row or column gives NaN, which is equal to
// nothing and near nothing, so the expectation that uses it fails instead of passing by chance.
double Cell(const CMeasureTable& table, std::u16string_view text, std::string_view column)
{
    const std::ptrdiff_t row = RowOf(table, text);
    const std::optional<std::size_t> index = table.ColumnIndex(column);
    // The row is tested for -1 before the cast below, which would turn it into a huge index.
    if (row < 0 || !index) return std::nan("");
    return table.Value(static_cast<std::size_t>(row), *index);
}

// Checks the tokens' cross table cell by cell: counts, shares and residuals for each group, then
// the test of the whole row.
TEST(CrosstabRunnerTest, FrequenciesByFolderWorkedOutByHand)
{
    const CTwoFolders corpus;
    IRunObserver observer;
    CCrosstabRequest request;
    request.source = corpus.All();
    request.groupBy = "folder";
    const CRunOutcome<CCrosstabResult> outcome = RunCrosstab(request, observer);
    ASSERT_TRUE(outcome.Ok()) << outcome.error.message;
    const CMeasureTable& table = outcome.result->measure.table;
    // The total row and the three keywords.
    ASSERT_EQ(table.rows.size(), 4u);
    EXPECT_EQ(table.rows[0].text, kCrosstabTotalText);
    EXPECT_EQ(table.rows[0].frequency, 9);
    // The total row: the groups' tokens and their shares of N.
    EXPECT_EQ(Cell(table, kCrosstabTotalText, "count:A"), 3);
    EXPECT_EQ(Cell(table, kCrosstabTotalText, "count:B"), 6);
    EXPECT_NEAR(Cell(table, kCrosstabTotalText, "percent:A"), 100.0 / 3, 1e-12);

    // カメラ: holding (2, 1) of (3, 6), 3 of 9 holding: E1 = (1, 2), E2 = (2, 4), O2 = (1, 5);
    // chi2 = 1/1 + 1/2 + 1/2 + 1/4 = 2.25, p = erfc(sqrt(1.125)), V = sqrt(2.25/9) = 0.5;
    // residual A (2 - 1) / sqrt(1 * 2/3 * 2/3) = 1.5, B (1 - 2) / sqrt(2 * 2/3 * 1/3) = -1.5.
    // テレビ: holding (1, 2) = E1: chi2 0, p 1, residuals 0.
    // ラジオ: holding (0, 3): O1 - E1 = (-1, 1), chi2 2.25 again, residuals -1.5 and 1.5.
    struct Expected {
        // The percentages are shares of the group's own tokens, not of the row: カメラ is 2 of A's 3
        // tokens, 200/3, and 1 of B's 6, 100/6.
        std::u16string_view text;
        double countA, percentA, residualA, countB, percentB, residualB, chi2, p, v;
    };
    // Two groups leave one degree of freedom, for which the upper tail of chi-square is
    // erfc(sqrt(chi2 / 2)); 2.25 / 2 = 1.125.
    const double p = std::erfc(std::sqrt(1.125));
    const Expected rows[] = {
        {u"カメラ", 2, 200.0 / 3, 1.5, 1, 100.0 / 6, -1.5, 2.25, p, 0.5},
        {u"テレビ", 1, 100.0 / 3, 0, 2, 100.0 / 3, 0, 0, 1, 0},
        {u"ラジオ", 0, 0, -1.5, 3, 50, 1.5, 2.25, p, 0.5},
    };
    // The rows are found by their text, not by position, because the three keywords tie at a
    // frequency of 3 and the test does not depend on their order.
    for (const Expected& e : rows) {
        SCOPED_TRACE(testing::Message() << "row " << RowOf(table, e.text));
        EXPECT_EQ(Cell(table, e.text, "count:A"), e.countA);
        EXPECT_NEAR(Cell(table, e.text, "percent:A"), e.percentA, 1e-12);
        EXPECT_NEAR(Cell(table, e.text, "residual:A"), e.residualA, 1e-12);
        EXPECT_EQ(Cell(table, e.text, "count:B"), e.countB);
        EXPECT_NEAR(Cell(table, e.text, "percent:B"), e.percentB, 1e-12);
        EXPECT_NEAR(Cell(table, e.text, "residual:B"), e.residualB, 1e-12);
        EXPECT_NEAR(Cell(table, e.text, "chi2"), e.chi2, 1e-12);
        EXPECT_NEAR(Cell(table, e.text, "p"), e.p, 1e-12);
        EXPECT_NEAR(Cell(table, e.text, "cramers_v"), e.v, 1e-12);
    }
}

// The same corpus counted by documents: a word that comes twice in a file counts once there, so
// カメラ goes from (2, 1) to (1, 1) and the group sizes from (3, 6) to (1, 2).
TEST(CrosstabRunnerTest, DocumentsByFolderWorkedOutByHand)
{
    const CTwoFolders corpus;
    IRunObserver observer;
    CCrosstabRequest request;
    request.source = corpus.All();
    request.groupBy = "folder";
    request.by = CrosstabBy::Documents;
    // Leaves one keyword below the total row, hence the two rows expected further down.
    request.top = 1;
    const CRunOutcome<CCrosstabResult> outcome = RunCrosstab(request, observer);
    ASSERT_TRUE(outcome.Ok()) << outcome.error.message;
    const CMeasureTable& table = outcome.result->measure.table;
    // The total row and the most frequent keyword (カメラ and ラジオ tie at 3; ラジオ is never
    // more frequent, so either may be first: test the one shown).
    ASSERT_EQ(table.rows.size(), 2u);
    // The total row counts the groups' documents, 1 and 2, and is not reduced to the one keyword
    // that top leaves in the table.
    EXPECT_EQ(Cell(table, kCrosstabTotalText, "count:A"), 1);
    EXPECT_EQ(Cell(table, kCrosstabTotalText, "count:B"), 2);
    // A view into the table's own string, valid while outcome lives.
    const std::u16string_view shown = table.rows[1].text;
    // By documents, sizes (1, 2), N = 3.
    // カメラ in (1, 1): E1 = (2/3, 4/3), E2 = (1/3, 2/3), O2 = (0, 1); chi2 = (1/9) (3/2 + 3/4 +
    // 3 + 3/2) = 0.75; residual A (1/3) / sqrt(2/3 * 1/3 * 2/3) = sqrt(3)/2.
    // ラジオ in (0, 2): E1 = (2/3, 4/3): chi2 = (4/9) (3/2 + 3/4) + (1/9) (3 + 3/2) = 1.5,
    // residual A (-2/3) / sqrt(2/3 * 1/3 * 2/3) = -sqrt(3).
    if (shown == u"カメラ") {
        EXPECT_NEAR(Cell(table, shown, "chi2"), 0.75, 1e-12);
        EXPECT_NEAR(Cell(table, shown, "residual:A"), std::sqrt(3.0) / 2, 1e-12);
        EXPECT_NEAR(Cell(table, shown, "percent:B"), 50, 1e-12);  // 1 of B's 2 documents
    } else {
        ASSERT_EQ(shown, u"ラジオ");
        EXPECT_NEAR(Cell(table, shown, "chi2"), 1.5, 1e-12);
        EXPECT_NEAR(Cell(table, shown, "residual:A"), -std::sqrt(3.0), 1e-12);
        EXPECT_NEAR(Cell(table, shown, "percent:B"), 100, 1e-12);
    }
}

// Checks requests that cannot be compared or make no sense. The error's kind separates them:
// Failure where the request is well formed but the corpus has too little to compare, Usage where
// the request itself is wrong.
TEST(GroupRunnersTest, OneGroupAndUnknownVariableAreRefused)
{
    const CTwoFolders corpus;
    IRunObserver observer;
    CCrosstabRequest request;
    // Lists A itself instead of the root, so a1.txt lies directly in the listed folder. Its group
    // is then ".", the name the message below shows, and there is no second group.
    request.source.paths = {corpus.FolderA()};
    request.source.listing.recursive = true;
    request.groupBy = "folder";
    const CRunOutcome<CCrosstabResult> one = RunCrosstab(request, observer);
    EXPECT_EQ(one.error.kind, RunErrorKind::Failure);
    EXPECT_EQ(one.error.message, "folder: only one group (.); nothing to compare");

    CKeynessRequest keyness;
    keyness.target = corpus.All();
    // A name that is no variable of this corpus; the message has to list the ones that can be
    // used.
    keyness.groupBy = "colour";
    const CRunOutcome<CMeasureResult> unknown = RunKeyness(keyness, observer);
    EXPECT_EQ(unknown.error.kind, RunErrorKind::Usage);
    EXPECT_EQ(unknown.error.message, "no variable colour (the variables: path, folder)");

    // The grouping is valid now, so the refusal must come from the counts file: with groups, the
    // reference is the other groups' files, which leaves no place for one given from outside.
    keyness.groupBy = "folder";
    keyness.reference.countsFile = "list.tsv";
    EXPECT_EQ(RunKeyness(keyness, observer).error.kind, RunErrorKind::Usage);
}

// Group keyness is, group by group, keyness of the group's files against the other files.
TEST(GroupKeynessTest, EachGroupIsKeynessOfItsFilesAgainstTheOthers)
{
    const CTwoFolders corpus;
    IRunObserver observer;
    // Both ways of counting are compared, since frequencies and documents give different counts
    // for the same groups.
    for (const KeynessBy by : {KeynessBy::Frequency, KeynessBy::Documents}) {
        SCOPED_TRACE(by == KeynessBy::Frequency ? "frequency" : "documents");
        CKeynessRequest request;
        request.target = corpus.All();
        request.groupBy = "folder";
        request.by = by;
        // Set here and in the split runs below, so both sides select their rows by the same rule
        // and can be matched one to one.
        request.selection.all = true;
        const CRunOutcome<CMeasureResult> grouped = RunKeyness(request, observer);
        ASSERT_TRUE(grouped.Ok()) << grouped.error.message;
        const CMeasureTable& table = grouped.result->table;
        // The group's name takes the first column, which moves each measure one place to the right
        // of its place in a run without groups. The c + 1 further down rests on this.
        ASSERT_EQ(table.columns.front().name, "group");

        // For each group g, sides[g][0] holds the target files and sides[g][1] the reference
        // files, so the second run swaps the two folders.
        const std::vector<std::string>* sides[2][2] = {{&corpus.A(), &corpus.B()},
                                                       {&corpus.B(), &corpus.A()}};
        const std::u16string names[2] = {u"A", u"B"};
        // Walks the grouped table once from top to bottom. It is not reset between groups, so the
        // test also requires A's rows to come before B's.
        std::size_t next = 0;
        for (int g = 0; g < 2; ++g) {
            SCOPED_TRACE(g);
            CKeynessRequest split;
            split.target = corpus.Files(*sides[g][0]);
            split.reference.texts = corpus.Files(*sides[g][1]);
            split.by = by;
            split.selection.all = true;
            const CRunOutcome<CMeasureResult> alone = RunKeyness(split, observer);
            ASSERT_TRUE(alone.Ok()) << alone.error.message;
            const CMeasureTable& expected = alone.result->table;
            // The same rows in the same order, each with the group's name and the same values.
            for (const std::uint32_t row : alone.result->order) {
                // An assertion, not an expectation: with too few grouped rows, the accesses below
                // would run past the end of the table.
                ASSERT_LT(next, table.rows.size());
                EXPECT_EQ(table.rows[next].text, expected.rows[row].text);
                EXPECT_EQ(table.rows[next].frequency, expected.rows[row].frequency);
                // The group's name is the row's first text; the numeric values are read separately
                // below.
                EXPECT_EQ(table.RowTexts(next)[0], names[g]);
                const std::span<const double> values = table.RowValues(next);
                const std::span<const double> want = expected.RowValues(row);
                for (std::size_t c = 0; c < want.size(); ++c) {
                    // NaN is not equal to itself, so a value that is NaN in the split run has to
                    // be tested by isnan in both tables.
                    if (std::isnan(want[c])) {
                        EXPECT_TRUE(std::isnan(values[c + 1])) << expected.columns[c].name;
                    } else {
                        // Compared exactly, with no tolerance: the same counts must give the same
                        // doubles whether or not the run is grouped.
                        EXPECT_EQ(values[c + 1], want[c]) << expected.columns[c].name;
                    }
                }
                ++next;
            }
        }
        // The loops only show that the expected rows are there; this catches surplus rows at the
        // end of the grouped table.
        EXPECT_EQ(next, table.rows.size());
    }
}

// Keyness of many keywords, whose rows fall in many buckets of the counting's order: the rows
// of each group come in the order of a run over the group's files against the others'.
TEST(GroupKeynessTest, ManyKeywordsComeInTheOrderOfTheSplitRuns)
{
    CTempDir dir;
    // Katakana alone, so the syllables of a word join into one keyword, and the "、" after each
    // word ends it.
    const char* syllables[] = {"カ", "キ", "ク", "ケ", "コ", "サ", "シ", "ス", "セ", "ソ",
                               "タ", "チ", "ツ", "テ", "ト", "ナ", "ニ", "ヌ", "ネ", "ノ"};
    std::vector<std::vector<std::string>> groups(3);
    // A small generator of its own with a fixed seed, so the texts are the same on each run and
    // platform. Unsigned arithmetic wraps by definition. From seed 7 the first result is 19564,
    // and 19564 % 20 = 4, so the first word of X/0.txt starts with コ.
    std::uint32_t seed = 7;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    for (int g = 0; g < 3; ++g) {
        // Folders X, Y and Z. Their alphabetical order is that of the indices in groups, and the
        // comparison below expects the grouped rows in that order.
        const std::string folder = std::string(1, static_cast<char>('X' + g));
        std::filesystem::create_directories(dir.Path(folder));
        for (int f = 0; f < 4; ++f) {
            std::string text;
            for (int w = 0; w < 150; ++w) {
                // Words of two or three syllables, the first ones likelier in some groups.
                const std::size_t a = (next() % 20 + static_cast<std::size_t>(g) * (w % 2)) % 20;
                text += syllables[a];
                text += syllables[next() % 20];
                if (next() % 2 == 0) text += syllables[next() % 20];
                text += "、";
            }
            // Keeps the paths by group for the split runs. Each group gets 4 files of 150 words,
            // 600 tokens.
            groups[g].push_back(dir.Write(folder + "/" + std::to_string(f) + ".txt", text));
        }
    }
    IRunObserver observer;
    CKeynessRequest request;
    request.target.paths = {dir.Path("")};
    request.target.listing.recursive = true;
    request.groupBy = "folder";
    request.selection.all = true;
    const CRunOutcome<CMeasureResult> grouped = RunKeyness(request, observer);
    ASSERT_TRUE(grouped.Ok()) << grouped.error.message;
    const CMeasureTable& table = grouped.result->table;
    // Position in the grouped table, carried on from one group to the next.
    std::size_t at = 0;
    for (int g = 0; g < 3; ++g) {
        SCOPED_TRACE(g);
        CKeynessRequest split;
        split.target.paths = groups[g];
        // The reference texts are optional and must exist before paths are added through the arrow
        // below.
        split.reference.texts.emplace();
        // The reference is the files of the two other groups together: for Y, those of X and Z.
        for (int o = 0; o < 3; ++o) {
            if (o == g) continue;
            split.reference.texts->paths.insert(split.reference.texts->paths.end(),
                                                groups[o].begin(), groups[o].end());
        }
        split.selection.all = true;
        const CRunOutcome<CMeasureResult> alone = RunKeyness(split, observer);
        ASSERT_TRUE(alone.Ok()) << alone.error.message;
        // Makes sure that the run has enough rows to say something about their order; a handful
        // could agree by luck.
        ASSERT_GT(alone.result->order.size(), 200u);
        for (const std::uint32_t row : alone.result->order) {
            ASSERT_LT(at, table.rows.size());
            // Ends the test at the first different word, because after one shift nearly each later
            // row would fail as well.
            ASSERT_EQ(table.rows[at].text, alone.result->table.rows[row].text) << "row " << at;
            EXPECT_EQ(table.RowValues(at)[1 + *alone.result->table.ColumnIndex("ll")],
                      alone.result->table.Value(row, *alone.result->table.ColumnIndex("ll")));
            ++at;
        }
    }
    EXPECT_EQ(at, table.rows.size());
}

// With two groups, "the others" are simply the other folder, so the chi-square of these words is
// the 2.25 that the cross table also gives them.
TEST(GroupKeynessTest, ChiSquareOfAGroupWorkedOutByHand)
{
    const CTwoFolders corpus;
    IRunObserver observer;
    CKeynessRequest request;
    request.target = corpus.All();
    request.groupBy = "folder";
    request.selection.all = true;
    const CRunOutcome<CMeasureResult> outcome = RunKeyness(request, observer);
    ASSERT_TRUE(outcome.Ok()) << outcome.error.message;
    const CMeasureTable& table = outcome.result->table;
    // Group A's カメラ: a = 2, b = 1, c = 3, d = 6, N = 9:
    // chi2 = N (a (d - b) - b (c - a))^2 / (c d (a + b) (N - a - b)) = 9 * 81 / 324 = 2.25.
    // Group B's ラジオ: a = 3, b = 0, c = 6, d = 3: 9 * (3 * 3)^2 / (6 * 3 * 3 * 6) = 2.25.
    const std::size_t chi2 = *table.ColumnIndex("chi2");
    // An index taken from the grouped table itself already counts the group column, so it goes to
    // Value without the extra 1 used where the index comes from a split run.
    const std::size_t b = *table.ColumnIndex("reference_frequency");
    // The expectations stand inside conditions and would be skipped without a sound if a row were
    // absent; counting the hits makes sure that both were tested.
    int seen = 0;
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const std::u16string& group = table.RowTexts(r)[0];
        if (group == u"A" && table.rows[r].text == u"カメラ") {
            EXPECT_EQ(table.rows[r].frequency, 2);
            EXPECT_EQ(table.Value(r, b), 1);
            EXPECT_NEAR(table.Value(r, chi2), 2.25, 1e-12);
            ++seen;
        }
        if (group == u"B" && table.rows[r].text == u"ラジオ") {
            EXPECT_EQ(table.rows[r].frequency, 3);
            EXPECT_EQ(table.Value(r, b), 0);
            EXPECT_NEAR(table.Value(r, chi2), 2.25, 1e-12);
            ++seen;
        }
    }
    EXPECT_EQ(seen, 2);
}

// Treats the two folders as the parts over which a word is spread and weighs them by tokens. ラジオ,
// found only in B, has rates (0, 1/2), with mean and sigma both 1/4, which is why its juilland_d
// is 0.
TEST(GroupDispersionTest, MeasuresOverTheGroupsWorkedOutByHand)
{
    const CTwoFolders corpus;
    IRunObserver observer;
    CDispersionRequest request;
    request.source = corpus.All();
    request.groupBy = "folder";
    const CRunOutcome<CMeasureResult> outcome = RunDispersion(request, observer);
    ASSERT_TRUE(outcome.Ok()) << outcome.error.message;
    const CMeasureTable& table = outcome.result->table;
    // Sizes (3, 6), s = (1/3, 2/3). カメラ v = (2, 1), f = 3: dp = 1/2 (1/3 + 1/3) = 1/3,
    // dp_norm = (1/3) / (1 - 1/3) = 1/2, range 2; rates (2/3, 1/6), mean 5/12, sigma 1/4,
    // juilland_d = 1 - (1/4) / (5/12) / sqrt(1) = 0.4. ラジオ v = (0, 3): range 1,
    // dp = 1/2 (1/3 + 1/3) = 1/3, juilland_d = 1 - 1 = 0.
    EXPECT_EQ(Cell(table, u"カメラ", "range"), 2);
    EXPECT_NEAR(Cell(table, u"カメラ", "dp"), 1.0 / 3, 1e-12);
    EXPECT_NEAR(Cell(table, u"カメラ", "dp_norm"), 0.5, 1e-12);
    EXPECT_NEAR(Cell(table, u"カメラ", "juilland_d"), 0.4, 1e-12);
    EXPECT_EQ(Cell(table, u"ラジオ", "range"), 1);
    EXPECT_NEAR(Cell(table, u"ラジオ", "dp"), 1.0 / 3, 1e-12);
    EXPECT_NEAR(Cell(table, u"ラジオ", "juilland_d"), 0, 1e-12);

    // The request still groups by folder. The groups already are the parts, so asking for a number
    // of parts as well is refused as wrong usage.
    request.parts = 2;
    EXPECT_EQ(RunDispersion(request, observer).error.kind, RunErrorKind::Usage);
}

}  // namespace
}  // namespace veldane
