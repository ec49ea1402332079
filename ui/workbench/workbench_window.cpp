// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/workbench/workbench_window.h"

#include <mutex>
#include <utility>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include "app/corpus/input_reading.h"
#include "app/corpus/table_preview.h"
#include "app/statistics/analyze_runner.h"
#include "app/statistics/collocates_runner.h"
#include "app/statistics/keyness_runner.h"
#include "app/statistics/kwic_runner.h"
#include "app/statistics/multivariate_runner.h"
#include "app/statistics/network_runner.h"
#include "app/statistics/term_tables.h"
#include "app/window/corpus_document.h"
#include "ui/workbench/ca_map_view.h"
#include "ui/workbench/ca_options_panel.h"
#include "ui/workbench/cluster_options_panel.h"
#include "ui/workbench/concordance_view.h"
#include "ui/workbench/corpus_panel.h"
#include "ui/workbench/dendrogram_view.h"
#include "ui/workbench/dispersion_plot.h"
#include "ui/workbench/help_pages.h"
#include "ui/workbench/network_options_panel.h"
#include "ui/workbench/network_view.h"
#include "ui/workbench/picture_tab.h"
#include "ui/workbench/reading_panel.h"
#include "ui/workbench/result_table.h"
#include "ui/workbench/table_open_dialog.h"
#include "ui/workbench/table_tab.h"

namespace veldane {

namespace {

// Ties the corpus, the reading settings and the statistics tabs together: opening paths stores
// them and runs the Words tab, and a tab shown with stale results runs its own analysis.
// RunCurrentTab reads the widgets on the window's thread, builds a request and starts it on the
// document, whose worker calls the runner; results, progress and the corpus list return as queued
// calls through the bridge. m_generation rises when the corpus or the reading settings change, and
// m_shownGeneration holds the generation a tab last showed, so a missing or different number means
// the tab is stale. Progress and finish messages count only for the run in m_lastRun.
constexpr int kRecentCorpora = 8;
// The limit of bars in the charts of the keyness and collocates tabs. The Words tab passes an
// empty chart column and so has no chart.
constexpr int kChartRows = 20;

// The name is encoded the way the file system expects it, which need not be UTF-8. Paths for the
// runners go through here, while text such as a column name is passed as UTF-8.
std::string PathBytes(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// The length is passed along, so the text needs no terminator. Bytes that are not valid UTF-8
// become replacement characters, and such a string does not convert back to the same bytes.
QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The settings of the workbench (the recent corpora).
QSettings WorkbenchSettings()
{
    // AddRecent and RebuildRecentMenu both open their settings through this function, so they read
    // and write the same store.
    return QSettings(QStringLiteral("veldane"), QStringLiteral("workbench"));
}

// A combo box of the command line's `names`, `current` chosen.
QComboBox* NamesBox(QWidget* parent, std::span<const std::string_view> names,
                    std::string_view current, const QString& label)
{
    auto* box = new QComboBox(parent);
    for (const std::string_view name : names)
        box->addItem(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    // On a box that is not editable this selects the item with that text; a name that is not in
    // the list would leave the first item chosen. The item texts go back to the runners as sort
    // names, so they must stay untranslated.
    box->setCurrentText(
        QString::fromLatin1(current.data(), static_cast<qsizetype>(current.size())));
    box->setAccessibleName(label);
    return box;
}

// An editable box of a variable's name: empty (no groups) or one of the corpus's variables,
// offered once the corpus is listed.
QComboBox* GroupBox(QWidget* parent, const QString& label)
{
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    // A name typed and confirmed with Enter is used but does not become an item; the list holds
    // just the corpus's variables.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setAccessibleName(label);
    // The empty first item lets the user go back to no grouping from the list.
    box->addItem(QString());
    return box;
}

// `options` under a line with the help button of `topic`: the options panel of a tab.
QWidget* WithHelp(QWidget* options, HelpTopic topic, QWidget* parent)
{
    auto* column = new QWidget(parent);
    // The name is copied from the panel, so a panel must have its accessible name before it is
    // passed in.
    column->setAccessibleName(options->accessibleName());
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("使い方"), column));
    top->addStretch(1);
    top->addWidget(MakeHelpButton(topic, column));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    // Adding the panel to the layout makes the column its parent, whatever parent it was built
    // with.
    layout->addWidget(options, 1);
    return column;
}

// The help page of a tab, by the tab's object name.
HelpTopic TopicOfTab(const QWidget* tab)
{
    // The names must match the object names set where the tabs are built. A tab with a name not
    // listed here gets the page about opening a corpus.
    static const std::pair<const char16_t*, HelpTopic> kTopics[] = {
        {u"words", HelpTopic::Words},           {u"concordance", HelpTopic::Concordance},
        {u"dispersion", HelpTopic::Dispersion}, {u"keyness", HelpTopic::Keyness},
        {u"collocates", HelpTopic::Collocates}, {u"network", HelpTopic::Network},
        {u"ca", HelpTopic::Correspondence},     {u"clusters", HelpTopic::Clusters},
    };
    if (tab == nullptr) return HelpTopic::Corpus;
    const QString name = tab->objectName();
    for (const auto& [tabName, topic] : kTopics)
        if (name == QStringView(tabName)) return topic;
    return HelpTopic::Corpus;
}

// The documents read, gathered on the worker thread and handed to the window in batches: one
// post at a time, so that ten thousand small files do not flood the window's event queue.
class CCorpusFeed : public std::enable_shared_from_this<CCorpusFeed> {
public:
    using Deliver = std::function<void(std::vector<CCorpusEntry>)>;
    // `post` hands a call to the window's thread.
    explicit CCorpusFeed(std::function<void(std::function<void()>)> post, Deliver deliver)
        : m_post(std::move(post)), m_deliver(std::move(deliver))
    {
    }

    // Called on the worker thread. The first entry of a batch posts a Flush; entries added before
    // that Flush runs just join the batch. For 500 files read while the window is busy, one call
    // is queued and it delivers 500 entries.
    void Add(CCorpusEntry entry)
    {
        // The lock is still held while m_post is called, so m_post must queue the call and not run
        // it at once: Flush locks the same mutex, which is not recursive.
        std::lock_guard lock(m_mutex);
        m_batch.push_back(std::move(entry));
        if (m_posted) return;
        m_posted = true;
        // The feed lives until its last batch is delivered.
        m_post([self = shared_from_this()] { self->Flush(); });
    }

    // On the window's thread: delivers what has come.
    void Flush()
    {
        std::vector<CCorpusEntry> batch;
        {
            std::lock_guard lock(m_mutex);
            // Taking the batch and clearing the flag happen under one lock. An entry added before
            // it is in this batch, and one added after it posts the next Flush, so none is left
            // waiting without a call.
            batch.swap(m_batch);
            m_posted = false;
        }
        // Delivered outside the lock, so the worker can go on adding while the window updates its
        // model.
        m_deliver(std::move(batch));
    }

private:
    std::function<void(std::function<void()>)> m_post;
    Deliver m_deliver;
    std::mutex m_mutex;
    std::vector<CCorpusEntry> m_batch;
    bool m_posted = false;
};

// An observer that tells the document's observer everything and the corpus feed of each file.
class CFeedObserver : public IRunObserver {
public:
    CFeedObserver(IRunObserver& inner, const std::shared_ptr<CCorpusFeed>& feed)
        : m_inner(inner), m_feed(feed)
    {
    }
    // A path that could not be listed becomes an entry of its own, with size -1, no encoding and
    // the reason as its error.
    void OnListIssue(const CFileListIssue& issue) override
    {
        m_inner.OnListIssue(issue);
        m_feed->Add({FromUtf8(issue.path), -1, QString(), FromUtf8(FileListIssueMessage(issue))});
    }
    void OnListed(std::span<const CCorpusFile> files) override { m_inner.OnListed(files); }
    // Runs on the thread that reads the files, so it only builds a plain entry and touches no
    // widget. The entry carries an encoding when the file was read and an error when it was not.
    void OnFileDone(const CCorpusFile& file, const CReadResult& read) override
    {
        m_inner.OnFileDone(file, read);
        CCorpusEntry entry;
        entry.label = FromUtf8(file.path);
        entry.size = file.size;
        if (read.status == ReadStatus::Ok) {
            const std::string_view name = EncodingName(read.encoding);
            entry.encoding = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
        } else {
            entry.error = FromUtf8(ReadFailureMessage(InputName(file.path), read));
        }
        m_feed->Add(std::move(entry));
    }
    void OnProgress(const CCorpusProgress& progress) override { m_inner.OnProgress(progress); }

private:
    // Held by reference: the wrapped observer must outlive this one, which lives on the stack of a
    // single run.
    IRunObserver& m_inner;
    std::shared_ptr<CCorpusFeed> m_feed;
};

// An observer that tells nothing (the reference corpus of keyness, whose files are not the
// corpus panel's).
class CSilentObserver : public IRunObserver {};

// What a tab's run hands to the window: the table and the corpus's sizes.
struct CTabResult {
    std::shared_ptr<const CResultTable> table;
    // -1 stands for a count that is not known.
    long long tokens = -1;
    long long types = -1;
};

// The sizes are taken before the result is moved into the shared pointer that the table is made
// from. A type count that the runner did not give becomes -1.
CTabResult TabResult(CMeasureResult&& result)
{
    CTabResult tab;
    tab.tokens = result.sizes.corpus.tokens;
    tab.types = result.sizes.corpus.types.value_or(-1);
    tab.table = MakeResultTable(std::make_shared<const CMeasureResult>(std::move(result)));
    return tab;
}

// A tab's outcome of a runner's.
CRunOutcome<CTabResult> TabOutcome(CRunOutcome<CMeasureResult>&& outcome)
{
    CRunOutcome<CTabResult> tab;
    tab.error = std::move(outcome.error);
    tab.failures = std::move(outcome.failures);
    // Without a result the table stays null, and only the error and the failures are passed on.
    if (outcome.result) tab.result = TabResult(std::move(*outcome.result));
    return tab;
}

// Ends a run early, before a runner has been called, with the given error and no result.
CRunOutcome<CTabResult> TabFailure(CRunError error)
{
    CRunOutcome<CTabResult> tab;
    tab.error = std::move(error);
    return tab;
}

// The same outcome with its result shared (for a result that a view keeps, too large to copy).
template <typename Result>
CRunOutcome<std::shared_ptr<const Result>> SharedOutcome(CRunOutcome<Result>&& outcome)
{
    // The copy that std::function makes of a queued call then copies a pointer and not the result
    // itself.
    CRunOutcome<std::shared_ptr<const Result>> shared;
    shared.error = std::move(outcome.error);
    shared.failures = std::move(outcome.failures);
    if (outcome.result) shared.result = std::make_shared<const Result>(std::move(*outcome.result));
    return shared;
}

}  // namespace

// The document's view: each call, made on the worker thread, is handed to the window's thread.
class CWorkbenchWindow::CBridge : public ICorpusDocumentView {
public:
    // Keeps a reference, so the window must outlive the bridge; the window owns it.
    explicit CBridge(CWorkbenchWindow& window) : m_window(window) {}

