// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on the offscreen platform: its controls, commands, filters, sort, listing,
// copy and keyboard rules, driven through its widgets as a user would.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTimer>
#include <QUrl>

#include "report/context_listing.h"
#include "report/keyword_table.h"
#include "res/resource.h"
#include "ui/about_dialog.h"
#include "ui/fonts.h"
#include "ui/kit/list_view_control.h"
#include "ui/kit/qt_text.h"
#include "ui/kit/rich_edit_control.h"
#include "ui/load_feedback.h"
#include "ui/main_app.h"
#include "ui/main_dialog.h"

namespace veldane {

namespace {

// Sentences of our own. Some keywords occur more than once, with lengths from 2 to 14 and
// letters of several kinds.
const QString kSampleText = QStringLiteral(
    "春の朝、図書館で旅行記を読みました。\n"
    "旅行記には峠の茶屋が出てきます。\n"
    "峠の茶屋で休みます。\n"
    "コーヒーとお茶、コーヒーと団子。\n"
    "宿場町の人々と宿場町の暮らし。\n"
    "ABC123とXYZ、そしてＡＢＣ。峠の茶屋。\n"
    "街道。街道。図書館。");

// Looks a control up by its id and casts it to the wanted class. A missing control or one of
// another class ends the whole run through qFatal, so callers use the pointer without a check.
// QVERIFY could not do this here, since on failure it returns without a value.
template <typename Control>
Control* Item(CDialog& dialog, int id)
{
    auto* control = qobject_cast<Control*>(dialog.GetDlgItem(id));
    if (control == nullptr) qFatal("control %d is missing", id);
    return control;
}

// Ranges [start, end) of the document whose text colour is pure red, adjacent ones merged.
std::vector<std::pair<int, int>> RedRanges(const QTextDocument& document)
{
    // Positions count from the start of the document, and the break between two blocks takes one
    // position. The ranges can therefore be compared with indices into the pane's text, and red
    // text on both sides of a line break stays two ranges.
    std::vector<std::pair<int, int>> ranges;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!format.hasProperty(QTextFormat::ForegroundBrush) ||
                format.foreground().color() != QColor(255, 0, 0)) {
                continue;
            }
            const int start = fragment.position();
            const int end = start + fragment.length();
            // One coloured stretch may be stored as several fragments: [3, 5) followed by [5, 7)
            // is reported as [3, 7). Two coloured words that touch would be merged in the same
            // way.
            if (!ranges.empty() && ranges.back().second == start) {
                ranges.back().second = end;
            } else {
                ranges.emplace_back(start, end);
            }
        }
    }
    return ranges;
}

// Writes `text` as UTF-16LE with byte-order mark.
void WriteUtf16File(const QString& path, const QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    // The length is given, so that exactly the two mark bytes go in.
    QByteArray bytes("\xFF\xFE", 2);
    // Each code unit is written low byte first: U+6625 becomes 25 66. A character outside the
    // basic plane is two units here and so comes out as its surrogate pair. Line feeds are written
    // as they are, without a carriage return.
    for (QChar unit : text) {
        bytes.append(static_cast<char>(unit.unicode() & 0xFF));
        bytes.append(static_cast<char>(unit.unicode() >> 8));
    }
    // The file is flushed and closed when `file` goes out of scope, so a caller may drop it as
    // soon as this returns.
    file.write(bytes);
}

// What a message box showed.
struct CSeenMessage {
    // The values are copied while the box is open, because the checks run after it has closed. A
    // box that did not open leaves the caption empty and the button count at 0, which the checks
    // on them then report.
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttonCount = 0;
    // True when the main window accepted input and no modal window was active while the box was
    // shown.
    bool mainWindowEnabled = false;
};

}  // namespace

// Qt Test calls init() before and cleanup() after each test function, and for each data row of
// one. Every test thus starts with a new dialog whose filters, sort flags and texts are in their
// first state. The clipboard is shared by the whole process, so tests that need a known content
// set it themselves.
class MainDialogTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<CMainDialog> m_dialog;
    // This and the pointers below refer to child widgets that the dialog owns. They are valid from
    // init() until cleanup() destroys the dialog.
    CRichEditControl* m_pane = nullptr;
    CListViewControl* m_list = nullptr;
    QLineEdit* m_position = nullptr;
    QLineEdit* m_search = nullptr;
    QComboBox* m_matchMode = nullptr;
    QComboBox* m_lengthCondition = nullptr;
    QComboBox* m_frequencyCondition = nullptr;
    QLineEdit* m_lengthValue = nullptr;
    QLineEdit* m_frequencyValue = nullptr;
    QPushButton* m_analyze = nullptr;
    QPushButton* m_clear = nullptr;

    // Goes the way of a user: the pane is the input, and the button reads it. The press and
    // release are delivered before this returns, so callers check the result at once. Afterwards
    // the pane holds the segmented text and no longer `text`.
    void Analyze(const QString& text)
    {
        m_pane->SetWindowText(text);
        QTest::mouseClick(m_analyze, Qt::LeftButton);
    }

    int RowCount() const { return m_list->model()->rowCount(); }

    QStringList ShownTexts() const
    {
        QStringList texts;
        for (int row = 0; row < RowCount(); ++row) texts << m_list->GetItemText(row, 0);
        return texts;
    }

    // The analyzer's keywords that pass `keep`, in the analyzer's order.
    QStringList KeywordsWhere(const std::function<bool(const CKeyword&)>& keep) const
    {
        // Serves as the expected value for the list: the filter is applied here a second time,
        // apart from the dialog. As the order is the analyzer's, a comparison with ShownTexts()
        // also checks order and holds only while no column sort is in force.
        QStringList texts;
        for (const CKeyword& keyword : m_dialog->Analyzer().GetKeywords()) {
            if (keep(keyword)) texts << ToQString(keyword.GetText());
        }
        return texts;
    }

    // Chooses item `index` of a drop-down list as a user does: the list reports an activation.
    static void Choose(QComboBox* combo, int index)
    {
        // Setting the index from code does not make Qt emit `activated`, which is kept for choices
        // by the user. The signal is therefore sent by hand, after the index is set, so that the
        // dialog's handler reads the new item.
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    // Clicks the middle of a row's first cell, with modifiers.
    void ClickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The rectangle is in viewport coordinates, hence the click goes to the viewport and not
        // to the list. Nothing is scrolled here: the row has to be in sight already.
        const QRect rect = m_list->visualRect(m_list->model()->index(row, 0));
        QTest::mouseClick(m_list->viewport(), Qt::LeftButton, modifiers, rect.center());
    }

    void ClickHeader(int column)
    {
        QHeaderView* header = m_list->header();
        // The middle of the heading is clicked because a press near its edge would start resizing.
        // With widths 360, 0, 40 and 40 and no scrolling, column 3 starts at 400 and is clicked at
        // x = 420. Column 1 has no width and cannot be hit this way.
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }

    // Runs `inspect` on the first shown top-level window of type T (a message box or dialog
    // that runs its own loop), then clicks its button `close`.
    template <typename T>
    void WhenWindowOpens(std::function<void(T&)> inspect, std::function<QAbstractButton*(T&)> close)
    {
        // Call this before the action that opens the window: that action blocks in the window's
        // own event loop, and the timer fires inside it. The timer goes on polling until it finds
        // a window, so the action has to follow while the locals captured by `inspect` still
        // exist.
        auto* timer = new QTimer(this);
        timer->setInterval(5);
        connect(timer, &QTimer::timeout, this, [timer, inspect, close] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* window = qobject_cast<T*>(widget);
                if (window == nullptr || !window->isVisible()) continue;
                // Stopped before `inspect` runs, since `inspect` may click buttons and let events
                // through, and another tick would then inspect the window a second time. Deletion
                // is put off because this function is still running as the timer's own slot.
                timer->stop();
                timer->deleteLater();
                inspect(*window);
                // The click ends the window's loop, which lets the blocked action return to the
                // test. Whatever `inspect` needs from the window has to be copied before this.
                QTest::mouseClick(close(*window), Qt::LeftButton);
                return;
            }
        });
        timer->start();
    }

    void WhenMessageBoxOpens(std::function<void(QMessageBox&)> inspect)
    {
        // Works for boxes with a standard OK button; that button is looked up only after `inspect`
        // has returned.
        WhenWindowOpens<QMessageBox>(std::move(inspect),
                                     [](QMessageBox& box) { return box.button(QMessageBox::Ok); });
    }

    void Drop(QWidget* target, const QList<QUrl>& urls)
    {
        // The events merely point to this object, so it has to live until both have been
        // delivered. sendEvent() delivers them before it returns, which makes a local sufficient.
        QMimeData mime;
        mime.setUrls(urls);
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // As in a real drag, the enter event comes first and has to be accepted before a drop
        // makes sense. A failure here leaves only this helper: Qt Test records it, while the
        // calling test goes on.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        QVERIFY(drop.isAccepted());
    }

