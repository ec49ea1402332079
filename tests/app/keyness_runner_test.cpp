// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/statistics/keyness_runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/corpus/corpus.h"
#include "app/statistics/terms_runner.h"

namespace veldane {
namespace {

// The target 東京 ×3, 大阪 ×1 (c = 4) against the reference 東京 ×1, 大阪 ×5, 名古屋 ×1
// (d = 7), one text each; each line is one keyword.
CKeynessRequest TextsRequest()
{
    CKeynessRequest request;
    request.target.texts = std::vector<std::u16string>{u"東京\n東京\n東京\n大阪\n"};
    CCorpusSource reference;
    reference.texts = std::vector<std::u16string>{u"東京\n大阪\n大阪\n大阪\n大阪\n大阪\n名古屋\n"};
    request.reference.texts = std::move(reference);
    request.reading.jobs = 1;
    return request;
}

// The texts of the rows of `result` in its order.
std::vector<std::u16string> Shown(const CMeasureResult& result)
{
    std::vector<std::u16string> texts;
    for (const std::uint32_t row : result.order) texts.emplace_back(result.table.rows[row].text);
    return texts;
}

// The value of column `name` of the row of text `text`.
double Cell(const CMeasureResult& result, std::u16string_view text, std::string_view name)
{
    for (std::size_t row = 0; row < result.table.rows.size(); ++row) {
        if (result.table.rows[row].text != text) continue;
        for (std::size_t c = 0; c < result.table.columns.size(); ++c) {
            if (result.table.columns[c].name == name) return result.table.Value(row, c);
        }
    }
    ADD_FAILURE() << "no cell " << name;
    return 0;
}

// A file of `bytes` in a folder of the test's own.
std::string WriteFile(const std::string& name, const std::string& bytes)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "veldane_keyness_runner_test";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

TEST(KeynessRunnerTest, MeasuresOfTheMergedRowsWorkedOutByHand)
{
    IRunObserver observer;
    CKeynessRequest request = TextsRequest();
    request.selection.all = true;
    const CRunOutcome<CMeasureResult> outcome = RunKeyness(request, observer);
    ASSERT_TRUE(outcome.Ok()) << outcome.error.message;
    const CMeasureResult& result = *outcome.result;
    // 東京: a = 3, b = 1, c = 4, d = 7, N = 11. The cells O = 3, 1, c - a = 1, d - b = 6 with
    // E = 4·4/11 = 16/11, 4·7/11 = 28/11, 7·4/11 = 28/11, 7·7/11 = 49/11.
    // ll = 2 (3 ln(33/16) + 1 ln(11/28) + 1 ln(11/28) + 6 ln(66/49)) = 4.180289412842447.
    // chi2 = Σ (O-E)²/E, each |O-E| = 17/11: 289/176 + 2·289/308 + 289/539 = 4.05484693877551.
    // log_ratio = log2((3/4) / (1/7)) = log2(5.25) = 2.392317422778760.
    EXPECT_NEAR(Cell(result, u"東京", "ll"), 4.180289412842447, 1e-12);
    EXPECT_NEAR(Cell(result, u"東京", "chi2"), 4.05484693877551, 1e-12);
    EXPECT_NEAR(Cell(result, u"東京", "log_ratio"), 2.392317422778760, 1e-12);
    EXPECT_EQ(Cell(result, u"東京", "reference_frequency"), 1);
    // 名古屋: a = 0 taken as 0.5: log2((0.5/4) / (1/7)) = log2(7/8) = -0.192645077942396.
    EXPECT_NEAR(Cell(result, u"名古屋", "log_ratio"), -0.192645077942396, 1e-12);
    // Positive first, then the negative ones by ll descending: 大阪 (b/d = 5/7 against a/c =
    // 1/4) before 名古屋, which the target lacks but the reference has once.
    EXPECT_EQ(Shown(result), (std::vector<std::u16string>{u"東京", u"大阪", u"名古屋"}));
    EXPECT_TRUE(result.layout.frequency);
    EXPECT_FALSE(result.layout.documents);
    // The sizes: the target 4 tokens in 2 types, the reference 7 in 3, one document each;
    // N = 4 + 7 = 11. The members before them stay as scripts read them.
    EXPECT_EQ(result.sizes.corpus.tokens, 4);
    EXPECT_EQ(result.sizes.corpus.types, 2);
    ASSERT_TRUE(result.sizes.reference);
    EXPECT_EQ(result.sizes.reference->tokens, 7);
    EXPECT_EQ(result.sizes.reference->types, 3);
    EXPECT_EQ(result.sizes.N(), 11);
    EXPECT_EQ(result.jsonHead,
              "\"target\": {\"size\": 4, \"documents\": 1}, \"reference\": {\"size\": 7, "
              "\"documents\": 1}, \"sizes\": {\"target\": {\"tokens\": 4, \"types\": 2, "
              "\"documents\": 1}, \"reference\": {\"tokens\": 7, \"types\": 3, "
              "\"documents\": 1}, \"N\": 11}");
}

TEST(KeynessRunnerTest, SelectionOfTheRowsShown)
{
    // p of each row: 東京 0.0409 (positive), 大阪 0.1307 and 名古屋 0.3271 (negative).
    const struct {
        const char* name;
        double p;
        bool negative;
        bool all;
        std::vector<std::u16string> shown;
    } cases[] = {
        {"positive with p at most 0.05", 0.05, false, false, {u"東京"}},
        {"negative too, none passes 0.05", 0.05, true, false, {u"東京"}},
        {"negative with p at most 0.5", 0.5, true, false, {u"東京", u"大阪", u"名古屋"}},
        {"positive only with p at most 0.5", 0.5, false, false, {u"東京"}},
        {"all, whatever p", 0.01, false, true, {u"東京", u"大阪", u"名古屋"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IRunObserver observer;
        CKeynessRequest request = TextsRequest();
        request.selection.p = c.p;
        request.selection.negative = c.negative;
        request.selection.all = c.all;
        const CRunOutcome<CMeasureResult> outcome = RunKeyness(request, observer);
        ASSERT_TRUE(outcome.Ok()) << outcome.error.message;
        EXPECT_EQ(Shown(*outcome.result), c.shown);
    }
}

TEST(KeynessRunnerTest, ListReferenceAndItsChecks)
{
    const std::string noDocuments =
        WriteFile("no_documents.tsv", "text\tfrequency\n東京\t1\n大阪\t5\n");
    const std::string documents =
        WriteFile("documents.tsv", "text\tfrequency\tdocuments\n東京\t1\t1\n大阪\t5\t9\n");
    const struct {
        const char* name;
        std::string file;
        KeynessBy by;
        RunErrorKind kind;
        std::string message;
    } cases[] = {
        {"by frequency", noDocuments, KeynessBy::Frequency, RunErrorKind::None, ""},
        {"by documents without the column", noDocuments, KeynessBy::Documents, RunErrorKind::Usage,
         "--by documents needs the documents column, which " + noDocuments + " does not have"},
        {"documents above the reference's", documents, KeynessBy::Documents, RunErrorKind::Failure,
         documents + ":3: documents 9 is more than --reference-documents 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IRunObserver observer;
        CKeynessRequest request = TextsRequest();
        request.reference = {};
        request.reference.countsFile = c.file;
        request.reference.documents = 3;
        request.by = c.by;
        request.selection.all = true;
        const CRunOutcome<CMeasureResult> outcome = RunKeyness(request, observer);
        EXPECT_EQ(outcome.error.kind, c.kind);
        EXPECT_EQ(outcome.error.message, c.message);
        if (c.kind != RunErrorKind::None) continue;
        // The list's rows stand for the reference: 東京 b = 1 of d = 6, as ever 3 of c = 4.
        // log_ratio = log2((3/4) / (1/6)) = log2(4.5) = 2.169925001442312.
        EXPECT_NEAR(Cell(*outcome.result, u"東京", "log_ratio"), 2.169925001442312, 1e-12);
        EXPECT_EQ(Shown(*outcome.result), (std::vector<std::u16string>{u"東京", u"大阪"}));
        // The list's sizes: 1 + 5 = 6 tokens in 2 rows, the documents given (3).
        ASSERT_TRUE(outcome.result->sizes.reference);
        EXPECT_EQ(outcome.result->sizes.reference->tokens, 6);
        EXPECT_EQ(outcome.result->sizes.reference->types, 2);
        EXPECT_EQ(outcome.result->sizes.reference->documents, 3);
        EXPECT_EQ(outcome.result->sizes.N(), 10);
    }
}

TEST(TermsRunnerTest, LrAndFlrWorkedOutByHand)
{
    // 東京タワー ×2 has the units 東京 and タワー (L = 2); 東京駅 ×1 one unit, 東京駅.
    // By token: FR(東京) = 2 (the pair 東京 タワー in a keyword of frequency 2), FL(タワー) = 2,
    // the others 0: lr = ((0+1)(2+1)(2+1)(0+1))^(1/4) = 9^(1/4) = √3, flr = 2√3.
    // By type: FR(東京) = FL(タワー) = 1 (one distinct neighbour): lr = (1·2·2·1)^(1/4) = √2,
    // flr = 2√2. 東京駅: lr = ((0+1)(0+1))^(1/2) = 1, flr = 1·1 = 1.
    const struct {
        const char* name;
        LrCount count;
        double lr;
        double flr;
    } cases[] = {
        {"token", LrCount::Token, 1.7320508075688772, 3.4641016151377544},
        {"type", LrCount::Type, 1.4142135623730951, 2.8284271247461903},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CCorpusCounts counts;
        AddTextToCounts(counts, 0, u"東京タワー\n東京タワー\n東京駅\n");
        CCorpus corpus(std::move(counts), 1);
        CTermsRequest request;
        request.corpus = &corpus;
        request.count = c.count;
        IRunObserver observer;
        const CRunOutcome<CMeasureResult> outcome = RunTerms(request, observer);
        ASSERT_TRUE(outcome.Ok()) << outcome.error.message;
        const CMeasureResult& result = *outcome.result;
        // By flr descending.
        EXPECT_EQ(Shown(result), (std::vector<std::u16string>{u"東京タワー", u"東京駅"}));
        EXPECT_NEAR(Cell(result, u"東京タワー", "lr"), c.lr, 1e-12);
        EXPECT_NEAR(Cell(result, u"東京タワー", "flr"), c.flr, 1e-12);
        EXPECT_NEAR(Cell(result, u"東京駅", "lr"), 1, 1e-12);
        EXPECT_NEAR(Cell(result, u"東京駅", "flr"), 1, 1e-12);
        // 東京タワー 2 + 東京駅 1 = 3 tokens in 2 types of the corpus's one document.
        EXPECT_EQ(result.jsonHead,
                  "\"files\": [], \"sizes\": {\"corpus\": {\"tokens\": 3, "
                  "\"types\": 2, \"documents\": 1}, \"N\": 3}");
    }
}

TEST(TermsRunnerTest, FilesReadAndTheOrderAsked)
{
    const std::string file = WriteFile("terms.txt", "東京タワー\n東京タワー\n東京駅\n");
    CTermsRequest request;
    request.source.paths = {file};
    request.sort = "flr";
    request.ascending = true;
    IRunObserver observer;
    const CRunOutcome<CMeasureResult> outcome = RunTerms(request, observer);
    ASSERT_TRUE(outcome.Ok()) << outcome.error.message;
    // flr 1 (東京駅) before 2√3 (東京タワー).
    EXPECT_EQ(Shown(*outcome.result), (std::vector<std::u16string>{u"東京駅", u"東京タワー"}));
    EXPECT_EQ(outcome.result->paths, std::vector<std::string>{file});

    request.source.paths = {file + ".missing"};
    const CRunOutcome<CMeasureResult> missing = RunTerms(request, observer);
    EXPECT_EQ(missing.error.kind, RunErrorKind::Input);
    EXPECT_EQ(missing.failures.size(), 1u);
}

}  // namespace
}  // namespace veldane