    void OnRunStarted(RunId run) override
    {
        Post([this, run] { m_window.OnRunStarted(run); });
    }
    void OnRunProgress(RunId run, const CCorpusProgress& progress) override
    {
        long long done = static_cast<long long>(progress.filesDone);
        // File counts are the fallback. Once a byte total is known, bytes replace both numbers:
        // one file of 40 MB of which 10 MB are read shows a quarter, where files would show 0 of
        // 1.
        long long total = static_cast<long long>(progress.filesTotal);
        // One large file shows how far it has been read.
        if (progress.bytesTotal > 0) {
            done = progress.bytesRead;
            total = progress.bytesTotal;
        }
        Post([this, run, done, total] { m_window.OnRunProgress(run, done, total); });
    }
    void OnRunFinished(RunId run, const CRunError& error) override
    {
        // The error is turned into plain values here, since the reference may not be used once the
        // queued call runs.
        const QString message = FromUtf8(error.message);
        const bool cancelled = error.kind == RunErrorKind::Cancelled;
        Post([this, run, message, cancelled] { m_window.OnRunFinished(run, message, cancelled); });
    }

    // Hands `call` to the window's thread (dropped when the window is gone).
    void Post(std::function<void()> call)
    {
        // The window is the context of the call: Qt runs it in the window's thread and discards it
        // if the window is destroyed first. The connection is queued even for a call from the
        // window's own thread, so it never runs inside the caller.
        QMetaObject::invokeMethod(&m_window, std::move(call), Qt::QueuedConnection);
    }

private:
    CWorkbenchWindow& m_window;
};

// The document is given the bridge at construction, so the bridge is created first. The tabs are
// built before the signals are connected, because the handlers use widgets of several tabs.
CWorkbenchWindow::CWorkbenchWindow(QWidget* parent)
    : QMainWindow(parent),
      m_bridge(std::make_unique<CBridge>(*this)),
      m_document(std::make_unique<CCorpusDocument>(*m_bridge)),
      m_reading(new CReadingPanel(this)),
      m_corpus(new CCorpusPanel(this)),
      m_tabs(new QTabWidget(this)),
      m_progress(new QProgressBar(this)),
      m_cancel(new QPushButton(QStringLiteral("キャンセル"), this)),
      m_status(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Veldane コーパス・ワークベンチ"));
    setAccessibleName(windowTitle());
    setAcceptDrops(true);

    // The options panel is built inside the call, so the widgets that RunCurrentTab reads, such as
    // m_parts, exist once the tab does.
    m_words =
        new CTableTab(QStringLiteral("語"), WithHelp(BuildWordsOptions(), HelpTopic::Words, this),
                      QString(), 0, this);
    m_keyness = new CTableTab(QStringLiteral("特徴語"),
                              WithHelp(BuildKeynessOptions(), HelpTopic::Keyness, this),
                              QStringLiteral("log_ratio"), kChartRows, this);
    m_collocates = new CTableTab(QStringLiteral("コロケーション"),
                                 WithHelp(BuildCollocatesOptions(), HelpTopic::Collocates, this),
                                 QStringLiteral("log_dice"), kChartRows, this);
    m_tabs->addTab(m_words, QStringLiteral("語"));
    m_tabs->addTab(m_keyness, QStringLiteral("特徴語"));
    m_tabs->addTab(m_collocates, QStringLiteral("コロケーション"));
    // The object names are used as keys: TopicOfTab finds the help page by them and
    // SaveScreenshots puts them into the file names.
    m_words->setObjectName(QStringLiteral("words"));
    m_keyness->setObjectName(QStringLiteral("keyness"));
    m_collocates->setObjectName(QStringLiteral("collocates"));
    // Comes after the three table tabs, since it inserts its own two at positions 1 and 2. The
    // final order is words, concordance, dispersion, keyness, collocates, network, correspondence,
    // clusters.
    BuildConcordanceTabs();
    BuildNetworkTab();
    BuildMultivariateTabs();
    m_tabs->setAccessibleName(QStringLiteral("統計のタブ"));
    setCentralWidget(m_tabs);

    auto* readingDock = new QDockWidget(QStringLiteral("読み込みの設定"), this);
    readingDock->setObjectName(QStringLiteral("reading"));
    readingDock->setAccessibleName(readingDock->windowTitle());
    readingDock->setWidget(m_reading);
    addDockWidget(Qt::LeftDockWidgetArea, readingDock);
    auto* corpusDock = new QDockWidget(QStringLiteral("コーパス"), this);
    corpusDock->setObjectName(QStringLiteral("corpus"));
    corpusDock->setAccessibleName(corpusDock->windowTitle());
    corpusDock->setWidget(m_corpus);
    addDockWidget(Qt::LeftDockWidgetArea, corpusDock);

    m_progress->setAccessibleName(QStringLiteral("進み具合"));
    m_progress->setMaximumWidth(260);
    // Hidden until OnRunStarted shows it; OnRunFinished hides it again.
    m_progress->setVisible(false);
    m_cancel->setAccessibleName(QStringLiteral("実行をキャンセル"));
    m_cancel->setEnabled(false);
    m_status->setAccessibleName(QStringLiteral("状態"));
    statusBar()->addWidget(m_status, 1);
    statusBar()->addPermanentWidget(m_progress);
    statusBar()->addPermanentWidget(m_cancel);
    m_status->setText(QStringLiteral("ファイルかフォルダーを開くか、ここへドロップしてください。"));

    BuildMenus();
    connect(m_cancel, &QPushButton::clicked, this, &CWorkbenchWindow::CancelRun);
    connect(m_reading, &CReadingPanel::Changed, this, &CWorkbenchWindow::OnOptionsChanged);
    // Connected after the tabs have been added, so that adding the first one does not call
    // OnTabChanged while the window is still being built.
    connect(m_tabs, &QTabWidget::currentChanged, this, &CWorkbenchWindow::OnTabChanged);
    // The word selected in the Words tab is the node of the collocates.
    connect(m_words, &CTableTab::SelectionChanged, this, &CWorkbenchWindow::SetSelectedWord);
    connect(m_words, &CTableTab::RowActivated, this, [this](const QString& text) {
        // The word is set before the tab changes. Setting it marks the concordance stale, and the
        // change of tab then starts the run.
        SetSelectedWord(text);
        m_tabs->setCurrentWidget(m_concordanceTab);
    });
    // The help of the tab shown, and the formulas.
    QMenu* help = menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
    help->addAction(QStringLiteral("この画面の使い方"), this,
                    [this] {
                        // The topic is looked up when the action is triggered, so it follows the
                        // tab shown at that time. The dialog is not modal and deletes itself when
                        // closed.
                        auto* dialog = new CHelpDialog(TopicOfTab(m_tabs->currentWidget()), this);
                        dialog->setAttribute(Qt::WA_DeleteOnClose);
                        dialog->show();
                    })
        ->setShortcut(QKeySequence::HelpContents);
    help->addAction(QStringLiteral("コーパスの開き方"), this, [this] {
        auto* dialog = new CHelpDialog(HelpTopic::Corpus, this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
    });
    help->addAction(QStringLiteral("計算式"), this, [this] {
        auto* dialog = new CHelpDialog(HelpTopic::Words, this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->ShowFormulas();
        dialog->show();
    });
    resize(1280, 800);
}

QTableView* CWorkbenchWindow::WordsView() const noexcept
{
    return m_words->View();
}

CWorkbenchWindow::~CWorkbenchWindow()
{
    // The worker ends before the bridge it calls; what it posts after is dropped with the window.
    m_document.reset();
}

// The number of parts and the group variable are read by RunCurrentTab when a run starts; changing
// the number alone does not start one.
QWidget* CWorkbenchWindow::BuildWordsOptions()
{
    auto* panel = new QWidget(this);
    panel->setAccessibleName(QStringLiteral("語の設定"));
    m_parts = new QSpinBox(panel);
    m_parts->setRange(1, 1000);
    m_parts->setValue(1);
    m_parts->setAccessibleName(QStringLiteral("ファイルを分ける数"));
    m_parts->setToolTip(QStringLiteral("1: 文書ごとの散らばり。2 以上: 各ファイルをその数に等分"));
    m_wordsGroupBox = GroupBox(panel, QStringLiteral("部分にするグループの変数"));
    // The line edit belongs to the combo box. Runs read its text, so a typed name and one picked
    // from the list are handled alike.
    m_wordsGroup = m_wordsGroupBox->lineEdit();
    m_wordsGroup->setAccessibleName(QStringLiteral("部分にするグループの変数"));
    m_wordsGroup->setPlaceholderText(QStringLiteral("例: folder"));
    m_wordsGroup->setToolTip(
        QStringLiteral("変数の値ごとの文書のまとまりを部分として散らばりを求めます"));
    auto* run = new QPushButton(QStringLiteral("実行"), panel);
    run->setAccessibleName(QStringLiteral("語を数える"));
    auto* form = new QFormLayout(panel);
    form->addRow(QStringLiteral("部分の数"), m_parts);
    form->addRow(QStringLiteral("グループ"), m_wordsGroupBox);
    form->addRow(run);
    connect(m_wordsGroup, &QLineEdit::returnPressed, this, &CWorkbenchWindow::RunCurrentTab);
    connect(m_wordsGroupBox, &QComboBox::activated, this, &CWorkbenchWindow::RunCurrentTab);
    connect(run, &QPushButton::clicked, this, &CWorkbenchWindow::RunCurrentTab);
    return panel;
}

// Builds the settings of the keyness tab and the three ways to give a reference. The open buttons
// end in SetReferencePaths or SetReferenceCounts, which also update the label made here.
QWidget* CWorkbenchWindow::BuildKeynessOptions()
{
    auto* panel = new QWidget(this);
    panel->setAccessibleName(QStringLiteral("特徴語の設定"));
    m_referenceLabel = new QLabel(QStringLiteral("参照コーパスがありません"), panel);
    m_referenceLabel->setAccessibleName(QStringLiteral("参照コーパス"));
    m_referenceLabel->setWordWrap(true);
    auto* openTexts = new QPushButton(QStringLiteral("参照のフォルダー..."), panel);
    openTexts->setAccessibleName(QStringLiteral("参照コーパスのフォルダーを開く"));
    auto* openFiles = new QPushButton(QStringLiteral("参照のファイル..."), panel);
    openFiles->setAccessibleName(QStringLiteral("参照コーパスのファイルを開く"));
    auto* openList = new QPushButton(QStringLiteral("参照の頻度リスト..."), panel);
    openList->setAccessibleName(QStringLiteral("参照コーパスの頻度リストを開く"));
    m_keynessBy = new QComboBox(panel);
    // The order matters: RunCurrentTab takes index 1 as the number of documents and any other
    // index as frequency.
    m_keynessBy->addItem(QStringLiteral("頻度"));
    m_keynessBy->addItem(QStringLiteral("文書数"));
    m_keynessBy->setAccessibleName(QStringLiteral("比べる数"));
    m_keynessSort = NamesBox(panel, KeynessMeasureNames(), "ll", QStringLiteral("並べる尺度"));
    m_keynessP = new QDoubleSpinBox(panel);
    // The decimals must be set before the range, because the box rounds its limits to them. With
    // the default of two decimals the lower limit 0.000001 would become 0.
    m_keynessP->setDecimals(6);
    m_keynessP->setRange(0.000001, 1);
    m_keynessP->setSingleStep(0.01);
    m_keynessP->setValue(0.05);
    m_keynessP->setAccessibleName(QStringLiteral("有意水準 p"));
    m_bonferroni = new QCheckBox(QStringLiteral("ボンフェローニ補正"), panel);
    m_bonferroni->setAccessibleName(m_bonferroni->text());
    m_negative = new QCheckBox(QStringLiteral("負の特徴語も"), panel);
    m_negative->setAccessibleName(m_negative->text());
    m_allRows = new QCheckBox(QStringLiteral("すべての行"), panel);
    m_allRows->setAccessibleName(m_allRows->text());
    m_keynessGroupBox = GroupBox(panel, QStringLiteral("比べるグループの変数"));
    m_keynessGroup = m_keynessGroupBox->lineEdit();
    m_keynessGroup->setAccessibleName(QStringLiteral("比べるグループの変数"));
    m_keynessGroup->setPlaceholderText(QStringLiteral("空: 参照コーパスと比べる"));
    m_keynessGroup->setToolTip(
        QStringLiteral("変数の値ごとのグループを残りのすべてと比べます（参照コーパスは不要）"));
    auto* run = new QPushButton(QStringLiteral("実行"), panel);
    run->setAccessibleName(QStringLiteral("特徴語を求める"));
    auto* form = new QFormLayout(panel);
    form->addRow(m_referenceLabel);
    form->addRow(openTexts);
    form->addRow(openFiles);
    form->addRow(openList);
    form->addRow(QStringLiteral("グループ"), m_keynessGroupBox);
    connect(m_keynessGroup, &QLineEdit::returnPressed, this, &CWorkbenchWindow::RunCurrentTab);
    connect(m_keynessGroupBox, &QComboBox::activated, this, &CWorkbenchWindow::RunCurrentTab);
    form->addRow(QStringLiteral("比べる数"), m_keynessBy);
    form->addRow(QStringLiteral("並べ替え"), m_keynessSort);
    form->addRow(QStringLiteral("p ≦"), m_keynessP);
    form->addRow(m_bonferroni);
    form->addRow(m_negative);
    form->addRow(m_allRows);
    form->addRow(run);
    connect(run, &QPushButton::clicked, this, &CWorkbenchWindow::RunCurrentTab);
    connect(openTexts, &QPushButton::clicked, this, [this] {
        const QString folder =
            QFileDialog::getExistingDirectory(this, QStringLiteral("参照コーパスのフォルダー"));
        // An empty string means that the user cancelled; the reference set before is kept.
        if (!folder.isEmpty()) SetReferencePaths({folder});
    });
    connect(openFiles, &QPushButton::clicked, this, [this] {
        const QStringList paths =
            QFileDialog::getOpenFileNames(this, QStringLiteral("参照コーパスのファイル"), QString(),
                                          QStringLiteral("テキスト (*.txt);;すべてのファイル (*)"));
        if (!paths.isEmpty()) SetReferencePaths(paths);
    });
    connect(openList, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(
            this, QStringLiteral("参照コーパスの頻度リスト"), QString(),
            QStringLiteral("頻度リスト (*.tsv *.csv *.txt);;すべてのファイル (*)"));
        if (!path.isEmpty()) SetReferenceCounts(path);
    });
    return panel;
}

// Builds the settings of the collocates tab. The node word can be typed here or arrive through
// SetSelectedWord.
QWidget* CWorkbenchWindow::BuildCollocatesOptions()
{
    auto* panel = new QWidget(this);
    panel->setAccessibleName(QStringLiteral("コロケーションの設定"));
    m_node = new QLineEdit(panel);
    m_node->setAccessibleName(QStringLiteral("中心語"));
    m_node->setPlaceholderText(QStringLiteral("語のタブで選んだ語"));
    // 0 is allowed on either side, which leaves that side out of the span: left 0 and right 5 asks
    // for the five words after the node.
    m_left = new QSpinBox(panel);
    m_left->setRange(0, 100);
    m_left->setValue(5);
    m_left->setAccessibleName(QStringLiteral("左の語数"));
    m_right = new QSpinBox(panel);
    m_right->setRange(0, 100);
    m_right->setValue(5);
    m_right->setAccessibleName(QStringLiteral("右の語数"));
    m_minCooccurrence = new QSpinBox(panel);
    m_minCooccurrence->setRange(0, 1000000);
    m_minCooccurrence->setValue(1);
    m_minCooccurrence->setAccessibleName(QStringLiteral("最小の共起頻度"));
    // The chosen name serves twice in a run: as the sort of the request and as the column of the
    // bar chart.
    m_collocateSort =
        NamesBox(panel, CollocateSortNames(), "log_dice", QStringLiteral("並べる尺度"));
    auto* run = new QPushButton(QStringLiteral("実行"), panel);
    run->setAccessibleName(QStringLiteral("コロケーションを求める"));
    auto* form = new QFormLayout(panel);
    form->addRow(QStringLiteral("中心語"), m_node);
    form->addRow(QStringLiteral("左"), m_left);
    form->addRow(QStringLiteral("右"), m_right);
    form->addRow(QStringLiteral("最小の共起"), m_minCooccurrence);
    form->addRow(QStringLiteral("尺度"), m_collocateSort);
    form->addRow(run);
    connect(run, &QPushButton::clicked, this, &CWorkbenchWindow::RunCurrentTab);
    connect(m_node, &QLineEdit::returnPressed, this, &CWorkbenchWindow::RunCurrentTab);
    return panel;
}

// Builds the view, its options and the tab that exports the picture and its data, then connects
// them. Options that change the request start a run, while those that change only the drawing go
// straight to the view.
void CWorkbenchWindow::BuildNetworkTab()
{
    m_network = new CNetworkView(this);
    m_network->setAccessibleName(QStringLiteral("共起ネットワークの図"));
    m_networkOptions = new CNetworkOptionsPanel(this);
    m_networkOptions->setAccessibleName(QStringLiteral("共起ネットワークの設定"));
    CPictureTab::CExports exports;
    // The exports are functions, so the scene, its bounds and the data are fetched when the user
    // exports and match the network shown then.
    exports.scene = [this] { return &m_network->Scene(); };
    exports.rect = [this] { return m_network->PictureRect(); };
    exports.dataFilter = QStringLiteral("GraphML (*.graphml)");
    exports.data = [this] { return m_network->GraphMl(); };
    m_networkTab = new CPictureTab(QStringLiteral("共起ネットワーク"),
                                   WithHelp(m_networkOptions, HelpTopic::Network, this), m_network,
                                   std::move(exports), this);
    m_networkTab->setObjectName(QStringLiteral("network"));
    m_tabs->addTab(m_networkTab, QStringLiteral("共起ネットワーク"));
    connect(m_networkOptions, &CNetworkOptionsPanel::RequestChanged, this, [this] {
        // Erasing the entry marks the tab stale. If another tab is shown, nothing runs now and
        // OnTabChanged starts the run when the user comes back.
        m_shownGeneration.erase(m_networkTab);
        if (m_tabs->currentWidget() == m_networkTab) RunCurrentTab();
    });
    connect(m_networkOptions, &CNetworkOptionsPanel::ColouringChanged, this, [this](int colouring) {
        // The number sent by the options panel is cast as it is, so its values must match those of
        // NodeColouring.
        m_network->SetColouring(static_cast<NodeColouring>(colouring));
    });
    connect(m_networkOptions, &CNetworkOptionsPanel::MarkSpanningForestChanged, m_network,
            &CNetworkView::SetMarkSpanningForest);
    // A node clicked shows its concordance.
    connect(m_network, &CNetworkView::NodeActivated, this, [this](const QString& text) {
        SetSelectedWord(text);
        m_tabs->setCurrentWidget(m_concordanceTab);
    });
}

// Builds two tabs that share one word and one run: the list of lines and the plot of their places.
// They are linked both ways, so a choice in one is followed in the other.
void CWorkbenchWindow::BuildConcordanceTabs()
{
    m_concordanceTab = new QWidget(this);
    m_concordanceTab->setObjectName(QStringLiteral("concordance"));
    m_concordanceTab->setAccessibleName(QStringLiteral("コンコーダンス"));
    m_concordanceWord = new QLineEdit(m_concordanceTab);
    m_concordanceWord->setAccessibleName(QStringLiteral("コンコーダンスの語"));
    m_concordanceWord->setPlaceholderText(QStringLiteral("語のタブで選んだ語"));
    auto* run = new QPushButton(QStringLiteral("実行"), m_concordanceTab);
    run->setAccessibleName(QStringLiteral("コンコーダンスを求める"));
    m_concordance = new CConcordanceView(m_concordanceTab);
    m_concordance->setAccessibleName(QStringLiteral("コンコーダンスの行"));
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("語"), m_concordanceTab));
    top->addWidget(m_concordanceWord, 1);
    top->addWidget(run);
    top->addWidget(MakeHelpButton(HelpTopic::Concordance, m_concordanceTab));
    auto* layout = new QVBoxLayout(m_concordanceTab);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addWidget(m_concordance, 1);