private slots:
    // Runs once, ahead of the first init(), so the substitutions are in place before any dialog is
    // built.
    void initTestCase() { InstallFontSubstitutions(); }

    void init()
    {
        m_dialog = std::make_unique<CMainDialog>();
        // The order matters: Create() comes before the window is shown and before the lookups by
        // id below. When one of these checks fails, Qt Test does not run the test function, so no
        // test works with pointers left from an earlier dialog.
        QVERIFY(m_dialog->Create());
        m_dialog->show();
        m_dialog->FocusFirstTabStop();
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
        m_pane = Item<CRichEditControl>(*m_dialog, IDC_TEXT_PANE);
        m_list = Item<CListViewControl>(*m_dialog, IDC_KEYWORD_LIST);
        m_position = Item<QLineEdit>(*m_dialog, IDC_POSITION);
        m_search = Item<QLineEdit>(*m_dialog, IDC_SEARCH);
        m_matchMode = Item<QComboBox>(*m_dialog, IDC_MATCH_MODE);
        m_lengthCondition = Item<QComboBox>(*m_dialog, IDC_LENGTH_CONDITION);
        m_frequencyCondition = Item<QComboBox>(*m_dialog, IDC_FREQUENCY_CONDITION);
        m_lengthValue = Item<QLineEdit>(*m_dialog, IDC_LENGTH_VALUE);
        m_frequencyValue = Item<QLineEdit>(*m_dialog, IDC_FREQUENCY_VALUE);
        m_analyze = Item<QPushButton>(*m_dialog, IDC_ANALYZE);
        m_clear = Item<QPushButton>(*m_dialog, IDC_CLEAR);
    }

    // Takes the child widgets along, so the pointers kept above are stale until the next init().
    void cleanup() { m_dialog.reset(); }

    void initialState()
    {
        QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Veldane 1.2"));
        QCOMPARE(m_analyze->text(), QStringLiteral("解析(&A)"));
        QCOMPARE(m_clear->text(), QStringLiteral("クリア(&C)"));
        // The field shows the selected row counted from 1, then the number of rows shown. A 0 in
        // front means that no row is selected.
        QCOMPARE(m_position->text(), QStringLiteral("0/0"));
        QCOMPARE(RowCount(), 0);
        QVERIFY(m_pane->GetWindowText().isEmpty());

        QCOMPARE(m_matchMode->count(), 4);
        QCOMPARE(m_matchMode->itemText(3), QStringLiteral("後方一致検索"));
        QCOMPARE(m_matchMode->currentIndex(), 0);
        QCOMPARE(m_lengthCondition->count(), 3);
        // The dialog opens with a minimum length of 3 already chosen, although the edit that holds
        // the number is disabled.
        QCOMPARE(m_lengthCondition->currentIndex(), 1);
        QCOMPARE(m_lengthCondition->currentText(), QStringLiteral("最小"));
        QCOMPARE(m_lengthValue->text(), QStringLiteral("3"));
        QVERIFY(!m_lengthValue->isEnabled());
        QCOMPARE(m_frequencyCondition->count(), 3);
        // -1 means that no item is chosen at all, which differs from item 0, the empty one. Both
        // leave the value edit disabled.
        QCOMPARE(m_frequencyCondition->currentIndex(), -1);
        QVERIFY(m_frequencyValue->text().isEmpty());
        QVERIFY(!m_frequencyValue->isEnabled());
        QVERIFY(m_search->text().isEmpty());
        // The control exists and is found by its id, but it is explicitly hidden.
        QVERIFY(m_dialog->GetDlgItem(IDC_KIND_CONDITION)->isHidden());
        // focusWidget() gives the child that has the focus within the window or would get it, so
        // this holds even when the platform has not made the window active.
        QCOMPARE(m_dialog->focusWidget(), m_list);

        // Columns: headings, widths, the kind column present with no width.
        const QStringList headings = {QStringLiteral("キーワード"), QStringLiteral("種類"),
                                      QStringLiteral("長さ"), QStringLiteral("頻度")};
        const int widths[] = {360, 0, 40, 40};
        QCOMPARE(m_list->GetHeaderItemCount(), 4);
        for (int column = 0; column < 4; ++column) {
            QCOMPARE(m_list->model()->headerData(column, Qt::Horizontal).toString(),
                     headings[column]);
            QCOMPARE(m_list->header()->sectionSize(column), widths[column]);
            // A hidden section also reports size 0. This check tells the two cases apart: the kind
            // column is a normal section made 0 pixels wide.
            QVERIFY(!m_list->header()->isSectionHidden(column));
        }
        QCOMPARE(m_list->selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(m_list->selectionBehavior(), QAbstractItemView::SelectRows);
        // With uniform heights the view measures one row and uses the result for all, in place of
        // measuring each row of a long list.
        QVERIFY(m_list->uniformRowHeights());

        // The text pane: centred paragraphs, its face at the dialog font's size.
        QCOMPARE(m_pane->document()->defaultFont().families().value(0),
                 QStringLiteral("ＭＳ ゴシック"));
        QCOMPARE(m_pane->document()->defaultFont().pointSize(), 9);
        // alignment() returns horizontal and vertical flags together; the mask keeps the
        // horizontal part, so that a vertical flag cannot spoil the comparison.
        QCOMPARE(
            m_pane->document()->firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
            Qt::AlignHCenter);

        // The window menu ends with a separator and the About item.
        const std::vector<CWindowMenuItem>* menu = m_dialog->GetSystemMenu();
        // The size is checked first because the lines below read the last two entries.
        QVERIFY(menu != nullptr && menu->size() >= 2);
        QCOMPARE(menu->back().id, IDM_ABOUTBOX);
        QCOMPARE(menu->back().text, QStringLiteral("バージョン情報 Veldane(&A)..."));
        // Id 0 marks a separator.
        QCOMPARE((*menu)[menu->size() - 2].id, 0);
    }

    void controlsFollowTheTemplate()
    {
        // Object names are the ids; creation order is the tab order of the template.
        QStringList chain;
        // The focus chain is a ring, so the walk starts after the dialog and ends on meeting it
        // again.
        for (QWidget* widget = m_dialog->nextInFocusChain(); widget != m_dialog.get();
             widget = widget->nextInFocusChain()) {
            // The ring also holds inner widgets, such as the viewports of the scrolling views.
            // Only direct children of the dialog that carry a name are controls of the template.
            if (widget->parentWidget() == m_dialog.get() && !widget->objectName().isEmpty()) {
                chain << widget->objectName();
            }
        }
        // The order is not numeric: 1016 comes before 1015, and 1018 before 1017. A sort by id
        // would therefore not give the tab order.
        const QStringList expected = {
            QStringLiteral("1002"), QStringLiteral("1004"), QStringLiteral("1007"),
            QStringLiteral("1008"), QStringLiteral("1009"), QStringLiteral("1012"),
            QStringLiteral("1013"), QStringLiteral("1014"), QStringLiteral("1016"),
            QStringLiteral("1015"), QStringLiteral("1018"), QStringLiteral("1017")};
        QCOMPARE(chain, expected);

        // Places in pixels from dialog units: the pane starts where the list ends, and the
        // window is the template's size.
        const CDialogBaseUnits units = m_dialog->GetBaseUnits();
        // The base units depend on the font in use, so the expected places below are mapped with
        // the dialog's own units and not written as pixel numbers.
        QVERIFY(units.x > 0 && units.y > 0);
        QCOMPARE(m_list->geometry(), m_dialog->MapDialogRect({0, 0, 266, 219}));
        // QRect::bottom() is top + height - 1, the last row of pixels inside the rectangle, hence
        // the + 1 for the first row below it.
        QCOMPARE(m_pane->geometry().top(), m_list->geometry().bottom() + 1);
        QCOMPARE(m_dialog->size(), m_dialog->MapDialogRect({0, 0, 434, 325}).size());
        QCOMPARE(m_analyze->geometry(), m_dialog->MapDialogRect({268, 167, 50, 14}));

        QStringList labels;
        for (QLabel* label : m_dialog->findChildren<QLabel*>()) {
            if (!label->isHidden()) labels << label->text();
        }
        QCOMPARE(labels, (QStringList{QStringLiteral("フィルタリング文字列"),
                                      QStringLiteral("長さ"), QStringLiteral("頻度")}));
    }

    void analyzeShowsSegmentedTextAndKeywords()
    {
        Analyze(kSampleText);
        const QString segmented = ToQString(m_dialog->Analyzer().GetSegmentedText());
        QVERIFY(segmented.contains(QLatin1Char('|')));
        // The pane shows the text with its separators, and these become part of the input if it is
        // analysed again.
        QCOMPARE(m_pane->GetWindowText(), segmented);
        QVERIFY(RowCount() > 0);
        // The initial length condition is in force although its edit is disabled.
        QCOMPARE(ShownTexts(), KeywordsWhere([](const CKeyword& k) { return k.GetLength() >= 3; }));
        QCOMPARE(m_position->text(), QStringLiteral("0/%1").arg(RowCount()));
        QVERIFY(!m_list->selectionModel()->hasSelection());

        // A second Analyze reads what the pane shows: the segmented text.
        const std::u16string firstSegmented = m_dialog->Analyzer().GetSegmentedText();
        QTest::mouseClick(m_analyze, Qt::LeftButton);
        QCOMPARE(m_dialog->Analyzer().SourceText(), firstSegmented);

        // An empty pane gives an empty list.
        Analyze(QString());
        // Both the list and the position field have to drop the results of the previous text.
        QCOMPARE(RowCount(), 0);
        QCOMPARE(m_position->text(), QStringLiteral("0/0"));
        QVERIFY(m_pane->GetWindowText().isEmpty());
    }

    void mnemonicsPressTheButtons()
    {
        // Qt handles Alt mnemonics as shortcuts of the active window, so the window has to be
        // active before the keys are sent.
        m_dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
        m_pane->SetWindowText(kSampleText);
        // A mnemonic presses its button visibly, so the click comes a moment later.
        QTest::keyClick(m_list, Qt::Key_A, Qt::AltModifier);
        QTRY_VERIFY(RowCount() > 0);
        QTest::keyClick(m_list, Qt::Key_C, Qt::AltModifier);
        QTRY_VERIFY(m_pane->GetWindowText().isEmpty());
        // Alt+C emptied the pane while the rows stayed, which also shows that it did not start
        // another analysis.
        QVERIFY(RowCount() > 0);
    }

    void enterAndEscapeAreSwallowed()
    {
        Analyze(kSampleText);
        QApplication::clipboard()->setText(QStringLiteral("before"));
        // The selected row gives the keys something to spoil: the pane holds a listing that a line
        // break or a button press would change, and a row copy would replace the clipboard text.
        ClickRow(0);
        const QString listing = m_pane->GetWindowText();
        QWidget* targets[] = {m_list, m_pane, m_search, m_analyze, m_clear, m_matchMode};
        for (QWidget* target : targets) {
            target->setFocus();
            // Return is the key of the main block and Enter that of the number pad; Qt reports
            // them as different keys, so each needs its own check.
            for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
                QTest::keyClick(target, static_cast<Qt::Key>(key));
                // With Control held (its own key-down is not sent here, as that alone copies).
                QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
                QApplication::sendEvent(target, &press);
            }
        }
        QVERIFY(m_dialog->isVisible());
        QCOMPARE(m_pane->GetWindowText(), listing);  // no line break, no button pressed
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));  // no copy
    }

    void dropLoadsAndAnalyzesTheFirstFile()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString first = folder.filePath(QStringLiteral("first.txt"));
        const QString second = folder.filePath(QStringLiteral("second.txt"));
        WriteUtf16File(first, kSampleText);
        WriteUtf16File(second, QStringLiteral("別の文章です。"));
        // The two files hold different texts, so the comparison below tells which of them was
        // read.
        Drop(m_dialog.get(), {QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)});
        // Waiting allows for a load that completes only after the drop event has returned.
        QTRY_VERIFY(RowCount() > 0);
        // The byte-order mark is not part of the text, and the line feeds arrive unchanged.
        QCOMPARE(ToQString(m_dialog->Analyzer().SourceText()), kSampleText);
        QCOMPARE(m_pane->GetWindowText(), ToQString(m_dialog->Analyzer().GetSegmentedText()));
        QCOMPARE(m_position->text(), QStringLiteral("0/%1").arg(RowCount()));

        // Dropped on the text pane, a file goes to the window as well.
        Analyze(QString());
        // The event goes to the viewport, the widget under the mouse in a scrolling view, where a
        // text edit would by default handle a drop itself.
        Drop(m_pane->viewport(), {QUrl::fromLocalFile(first)});
        QTRY_VERIFY(RowCount() > 0);
        QCOMPARE(ToQString(m_dialog->Analyzer().SourceText()), kSampleText);
    }

    // A file in another encoding than UTF-16LE with its mark is read as detection finds it and
    // then goes on as a loaded file does.
    void dropOfOtherEncodingsLoadsTheirText_data()
    {
        // Qt Test pairs this function with the test of the same name by its _data suffix and runs
        // that test once for each row, each time with a dialog of its own.
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("UTF-8") << kSampleText.toUtf8();
        QTest::newRow("CP932") << QByteArray(
            "\x93\x8C\x8B\x9E\x83\x5E\x83\x8F\x81\x5B\x82\xCC"
            "\x8B\xDF\x82\xAD\x81\x41\x93\x8C\x8B\x9E\x83\x5E"
            "\x83\x8F\x81\x5B\x81\x42");
    }
    void dropOfOtherEncodingsLoadsTheirText()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("text.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closed before the drop, so that no bytes are left in the buffer when the dialog opens
        // the file.
        file.close();
        Drop(m_dialog.get(), {QUrl::fromLocalFile(path)});
        QTRY_VERIFY(RowCount() > 0);
        // The first byte tells the rows apart: 0x93 is a continuation byte in UTF-8 and cannot
        // begin a valid UTF-8 text.
        const QString expected = bytes.startsWith("\x93")
                                     ? QStringLiteral("東京タワーの近く、東京タワー。")
                                     : kSampleText;
        QCOMPARE(ToQString(m_dialog->Analyzer().SourceText()), expected);
        QCOMPARE(m_pane->GetWindowText(), ToQString(m_dialog->Analyzer().GetSegmentedText()));
    }

    // Half-width katakana in EUC-JP read as well in CP932 (as four kanji), which detection
    // prefers; the encoding named on the command line reads them as they were written.
    void namedEncodingReadsDroppedFilesInIt()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("kana.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\x8E\xC3\x8E\xDE\x8E\xB0\x8E\xC0");
        file.close();
        // The encoding goes through the option parser, so the test covers both how the name is
        // understood and how the dialog uses the result.
        m_dialog->SetInputEncoding(
            ParseStartupOptions({QStringLiteral("--encoding"), QStringLiteral("EUC_JP"), path})
                .encoding);
        Drop(m_dialog.get(), {QUrl::fromLocalFile(path)});
        QTRY_COMPARE(ToQString(m_dialog->Analyzer().SourceText()), QStringLiteral("ﾃﾞｰﾀ"));
        // An empty value brings detection back. Dropping the same file again then shows that the
        // named encoding made the difference.
        m_dialog->SetInputEncoding(std::nullopt);
        Drop(m_dialog.get(), {QUrl::fromLocalFile(path)});
        // Until the second load is done, the analyzer still holds the text of the first one, so
        // waiting for a different text is enough to see the new reading.
        QTRY_VERIFY(ToQString(m_dialog->Analyzer().SourceText()) != QStringLiteral("ﾃﾞｰﾀ"));
    }

    // With --normalize nfkc_cf, a dropped file and a text analysed from the pane are folded:
    // the three spellings are one keyword, and the pane shows the folded text.
    void normalizationFoldsDroppedFilesAndAnalysedTexts()
    {
        m_dialog->SetNormalization(Normalization::NfkcCaseFold);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("text.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("Debianを使う。debianも。ＤＥＢＩＡＮだ。").toUtf8());
        file.close();
        Drop(m_dialog.get(), {QUrl::fromLocalFile(path)});
        QTRY_VERIFY(RowCount() > 0);
        // The source text itself is stored folded, so the keywords and everything later built from
        // that text use the folded spelling.
        QCOMPARE(ToQString(m_dialog->Analyzer().SourceText()),
                 QStringLiteral("debianを使う。debianも。debianだ。"));
        // The minimum length of 3 is still in force; the 6 letters of the folded word pass it.
        QCOMPARE(ShownTexts(), QStringList{QStringLiteral("debian")});
        QCOMPARE(m_list->GetItemText(0, 3), QStringLiteral("3"));

        Analyze(QStringLiteral("ＵＢＵＮＴＵとUbuntu"));
        QCOMPARE(ToQString(m_dialog->Analyzer().SourceText()), QStringLiteral("ubuntuとubuntu"));
        QCOMPARE(ShownTexts(), QStringList{QStringLiteral("ubuntu")});
        QCOMPARE(m_list->GetItemText(0, 3), QStringLiteral("2"));

        // None leaves the text as it is.
        m_dialog->SetNormalization(Normalization::None);
        Analyze(QStringLiteral("Ubuntuとubuntu"));
        // Without folding, a difference in case makes two keywords.
        QCOMPARE(ShownTexts(), (QStringList{QStringLiteral("Ubuntu"), QStringLiteral("ubuntu")}));
    }

    void dragWithoutFilesIsRefused()
    {
        QMimeData mime;
        mime.setText(QStringLiteral("テキスト"));
        // The data holds plain text and no file URL, which is what the window has to tell apart.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_dialog.get(), &enter);
        QVERIFY(!enter.isAccepted());
    }

    void dropFailuresShowAMessageAndLeaveEverythingEmpty_data()
    {
        // `kind` chooses how the test prepares its path, and `message` is the text that the box
        // has to show.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("file in no known encoding")
            << QStringLiteral("junk")
            << QStringLiteral(
                   "ファイルの文字コードを認識できませんでした。読み込めるのはUTF-8、UTF-"
                   "16（BOM付き）、Shift_JIS（CP932）、EUC-JP、ISO-2022-JP、EUC-JIS-2004、Shift_"
                   "JIS-2004のファイルです。");
        QTest::newRow("missing file")
            << QStringLiteral("missing") << QStringLiteral("ファイルが開けませんでした。");
        QTest::newRow("path over 1023 units")
            << QStringLiteral("long") << QStringLiteral("ファイルが開けませんでした。");
    }

    void dropFailuresShowAMessageAndLeaveEverythingEmpty()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QString path = folder.filePath(QStringLiteral("file.txt"));
        if (kind == QStringLiteral("junk")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The length is given because the first byte is zero, which would otherwise end the
            // string at once.
            file.write(QByteArray("\x00\xFF\xFE\xFD\x80\x81\xFF", 7));
        } else if (kind == QStringLiteral("long")) {
            // Two valid files: one whose path is 1024 units long, and one whose path is that
            // path cut to 1023 units. Neither may be read.
            const QString base = folder.path() + QLatin1Char('/');
            // Each "./" adds 2 units without changing the folder, so the name takes 1 or 2 letters
            // to make the remainder even. With a base of 30 units the name is 1 letter and the
            // padding 496 pairs: 30 + 992 + 1 = 1023. With a base of 31 it is 2 letters and 495
            // pairs: 31 + 990 + 2 = 1023.
            const qsizetype nameLength = 1 + (1023 - base.size() - 1) % 2;
            const QString padding =
                QStringLiteral("./").repeated((1023 - base.size() - nameLength) / 2);
            const QString cut = base + padding + QString(nameLength, QLatin1Char('a'));
            QCOMPARE(cut.size(), 1023);
            path = cut + QLatin1Char('x');
            WriteUtf16File(cut, kSampleText);
            WriteUtf16File(path, kSampleText);
        }
        // Fills the source text, the pane and the list first, so that their being empty at the end
        // is the work of the failed drop.
        Analyze(kSampleText);

        CSeenMessage seen;
        WhenMessageBoxOpens([&](QMessageBox& box) {
            seen.caption = box.windowTitle();
            seen.text = box.text();
            seen.icon = box.icon();
            seen.buttonCount = static_cast<int>(box.buttons().size());
            // Read while the box is open: the box must neither disable the main window nor be
            // modal.
            seen.mainWindowEnabled =
                m_dialog->isEnabled() && QApplication::activeModalWidget() == nullptr;
        });
        // The handler is called directly and returns only after the box has been closed, so `seen`
        // is filled and no wait is needed below. For the missing file, the path is simply one that
        // was not created.
        m_dialog->OnDropFiles({path});

        QCOMPARE(seen.caption, QStringLiteral("読み込み失敗"));
        QCOMPARE(seen.text, message);
        QCOMPARE(seen.icon, QMessageBox::NoIcon);
        QCOMPARE(seen.buttonCount, 1);
        QVERIFY(seen.mainWindowEnabled);
        // A failed load clears everything: the old text, the pane, the rows and the position.
        QVERIFY(m_dialog->Analyzer().SourceText().empty());
        QVERIFY(m_pane->GetWindowText().isEmpty());
        QCOMPARE(RowCount(), 0);
        QCOMPARE(m_position->text(), QStringLiteral("0/0"));
        // The wait cursor has to be taken back on the failure path too.
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void loadFeedbackShowsTheWaitCursorAndAPlainMessageBox()
    {
        CLoadFeedback feedback;
        feedback.BeginWaitCursor();
        QVERIFY(QApplication::overrideCursor() != nullptr);
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // Starts as a shape that is neither of the two expected ones, so a box that did not open
        // cannot pass for an arrow.
        Qt::CursorShape overBox = Qt::BlankCursor;
        QString caption;
        WhenMessageBoxOpens([&](QMessageBox& box) {
            // Override cursors form a stack in Qt, and this reads its top while the box is shown.
            overBox = QApplication::overrideCursor()->shape();
            caption = box.windowTitle();
        });
        feedback.ShowMessage(u"本文", u"見出し");
        QCOMPARE(caption, QStringLiteral("見出し"));
        QCOMPARE(overBox, Qt::ArrowCursor);
        // After the box the wait cursor is back, since loading is still under way until
        // EndWaitCursor() is called.
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        feedback.EndWaitCursor();
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void startupOptions()
    {
        CStartupOptions options =
            ParseStartupOptions({QStringLiteral("a.txt"), QStringLiteral("b.txt")});
        // Of several plain arguments the first is the file; the second is ignored without an
        // error.
        QCOMPARE(options.file, QStringLiteral("a.txt"));
        // -1 stands for no row asked for, as row 0 is a valid choice.
        QCOMPARE(options.selectRow, -1);
        QVERIFY(options.screenshot.isEmpty() && options.error.isEmpty());

        options = ParseStartupOptions({QStringLiteral("--select-row"), QStringLiteral("2"),
                                       QStringLiteral("--screenshot"), QStringLiteral("s.png"),
                                       QStringLiteral("文章.txt")});
        QCOMPARE(options.file, QStringLiteral("文章.txt"));
        QCOMPARE(options.selectRow, 2);
        QCOMPARE(options.screenshot, QStringLiteral("s.png"));
        QVERIFY(options.error.isEmpty());

        // A value that is not a number and an option without its value both give an error text.
        QVERIFY(!ParseStartupOptions({QStringLiteral("--select-row"), QStringLiteral("x")})
                     .error.isEmpty());
        QVERIFY(!ParseStartupOptions({QStringLiteral("--screenshot")}).error.isEmpty());

        QCOMPARE(ParseStartupOptions({}).normalization, Normalization::None);
        QCOMPARE(ParseStartupOptions({QStringLiteral("--normalize"), QStringLiteral("nfkc_cf")})
                     .normalization,
                 Normalization::NfkcCaseFold);
        // A value may follow its option as the next argument or after an equals sign.
        QCOMPARE(ParseStartupOptions({QStringLiteral("--normalize=nfkc")}).normalization,
                 Normalization::Nfkc);
        options = ParseStartupOptions({QStringLiteral("--normalize"), QStringLiteral("NFC")});
        QCOMPARE(options.action, StartupAction::UsageError);
        // The error text mentions an accepted value, so the user can see what to type. A refused
        // value also changes the action to a usage error.
        QVERIFY(options.error.contains(QStringLiteral("nfkc_cf")));
        QVERIFY(ParseStartupOptions({}).file.isEmpty());
    }

    void commandsRunWhileAMessageBoxIsOpen()
    {
        // The message box leaves the window usable: an Analyze and a row selection inside the
        // drop work, and the drop's own clearing and analysis then replace their rows safely.
        m_pane->SetWindowText(kSampleText);
        // Stays -1 if no box opens, which the check after the drop then reports.
        int rowsDuringMessage = -1;
        QString listingDuringMessage;
        WhenMessageBoxOpens([&](QMessageBox&) {
            // These clicks run inside OnDropFiles(), which is waiting for the box to close. The
            // list gets its rows and its selection here, and the drop replaces both when it goes
            // on.
            QTest::mouseClick(m_analyze, Qt::LeftButton);
            rowsDuringMessage = RowCount();
            ClickRow(0);
            listingDuringMessage = m_pane->GetWindowText();
        });
        // A path that cannot be opened is the simplest way to make the drop show its message.
        m_dialog->OnDropFiles({QStringLiteral("/nonexistent/veldane/file.txt")});
        QVERIFY(rowsDuringMessage > 0);
        QVERIFY(!listingDuringMessage.isEmpty());
        // The drop goes on with what the analyzer holds after the nested Analyze.
        QCOMPARE(ToQString(m_dialog->Analyzer().SourceText()), kSampleText);
        // The nested click on a row put a listing into the pane. The segmented text has to be back
        // at the end, and with it a list without a selection.
        QCOMPARE(m_pane->GetWindowText(), ToQString(m_dialog->Analyzer().GetSegmentedText()));
        QCOMPARE(ShownTexts(), KeywordsWhere([](const CKeyword& k) { return k.GetLength() >= 3; }));
        QCOMPARE(m_position->text(), QStringLiteral("0/%1").arg(RowCount()));
    }

    void clearEmptiesThePaneOnly()
    {
        Analyze(kSampleText);
        ClickRow(1);
        // Row 1 is selected, so this reads "2/" and the number of rows; Clear must leave it so.
        const QString position = m_position->text();
        const int rows = RowCount();
        QTest::mouseClick(m_clear, Qt::LeftButton);
        QVERIFY(m_pane->GetWindowText().isEmpty());
        // Clearing also drops the centring that the pane has when the dialog opens, leaving the
        // empty paragraph aligned left.
        QCOMPARE(
            m_pane->document()->firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
            Qt::AlignLeft);
        QCOMPARE(RowCount(), rows);
        QCOMPARE(m_list->GetFirstSelectedItem(), 1);
        QCOMPARE(m_position->text(), position);
        // Clear, then Analyze: the list becomes empty.
        QTest::mouseClick(m_analyze, Qt::LeftButton);
        QCOMPARE(RowCount(), 0);
    }

    void filtersRefreshOnEveryChange()
    {
        Analyze(kSampleText);
        const auto longEnough = [](const CKeyword& k) { return k.GetLength() >= 3; };

        // Japanese typed through the input method.
        m_search->setFocus();
        // Text from an input method arrives as one commit event and not as key presses, so the
        // filter has to react to the change of the text and not to keys.
        QInputMethodEvent typing;
        typing.setCommitString(QStringLiteral("宿場"));
        QApplication::sendEvent(m_search, &typing);
        QCOMPARE(m_search->text(), QStringLiteral("宿場"));
        QCOMPARE(ShownTexts(), KeywordsWhere([&](const CKeyword& k) {
                     return longEnough(k) &&
                            ToQString(k.GetText()).contains(QStringLiteral("宿場"));
                 }));
        QVERIFY(RowCount() > 0);

        // A selection made by the program is no activation: nothing is refreshed.
        const QStringList partial = ShownTexts();
        m_matchMode->setCurrentIndex(1);
        // Mode 1 is the exact match. A refresh would have emptied the list: only a keyword of the
        // 2 characters typed could match, and the minimum length of 3 shuts it out. The rows still
        // shown thus prove that no refresh took place.
        QCOMPARE(ShownTexts(), partial);
        // The user's choice of the prefix mode refreshes at once.
        Choose(m_matchMode, 2);
        QCOMPARE(ShownTexts(), KeywordsWhere([&](const CKeyword& k) {
                     return longEnough(k) &&
                            ToQString(k.GetText()).startsWith(QStringLiteral("宿場"));
                 }));
        QCOMPARE(m_position->text(), QStringLiteral("0/%1").arg(RowCount()));

        // The empty item disables the length value and drops the condition.
        m_search->clear();
        Choose(m_matchMode, 0);
        // With an empty search text, the partial mode and no length condition, nothing is
        // filtered, so the count has to equal that of the analyzer.
        Choose(m_lengthCondition, 0);
        QVERIFY(!m_lengthValue->isEnabled());
        QCOMPARE(RowCount(), static_cast<int>(m_dialog->Analyzer().GetKeywords().size()));
        // "最大" enables it and applies its text, full-width digits included.
        Choose(m_lengthCondition, 2);
        QVERIFY(m_lengthValue->isEnabled());
        // The edit refreshes the list as its text changes, without a further choice in the
        // drop-down.
        m_lengthValue->setText(QStringLiteral("２"));
        QCOMPARE(ShownTexts(), KeywordsWhere([](const CKeyword& k) { return k.GetLength() <= 2; }));
        m_lengthValue->setText(QStringLiteral("-1"));
        // Taken as a number, a maximum of -1 would show nothing. All keywords appear, so a
        // negative value counts as no condition.
        QCOMPARE(RowCount(), static_cast<int>(m_dialog->Analyzer().GetKeywords().size()));

        // Frequency minimum 2 ("2x" reads as 2), then the empty value (0) as a maximum.
        Choose(m_lengthCondition, 0);
        Choose(m_frequencyCondition, 1);
        QVERIFY(m_frequencyValue->isEnabled());
        m_frequencyValue->setText(QStringLiteral("2x"));
        QCOMPARE(ShownTexts(),
                 KeywordsWhere([](const CKeyword& k) { return k.GetFrequency() >= 2; }));
        QVERIFY(RowCount() > 0);
        Choose(m_frequencyCondition, 2);
        m_frequencyValue->clear();
        // A keyword that was found occurs at least once, so a maximum of 0 leaves none.
        QCOMPARE(RowCount(), 0);
        QCOMPARE(m_position->text(), QStringLiteral("0/0"));

        // Exact and suffix modes with an empty search string show nothing.
        Choose(m_frequencyCondition, 0);
        QVERIFY(!m_frequencyValue->isEnabled());
        Choose(m_matchMode, 1);
        QCOMPARE(RowCount(), 0);
        Choose(m_matchMode, 3);
        // By the usual string rule every text ends with the empty string, yet the suffix mode
        // shows nothing for it. The partial mode differs: with an empty search text it let every
        // keyword through above.
        QCOMPARE(RowCount(), 0);
    }

    void columnClicksSortWithTheirOwnDirections()
    {
        // A click on the empty list flips the frequency flag only.
        ClickHeader(3);
        // A click flips the flag of its column, and the sort then goes by the new value, 1 being
        // ascending. The flags start as 1, 1, 1, 1, so this click leaves 0 for column 3, and the
        // next one turns it back to 1.
        QCOMPARE(m_dialog->SortAscending(), (SortDirections{1, 1, 1, 0}));

        // Without the length condition the list holds every keyword, which gives the sorts more
        // different values to order.
        Choose(m_lengthCondition, 0);
        Analyze(kSampleText);
        const int rows = RowCount();
        QVERIFY(rows > 2);
        auto frequencies = [&] {
            // The numbers are read from the cells, so this checks what the list shows and not only
            // what the dialog holds. Conversion to int keeps 10 after 9, unlike a comparison of
            // texts.
            std::vector<int> values;
            for (int row = 0; row < rows; ++row)
                values.push_back(m_list->GetItemText(row, 3).toInt());
            return values;
        };
        // Its next click sorts ascending, the following one descending.
        ClickRow(1);
        const QString listing = m_pane->GetWindowText();
        ClickHeader(3);
        std::vector<int> values = frequencies();
        QVERIFY(std::is_sorted(values.begin(), values.end()));
        // Shows that the sample has different frequencies; if all were equal, any order would pass
        // as sorted.
        QVERIFY(values.front() < values.back());
        // The selection stays on row 1 and the pane keeps its listing.
        QCOMPARE(m_list->GetFirstSelectedItem(), 1);
        QCOMPARE(m_pane->GetWindowText(), listing);
        ClickHeader(3);
        values = frequencies();
        // Read backwards the values must ascend, which means that they descend as shown; equal
        // neighbours are allowed.
        QVERIFY(std::is_sorted(values.rbegin(), values.rend()));

        // The first click on the text column sorts by descending code units.
        ClickHeader(0);
        QStringList texts = ShownTexts();
        for (int row = 1; row < rows; ++row) QVERIFY(texts[row - 1] >= texts[row]);
        QCOMPARE(m_dialog->SortAscending(), (SortDirections{0, 1, 1, 0}));

        // The hidden kind column sorts too.
        emit m_list->header()->sectionClicked(1);
        QCOMPARE(m_dialog->SortAscending(), (SortDirections{0, 0, 1, 0}));
        for (int row = 1; row < rows; ++row) {
            // The kind is compared on the keywords themselves, in the order in which the dialog
            // shows them.
            QVERIFY(m_dialog->ShownKeywords()[row - 1]->GetKind() >=
                    m_dialog->ShownKeywords()[row]->GetKind());
        }

        // A filter change shows the analyzer's order again; the flags stay.
        const QStringList sorted = ShownTexts();
        // Both calls change the text and so filter anew. Afterwards the search text is empty as
        // before, yet the order of the sort is gone.
        m_search->setText(QStringLiteral("x"));
        m_search->clear();
        QCOMPARE(ShownTexts(), KeywordsWhere([](const CKeyword&) { return true; }));
        QCOMPARE(m_dialog->SortAscending(), (SortDirections{0, 0, 1, 0}));
    }

    void rowsAreStripedByIndex()
    {
        Analyze(kSampleText);
        QVERIFY(RowCount() >= 3);
        const auto background = [&](int row) {
            return m_list->model()->index(row, 0).data(Qt::BackgroundRole).value<QBrush>().color();
        };
        QCOMPARE(background(0), QColor(255, 255, 255));
        QCOMPARE(background(1), QColor(238, 243, 253));
        QCOMPARE(background(2), QColor(255, 255, 255));
        ClickHeader(0);
        // After a sort the colour still goes with the place in the list: row 1 is tinted whichever
        // keyword it now holds.
        QCOMPARE(background(1), QColor(238, 243, 253));
    }

    void selectingARowListsTheKeywordInContext()
    {
        Analyze(kSampleText);
        const int row = 2;
        ClickRow(row);
        // Row index 2 is shown as 3, since the field counts from 1.
        QCOMPARE(m_position->text(), QStringLiteral("%1/%2").arg(row + 1).arg(RowCount()));

        const CKeyword& keyword = *m_dialog->ShownKeywords()[row];
        // The listing over the whole source text with its line breaks made spaces.
        std::u16string working = m_dialog->Analyzer().SourceText();
        // Each line break is replaced by exactly one space, so the text keeps its length and the
        // occurrence offsets still point at the keyword.
        std::replace(working.begin(), working.end(), u'\r', u' ');
        std::replace(working.begin(), working.end(), u'\n', u' ');
        const CContextListing expected =
            BuildContextListing(working, keyword.GetOccurrences(), keyword.GetLength());
        QCOMPARE(m_pane->GetWindowText(), ToQString(expected.text));
        // The sample has no separator of its own, so one in the pane would mean that the listing
        // was cut from the segmented text.
        QVERIFY(!m_pane->GetWindowText().contains(QLatin1Char('|')));

        std::vector<std::pair<int, int>> expectedRanges;
        for (std::size_t start : expected.highlightStarts) {
            // The end is exclusive, to match RedRanges(): a start of 10 with a length of 4 gives
            // [10, 14).
            expectedRanges.emplace_back(static_cast<int>(start),
                                        static_cast<int>(start + keyword.GetLength()));
        }
        QCOMPARE(RedRanges(*m_pane->document()), expectedRanges);
        for (const auto& [start, end] : expectedRanges) {
            // Checks the offsets against the text itself, so a shift common to both lists of
            // ranges would still be noticed.
            QCOMPARE(m_pane->GetWindowText().mid(start, end - start), ToQString(keyword.GetText()));
        }
        // Colouring the keywords must leave no selection behind, and the cursor goes back to the
        // start of the listing.
        QCOMPARE(m_pane->textCursor().position(), 0);
        QVERIFY(!m_pane->textCursor().hasSelection());

        // Several rows: the lowest selected one is listed. No row: the pane keeps its text.
        ClickRow(0, Qt::ControlModifier);
        QCOMPARE(m_position->text(), QStringLiteral("1/%1").arg(RowCount()));
        QVERIFY(
            m_pane->GetWindowText().contains(ToQString(m_dialog->ShownKeywords()[0]->GetText())));
        const QString listing = m_pane->GetWindowText();
        m_list->clearSelection();
        QCOMPARE(m_position->text(), QStringLiteral("0/%1").arg(RowCount()));
        QCOMPARE(m_pane->GetWindowText(), listing);

        // Analyze reads whatever the pane shows, a listing too.
        QTest::mouseClick(m_analyze, Qt::LeftButton);
        // The listing replaces the earlier source text as input, and the new rows start without a
        // selection.
        QCOMPARE(ToQString(m_dialog->Analyzer().SourceText()), listing);
        QCOMPARE(m_position->text(), QStringLiteral("0/%1").arg(RowCount()));
    }

    void listingOfManyOccurrencesColoursEveryOne()
    {
        QString text;
        // The keyword stands once in each line, between other characters, so its occurrences do
        // not touch.
        for (int i = 0; i < 2000; ++i) text += QStringLiteral("峠の茶屋で休みます。\n");
        const QString keyword = QStringLiteral("峠の茶屋");
        Choose(m_lengthCondition, 0);
        Analyze(text);
        const QStringList texts = ShownTexts();
        const int row = static_cast<int>(texts.indexOf(keyword));
        // indexOf() gives -1 when the keyword is not in the list, and no row could be clicked
        // then.
        QVERIFY(row >= 0);
        ClickRow(row);
        const std::vector<std::pair<int, int>> ranges = RedRanges(*m_pane->document());
        // One range for each of the 2000 lines: none was left out, and none merged with its
        // neighbour.
        QCOMPARE(static_cast<int>(ranges.size()), 2000);
        for (const auto& [start, end] : ranges) {
            QCOMPARE(m_pane->GetWindowText().mid(start, end - start), keyword);
        }
    }

    void controlKeyCopiesTheSelectedRowsInDisplayedOrder()
    {
        Analyze(kSampleText);
        QVERIFY(RowCount() >= 3);
        ClickRow(2);
        // The lower row is clicked last, so a copy in the order of the clicks would differ from
        // the order shown.
        ClickRow(0, Qt::ControlModifier);
        m_list->setFocus();
        QTest::keyClick(m_list, Qt::Key_C, Qt::ControlModifier);
        // Reads the cells at the moment of the call, so the same helper gives the right text
        // before and after a sort. The kind column is included although it has no width.
        const auto rowText = [&](int row) {
            QStringList cells;
            for (int column = 0; column < 4; ++column) cells << m_list->GetItemText(row, column);
            return cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
        };
        QCOMPARE(QApplication::clipboard()->text(), rowText(0) + rowText(2));
        // Two rows of 4 cells have 3 tabs each, which makes 6.
        QCOMPARE(QApplication::clipboard()->text().count(QLatin1Char('\t')), 6);

        // The Control key alone copies as well; other keys without Control do not.
        QApplication::clipboard()->setText(QStringLiteral("other"));
        QTest::keyClick(m_list, Qt::Key_Down);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("other"));
        // The Down key may have moved the selection, so the row is chosen anew before the Control
        // key is tried.
        ClickRow(1);
        QTest::keyClick(m_list, Qt::Key_Control);
        QCOMPARE(QApplication::clipboard()->text(), rowText(1));

        // After a sort the copy follows the rows as shown.
        ClickRow(0);
        ClickRow(1, Qt::ShiftModifier);
        // The selection stays on rows 0 and 1 while the sort changes what they hold, so the copy
        // has to follow the new content.
        ClickHeader(0);
        // Another key than C, held with Control, copies as well.
        QTest::keyClick(m_list, Qt::Key_Insert, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), rowText(0) + rowText(1));

        // No selection: an empty text.
        m_list->clearSelection();
        QTest::keyClick(m_list, Qt::Key_C, Qt::ControlModifier);
        // The copy takes place even without a selection, so the text of the previous copy is gone.
        QCOMPARE(QApplication::clipboard()->text(), QString());
    }

    void paneStretchesWithTheWindow()
    {
        const QRect list = m_list->geometry();
        const QRect analyze = m_analyze->geometry();
        const QPoint paneTopLeft = m_pane->geometry().topLeft();
        m_dialog->resize(m_dialog->width() + 120, m_dialog->height() + 80);
        // right() is left + width - 1, so width - 1 is the last column of the window. The wait
        // gives the resize time to reach the controls.
        QTRY_COMPARE(m_pane->geometry().right(), m_dialog->width() - 1);
        QCOMPARE(m_pane->geometry().bottom(), m_dialog->height() - 1);
        QCOMPARE(m_pane->geometry().topLeft(), paneTopLeft);
        // Only the pane follows the window; the list and the buttons keep both place and size.
        QCOMPARE(m_list->geometry(), list);
        QCOMPARE(m_analyze->geometry(), analyze);
        // Together with the growth before, the window ends 180 pixels narrower and 70 lower in
        // height than at the start, so the pane also has to shrink below its first size.
        m_dialog->resize(m_dialog->width() - 300, m_dialog->height() - 150);
        QTRY_COMPARE(m_pane->geometry().right(), m_dialog->width() - 1);
        QCOMPARE(m_pane->geometry().bottom(), m_dialog->height() - 1);
    }

    void aboutBoxShowsFromTheWindowMenu()
    {
        QStringList texts;
        QString caption;
        bool modal = false;
        WhenWindowOpens<CAboutDialog>(
            [&](CAboutDialog& about) {
                caption = about.windowTitle();
                // Unlike the message box of a failed load, this window has to be modal.
                modal = QApplication::activeModalWidget() == &about;
                for (QLabel* label : about.findChildren<QLabel*>()) {
                    // A label with a picture is noted by the width of its picture, so the icon and
                    // its size can be checked along with the texts.
                    if (label->pixmap().isNull()) {
                        texts << label->text();
                    } else {
                        texts << QStringLiteral("icon %1").arg(label->pixmap().width());
                    }
                }
            },
            [](CAboutDialog& about) {
                return qobject_cast<QAbstractButton*>(about.GetDlgItem(IDOK));
            });
        // The command is masked before it is compared, as is usual for Windows system commands, so
        // the id with 3 added still opens the box. The call returns after the box has been closed.
        m_dialog->SendSysCommand(IDM_ABOUTBOX | 0x3);  // the low four bits are ignored
        QCOMPARE(caption, QStringLiteral("バージョン情報 Veldane"));
        QVERIFY(modal);
        QVERIFY(texts.contains(QStringLiteral("Veldane Version 1.0")));
        QVERIFY(texts.contains(QStringLiteral("icon 32")));
        QCOMPARE(texts.size(), 3);
        // Closing the box must not close the main window with it.
        QVERIFY(m_dialog->isVisible());
    }
};

}  // namespace veldane

// Creates the QApplication that widgets need and runs the test slots. The class is declared in a
// source file, so its generated meta-object code has to be included below.
QTEST_MAIN(veldane::MainDialogTest)
#include "main_dialog_test.moc"
