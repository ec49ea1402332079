// SPDX-License-Identifier: GPL-3.0-or-later
// The help window says what docs/ says: each page a section of docs/workbench.md, the
// formulas docs/statistics.md as it is.
#include "ui/workbench/help_pages.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

#include "tests/ui/wb_concordance_support.h"

namespace veldane {
namespace {

QString SourceFile(const std::string& relative)
{
    std::ifstream in(wbtest::SourcePath(relative), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return QString::fromStdString(text.str());
}

TEST(HelpPagesTest, EachPageIsItsSectionOfTheDocumentationWithoutPictures)
{
    const QString page = SourceFile("docs/workbench.md");
    const struct {
        const char* name;
        HelpTopic topic;
        QString firstLine;
        QString aLaterLine;
    } cases[] = {
        {"concordance", HelpTopic::Concordance, QStringLiteral("## コンコーダンス"),
         QStringLiteral("- 並べ替え sorts the rows by the first 1, 2 or 3 tokens")},
        {"dispersion", HelpTopic::Dispersion, QStringLiteral("## 分散プロット"),
         QStringLiteral("Where the word stands in the corpus")},
        {"corpus", HelpTopic::Corpus, QStringLiteral("## コーパス"),
         QStringLiteral("- 表を開く reads a CSV, TSV or XLSX table")},
        {"words", HelpTopic::Words, QStringLiteral("## 語"),
         QStringLiteral("The words of the corpus, as `veldane-cli analyze --dispersion")},
        {"keyness", HelpTopic::Keyness, QStringLiteral("## 特徴語"),
         QStringLiteral("- 比べる数 compares frequencies or documents")},
        {"collocates", HelpTopic::Collocates, QStringLiteral("## コロケーション"),
         QStringLiteral("The words that stand near the word chosen")},
        {"network", HelpTopic::Network, QStringLiteral("## 共起ネットワーク"),
         QStringLiteral("- The wheel zooms, dragging the ground pans")},
        {"correspondence", HelpTopic::Correspondence, QStringLiteral("## 対応分析"),
         QStringLiteral("The map of a correspondence analysis")},
        {"clusters", HelpTopic::Clusters, QStringLiteral("## クラスター"),
         QStringLiteral("The dendrogram of a hierarchical clustering")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString help = HelpPage(c.topic);
        EXPECT_TRUE(help.startsWith(c.firstLine + u'\n')) << help.toStdString();
        EXPECT_TRUE(help.contains(c.aLaterLine));
        EXPECT_FALSE(help.contains(QStringLiteral("![")));
        EXPECT_FALSE(help.contains(QStringLiteral("\n## ")));
        // Every line of the page is a line of the documentation.
        for (const QString& line : help.split(u'\n', Qt::SkipEmptyParts))
            EXPECT_TRUE(page.contains(line)) << line.toStdString();
    }
}

TEST(HelpPagesTest, TheFormulasAreTheStatisticsPageOneClickAway)
{
    EXPECT_EQ(FormulaPage(), SourceFile("docs/statistics.md"));
    CHelpDialog dialog(HelpTopic::Concordance);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.ShownMarkdown(), HelpPage(HelpTopic::Concordance));
    QPushButton* formulas = nullptr;
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->accessibleName() == QStringLiteral("計算式")) formulas = button;
    }
    ASSERT_NE(formulas, nullptr);
    QTest::mouseClick(formulas, Qt::LeftButton);
    EXPECT_EQ(dialog.ShownMarkdown(), FormulaPage());
    // The same button goes back.
    QTest::mouseClick(formulas, Qt::LeftButton);
    EXPECT_EQ(dialog.ShownMarkdown(), HelpPage(HelpTopic::Concordance));
}

}  // namespace
}  // namespace veldane
