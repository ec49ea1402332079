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

// The file is read in binary, so its line endings reach the comparison unchanged. A path that
// can't be opened gives an empty string rather than an error.
QString SourceFile(const std::string& relative)
{
    std::ifstream in(wbtest::SourcePath(relative), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return QString::fromStdString(text.str());
}

// The page is compared with the file read at run time, so rewording the documentation needs a
// change here only when one of the two quoted lines is touched.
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString help = HelpPage(c.topic);
        // The added newline makes the heading match as a whole line; a longer heading that merely
        // begins with the same words would fail.
        EXPECT_TRUE(help.startsWith(c.firstLine + u'\n')) << help.toStdString();
        EXPECT_TRUE(help.contains(c.aLaterLine));
        EXPECT_FALSE(help.contains(QStringLiteral("![")));
        // The page's own heading stands at the very start with no newline before it, so a match
        // here means that the next section was taken in too. Deeper headings such as "###" don't
        // match, because a space must follow the second #.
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
    // The button is found by its accessible name, so renaming it leaves the pointer null and the
    // assertion below ends the test before the click.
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
