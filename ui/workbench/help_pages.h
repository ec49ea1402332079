// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>
#include <QString>

class QPushButton;
class QTextBrowser;
class QToolButton;

namespace veldane {

// The workbench's help: a short "how to" page per tab, the sections of docs/workbench.md, and
// the formulas of the statistics, the text of docs/statistics.md; both pages are built into the
// program from docs/, so that the help says what the documentation says.

// The tabs that have a page, each a section "## <heading>" of docs/workbench.md.
enum class HelpTopic {
    Corpus,
    Words,
    Concordance,
    Dispersion,
    Keyness,
    Collocates,
    Network,
    Correspondence,
    Clusters,
};

// The heading of the topic's section in docs/workbench.md (Japanese, as the tabs are named).
QString HelpHeading(HelpTopic topic);

// The topic's page: its section of docs/workbench.md (from its heading to the next "## "
// heading) in Markdown, without its pictures, which the help window does not hold. Empty when
// the page has no such section.
QString HelpPage(HelpTopic topic);

// The formulas: docs/statistics.md as it is, in Markdown.
QString FormulaPage();

// A window that shows a topic's page, with a button to the formulas and back.
class CHelpDialog : public QDialog {
    Q_OBJECT

public:
    explicit CHelpDialog(HelpTopic topic, QWidget* parent = nullptr);

    // Shows the topic's page, or the formulas.
    void ShowTopic(HelpTopic topic);
    void ShowFormulas();

    // The Markdown shown now.
    QString ShownMarkdown() const { return m_shown; }

private:
    void OnClickedFormulas();

    HelpTopic m_topic;
    bool m_formulas = false;
    QString m_shown;
    QTextBrowser* m_browser;
    QPushButton* m_formulaButton;
};

// A help button ("?") for a tab's tool bar that opens the topic's help window.
QToolButton* MakeHelpButton(HelpTopic topic, QWidget* parent);

}  // namespace veldane