    m_dispersionTab = new QWidget(this);
    m_dispersionTab->setObjectName(QStringLiteral("dispersion"));
    m_dispersionTab->setAccessibleName(QStringLiteral("分散プロット"));
    m_dispersion = new CDispersionPlot(m_dispersionTab);
    m_dispersion->setAccessibleName(QStringLiteral("分散プロットの図"));
    auto* scroll = new QScrollArea(m_dispersionTab);
    scroll->setAccessibleName(QStringLiteral("分散プロットの表示域"));
    scroll->setWidget(m_dispersion);
    // Lets the plot fill the visible area and scroll when it needs more room than that.
    scroll->setWidgetResizable(true);
    auto* plotTop = new QHBoxLayout;
    plotTop->addWidget(
        new QLabel(QStringLiteral("コンコーダンスの語の出現位置（目盛りをクリックするとその行へ）"),
                   m_dispersionTab));
    plotTop->addStretch(1);
    plotTop->addWidget(MakeHelpButton(HelpTopic::Dispersion, m_dispersionTab));
    auto* plotLayout = new QVBoxLayout(m_dispersionTab);
    plotLayout->setContentsMargins(4, 4, 4, 4);
    plotLayout->addLayout(plotTop);
    plotLayout->addWidget(scroll);

    // Relies on the Words tab being at 0; the concordance goes in at 1 and pushes the others
    // right, and the plot follows at 2.
    m_tabs->insertTab(1, m_concordanceTab, QStringLiteral("コンコーダンス"));
    m_tabs->insertTab(2, m_dispersionTab, QStringLiteral("分散プロット"));
    connect(run, &QPushButton::clicked, this, [this] {
        // RunCurrentTab runs regardless of these entries. They are erased so that, if the run is
        // cancelled or fails, both tabs still count as stale and are run when shown again.
        m_shownGeneration.erase(m_concordanceTab);
        m_shownGeneration.erase(m_dispersionTab);
        RunCurrentTab();
    });
    // Enter goes through the button, so it also marks both tabs stale before the run.
    connect(m_concordanceWord, &QLineEdit::returnPressed, run, &QPushButton::click);
    // A tick clicked shows its line in the concordance.
    connect(m_dispersion, &CDispersionPlot::OccurrenceClicked, this,
            [this](std::size_t occurrence) {
                // The plot's tab is left first, so that the line selected next is in view.
                m_tabs->setCurrentWidget(m_concordanceTab);
                m_concordance->SelectOccurrence(occurrence);
            });
    connect(m_concordance, &CConcordanceView::OccurrenceSelected, this,
            [this](std::size_t occurrence) { m_dispersion->SetSelectedOccurrence(occurrence); });
}

