// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/main_dialog.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "app/window/file_loader.h"
#include "app/window/window_query.h"
#include "input/text_reader.h"
#include "report/context_listing.h"
#include "report/list_display.h"
#include "res/dialogs.h"
#include "res/resource.h"
#include "res/string_table.h"
#include "ui/about_dialog.h"
#include "ui/kit/app_icon.h"
#include "ui/kit/list_view_control.h"
#include "ui/kit/qt_text.h"
#include "ui/kit/rich_edit_control.h"

namespace veldane {

namespace {

// The text pane's face: full-width "ＭＳ", a space and "ゴシック".
constexpr char16_t kTextPaneFace[] = u"ＭＳ ゴシック";

// The longest path a drop takes, in UTF-16 units without the terminating zero.
constexpr qsizetype kMaxDropPathUnits = 1023;

// The colour of a keyword in a listing.
const QColor kHighlightColour(255, 0, 0);

QColor FromBgr(std::uint32_t bgr)
{
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

template <typename Control>
Control* Bind(CDialog& dialog, int id)
{
    auto* control = qobject_cast<Control*>(dialog.GetDlgItem(id));
    Q_ASSERT(control != nullptr);
    return control;
}

}  // namespace

CMainDialog::CMainDialog(QWidget* parent)
    : CDialog(kMainDialogTemplate, parent), m_hIcon(LoadIconResource(IDR_MAINFRAME))
{
}

CMainDialog::~CMainDialog()
{
    // The list outlives the document (it goes with the window's children), so it lets go of
    // the rows before the records go.
    if (m_keywordList != nullptr) m_keywordList->Model()->SetRowSource(nullptr);
}

template <typename Sender, typename Signal, typename Handler>
void CMainDialog::Map(Sender* sender, Signal signal, Handler handler, Qt::ConnectionType type)
{
    connect(sender, signal, this, handler, type);
}

// The one place where the window's and the controls' signals meet their handlers. Besides
// these, PreTranslateMessage sees every event of the window first (it is an override).
void CMainDialog::ConnectMessageMap()
{
    auto* analyzeButton = Bind<QPushButton>(*this, IDC_ANALYZE);
    auto* clearButton = Bind<QPushButton>(*this, IDC_CLEAR);
    CVirtualListModel* list = m_keywordList->Model();

    // clang-format off
    Map(this,                      &CDialog::sysCommand,           &CMainDialog::OnSysCommand);
    Map(this,                      &CDialog::sized,                &CMainDialog::OnSize);
    Map(this,                      &CDialog::filesDropped,         &CMainDialog::OnDropFiles);
    Map(analyzeButton,             &QPushButton::clicked,          &CMainDialog::OnClickedAnalyze);
    Map(m_keywordList,             &CListViewControl::columnClick, &CMainDialog::OnColumnClickKeywordList);
    Map(m_keywordList,             &CListViewControl::keyDown,     &CMainDialog::OnKeyDownKeywordList);
    Map(m_keywordList,             &CListViewControl::itemChanged, &CMainDialog::OnItemChangedKeywordList);
    list->SetDisplayInfoHandler([this](int row, int column) { return OnGetDispInfoKeywordList(row, column); });
    Map(m_searchEdit,              &QLineEdit::textChanged,        &CMainDialog::OnChangeSearch);
    Map(m_matchModeCombo,          &QComboBox::activated,          &CMainDialog::OnSelChangeMatchMode);
    Map(m_lengthConditionCombo,    &QComboBox::activated,          &CMainDialog::OnSelChangeLengthCondition);
    Map(m_frequencyConditionCombo, &QComboBox::activated,          &CMainDialog::OnSelChangeFrequencyCondition);
    Map(m_lengthValueEdit,         &QLineEdit::textChanged,        &CMainDialog::OnChangeLengthValue);
    Map(m_frequencyValueEdit,      &QLineEdit::textChanged,        &CMainDialog::OnChangeFrequencyValue);
    list->SetCustomDrawHandler([this](int row) { return OnCustomDrawKeywordList(row); });
    Map(clearButton,               &QPushButton::clicked,          &CMainDialog::OnClickedClear);
    // clang-format on
}

void CMainDialog::DoDataExchange()
{
    CDialog::DoDataExchange();
    m_textPane = Bind<CRichEditControl>(*this, IDC_TEXT_PANE);
    m_keywordList = Bind<CListViewControl>(*this, IDC_KEYWORD_LIST);
    m_positionBox = Bind<QLineEdit>(*this, IDC_POSITION);
    m_searchEdit = Bind<QLineEdit>(*this, IDC_SEARCH);
    m_matchModeCombo = Bind<QComboBox>(*this, IDC_MATCH_MODE);
    m_lengthConditionCombo = Bind<QComboBox>(*this, IDC_LENGTH_CONDITION);
    m_frequencyConditionCombo = Bind<QComboBox>(*this, IDC_FREQUENCY_CONDITION);
    m_lengthValueEdit = Bind<QLineEdit>(*this, IDC_LENGTH_VALUE);
    m_frequencyValueEdit = Bind<QLineEdit>(*this, IDC_FREQUENCY_VALUE);
}

bool CMainDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    ConnectMessageMap();

