// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include "app/statistics/run.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;

namespace veldane {

class CCaMapView;
class CCaOptionsPanel;
class CClusterOptionsPanel;
class CConcordanceView;
class CDendrogramView;
struct CCaResult;
struct CClusterResult;
class CCorpusDocument;
class CDispersionPlot;
struct CKwicResult;
struct CReadingOptions;
class CNetworkOptionsPanel;
class CNetworkView;
class CPictureTab;
struct CNetworkResult;
class CCorpusPanel;
class CReadingPanel;
class CTableTab;
struct CCorpusEntry;
struct CResultTable;

// The corpus workbench: the corpus opened (files, a folder, a table), the reading options in
// one place, the corpus panel, and one tab per statistic. Every run goes through the corpus
// document on its worker thread, with a progress bar and Cancel; a new run cancels the one under
// way. The window shows the runners' tables and never computes a statistic itself.
class CWorkbenchWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit CWorkbenchWindow(QWidget* parent = nullptr);
    ~CWorkbenchWindow() override;

    // Opens `paths` (files and folders, folders listed recursively) as the corpus, as if they
    // had been dropped on the window, and lists its words. A table file alone asks for its text
    // column first (OpenTable).
    void OpenPaths(const QStringList& paths);
    // Opens the table `path` read by its column `textColumn` (a header's name or its 1-based
    // number; empty: ask with the preview dialog) from `sheet` (XLSX; empty: the first).
    void OpenTable(const QString& path, const QString& textColumn = QString(),
                   const QString& sheet = QString());
    // The reference corpus of the Keyness tab: texts (files and folders), or a frequency list.
    void SetReferencePaths(const QStringList& paths);
    void SetReferenceCounts(const QString& path);

    // The encoding and normal form that the command line asked for (--encoding, --normalize).
    void SetStartupReading(std::optional<Encoding> encoding, Normalization normalization);

    // Runs the current tab's statistic anew on the corpus.
    void RunCurrentTab();
    // Cancels the run under way, if any.
    void CancelRun();
    // Whether a run is under way (its end not yet shown).
    bool Running() const noexcept { return m_running; }
    // Waits, handling events, until no run is under way or `milliseconds` have passed; true
    // when none is.
    bool WaitForRuns(int milliseconds);

    // Waits until the runs under way have ended, then saves a picture of the window for every
    // tab: `path` with "-" and the tab's name before its extension. False when one could not
    // be saved.
    bool SaveScreenshots(const QString& path);

    // The last run's error, shown in the status bar (empty when it succeeded).
    QString LastError() const { return m_lastError; }