// The one way by which a word chosen in a table, map, network or tree reaches the collocates and
// the concordance. It only fills the boxes and marks the tabs stale; the run starts when such a
// tab is shown.
void CWorkbenchWindow::SetSelectedWord(const QString& text)
{
    // The Words tab sends an empty text when no row is current. The word chosen before is kept
    // then.
    if (text.isEmpty()) return;
    // The two boxes are compared separately, as the user can edit each by hand. Setting the same
    // word again keeps the results already shown, so no run is repeated.
    if (text != m_node->text()) {
        m_node->setText(text);
        m_shownGeneration.erase(m_collocates);
    }
    if (text != m_concordanceWord->text()) {
        m_concordanceWord->setText(text);
        m_shownGeneration.erase(m_concordanceTab);
        m_shownGeneration.erase(m_dispersionTab);
    }
}

// Called when a Words run has listed the documents, to offer their variables in both group boxes.
void CWorkbenchWindow::SetGroupVariables(const QStringList& variables)
{
    for (QComboBox* box : {m_wordsGroupBox, m_keynessGroupBox}) {
        // clear() also empties the edit line, so its text is saved first and put back at the end.
        // A name that the new corpus does not have stays as typed.
        const QString chosen = box->currentText();
        // Blocked so that emptying and refilling the box is not reported as a change made by the
        // user.
        box->blockSignals(true);
        box->clear();
        box->addItem(QString());
        box->addItems(variables);
        box->setEditText(chosen);
        box->blockSignals(false);
    }
}