    if (std::vector<CWindowMenuItem>* systemMenu = GetSystemMenu()) {
        const std::u16string_view aboutText = LoadResourceString(IDS_ABOUTBOX);
        if (!aboutText.empty()) {
            systemMenu->push_back({});
            systemMenu->push_back({IDM_ABOUTBOX, ToQString(aboutText)});
        }
    }

    setWindowIcon(m_hIcon);
    setAcceptDrops(true);

    // The keyword list: the document's rows, then the columns. The document's sort directions
    // start ascending.
    m_keywordList->Model()->SetRowSource(&m_document);
    for (const CColumnTemplate& column : kKeywordListColumns) {
        m_keywordList->InsertColumn(ToQString(column.heading), Qt::AlignHCenter, column.width);
    }

    // The filter controls. Selections made here raise no activation, so the enabling rule
    // does not run: the length condition is in force while its edit is still disabled. The
    // length value's text raises a change, and with it the first refresh.
    for (std::u16string_view item : kMatchModeItems) m_matchModeCombo->addItem(ToQString(item));
    m_matchModeCombo->setCurrentIndex(0);
    for (std::u16string_view item : kConditionItems) {
        m_lengthConditionCombo->addItem(ToQString(item));
    }
    m_lengthConditionCombo->setCurrentIndex(
        m_lengthConditionCombo->findText(ToQString(kConditionItems[1]), Qt::MatchStartsWith));
    m_lengthValueEdit->setText(ToQString(kInitialLengthValue));
    for (std::u16string_view item : kConditionItems) {
        m_frequencyConditionCombo->addItem(ToQString(item));
    }
    m_frequencyConditionCombo->setCurrentIndex(-1);

    m_textPane->SetDefaultFontFace(ToQString(kTextPaneFace));
    return true;
}

bool CMainDialog::PreTranslateMessage(QObject* receiver, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Escape:
                return true;
            default:
                break;
        }
    }
    return CDialog::PreTranslateMessage(receiver, event);
}

void CMainDialog::OnSysCommand(int id)
{
    if ((id & kSysCommandMask) == IDM_ABOUTBOX) {
        CAboutDialog about(this);
        about.DoModal();
    } else {
        DefaultSysCommand(id);
    }
}

void CMainDialog::OnSize()
{
    if (m_textPane == nullptr) return;
    const QRect pane = m_textPane->geometry();
    m_textPane->setGeometry(pane.x(), pane.y(), std::max(0, width() - pane.x()),
                            std::max(0, height() - pane.y()));
}

QString CMainDialog::OnGetDispInfoKeywordList(int row, int column) const
{
    return ToQString(m_document.CellText(row, column));
}

QColor CMainDialog::OnCustomDrawKeywordList(int row) const
{
    return FromBgr(RowBackground(row));
}

void CMainDialog::OnColumnClickKeywordList(int column)
{
    // The model tells the list that its rows moved; the list asks again for the rows in sight.
    m_document.SortByColumn(column);
}

