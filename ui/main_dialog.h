// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <vector>

#include <QColor>
#include <QIcon>
#include <QString>
#include <QStringList>

#include "app/window/keyword_document.h"
#include "ui/kit/dialog.h"
#include "ui/load_feedback.h"

class QComboBox;
class QLineEdit;

namespace veldane {

class CListViewControl;
class CRichEditControl;

// The main window (template 102): the keyword list at the top left, the filters, the Analyze
// and Clear buttons and the position box at the right, the text pane across the bottom. It
// owns the keyword document for its whole life: the analysis and the rows that the list
// shows, which the list's model reads.
//
// Every signal of the window and its controls meets its handler in ConnectMessageMap. The
// handlers read the controls, call the document, and write the result back.
class CMainDialog : public CDialog {
    Q_OBJECT

public:
    explicit CMainDialog(QWidget* parent = nullptr);
    ~CMainDialog() override;

    // The document's analyzer, rows and sort directions, for tests and start-up options.
    const CKeywordAnalyzer& Analyzer() const noexcept { return m_document.Analyzer(); }
    const std::vector<const CKeyword*>& ShownKeywords() const noexcept
    {
        return m_document.ShownKeywords();
    }
    const SortDirections& SortAscending() const noexcept { return m_document.SortAscending(); }

    // Window-menu commands; IDM_ABOUTBOX opens the About box.
    void OnSysCommand(int id);
    // Loads the first of the dropped files and analyzes it.
    void OnDropFiles(const QStringList& paths);
    // The form that dropped files and analysed texts are put into (the --normalize option).
    void SetNormalization(Normalization form) noexcept { m_document.SetNormalization(form); }
    // The encoding that dropped files are read in from now on; empty (the default): detected.
    void SetInputEncoding(std::optional<Encoding> encoding) noexcept
    {
        m_document.SetInputEncoding(encoding);
    }
    // Analyzes the text pane's text.
    void OnClickedAnalyze();
    // Empties the text pane.
    void OnClickedClear();

protected:
    void DoDataExchange() override;
    bool OnInitDialog() override;
    // Swallows Enter and Escape everywhere in the window.
    bool PreTranslateMessage(QObject* receiver, QEvent* event) override;

private:
    void ConnectMessageMap();
    template <typename Sender, typename Signal, typename Handler>
    void Map(Sender* sender, Signal signal, Handler handler,
             Qt::ConnectionType type = Qt::AutoConnection);

    // Keeps the text pane's top-left corner and stretches it to the right and bottom edges.
    void OnSize();

    QString OnGetDispInfoKeywordList(int row, int column) const;
    QColor OnCustomDrawKeywordList(int row) const;
    void OnColumnClickKeywordList(int column);
    void OnItemChangedKeywordList();
    void OnKeyDownKeywordList(int key, bool control);

    void OnChangeSearch();
    void OnSelChangeMatchMode();
    void OnSelChangeLengthCondition();
    void OnSelChangeFrequencyCondition();
    void OnChangeLengthValue();
    void OnChangeFrequencyValue();

    // Rebuilds the document's rows by the filter, then writes the position box.
    void RefreshKeywordList();
    // Reads the filter controls and hands them to the document, which rebuilds its rows.
    void FilterKeywords();
    // Writes "%d/%d" (first selected row + 1, row count) into the position box.
    void UpdatePositionBox();

    QIcon m_hIcon;
    // Shows the document's messages, so it is made before the document and outlives it.
    CLoadFeedback m_loadFeedback;
    CKeywordDocument m_document{m_loadFeedback};
    CRichEditControl* m_textPane = nullptr;
    CListViewControl* m_keywordList = nullptr;
    QLineEdit* m_positionBox = nullptr;
    QLineEdit* m_searchEdit = nullptr;
    QComboBox* m_matchModeCombo = nullptr;
    QComboBox* m_lengthConditionCombo = nullptr;
    QComboBox* m_frequencyConditionCombo = nullptr;
    QLineEdit* m_lengthValueEdit = nullptr;
    QLineEdit* m_frequencyValueEdit = nullptr;
};

}  // namespace veldane