// Runs on the window's thread, from the queued call that RunCurrentTab posts. The result is held
// in m_kwic, and both views are filled from that same object, so an occurrence number means the
// same line in both.
void CWorkbenchWindow::ShowConcordance(int generation, std::shared_ptr<const CKwicResult> kwic,
                                       const CReadingOptions& reading)
{
    m_kwic = std::move(kwic);
    m_concordance->SetLines(*m_kwic, reading);
    m_dispersion->SetOccurrences(*m_kwic);
    // One run fills both tabs, so both get its generation. If that is 4 and m_generation is still
    // 4, switching between them starts no new run.
    m_shownGeneration[m_concordanceTab] = generation;
    m_shownGeneration[m_dispersionTab] = generation;
}

// Builds the correspondence map and the cluster tree in the same way as the network tab: view,
// options, exports, tab, then the connections.
void CWorkbenchWindow::BuildMultivariateTabs()
{
    m_caMap = new CCaMapView(this);
    m_caMap->setAccessibleName(QStringLiteral("対応分析の図"));
    m_caOptions = new CCaOptionsPanel(this);
    m_caOptions->setAccessibleName(QStringLiteral("対応分析の設定"));
    CPictureTab::CExports caExports;
    // As for the network, evaluated at the time of the export.
    caExports.scene = [this] { return &m_caMap->Scene(); };
    caExports.rect = [this] { return m_caMap->PictureRect(); };
    caExports.dataFilter = QStringLiteral("CSV (*.csv)");
    caExports.data = [this] { return m_caMap->CoordinatesCsv(); };
    m_caTab = new CPictureTab(QStringLiteral("対応分析"),
                              WithHelp(m_caOptions, HelpTopic::Correspondence, this), m_caMap,
                              std::move(caExports), this);
    m_caTab->setObjectName(QStringLiteral("ca"));
    m_tabs->addTab(m_caTab, QStringLiteral("対応分析"));

    m_dendrogram = new CDendrogramView(this);
    m_dendrogram->setAccessibleName(QStringLiteral("デンドログラム"));
    m_clusterOptions = new CClusterOptionsPanel(this);
    m_clusterOptions->setAccessibleName(QStringLiteral("クラスターの設定"));
    CPictureTab::CExports treeExports;
    treeExports.scene = [this] { return &m_dendrogram->Scene(); };
    treeExports.rect = [this] { return m_dendrogram->PictureRect(); };
    treeExports.dataFilter = QStringLiteral("Newick (*.nwk *.newick);;結合の表 CSV (*.csv)");
    // The merge table for a .csv, else the Newick tree.
    treeExports.data = [this] { return m_dendrogram->Newick(); };
    m_clustersTab = new CPictureTab(QStringLiteral("クラスター"),
                                    WithHelp(m_clusterOptions, HelpTopic::Clusters, this),
                                    m_dendrogram, std::move(treeExports), this);
    m_clustersTab->setObjectName(QStringLiteral("clusters"));
    // The suffix decides, in any case: tree.CSV gives the merge table, while tree.nwk or a name
    // without a suffix gives the Newick tree.
    m_clustersTab->SetDataOfPath([this](const QString& path) {
        return path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)
                   ? m_dendrogram->MergeTableCsv()
                   : m_dendrogram->Newick();
    });
    m_tabs->addTab(m_clustersTab, QStringLiteral("クラスター"));

    connect(m_caOptions, &CCaOptionsPanel::RequestChanged, this, [this] {
        // Only the changed tab becomes stale. m_generation stays as it is, so the results of the
        // other tabs remain valid.
        m_shownGeneration.erase(m_caTab);
        if (m_tabs->currentWidget() == m_caTab) RunCurrentTab();
    });
    // Choosing other axes redraws the map from the result at hand, without a run.
    connect(m_caOptions, &CCaOptionsPanel::AxesChanged, m_caMap, &CCaMapView::SetAxes);
    connect(m_clusterOptions, &CClusterOptionsPanel::RequestChanged, this, [this] {
        m_shownGeneration.erase(m_clustersTab);
        if (m_tabs->currentWidget() == m_clustersTab) RunCurrentTab();
    });
    // A word of the map or the tree shows its concordance.
    const auto toConcordance = [this](const QString& text) {
        SetSelectedWord(text);
        m_tabs->setCurrentWidget(m_concordanceTab);
    };
    connect(m_caMap, &CCaMapView::RowActivated, this, toConcordance);
    connect(m_dendrogram, &CDendrogramView::LeafActivated, this, toConcordance);
}

// Fills the options panel and the map from one result, then records its generation so that coming
// back to the tab does not run it again.
void CWorkbenchWindow::ShowCa(int generation, std::shared_ptr<const CCaResult> ca)
{
    // The columns are documents, named by their files, unless a variable groups them.
    const bool documents = m_caOptions->Request().groupBy.empty();
    // The percents are computed with the same documents flag as the map below, so the panel and
    // the map describe the same columns.
    m_caOptions->SetDimensions(CaMapOf(*ca, documents).percents);
    m_caMap->SetResult(*ca, documents);
    m_shownGeneration[m_caTab] = generation;
}

// Runs on the window's thread with the result of a cluster run; the generation is the one current
// when that run started.
void CWorkbenchWindow::ShowClusters(int generation, std::shared_ptr<const CClusterResult> clusters)
{
    m_dendrogram->SetResult(*clusters);
    m_shownGeneration[m_clustersTab] = generation;
}

// The member keeps the result alive after the queued call that brought it has ended.
void CWorkbenchWindow::ShowNetwork(int generation, std::shared_ptr<const CNetworkResult> network)
{
    m_networkResult = std::move(network);
    m_network->SetNetwork(*m_networkResult);
    m_shownGeneration[m_networkTab] = generation;
}

void CWorkbenchWindow::BuildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    QToolBar* tools = addToolBar(QStringLiteral("ツールバー"));
    tools->setObjectName(QStringLiteral("tools"));
    tools->setAccessibleName(QStringLiteral("ツールバー"));
    // Adds an entry to the file menu and, if asked, the same action to the tool bar, so both share
    // one state. The action is returned so that a shortcut can be set on it.
    const auto add = [&](const QString& text, auto slot, bool onToolBar) {
        QAction* action = file->addAction(text, this, slot);
        if (onToolBar) tools->addAction(action);
        return action;
    };
    add(
        QStringLiteral("ファイルを開く..."),
        [this] {
            const QStringList paths = QFileDialog::getOpenFileNames(
                this, QStringLiteral("ファイルを開く"), QString(),
                QStringLiteral("テキストと表 (*.txt *.csv *.tsv *.xlsx);;すべてのファイル (*)"));
            // An empty list means that the dialog was cancelled.
            if (!paths.isEmpty()) OpenPaths(paths);
        },
        true)
        ->setShortcut(QKeySequence::Open);
    add(
        QStringLiteral("フォルダーを開く..."),
        [this] {
            const QString folder =
                QFileDialog::getExistingDirectory(this, QStringLiteral("フォルダーを開く"));
            if (!folder.isEmpty()) OpenPaths({folder});
        },
        true);
    add(
        QStringLiteral("表を開く..."),
        [this] {
            const QString path =
                QFileDialog::getOpenFileName(this, QStringLiteral("表を開く"), QString(),
                                             QStringLiteral("表 (*.csv *.tsv *.xlsx)"));
            if (!path.isEmpty()) OpenTable(path);
        },
        true);
    add(
        QStringLiteral("参照コーパスのフォルダーを開く..."),
        [this] {
            const QString folder =
                QFileDialog::getExistingDirectory(this, QStringLiteral("参照コーパスのフォルダー"));
            if (!folder.isEmpty()) SetReferencePaths({folder});
        },
        false);
    add(
        QStringLiteral("参照コーパスのファイルを開く..."),
        [this] {
            const QStringList paths = QFileDialog::getOpenFileNames(
                this, QStringLiteral("参照コーパスのファイル"), QString(),
                QStringLiteral("テキスト (*.txt);;すべてのファイル (*)"));
            if (!paths.isEmpty()) SetReferencePaths(paths);
        },
        false);
    add(
        QStringLiteral("参照コーパスの頻度リストを開く..."),
        [this] {
            const QString path = QFileDialog::getOpenFileName(
                this, QStringLiteral("参照コーパスの頻度リスト"), QString(),
                QStringLiteral("頻度リスト (*.tsv *.csv *.txt);;すべてのファイル (*)"));
            if (!path.isEmpty()) SetReferenceCounts(path);
        },
        false);
    // The submenu must exist before RebuildRecentMenu, which clears and fills it.
    m_recentMenu = file->addMenu(QStringLiteral("最近のコーパス"));
    RebuildRecentMenu();
    file->addSeparator();
    add(
        QStringLiteral("閉じる"), [this] { close(); }, false)
        ->setShortcut(QKeySequence::Close);

    QMenu* run = menuBar()->addMenu(QStringLiteral("実行(&R)"));
    QAction* runAction =
        run->addAction(QStringLiteral("実行"), this, &CWorkbenchWindow::RunCurrentTab);
    runAction->setShortcut(QKeySequence(Qt::Key_F5));
    tools->addAction(runAction);
    QAction* cancel =
        run->addAction(QStringLiteral("キャンセル"), this, &CWorkbenchWindow::CancelRun);
    cancel->setShortcut(QKeySequence(Qt::Key_Escape));
}

