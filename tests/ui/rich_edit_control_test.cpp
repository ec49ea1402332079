// SPDX-License-Identifier: GPL-3.0-or-later
// The text pane on the offscreen platform: the text as set and read back, red ranges, paragraph
// alignment on screen, no wrap, large texts laid out only where shown, pasting and dropping.
#include <memory>
#include <utility>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextLayout>

#include "ui/fonts.h"
#include "ui/kit/rich_edit_control.h"

namespace veldane {

namespace {

// Drives a shown CRichEditControl and checks it from three sides: the text it gives back, the
// formats in its document, and the caret positions and pixels in its viewport. Qt Test calls init
// before a test and cleanup after it, so a test starts from a new empty pane in m_pane and leaves
// no state to the next. Most tests load text with SetText, which also delivers pending events,
// then act through the pane's methods or synthetic events and compare. Screen checks ask CaretAt
// for the place of a document position, so expected geometry comes from the pane's own layout and
// not from fixed font widths.
const QColor kRed(255, 0, 0);

// Ranges [start, end) of the document whose text colour is `colour`, adjacent ones merged.
std::vector<std::pair<int, int>> RangesOfColour(const QTextDocument& document, const QColor& colour)
{
    std::vector<std::pair<int, int>> ranges;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!format.hasProperty(QTextFormat::ForegroundBrush) ||
                format.foreground().color() != colour) {
                continue;
            }
            const int start = fragment.position();
            const int end = start + fragment.length();
            // Qt may split one colour run into several fragments when other properties differ, so
            // touching pieces are joined. A paragraph break takes up one position of its own, so
            // runs on both sides of it stay apart: text ending at 3 is followed by a paragraph
            // starting at 4.
            if (!ranges.empty() && ranges.back().second == start) {
                ranges.back().second = end;
            } else {
                ranges.emplace_back(start, end);
            }
        }
    }
    return ranges;
}

// The number of paragraphs that have been laid out.
int LaidOutBlocks(const QTextDocument& document)
{
    int count = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A paragraph that has not been laid out has a layout object with no lines yet, so a line
        // count of zero marks it. Asking for the count does not start a layout, so counting leaves
        // the result unchanged.
        if (block.layout()->lineCount() > 0) ++count;
    }
    return count;
}

// The box of the pixels of `image` that are pure red or nearly so.
QRect RedPixels(const QImage& image)
{
    // Starts as a null rectangle. Uniting it with the first matching pixel gives just that pixel,
    // and an image without red returns an empty box that the caller can test with isEmpty.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // The limits allow slightly darkened red but leave out the paler edge pixels of
            // smoothed glyphs: half red on white is about (255, 128, 128) and fails on green and
            // blue.
            if (qRed(pixel) >= 200 && qGreen(pixel) <= 90 && qBlue(pixel) <= 90) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

}  // namespace

class RichEditControlTest : public QObject {
    Q_OBJECT

private:
    // Owned by the fixture, made in init and destroyed in cleanup. The helpers below dereference
    // it unchecked, so they may be called only between those two.
    std::unique_ptr<CRichEditControl> m_pane;

    // The caret's rectangle at `position`, in viewport pixels.
    QRect CaretAt(int position) const
    {
        // A separate cursor on the same document, so measuring does not move the pane's own caret,
        // change its selection or scroll it.
        QTextCursor cursor(m_pane->document());
        cursor.setPosition(position);
        return m_pane->cursorRect(cursor);
    }

    // The horizontal middle, in viewport pixels, of paragraph `number` as drawn.
    double MiddleOfParagraph(int number) const
    {
        // The block length counts the closing paragraph separator, so position plus length minus
        // one is the caret place after the last character. For a first paragraph of three
        // characters the length is 4 and the carets are taken at 0 and 3. The result holds for a
        // paragraph drawn on a single line.
        const QTextBlock block = m_pane->document()->findBlockByNumber(number);
        const int start = CaretAt(block.position()).left();
        const int end = CaretAt(block.position() + block.length() - 1).left();
        return (start + end) / 2.0;
    }