    QTabWidget* Tabs() const noexcept { return m_tabs; }
    CTableTab* WordsTab() const noexcept { return m_words; }
    // The view of the Words tab's rows (for a benchmark, which cannot include the tab's header).
    QTableView* WordsView() const noexcept;
    CTableTab* KeynessTab() const noexcept { return m_keyness; }
    CTableTab* CollocatesTab() const noexcept { return m_collocates; }
    CPictureTab* NetworkTab() const noexcept { return m_networkTab; }
    CNetworkView* NetworkView() const noexcept { return m_network; }
    CNetworkOptionsPanel* NetworkOptions() const noexcept { return m_networkOptions; }
    CPictureTab* CaTab() const noexcept { return m_caTab; }
    CCaMapView* CaMap() const noexcept { return m_caMap; }
    CPictureTab* ClustersTab() const noexcept { return m_clustersTab; }
    CDendrogramView* Dendrogram() const noexcept { return m_dendrogram; }
    QWidget* ConcordanceTab() const noexcept { return m_concordanceTab; }
    CConcordanceView* Concordance() const noexcept { return m_concordance; }
    QWidget* DispersionTab() const noexcept { return m_dispersionTab; }
    CDispersionPlot* DispersionPlot() const noexcept { return m_dispersion; }
    CReadingPanel* ReadingPanel() const noexcept { return m_reading; }
    CCorpusPanel* CorpusPanel() const noexcept { return m_corpus; }
    QProgressBar* Progress() const noexcept { return m_progress; }
    QPushButton* CancelButton() const noexcept { return m_cancel; }
    QSpinBox* PartsBox() const noexcept { return m_parts; }
    QLineEdit* WordsGroupEdit() const noexcept { return m_wordsGroup; }
    QLineEdit* KeynessGroupEdit() const noexcept { return m_keynessGroup; }
    // The boxes of the group variables (their line edits are the two above), which offer the
    // corpus's variables once it is listed.
    QComboBox* WordsGroupBox() const noexcept { return m_wordsGroupBox; }
    QComboBox* KeynessGroupBox() const noexcept { return m_keynessGroupBox; }
    QComboBox* KeynessByBox() const noexcept { return m_keynessBy; }
    QComboBox* KeynessSortBox() const noexcept { return m_keynessSort; }
    QDoubleSpinBox* KeynessPBox() const noexcept { return m_keynessP; }
    QCheckBox* BonferroniBox() const noexcept { return m_bonferroni; }
    QCheckBox* NegativeBox() const noexcept { return m_negative; }
    QCheckBox* AllRowsBox() const noexcept { return m_allRows; }
    QLineEdit* NodeEdit() const noexcept { return m_node; }
    QSpinBox* LeftBox() const noexcept { return m_left; }
    QSpinBox* RightBox() const noexcept { return m_right; }
    QSpinBox* MinCooccurrenceBox() const noexcept { return m_minCooccurrence; }
    QComboBox* CollocateSortBox() const noexcept { return m_collocateSort; }
    // The menu of the last corpora opened (ファイル > 最近のコーパス), newest first.
    QMenu* RecentMenu() const noexcept { return m_recentMenu; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    class CBridge;
    friend class CBridge;

    void BuildMenus();
    QWidget* BuildWordsOptions();
    QWidget* BuildKeynessOptions();
    QWidget* BuildCollocatesOptions();
    void OpenCorpus(const QStringList& paths, const QString& textColumn, const QString& sheet);
    void AddRecent(const QStringList& paths, const QString& textColumn, const QString& sheet);
    void RebuildRecentMenu();
    // The options changed: every tab's table is stale; the current tab is run anew.
    void OnOptionsChanged();
    void OnTabChanged();
    // The run `run` of `tab` has begun, progressed, ended (its error shown unless None).
    void OnRunStarted(std::uint64_t run);
    void OnRunProgress(std::uint64_t run, long long done, long long total);
    void OnRunFinished(std::uint64_t run, const QString& error, bool cancelled);
    void ShowTable(CTableTab* tab, int generation, std::shared_ptr<const CResultTable> table,
                   long long tokens, long long types);
    void ShowNetwork(int generation, std::shared_ptr<const CNetworkResult> network);
    void BuildNetworkTab();
    void BuildConcordanceTabs();
    void BuildMultivariateTabs();
    void ShowCa(int generation, std::shared_ptr<const CCaResult> ca);
    void ShowClusters(int generation, std::shared_ptr<const CClusterResult> clusters);
    // The word whose concordance, dispersion and collocates are shown changed.
    void SetSelectedWord(const QString& text);
    void ShowConcordance(int generation, std::shared_ptr<const CKwicResult> kwic,
                         const CReadingOptions& reading);
    void AddCorpusEntries(std::vector<CCorpusEntry> entries);
    // Offers `variables` (the corpus's) in the group boxes, keeping what they hold.
    void SetGroupVariables(const QStringList& variables);

    std::unique_ptr<CBridge> m_bridge;
    std::unique_ptr<CCorpusDocument> m_document;
    QStringList m_paths;
    QString m_textColumn;
    QString m_sheet;
    QStringList m_referencePaths;
    QString m_referenceCounts;
    int m_generation = 0;                       // counts the changes of corpus and options
    std::map<QWidget*, int> m_shownGeneration;  // of each tab's table or picture
    bool m_running = false;
    std::uint64_t m_lastRun = 0;  // the run whose end the window waits for
    QString m_lastError;

    CReadingPanel* m_reading;
    CCorpusPanel* m_corpus;
    QTabWidget* m_tabs;
    CTableTab* m_words = nullptr;
    CTableTab* m_keyness = nullptr;
    CTableTab* m_collocates = nullptr;
    CNetworkView* m_network = nullptr;
    CNetworkOptionsPanel* m_networkOptions = nullptr;
    CPictureTab* m_networkTab = nullptr;
    std::shared_ptr<const CNetworkResult> m_networkResult;  // what the network view shows
    QLineEdit* m_concordanceWord = nullptr;
    CConcordanceView* m_concordance = nullptr;
    QWidget* m_concordanceTab = nullptr;
    CDispersionPlot* m_dispersion = nullptr;
    QWidget* m_dispersionTab = nullptr;
    std::shared_ptr<const CKwicResult> m_kwic;  // what the concordance and the plot show
    CCaMapView* m_caMap = nullptr;
    CCaOptionsPanel* m_caOptions = nullptr;
    CPictureTab* m_caTab = nullptr;
    CDendrogramView* m_dendrogram = nullptr;
    CClusterOptionsPanel* m_clusterOptions = nullptr;
    CPictureTab* m_clustersTab = nullptr;
    QProgressBar* m_progress;
    QPushButton* m_cancel;
    QLabel* m_status;
    QLabel* m_referenceLabel = nullptr;
    QMenu* m_recentMenu = nullptr;
    QSpinBox* m_parts = nullptr;
    QComboBox* m_wordsGroupBox = nullptr;
    QComboBox* m_keynessGroupBox = nullptr;
    QLineEdit* m_wordsGroup = nullptr;  // the boxes' line edits
    QLineEdit* m_keynessGroup = nullptr;
    QComboBox* m_keynessBy = nullptr;
    QComboBox* m_keynessSort = nullptr;
    QDoubleSpinBox* m_keynessP = nullptr;
    QCheckBox* m_bonferroni = nullptr;
    QCheckBox* m_negative = nullptr;
    QCheckBox* m_allRows = nullptr;
    QLineEdit* m_node = nullptr;
    QSpinBox* m_left = nullptr;
    QSpinBox* m_right = nullptr;
    QSpinBox* m_minCooccurrence = nullptr;
    QComboBox* m_collocateSort = nullptr;
};

}  // namespace veldane