void CWorkbenchWindow::OpenPaths(const QStringList& paths)
{
    if (paths.isEmpty()) return;
    // A table alone is read by a text column chosen in the preview.
    if (paths.size() == 1 && IsTablePath(PathBytes(paths.first())) &&
        QFileInfo(paths.first()).isFile()) {
        OpenTable(paths.first());
        return;
    }
    OpenCorpus(paths, QString(), QString());
}

void CWorkbenchWindow::OpenTable(const QString& path, const QString& textColumn,
                                 const QString& sheet)
{
    // With a column given the dialog is skipped, and the name is not checked here.
    if (!textColumn.isEmpty()) {
        OpenCorpus({path}, textColumn, sheet);
        return;
    }
    // The preview decodes with the encoding settings of the reading panel, the same ones that the
    // later run uses.
    const CWorkbenchReading options = m_reading->Options();
    CTableOpenDialog dialog(path, {options.reading.encoding, options.reading.invalid}, this);
    // Cancelling, or a table that could not be read and so has no text column, leaves the corpus
    // now open untouched.
    if (dialog.exec() != QDialog::Accepted || dialog.TextColumn().isEmpty()) return;
    OpenCorpus({path}, dialog.TextColumn(), dialog.Sheet());
}

// Replaces the corpus and starts the Words run. The paths, the cleared results and the new
// generation must be in place before the tab changes, since that change already starts the run.
// The list of paths must not be empty.
void CWorkbenchWindow::OpenCorpus(const QStringList& paths, const QString& textColumn,
                                  const QString& sheet)
{
    m_paths = paths;
    m_textColumn = textColumn;
    m_sheet = sheet;
    AddRecent(paths, textColumn, sheet);
    // Names the first path and counts the rest: three paths give the name of the first and the
    // number 2.
    setWindowTitle(
        QStringLiteral("Veldane コーパス・ワークベンチ — ") + QFileInfo(paths.first()).fileName() +
        (paths.size() > 1 ? QStringLiteral(" ほか %1").arg(paths.size() - 1) : QString()));
    m_corpus->Model()->Clear();
    m_corpus->UpdateTotals();
    // Both steps make the other tabs stale. The higher number also covers a run still under way:
    // its result is recorded with the older generation, so its tab runs again when shown.
    ++m_generation;
    m_shownGeneration.clear();
    // A corpus opened anew is listed by the Words tab, which fills the corpus panel.
    if (m_tabs->currentWidget() != m_words)
        m_tabs->setCurrentWidget(m_words);  // runs it
    else
        RunCurrentTab();
}

// A reference is either texts or a frequency list, so setting one clears the other. Keyness
// becomes stale and runs at once only if its tab is shown and a corpus is open; with no corpus the
// choice is kept for later.
void CWorkbenchWindow::SetReferencePaths(const QStringList& paths)
{
    m_referencePaths = paths;
    m_referenceCounts.clear();
    m_referenceLabel->setText(QStringLiteral("参照: ") + paths.join(QStringLiteral("、")));
    m_shownGeneration.erase(m_keyness);
    if (m_tabs->currentWidget() == m_keyness && !m_paths.isEmpty()) RunCurrentTab();
}

// The counterpart of SetReferencePaths for a ready frequency list, with the same rules for when
// keyness runs.
void CWorkbenchWindow::SetReferenceCounts(const QString& path)
{
    m_referencePaths.clear();
    m_referenceCounts = path;
    m_referenceLabel->setText(QStringLiteral("参照の頻度リスト: ") + path);
    m_shownGeneration.erase(m_keyness);
    if (m_tabs->currentWidget() == m_keyness && !m_paths.isEmpty()) RunCurrentTab();
}

// The values are put into the reading panel and not kept here, so runs find them through its
// Options() like settings made by hand.
void CWorkbenchWindow::SetStartupReading(std::optional<Encoding> encoding,
                                         Normalization normalization)
{
    m_reading->SetEncoding(encoding);
    m_reading->SetNormalization(normalization);
}

void CWorkbenchWindow::AddRecent(const QStringList& paths, const QString& textColumn,
                                 const QString& sheet)
{
    // Each entry: the paths, then the table's text column and sheet when there is one, as one
    // list of the absolute paths.
    QStringList entry;
    // Absolute paths keep an entry usable when the program is later started in another folder.
    for (const QString& path : paths) entry.append(QFileInfo(path).absoluteFilePath());
    // The mark cannot be mistaken for a path, since an absolute path is never this single
    // character. A table is stored as path, mark, column, sheet, where the sheet may be empty.
    if (!textColumn.isEmpty()) entry << QStringLiteral("\x01") << textColumn << sheet;
    QSettings settings = WorkbenchSettings();
    QVariantList recent = settings.value(QStringLiteral("recent")).toList();
    // An equal entry is removed before the new one goes to the front, so reopening a corpus moves
    // it up and does not list it twice. The same file with another column is a different entry. A
    // ninth entry pushes out the oldest.
    recent.removeAll(QVariant(entry));
    recent.prepend(QVariant(entry));
    while (recent.size() > kRecentCorpora) recent.removeLast();
    settings.setValue(QStringLiteral("recent"), recent);
    RebuildRecentMenu();
}

// Rebuilds the submenu from the stored list, newest first, and splits each entry back into paths,
// column and sheet.
void CWorkbenchWindow::RebuildRecentMenu()
{
    m_recentMenu->clear();
    const QVariantList recent = WorkbenchSettings().value(QStringLiteral("recent")).toList();
    for (const QVariant& value : recent) {
        QStringList entry = value.toStringList();
        QString column;
        QString sheet;
        // Everything before the mark is a path. value() returns an empty string past the end, so
        // an entry cut short after the mark gives an empty column or sheet.
        const qsizetype mark = entry.indexOf(QStringLiteral("\x01"));
        if (mark >= 0) {
            column = entry.value(mark + 1);
            sheet = entry.value(mark + 2);
            entry = entry.mid(0, mark);
        }
        // OpenCorpus needs at least one path, so an entry without any gets no action.
        if (entry.isEmpty()) continue;
        QString text = entry.join(QStringLiteral("、"));
        if (!column.isEmpty()) text += QStringLiteral("（列 %1）").arg(column);
        // The column is stored with the entry, so a table is reopened without the dialog.
        QAction* action = m_recentMenu->addAction(
            text, this, [this, entry, column, sheet] { OpenCorpus(entry, column, sheet); });
        action->setToolTip(text);
    }
    // With no entries the submenu is greyed out, and it is enabled again once a corpus has been
    // opened.
    m_recentMenu->setEnabled(!m_recentMenu->isEmpty());
}

// The reading settings affect the results of all tabs, so the generation rises and each becomes
// stale. Only the tab shown is run now; the others follow when they are shown.
void CWorkbenchWindow::OnOptionsChanged()
{
    ++m_generation;
    if (!m_paths.isEmpty()) RunCurrentTab();
}

// Runs a tab only if its results are missing or old. At generation 3 a tab recorded at 2, or not
// recorded, runs, while one recorded at 3 is shown as it is. Nothing runs before a corpus is open.
void CWorkbenchWindow::OnTabChanged()
{
    QWidget* tab = m_tabs->currentWidget();
    if (tab == nullptr || m_paths.isEmpty()) return;
    const auto shown = m_shownGeneration.find(tab);
    if (shown == m_shownGeneration.end() || shown->second != m_generation) RunCurrentTab();
}

