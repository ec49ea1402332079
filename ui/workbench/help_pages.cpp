// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/workbench/help_pages.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

namespace veldane {

namespace {

// A page built into the program (ui/workbench/CMakeLists.txt puts docs/ under :/help).
QString ResourceText(const QString& path)
{
    QFile file(path);
    // A page that cannot be opened gives an empty string, not an error: HelpPage then finds no
    // heading in it and the window shows a blank page.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

}  // namespace

// HelpPage searches the Markdown for these strings, so each must equal its heading in the
// documentation character for character; changing one alone empties that topic's page.
QString HelpHeading(HelpTopic topic)
{
    switch (topic) {
        case HelpTopic::Corpus:
            return QStringLiteral("コーパス");
        case HelpTopic::Words:
            return QStringLiteral("語");
        case HelpTopic::Concordance:
            return QStringLiteral("コンコーダンス");
        case HelpTopic::Dispersion:
            return QStringLiteral("分散プロット");
        case HelpTopic::Keyness:
            return QStringLiteral("特徴語");
        case HelpTopic::Collocates:
            return QStringLiteral("共起語");
        case HelpTopic::Network:
            return QStringLiteral("共起ネットワーク");
        case HelpTopic::Correspondence:
            return QStringLiteral("対応分析");
        case HelpTopic::Clusters:
            return QStringLiteral("クラスター");
    }
    // Reached only by a value that is none of the enumerators; with no default label above,
    // compilers can warn when a new topic lacks its case.
    return {};
}

QString HelpPage(HelpTopic topic)
{
    const QString page = ResourceText(QStringLiteral(":/help/workbench.md"));
    // The closing line feed makes the whole line match: the heading for 語 does not take a longer
    // one that merely begins with 語.
    const QString heading = QStringLiteral("## ") + HelpHeading(topic) + u'\n';
    // A heading on the very first line has no line feed before it and is tested apart. Elsewhere
    // the line feed is part of the search, so that "### 語" is not taken for "## 語".
    qsizetype from = page.startsWith(heading) ? 0 : page.indexOf(u'\n' + heading);
    if (from < 0) return {};
    if (page[from] == u'\n') ++from;
    // The search starts at the line feed that ends the heading itself, so a section without a body
    // ends at once at the next heading. For "## 語" and its line feed (5 characters) found at 100,
    // it starts at 104.
    qsizetype to = page.indexOf(QStringLiteral("\n## "), from + heading.size() - 1);
    if (to < 0) to = page.size();
    QString section = page.mid(from, to - from).trimmed();
    // The pictures are the documentation's: the help window shows the text.
    static const QRegularExpression picture(QStringLiteral("^!\\[[^\\]]*\\]\\([^)]*\\)\\n?"),
                                            QRegularExpression::MultilineOption);
    // Removes each picture that opens a line, with the line feed after it, so no blank line stays
    // behind; a picture further along a line is kept.
    section.remove(picture);
    return section + u'\n';
}

QString FormulaPage()
{
    return ResourceText(QStringLiteral(":/help/statistics.md"));
}

CHelpDialog::CHelpDialog(HelpTopic topic, QWidget* parent) : QDialog(parent), m_topic(topic)
{
    setWindowTitle(QStringLiteral("ヘルプ"));
    setAccessibleName(windowTitle());
    m_browser = new QTextBrowser(this);
    m_browser->setAccessibleName(QStringLiteral("ヘルプの本文"));
    // A clicked link must not load another page into the browser, or the text on screen would no
    // longer be m_shown.
    m_browser->setOpenLinks(false);
    m_formulaButton = new QPushButton(this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("閉じる"));
    buttons->button(QDialogButtonBox::Close)->setAccessibleName(QStringLiteral("閉じる"));
    buttons->addButton(m_formulaButton, QDialogButtonBox::ActionRole);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_browser, 1);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_formulaButton, &QPushButton::clicked, this, &CHelpDialog::OnClickedFormulas);
    resize(720, 560);
    // Comes last, since it fills the browser and gives the formula button its text, which both
    // have to exist by then.
    ShowTopic(topic);
}

void CHelpDialog::ShowTopic(HelpTopic topic)
{
    m_topic = topic;
    m_formulas = false;
    m_shown = HelpPage(topic);
    m_browser->setMarkdown(m_shown);
    m_formulaButton->setText(QStringLiteral("計算式(&F)"));
    m_formulaButton->setAccessibleName(QStringLiteral("計算式"));
}

void CHelpDialog::ShowFormulas()
{
    // m_topic is left alone here: it is the page that the button goes back to.
    m_formulas = true;
    m_shown = FormulaPage();
    m_browser->setMarkdown(m_shown);
    m_formulaButton->setText(QStringLiteral("使い方に戻る(&B)"));
    m_formulaButton->setAccessibleName(QStringLiteral("使い方に戻る"));
}

void CHelpDialog::OnClickedFormulas()
{
    if (m_formulas) {
        ShowTopic(m_topic);
    } else {
        ShowFormulas();
    }
}

QToolButton* MakeHelpButton(HelpTopic topic, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(QStringLiteral("?"));
    button->setToolTip(QStringLiteral("%1の使い方").arg(HelpHeading(topic)));
    button->setAccessibleName(QStringLiteral("ヘルプ: %1").arg(HelpHeading(topic)));
    // The dialog belongs to the button's window and deletes itself when closed, so nothing keeps a
    // pointer to it. show() does not block, and each click opens a further window.
    QObject::connect(button, &QToolButton::clicked, button, [button, topic] {
        auto* dialog = new CHelpDialog(topic, button->window());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
    });
    return button;
}

}  // namespace veldane