void CMainDialog::OnItemChangedKeywordList()
{
    UpdatePositionBox();
    const int selected = m_keywordList->GetFirstSelectedItem();
    if (selected < 0) return;
    const std::optional<CContextListing> listing = m_document.Listing(selected);
    if (!listing) return;
    m_textPane->SetWindowText(ToQString(listing->text));
    m_textPane->SetColourOfRanges(listing->highlightStarts, listing->highlightLength,
                                  kHighlightColour);
    m_textPane->SetSel(0, 0);
}

void CMainDialog::OnKeyDownKeywordList(int /*key*/, bool control)
{
    if (!control) return;
    const std::vector<int> rows = m_keywordList->GetSelectedItems();
    const std::u16string text = m_document.CopyText(rows, m_keywordList->GetHeaderItemCount());
    QApplication::clipboard()->setText(ToQString(text));
}

void CMainDialog::OnChangeSearch()
{
    RefreshKeywordList();
}

void CMainDialog::OnSelChangeMatchMode()
{
    RefreshKeywordList();
}

void CMainDialog::OnSelChangeLengthCondition()
{
    m_lengthValueEdit->setEnabled(m_lengthConditionCombo->currentIndex() != 0);
    RefreshKeywordList();
}

void CMainDialog::OnSelChangeFrequencyCondition()
{
    m_frequencyValueEdit->setEnabled(m_frequencyConditionCombo->currentIndex() != 0);
    RefreshKeywordList();
}

void CMainDialog::OnChangeLengthValue()
{
    RefreshKeywordList();
}

void CMainDialog::OnChangeFrequencyValue()
{
    RefreshKeywordList();
}

void CMainDialog::RefreshKeywordList()
{
    FilterKeywords();
    UpdatePositionBox();
}

void CMainDialog::FilterKeywords()
{
    CFilterControls filter;
    filter.search = ToU16String(m_searchEdit->text());
    filter.matchModeText = ToU16String(m_matchModeCombo->currentText());
    filter.lengthCondition = m_lengthConditionCombo->currentIndex();
    filter.lengthValue = ToU16String(m_lengthValueEdit->text());
    filter.frequencyCondition = m_frequencyConditionCombo->currentIndex();
    filter.frequencyValue = ToU16String(m_frequencyValueEdit->text());
    m_document.Refresh(std::move(filter));
}

void CMainDialog::UpdatePositionBox()
{
    m_positionBox->setText(
        ToQString(m_document.PositionText(m_keywordList->GetFirstSelectedItem())));
}

void CMainDialog::OnClickedAnalyze()
{
    // The old analysis goes before the pane's text is copied out, so that the two are never
    // held at once.
    m_document.Reset();
    const QString text = m_textPane->GetWindowText();
    // On failure the pane keeps the text it had.
    if (m_document.Analyze(static_cast<std::size_t>(text.size()),
                           [&text] { return ToU16String(text); })) {
        m_textPane->SetWindowText(ToQString(Analyzer().GetSegmentedText()));
    }
    RefreshKeywordList();
}

void CMainDialog::OnDropFiles(const QStringList& paths)
{
    if (paths.isEmpty()) {
        m_document.Reset();
    } else if (paths.front().size() > kMaxDropPathUnits) {
        m_document.Reset();
        // A path this long is refused as a file that cannot be opened; cutting it to fit
        // could name another, existing file.
        m_loadFeedback.BeginWaitCursor();
        m_loadFeedback.ShowMessage(ReadStatusMessage(ReadStatus::CannotOpen), kLoadFailureCaption);
        m_loadFeedback.EndWaitCursor();
    } else {
        (void)m_document.LoadFile(QFile::encodeName(paths.front()).toStdString());
    }
    m_textPane->SetWindowText(ToQString(Analyzer().SourceText()));
    // The document clears the rows again before it analyses: a command run while a message
    // box was open may have filled them.
    if (m_document.AnalyzeSource())
        m_textPane->SetWindowText(ToQString(Analyzer().GetSegmentedText()));
    RefreshKeywordList();
}

void CMainDialog::OnClickedClear()
{
    m_textPane->SetSelectionAlignment(Qt::AlignLeft);
    m_textPane->SetWindowText(QString());
}

}  // namespace veldane