// Checks the input, copies the settings out of the widgets and starts the run of the tab shown.
// What the worker needs is captured by value in the callables given to Start, and results come
// back through post. A return before Start leaves m_running and m_lastRun as they were.
void CWorkbenchWindow::RunCurrentTab()
{
    QWidget* current = m_tabs->currentWidget();
    auto* tab = qobject_cast<CTableTab*>(current);
    // tab is set only for the table tabs; the other five are recognised by their pointers.
    if (tab == nullptr && current != m_networkTab && current != m_concordanceTab &&
        current != m_dispersionTab && current != m_caTab && current != m_clustersTab)
        return;
    if (m_paths.isEmpty()) {
        m_status->setText(QStringLiteral("まずコーパスを開いてください。"));
        return;
    }
    const CWorkbenchReading options = m_reading->Options();
    // Settings that cannot be used stop here, before a run starts; the message is kept in
    // m_lastError and shown in the status line.
    if (!options.error.isEmpty()) {
        m_lastError = options.error;
        m_status->setText(options.error);
        return;
    }
    CCorpusSource source;
    for (const QString& path : m_paths) source.paths.push_back(PathBytes(path));
    source.listing.recursive = true;
    source.listing.globs = options.globs;
    CReadingOptions reading = options.reading;
    // Both are empty unless a table was opened by a text column.
    reading.documents.textColumn = m_textColumn.toStdString();
    reading.documents.sheet = m_sheet.toStdString();
    // Must come before Start: the corpus and the reading set here are what the run callables
    // receive as their arguments.
    m_document->SetCorpus(source, reading);

    // Copied now, so the result is recorded under the generation it was started for. If the
    // settings change during the run, that number no longer equals m_generation and the tab stays
    // stale.
    const int generation = m_generation;
    const auto post = [this](std::function<void()> call) { m_bridge->Post(std::move(call)); };
    // Used by the three table tabs. The inner call holds the result itself, since it runs later,
    // when the parameter is gone; it is dropped if the window is destroyed, so tab is still valid
    // when it runs.
    const auto show = [this, tab, generation, post](CTabResult&& result) {
        post([this, tab, generation, result = std::move(result)] {
            ShowTable(tab, generation, result.table, result.tokens, result.types);
        });
    };
    // Set before the checks of the single tabs; where one of those finds input missing, its own
    // note replaces this one.
    if (tab != nullptr) tab->SetNote(QStringLiteral("実行中..."));

    if (current == m_concordanceTab || current == m_dispersionTab) {
        // The plot has no box of its own and uses the concordance's word. The spaces around it are
        // cut, so a word of spaces counts as empty.
        const QString word = m_concordanceWord->text().trimmed();
        if (word.isEmpty()) {
            m_status->setText(QStringLiteral("語を入れるか、語のタブで語を選んでください。"));
            return;
        }
        const CKwicRequest request = ConcordanceRequest(source, reading, word.toStdU16String());
        m_lastRun = m_document->Start<std::shared_ptr<const CKwicResult>>(
            [request](
                const CCorpusSource& corpus, const CReadingOptions& read, IRunObserver& observer,
                const CCancelToken& cancel) -> CRunOutcome<std::shared_ptr<const CKwicResult>> {
                // The captured request is const inside the callable, so a copy is completed with
                // the corpus and the reading handed in by the document.
                CKwicRequest run = request;
                run.source = corpus;
                run.reading = read;
                CRunOutcome<CKwicResult> outcome = RunKwic(run, observer, &cancel);
                CRunOutcome<std::shared_ptr<const CKwicResult>> shared;
                shared.error = std::move(outcome.error);
                shared.failures = std::move(outcome.failures);
                if (outcome.result)
                    shared.result = std::make_shared<const CKwicResult>(std::move(*outcome.result));
                return shared;
            },
            [this, generation, post, reading](std::shared_ptr<const CKwicResult>&& kwic) {
                post([this, generation, kwic = std::move(kwic), reading] {
                    ShowConcordance(generation, kwic, reading);
                });
            });
    } else if (current == m_caTab) {
        CCaRequest base;
        // The filters come from the reading panel and form the base that the tab's own options are
        // added to; the cluster and network runs do the same.
        base.filters = options.filters;
        const CCaRequest request = m_caOptions->Request(base);
        m_lastRun = m_document->Start<std::shared_ptr<const CCaResult>>(
            [request](const CCorpusSource& corpus, const CReadingOptions& read,
                      IRunObserver& observer, const CCancelToken& cancel) {
                CCaRequest run = request;
                run.source = corpus;
                run.reading = read;
                return SharedOutcome(RunCa(run, observer, &cancel));
            },
            [this, generation, post](std::shared_ptr<const CCaResult>&& ca) {
                post([this, generation, ca = std::move(ca)] { ShowCa(generation, ca); });
            });
    } else if (current == m_clustersTab) {
        CClusterRequest base;
        base.filters = options.filters;
        const CClusterRequest request = m_clusterOptions->Request(base);
        m_lastRun = m_document->Start<std::shared_ptr<const CClusterResult>>(
            [request](const CCorpusSource& corpus, const CReadingOptions& read,
                      IRunObserver& observer, const CCancelToken& cancel) {
                CClusterRequest run = request;
                run.source = corpus;
                run.reading = read;
                return SharedOutcome(RunCluster(run, observer, &cancel));
            },
            [this, generation, post](std::shared_ptr<const CClusterResult>&& clusters) {
                post([this, generation, clusters = std::move(clusters)] {
                    ShowClusters(generation, clusters);
                });
            });
    } else if (current == m_networkTab) {
        CNetworkRequest base;
        base.filters = options.filters;
        const CNetworkRequest request = m_networkOptions->Request(base);
        m_lastRun = m_document->Start<std::shared_ptr<const CNetworkResult>>(
            [request](
                const CCorpusSource& corpus, const CReadingOptions& read, IRunObserver& observer,
                const CCancelToken& cancel) -> CRunOutcome<std::shared_ptr<const CNetworkResult>> {
                CNetworkRequest run = request;
                run.source = corpus;
                run.reading = read;
                CRunOutcome<CNetworkResult> outcome = RunNetwork(run, observer, &cancel);
                CRunOutcome<std::shared_ptr<const CNetworkResult>> shared;
                shared.error = std::move(outcome.error);
                shared.failures = std::move(outcome.failures);
                if (outcome.result)
                    shared.result =
                        std::make_shared<const CNetworkResult>(std::move(*outcome.result));
                return shared;
            },
            [this, generation, post](std::shared_ptr<const CNetworkResult>&& network) {
                post([this, generation, network = std::move(network)] {
                    ShowNetwork(generation, network);
                });
            });
    } else if (tab == m_words) {
        // This run lists the files anew and adds to the panel batch by batch, so the entries of
        // the last run must go first or the files would appear twice.
        m_corpus->Model()->Clear();
        m_corpus->UpdateTotals();
        // Shared by the run callable and by the flushes still queued, so it lives until the last
        // of them is done.
        auto feed = std::make_shared<CCorpusFeed>(post, [this](std::vector<CCorpusEntry> entries) {
            AddCorpusEntries(std::move(entries));
        });
        // The widgets are read here, on the window's thread; the worker sees only this copy.
        CDispersionRequest request;
        request.parts = static_cast<std::uint32_t>(m_parts->value());
        request.query = options.filters;
        request.documents = true;
        request.groupBy = m_wordsGroup->text().trimmed().toStdString();
        m_lastRun = m_document->Start<CTabResult>(
            [request, feed, post, this](const CCorpusSource& corpus, const CReadingOptions& read,
                                        IRunObserver& observer,
                                        const CCancelToken& cancel) -> CRunOutcome<CTabResult> {
                // Wraps the document's observer for the length of the run, so progress still
                // reaches the window while the files go to the panel.
                CFeedObserver feedObserver(observer, feed);
                // The documents are listed once: their variables go to the corpus panel, and the
                // run reads the documents listed.
                CSilentObserver silent;
                CSourceFiles listed = ListSourceFiles(corpus, read, silent);
                // If the listing failed there is nothing to count; its error becomes the error of
                // the run.
                if (listed.error.kind != RunErrorKind::None) return TabFailure(listed.error);
                // The listing can take long, so a cancel during it is honoured before the counting
                // starts.
                if (cancel.Cancelled()) return TabFailure({RunErrorKind::Cancelled, "cancelled"});
                // Models and options belong to the window's thread, so the worker posts this
                // update. It arrives before the table, because the run has not started yet.
                post([this, documents = listed.documents] {
                    m_corpus->Model()->SetDocuments(documents);
                    // The variables are offered as the map's columns.
                    QStringList variables;
                    // A corpus without listed documents offers no variables, and the lists are
                    // then emptied.
                    if (documents) {
                        for (const std::string& name : documents->variables)
                            variables.append(FromUtf8(name));
                    }
                    m_caOptions->SetVariables(variables);
                    SetGroupVariables(variables);
                });
                CDispersionRequest run = request;
                run.reading = read;
                if (run.groupBy.empty()) {
                    run.source.files = std::move(listed.files);
                    // The files are already the documents found by the listing. The options with
                    // the text column and the sheet are reset so that they are not applied a
                    // second time.
                    run.reading.documents = CDocumentOptions();
                } else {
                    // By groups the runner reads the documents with their variables itself.
                    run.source = corpus;
                }
                return TabOutcome(RunDispersion(run, feedObserver, &cancel));
            },
            show);
    } else if (tab == m_keyness) {
        const std::string groupBy = m_keynessGroup->text().trimmed().toStdString();
        // A group variable makes a reference needless, as the groups are compared with one
        // another. Without one, texts or a frequency list must have been set.
        if (groupBy.empty() && m_referencePaths.isEmpty() && m_referenceCounts.isEmpty()) {
            tab->SetNote(
                QStringLiteral("参照コーパスを開いてください（ファイル > 参照コーパス）。"));
            return;
        }
        CKeynessRequest request;
        request.groupBy = groupBy;
        if (!groupBy.empty()) {
            // Each group against the others: no reference.
        } else if (!m_referenceCounts.isEmpty()) {
            request.reference.countsFile = PathBytes(m_referenceCounts);
        } else {
            CCorpusSource reference;
            for (const QString& path : m_referencePaths) reference.paths.push_back(PathBytes(path));
            // The reference is listed like the corpus: folders are searched recursively and with
            // the same globs.
            reference.listing = source.listing;
            request.reference.texts = reference;
        }
        request.by = m_keynessBy->currentIndex() == 1 ? KeynessBy::Documents : KeynessBy::Frequency;
        request.selection.p = m_keynessP->value();
        request.selection.bonferroni = m_bonferroni->isChecked();
        request.selection.negative = m_negative->isChecked();
        request.selection.all = m_allRows->isChecked();
        request.selection.filters = options.filters;
        request.selection.sort = m_keynessSort->currentText().toStdString();
        m_lastRun = m_document->Start<CTabResult>(
            [request](const CCorpusSource& corpus, const CReadingOptions& read,
                      IRunObserver& observer,
                      const CCancelToken& cancel) -> CRunOutcome<CTabResult> {
                CKeynessRequest run = request;
                run.target = corpus;
                run.reading = read;
                // The observer may live on this stack frame because RunKeyness returns before the
                // frame ends. It keeps the reference's files out of the progress of the corpus.
                CSilentObserver referenceObserver;
                run.referenceObserver = &referenceObserver;
                return TabOutcome(RunKeyness(run, observer, &cancel));
            },
            show);
    } else if (tab == m_collocates) {
        // The node is required; without it the tab only shows a hint and no run starts.
        const QString node = m_node->text().trimmed();
        if (node.isEmpty()) {
            tab->SetNote(QStringLiteral("中心語を入れるか、語のタブで語を選んでください。"));
            return;
        }
        CCollocatesRequest request;
        request.node = node.toStdU16String();
        request.left = static_cast<std::size_t>(m_left->value());
        request.right = static_cast<std::size_t>(m_right->value());
        request.minCooccurrence = m_minCooccurrence->value();
        request.filters = options.filters;
        request.sort = m_collocateSort->currentText().toStdString();
        // The chart follows the measure that the table is sorted by. It is set before the run, so
        // the new table is drawn with the right column as soon as it arrives.
        tab->SetChartColumn(m_collocateSort->currentText());
        m_lastRun = m_document->Start<CTabResult>(
            [request](const CCorpusSource& corpus, const CReadingOptions& read,
                      IRunObserver& observer,
                      const CCancelToken& cancel) -> CRunOutcome<CTabResult> {
                CCollocatesRequest run = request;
                run.source = corpus;
                run.reading = read;
                return TabOutcome(RunCollocates(run, observer, &cancel));
            },
            show);
    }
    // Setting this after Start is in time: OnRunFinished comes as a queued call and cannot run
    // before this method has returned to the event loop. The same holds for m_lastRun.
    m_running = true;
}

