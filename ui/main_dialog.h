#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include <QColor>
#include <QIcon>
#include <QString>
#include <QStringList>

#include "app/keyword_sort.h"
#include "engine/keyword_analyzer.h"
#include "ui/kit/dialog.h"
#include "ui/load_feedback.h"

class QComboBox;
class QLineEdit;

namespace veldane {

class CListViewControl;
class CRichEditControl;

// The main window (template 102): the keyword list at the top left, the filters, the Analyze
// and Clear buttons and the position box at the right, the text pane across the bottom. It
// owns the analyzer for its whole life and the array of the keywords shown in the list.
//
// Every signal of the window and its controls meets its handler in ConnectMessageMap. The
// handlers read the controls, call the analyzer or a pure core, and write the result back.
class CMainDialog : public CDialog {
    Q_OBJECT

public:
    explicit CMainDialog(QWidget* parent = nullptr);
    ~CMainDialog() override;

    // The analyzer and the rows of the list, for tests and start-up options.
    const CKeywordAnalyzer& Analyzer() const noexcept { return m_analyzer; }
    const std::vector<const CKeyword*>& ShownKeywords() const noexcept { return m_shownKeywords; }
    const SortDirections& SortAscending() const noexcept { return m_sortAscending; }

    // Window-menu commands; IDM_ABOUTBOX opens the About box.
    void OnSysCommand(int id);
    // Loads the first of the dropped files and analyzes it.
    void OnDropFiles(const QStringList& paths);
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

    // Runs `analyze` when a text of `units` code units fits into memory. When it does not, or
    // memory runs out on the way, resets the analyzer, tells the user and returns false.
    bool AnalyzeOrReport(std::size_t units, const std::function<void()>& analyze);
    // Empties the shown array and sets the list's item count to 0: called before every Reset
    // and Analyze, which destroy the records the array points to.
    void ClearShownKeywords();
    // Empties the list, rebuilds the shown array by the filter, sets the item count and
    // writes the position box.
    void RefreshKeywordList();
    // Rebuilds the shown array from the analyzer's keywords and the filter controls.
    void FilterKeywords();
    // Writes "%d/%d" (first selected row + 1, row count) into the position box.
    void UpdatePositionBox();

    QIcon m_hIcon;
    SortDirections m_sortAscending = kInitialSortDirections;
    CKeywordAnalyzer m_analyzer;
    std::vector<const CKeyword*> m_shownKeywords;
    CRichEditControl* m_textPane = nullptr;
    CListViewControl* m_keywordList = nullptr;
    QLineEdit* m_positionBox = nullptr;
    QLineEdit* m_searchEdit = nullptr;
    QComboBox* m_matchModeCombo = nullptr;
    QComboBox* m_lengthConditionCombo = nullptr;
    QComboBox* m_frequencyConditionCombo = nullptr;
    QLineEdit* m_lengthValueEdit = nullptr;
    QLineEdit* m_frequencyValueEdit = nullptr;
    CLoadFeedback m_loadFeedback;
};

}  // namespace veldane