    void SetText(const QString& text)
    {
        m_pane->SetWindowText(text);
        // Layout and scroll bar changes may wait for posted events; delivering them here lets the
        // tests measure straight after the call.
        QCoreApplication::processEvents();
    }

private slots:
    // Runs once before the first pane exists, so the substitutions are in place when init asks for
    // its font face.
    void initTestCase() { InstallFontSubstitutions(); }

    void init()
    {
        // As the window makes it: centred paragraphs in the pane's own face.
        m_pane = std::make_unique<CRichEditControl>();
        // Set while the pane is still empty. Several tests then expect centred paragraphs after
        // SetText, so the alignment has to carry over to text loaded later.
        m_pane->SetAllAlignment(Qt::AlignHCenter);
        m_pane->SetDefaultFontFace(QStringLiteral("ＭＳ ゴシック"));
        m_pane->resize(600, 160);
        m_pane->show();
        // Caret rectangles and scroll ranges depend on the real viewport size, so the test waits
        // until the window is on screen. A timeout fails here and the test body is not run.
        QVERIFY(QTest::qWaitForWindowExposed(m_pane.get()));
    }

    void cleanup() { m_pane.reset(); }

    // Qt Test pairs this with the slot of the same name without the suffix and runs that slot once
    // for a row. The column names must match the names given to QFETCH.
    void readsBackTheTextAsSet_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // For rows whose text must come back unchanged.
        const auto same = [](const char* name, const QString& text) {
            QTest::newRow(name) << text << text;
        };
        same("empty", QString());
        same("one line", QStringLiteral("峠の茶屋"));
        // The blank third line and the closing line feed each stand for an empty paragraph, and
        // neither may be lost.
        same("line feeds, one at the end", QStringLiteral("一行目\n二行目\n\n四行目\n"));
        // Six UTF-16 units go in and four come out, since each pair counts as one break; treating
        // CR and LF separately would double the lines.
        QTest::newRow("CR LF becomes one line break")
            << QStringLiteral("一\r\n二\r\n") << QStringLiteral("一\n二\n");
        QTest::newRow("lone CR becomes a line break")
            << QStringLiteral("一\r二") << QStringLiteral("一\n二");
        QTest::newRow("paragraph separator becomes a line break")
            << QStringLiteral("一\u2029二") << QStringLiteral("一\n二");
        // QTextDocument::toPlainText turns U+2028 into a line feed as well, so this row fails if
        // the text is read back through it without further care.
        same("line separator stays", QStringLiteral("一\u2028二"));
        same("surrogate pair", QStringLiteral("𠮷野家"));
        // Neither half has a partner, as 中 stands between them. A conversion through UTF-8 would
        // replace both, so the row shows that the UTF-16 units are kept as they are.
        same("lone surrogates stay", QString(QChar(0xD800)) + QStringLiteral("中") + QChar(0xDC00));
        same("byte-order mark and tab stay", QStringLiteral("\uFEFFa\tb"));
        QTest::newRow("U+0000 ends the text")
            << (QStringLiteral("前") + QChar(0) + QStringLiteral("後")) << QStringLiteral("前");
    }

    void readsBackTheTextAsSet()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        SetText(text);
        QCOMPARE(m_pane->GetWindowText(), expected);
        // The caret is at the start, nothing selected, and there is nothing to undo.
        QCOMPARE(m_pane->textCursor().position(), 0);
        QVERIFY(!m_pane->textCursor().hasSelection());
        QVERIFY(!m_pane->document()->isUndoAvailable());
    }

    void largeTextIsLaidOutOnlyWhereShownAndBothEndsCanBeReached()
    {
        constexpr int kLines = 200000;
        QString text;
        // The longest line has 15 units, with a six-digit number and the line feed, so 16 a line
        // also leaves room for the last line and the string does not grow in the loop.
        text.reserve(kLines * 16);
        for (int line = 0; line < kLines; ++line) {
            text += QStringLiteral("第%1行の文章です。\n").arg(line);
        }
        text += QStringLiteral("最後の行");
        SetText(text);
        // Each line feed closes one paragraph, and the last text, which has none, adds one more.
        QCOMPARE(m_pane->document()->blockCount(), kLines + 1);
        QCOMPARE(m_pane->GetWindowText().size(), text.size());
        // A pane of 160 pixels shows about ten lines; the others are not laid out.
        QVERIFY2(LaidOutBlocks(*m_pane->document()) < 100,
                 qPrintable(QString::number(LaidOutBlocks(*m_pane->document()))));

        // The last line can be reached with the keyboard, the first with the scroll bar.
        m_pane->setFocus();
        QTest::keyClick(m_pane.get(), Qt::Key_End, Qt::ControlModifier);
        QCoreApplication::processEvents();
        // The character count includes the final paragraph separator, so the last caret position
        // is one less.
        const int end = m_pane->document()->characterCount() - 1;
        QCOMPARE(m_pane->textCursor().position(), end);
        QVERIFY(m_pane->viewport()->rect().contains(CaretAt(end)));
        // Maps the caret's screen point back to the text. This fails if the view has scrolled to
        // the end but shows other paragraphs there than the document holds.
        QCOMPARE(m_pane->cursorForPosition(CaretAt(end).center()).block().text(),
                 QStringLiteral("最後の行"));
        QScrollBar* bar = m_pane->verticalScrollBar();
        bar->setValue(0);
        QCoreApplication::processEvents();
        QVERIFY(m_pane->viewport()->rect().contains(CaretAt(0)));
        QCOMPARE(m_pane->cursorForPosition(CaretAt(0).center()).block().blockNumber(), 0);
        // And the last again, with the scroll bar, then the first with the keyboard.
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        QVERIFY(m_pane->viewport()->rect().contains(CaretAt(end)));
        QTest::keyClick(m_pane.get(), Qt::Key_Home, Qt::ControlModifier);
        QCoreApplication::processEvents();
        QCOMPARE(m_pane->textCursor().position(), 0);
        QCOMPARE(bar->value(), 0);
        // Both ends have been on screen by now, so the limit is twice the one used after loading.
        // Jumping between them must not lay out the paragraphs in between.
        QVERIFY(LaidOutBlocks(*m_pane->document()) < 200);
    }

    void colourOfRangesChangesOnlyTheColour()
    {
        SetText(QStringLiteral("春の朝\n図書館で旅行記を\n読む"));
        // The text has 15 characters with its two breaks, so last is 15 and the starts are 0, 4,
        // 14, 15 and 20. With length 3, the range from 14 is cut to [14, 15) and the ones from 15
        // and 20 leave nothing.
        const int last = m_pane->document()->characterCount() - 1;
        // A range past the end is cut there; one that starts at or after the end is dropped.
        const std::vector<std::size_t> starts = {0, 4, static_cast<std::size_t>(last - 1),
                                                 static_cast<std::size_t>(last),
                                                 static_cast<std::size_t>(last + 5)};
        m_pane->SetColourOfRanges(starts, 3, kRed);
        const std::vector<std::pair<int, int>> expected = {{0, 3}, {4, 7}, {last - 1, last}};
        QCOMPARE(RangesOfColour(*m_pane->document(), kRed), expected);
        // Face, size and the rest stay the pane's.
        for (int position : {1, 5, last}) {
            QTextCursor cursor(m_pane->document());
            cursor.setPosition(position);
            QVERIFY(!cursor.charFormat().hasProperty(QTextFormat::FontFamilies));
            QVERIFY(!cursor.charFormat().hasProperty(QTextFormat::FontPointSize));
        }
        // Nothing to undo: the colours belong to the text as set.
        QVERIFY(!m_pane->document()->isUndoAvailable());
        QCOMPARE(m_pane->GetWindowText(), QStringLiteral("春の朝\n図書館で旅行記を\n読む"));
    }

    void redRangesAreDrawnWhereTheirCharactersAre()
    {
        // A listing as the window makes it: the keyword at column 30 of every line.
        const QString keyword = QStringLiteral("茶屋");
        QString listing;
        std::vector<std::size_t> starts;
        for (int line = 0; line < 3; ++line) {
            // Gives 30 characters on all three lines from a different mix: 30 spaces, then 25 and
            // 5 Japanese characters, then 20 and 10. As the two kinds may differ in width, equal
            // columns need not be equal pixel positions, and the drawn place has to follow the
            // actual glyphs.
            const QString before = QString(30 - line * 5, QLatin1Char(' ')) +
                                   QStringLiteral("峠の").repeated(line * 2 + 1).right(line * 5);
            // Taken before the line is appended, so the listing's size is the start of this line.
            // A line is 39 characters long with its break, which gives starts 30, 69 and 108.
            starts.push_back(static_cast<std::size_t>(listing.size() + before.size()));
            listing += before + keyword + QStringLiteral("で休みます。") + QLatin1Char('\n');
        }
        SetText(listing);
        m_pane->SetColourOfRanges(starts, keyword.size(), kRed);
        // Keeps the caret and any selection highlight away from the red characters before the
        // picture is taken.
        m_pane->SetSel(0, 0);
        QCoreApplication::processEvents();
        const QImage image = m_pane->viewport()->grab().toImage();
        const QRect red = RedPixels(image);
        QVERIFY(!red.isEmpty());
        // Every red pixel lies between the carets before and after a red range.
        QRect expected;
        for (std::size_t start : starts) {
            const QRect before = CaretAt(static_cast<int>(start));
            const QRect after = CaretAt(static_cast<int>(start) + static_cast<int>(keyword.size()));
            // Spans from the top of the caret before the keyword to the bottom of the caret after
            // it, then grows to cover all three lines.
            expected |= QRect(before.topLeft(), after.bottomLeft());
        }
        // One pixel of slack on each side, as a glyph's edge may reach slightly past its caret
        // position.
        QVERIFY2(expected.adjusted(-1, -1, 1, 1).contains(red),
                 qPrintable(QStringLiteral("red at %1,%2 %3x%4, ranges at %5,%6 %7x%8")
                                .arg(red.x())
                                .arg(red.y())
                                .arg(red.width())
                                .arg(red.height())
                                .arg(expected.x())
                                .arg(expected.y())
                                .arg(expected.width())
                                .arg(expected.height())));
        // And they are drawn in every one of the three lines.
        QVERIFY(red.top() <= CaretAt(static_cast<int>(starts.front())).bottom());
        QVERIFY(red.bottom() >= CaretAt(static_cast<int>(starts.back())).top());
    }

    void paragraphsKeepTheirAlignmentOnScreen()
    {
        // 240 characters, so that the line is wider than the pane at both widths used below.
        const QString longLine = QStringLiteral("長い行").repeated(80);
        SetText(QStringLiteral("短い行\n") + longLine + QStringLiteral("\n中央\n左寄せ\n中央"));
        QTextDocument* document = m_pane->document();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            QCOMPARE(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        }
        // The paragraph that the selection touches goes to the left, the others stay.
        m_pane->SetSel(document->findBlockByNumber(3).position() + 1,
                       document->findBlockByNumber(3).position() + 2);
        m_pane->SetSelectionAlignment(Qt::AlignLeft);
        m_pane->SetSel(0, 0);
        QCoreApplication::processEvents();
        const std::vector<Qt::Alignment> alignments = {
            Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignLeft, Qt::AlignHCenter};
        for (int number = 0; number < 5; ++number) {
            QCOMPARE(document->findBlockByNumber(number).blockFormat().alignment() &
                         Qt::AlignHorizontal_Mask,
                     alignments[number]);
        }

        // The first width is the one from init; the second shows that centring follows a resize.
        for (int width : {600, 420}) {
            m_pane->resize(width, 160);
            QCoreApplication::processEvents();
            const double middle = m_pane->viewport()->width() / 2.0;
            const int left = CaretAt(document->findBlockByNumber(3).position()).left();
            QVERIFY(left < 10);
            // Centred paragraphs are centred on the pane.
            for (int number : {0, 2, 4}) {
                // Carets are whole pixels and the middles may be halves, so a small rounding
                // difference is allowed.
                QVERIFY2(qAbs(MiddleOfParagraph(number) - middle) <= 2.0,
                         qPrintable(QStringLiteral("paragraph %1 at %2, pane middle %3")
                                        .arg(number)
                                        .arg(MiddleOfParagraph(number))
                                        .arg(middle)));
            }
            // A centred line wider than the pane starts where a left-aligned one does.
            QCOMPARE(CaretAt(document->findBlockByNumber(1).position()).left(), left);
        }
    }

    void linesAreNeverWrapped()
    {
        const QString longLine = QStringLiteral("折り返さない行").repeated(100);
        SetText(longLine + QLatin1Char('\n') + longLine);
        QTextDocument* document = m_pane->document();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            // Exactly one line also proves that the paragraph has been laid out, since the count
            // would otherwise be zero.
            QCOMPARE(block.layout()->lineCount(), 1);
        }
        // The end of the line is reached by scrolling to the right.
        QScrollBar* bar = m_pane->horizontalScrollBar();
        QVERIFY(bar->maximum() > 0);
        // The first paragraph starts at position 0, so its length without the separator is also
        // the caret position at its end.
        const int end = document->firstBlock().length() - 1;
        QVERIFY(!m_pane->viewport()->rect().contains(CaretAt(end)));
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        QVERIFY(m_pane->viewport()->rect().contains(CaretAt(end)));
    }

    void pasteInsertsPlainTextInTheParagraphsAlignment()
    {
        SetText(QStringLiteral("前後"));
        m_pane->SetSel(1, 1);
        auto* mime = new QMimeData;
        // Offers bold, right-aligned HTML beside different plain text, so the result shows which
        // of the two the pane took.
        mime->setHtml(QStringLiteral("<p align=\"right\"><b>太字</b></p>"));
        mime->setText(QStringLiteral("挿入\n改行"));
        // The clipboard takes ownership of the data, so it is created with new and not deleted
        // here.
        QApplication::clipboard()->setMimeData(mime);
        m_pane->paste();
        QCOMPARE(m_pane->GetWindowText(), QStringLiteral("前挿入\n改行後"));
        QTextDocument* document = m_pane->document();
        QCOMPARE(document->blockCount(), 2);
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            QCOMPARE(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
            for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
                QVERIFY(!it.fragment().charFormat().hasProperty(QTextFormat::FontWeight));
            }
        }
        // The caret follows the inserted text: one character before it, two, the break and two
        // more make 6.
        QCOMPARE(m_pane->textCursor().position(), 6);
        // Pasting can be undone.
        m_pane->undo();
        QCOMPARE(m_pane->GetWindowText(), QStringLiteral("前後"));
    }

    void droppedTextIsInsertedAsPlainText()
    {
        SetText(QStringLiteral("前"));
        // Drag events hold just a pointer to the data and do not own it, so it can live on the
        // stack for as long as the events are used.
        QMimeData mime;
        mime.setHtml(QStringLiteral("<i>斜体</i>"));
        mime.setText(QStringLiteral("落とす"));
        // Past the end of the text, so the drop goes to its end.
        const QPoint at = m_pane->viewport()->rect().bottomRight() - QPoint(5, 5);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        // A scroll area receives drag events through its viewport. They are sent in the order of a
        // real drag, enter, move and drop, and sendEvent returns after handling, so acceptance can
        // be read at once.
        QApplication::sendEvent(m_pane->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_pane->viewport(), &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_pane->viewport(), &drop);
        QVERIFY(drop.isAccepted());
        QCOMPARE(m_pane->GetWindowText(), QStringLiteral("前落とす"));
        QTextCursor cursor(m_pane->document());
        // Reads the format of the character before position 3, which is the second one of the
        // dropped text.
        cursor.setPosition(3);
        QVERIFY(!cursor.charFormat().hasProperty(QTextFormat::FontItalic));
    }

    void typingEditsAndUndoes()
    {
        SetText(QStringLiteral("文"));
        m_pane->setFocus();
        m_pane->SetSel(1, 1);
        QTest::keyClicks(m_pane.get(), QStringLiteral("abc"));
        QTest::keyClick(m_pane.get(), Qt::Key_Backspace);
        QCOMPARE(m_pane->GetWindowText(), QStringLiteral("文ab"));
        // Selects the original character and the first typed one, so the deletion crosses text
        // that was set and text that was typed.
        m_pane->SetSel(0, 2);
        QCOMPARE(m_pane->textCursor().selectedText(), QStringLiteral("文a"));
        QTest::keyClick(m_pane.get(), Qt::Key_Delete);
        QCOMPARE(m_pane->GetWindowText(), QStringLiteral("b"));
        QVERIFY(m_pane->document()->isUndoAvailable());
        // Setting the text forgets the history.
        SetText(QStringLiteral("新しい文"));
        QVERIFY(!m_pane->document()->isUndoAvailable());
    }

    void selectionIsClampedToTheText()
    {
        SetText(QStringLiteral("一二三\n四五"));
        // The text has 6 positions after the start, counting the break, so -4 becomes 0 and 100
        // becomes 6.
        m_pane->SetSel(-4, 100);
        QCOMPARE(m_pane->textCursor().anchor(), 0);
        QCOMPARE(m_pane->textCursor().position(), 6);
        // A start after the end still selects what lies between, positions 2 to 5. Qt reports the
        // paragraph break in selected text as U+2029, not as a line feed.
        m_pane->SetSel(5, 2);
        QCOMPARE(m_pane->textCursor().selectedText(), QStringLiteral("三\u2029四"));
    }

    void defaultFaceKeepsTheSize()
    {
        QFont font = m_pane->document()->defaultFont();
        // Changed on a copy of the current font and set back, so that the face call that follows
        // has a size of its own to preserve.
        font.setPointSize(13);
        m_pane->document()->setDefaultFont(font);
        m_pane->SetDefaultFontFace(QStringLiteral("IPAGothic"));
        // value(0) gives an empty string when the family list is empty, so the comparison fails
        // instead of reading out of range.
        QCOMPARE(m_pane->document()->defaultFont().families().value(0),
                 QStringLiteral("IPAGothic"));
        QCOMPARE(m_pane->document()->defaultFont().pointSize(), 13);
        // Text set later keeps the face and size, and the alignment.
        SetText(QStringLiteral("一\n二"));
        QCOMPARE(m_pane->document()->defaultFont().families().value(0),
                 QStringLiteral("IPAGothic"));
        QCOMPARE(m_pane->document()->defaultFont().pointSize(), 13);
        QCOMPARE(
            m_pane->document()->lastBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
            Qt::AlignHCenter);
    }
};

}  // namespace veldane

// Creates the QApplication that widgets and the clipboard need before it runs the slots. The moc
// output is included after the class because Q_OBJECT is used in a source file and the generated
// code needs the full definition.
QTEST_MAIN(veldane::RichEditControlTest)
#include "rich_edit_control_test.moc"