// Only asks the run to stop. m_running stays set and the progress bar stays visible until
// OnRunFinished reports the end.
void CWorkbenchWindow::CancelRun()
{
    m_document->Cancel();
}

// The end of a run arrives as an event in this thread, so the wait has to process events; blocking
// here would keep m_running set. Other events, such as clicks, are handled meanwhile and may start
// another run, which is then waited for too. With no run under way it returns true at once.
bool CWorkbenchWindow::WaitForRuns(int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (m_running && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return !m_running;
}

// A message of an earlier run can still be queued when a new one has started; the number tells
// them apart. The range 0 to 0 makes the bar show activity without an amount until the first
// progress arrives.
void CWorkbenchWindow::OnRunStarted(std::uint64_t run)
{
    if (run != m_lastRun) return;
    m_progress->setRange(0, 0);
    m_progress->setVisible(true);
    m_cancel->setEnabled(true);
    m_status->setText(QStringLiteral("実行中..."));
}

// A total of 0 is skipped, as it gives no share and would divide by zero. For 3000000000 of
// 6000000000 bytes the value is 500, though neither number fits an int.
void CWorkbenchWindow::OnRunProgress(std::uint64_t run, long long done, long long total)
{
    if (run != m_lastRun || total <= 0) return;
    // The bar counts in thousandths, as bytes overflow its int.
    m_progress->setRange(0, 1000);
    m_progress->setValue(static_cast<int>(done * 1000 / total));
}

// Ends the state that RunCurrentTab and OnRunStarted set up. The finish of an older run is
// ignored, so it cannot hide the progress of the newer one or end WaitForRuns early.
void CWorkbenchWindow::OnRunFinished(std::uint64_t run, const QString& error, bool cancelled)
{
    if (run != m_lastRun) return;
    m_running = false;
    m_progress->setVisible(false);
    m_cancel->setEnabled(false);
    // A cancelled run is not an error: its message is dropped and an earlier one is cleared too.
    m_lastError = cancelled ? QString() : error;
    if (cancelled) {
        m_status->setText(QStringLiteral("キャンセルしました。"));
        if (auto* tab = qobject_cast<CTableTab*>(m_tabs->currentWidget()))
            if (!tab->Table()) tab->SetNote(QStringLiteral("キャンセルしました。"));
    } else if (!error.isEmpty()) {
        m_status->setText(QStringLiteral("エラー: ") + error);
        if (auto* tab = qobject_cast<CTableTab*>(m_tabs->currentWidget()))
            tab->SetNote(QStringLiteral("エラー: ") + error);
    } else {
        m_status->setText(QStringLiteral("完了しました。"));
    }
}

// SetTable also replaces the running note with the number of rows. The token and type counts
// describe the whole corpus, and only the Words run passes them on to the corpus panel.
void CWorkbenchWindow::ShowTable(CTableTab* tab, int generation,
                                 std::shared_ptr<const CResultTable> table, long long tokens,
                                 long long types)
{
    tab->SetTable(std::move(table));
    m_shownGeneration[tab] = generation;
    if (tab == m_words) m_corpus->UpdateTotals(tokens, types);
}

// Receives the batches of CCorpusFeed on the window's thread. The totals are refreshed once per
// batch and not once per file.
void CWorkbenchWindow::AddCorpusEntries(std::vector<CCorpusEntry> entries)
{
    m_corpus->Model()->AddEntries(std::move(entries));
    m_corpus->UpdateTotals();
}

// Shows the tabs one after another, waits for the run that each may start and saves one picture
// per tab. A failed picture makes the result false but does not stop the others.
bool CWorkbenchWindow::SaveScreenshots(const QString& path)
{
    bool saved = true;
    const QFileInfo info(path);
    // For out/shot.png the stem is out/shot, so the Words tab is saved as out/shot-words.png. A
    // path without a suffix gets png.
    const QString stem = info.path() + u'/' + info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("png") : info.suffix();
    // A window system gives no time for mapping a window; ten seconds is ample even on a
    // loaded machine.
    QDeadlineTimer mapped(10000);
    while (!(windowHandle() != nullptr && windowHandle()->isExposed()) && !mapped.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The concordance and the dispersion plot show the first word unless one was chosen.
    WaitForRuns(600000);
    // Selecting the row sends SelectionChanged, and SetSelectedWord then fills the node and the
    // concordance word. With an empty table no row can be selected, and those tabs stay without a
    // word.
    if (m_concordanceWord->text().isEmpty() && m_words->Table() && m_words->Table()->Rows() > 0)
        m_words->View()->selectRow(0);
    for (int i = 0; i < m_tabs->count(); ++i) {
        // The change of tab starts a run through OnTabChanged if the tab is stale. The wait after
        // it, at most ten minutes, lets the result arrive before the picture is taken.
        m_tabs->setCurrentIndex(i);
        WaitForRuns(600000);
        QCoreApplication::processEvents();
        const QString name = m_tabs->widget(i)->objectName().isEmpty()
                                 ? QString::number(i + 1)
                                 : m_tabs->widget(i)->objectName();
        repaint();
        QCoreApplication::processEvents();
        // On a display the picture is what the screen shows; offscreen, the window drawn.
        const bool onScreen = QGuiApplication::platformName() == u"xcb" &&
                              windowHandle() != nullptr && windowHandle()->isExposed() &&
                              screen() != nullptr;
        const QPixmap picture = onScreen ? screen()->grabWindow(winId()) : grab();
        if (picture.isNull() || !picture.save(stem + u'-' + name + u'.' + suffix)) saved = false;
    }
    return saved;
}

// Anything with URLs is accepted at this point; whether they are local files is checked on the
// drop.
void CWorkbenchWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CWorkbenchWindow::dropEvent(QDropEvent* event)
{
    QStringList paths;
    // Web addresses and other remote URLs are left out. If nothing local remains, the drop is not
    // accepted and the corpus stays as it is.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths.append(url.toLocalFile());
    if (paths.isEmpty()) return;
    event->acceptProposedAction();
    // The dialog of a table is opened after the drop has ended.
    QMetaObject::invokeMethod(
        this, [this, paths] { OpenPaths(paths); }, Qt::QueuedConnection);
}

// Asks a run still under way to stop before the window closes.
void CWorkbenchWindow::closeEvent(QCloseEvent* event)
{
    m_document->Cancel();
    QMainWindow::closeEvent(event);
}

}  // namespace veldane
