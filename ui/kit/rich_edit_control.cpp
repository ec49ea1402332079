// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/kit/rich_edit_control.h"

#include <algorithm>
#include <cmath>

#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>

namespace veldane {

namespace {

// The alignment that QTextDocumentLayout gives a paragraph: its block format's, else the
// document's, left when neither names one; left and right are absolute, swapped in a
// right-to-left paragraph.
Qt::Alignment ParagraphAlignment(const QTextBlock& block, const QTextOption& documentOption)
{
    const QTextBlockFormat format = block.blockFormat();
    Qt::Alignment alignment = format.hasProperty(QTextFormat::BlockAlignment)
                                  ? format.alignment()
                                  : documentOption.alignment();
    if (!(alignment & Qt::AlignHorizontal_Mask)) alignment |= Qt::AlignLeft;
    if (!(alignment & Qt::AlignAbsolute) && (alignment & (Qt::AlignLeft | Qt::AlignRight))) {
        if (block.textDirection() == Qt::RightToLeft) alignment ^= Qt::AlignLeft | Qt::AlignRight;
        alignment |= Qt::AlignAbsolute;
    }
    return alignment;
}

// QPlainTextDocumentLayout lays a paragraph out only when its geometry is asked for, and the
// edit scrolls by lines, so a large text is never laid out as a whole, unlike in QTextEdit,
// whose layout goes through the whole text between events. But it draws every paragraph with
// the document's one alignment. This layout gives each paragraph its own, drawn exactly as
// QTextDocumentLayout draws it: a line wider than the pane starts at the left margin instead of
// being pushed out to the left by centring.
class CParagraphAlignedLayout final : public QPlainTextDocumentLayout {
public:
    using QPlainTextDocumentLayout::QPlainTextDocumentLayout;

    // The base lays a paragraph out inside this function, or, after an edit within one
    // paragraph, just before calling it; painting, the caret and hit tests all come here first.
    QRectF blockBoundingRect(const QTextBlock& block) const override
    {
        const QRectF rect = QPlainTextDocumentLayout::blockBoundingRect(block);
        if (block.isValid()) Align(block);
        return rect;
    }

private:
    void Align(const QTextBlock& block) const
    {
        QTextLayout* layout = block.layout();
        if (layout->lineCount() == 0) return;
        const Qt::Alignment alignment = ParagraphAlignment(block, document()->defaultTextOption());
        QTextOption option = layout->textOption();
        if (option.alignment() != alignment) {
            // Lines are placed by the alignment only when drawn and measured, so it can change
            // after they are broken.
            option.setAlignment(alignment);
            layout->setTextOption(option);
        }
        if (alignment == (Qt::AlignLeft | Qt::AlignAbsolute)) return;
        bool overflows = false;
        for (int i = 0; i < layout->lineCount() && !overflows; ++i) {
            const QTextLine line = layout->lineAt(i);
            overflows = line.naturalTextWidth() > line.width();
        }
        if (!overflows) return;
        // The same lines at the same places, each at least as wide as its text, so that its
        // free space is never negative. Their heights and the widest text stay the base's.
        const qreal width = layout->lineAt(0).width();
        const qreal left = layout->lineAt(0).x();
        qreal top = 0;
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(width);
            if (line.naturalTextWidth() > width) line.setLineWidth(line.naturalTextWidth());
            line.setPosition(QPointF(left, top));
            top += line.height();
            if (line.leading() < 0) top += std::ceil(line.leading());
        }
        layout->endLayout();
    }
};

}  // namespace

CRichEditControl::CRichEditControl(QWidget* parent) : QPlainTextEdit(parent)
{
    SetWindowText(QString());
    // Lines are never wrapped, so the keyword stays in its column in a listing.
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(true);
}

QString CRichEditControl::GetWindowText() const
{
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

void CRichEditControl::SetWindowText(const QString& text)
{
    // A new document starts without undo history and without the formats of the old text. The
    // edit gets it while it is empty: given a filled one, the edit would visit every paragraph
    // once more to reset its layout. The text goes in as one edit, laid out only where shown.
    QTextDocument* old = document();
    const QTextBlockFormat paragraphFormat = old->firstBlock().blockFormat();
    auto* doc = new QTextDocument(this);
    doc->setDocumentLayout(new CParagraphAlignedLayout(doc));
    doc->setDefaultFont(old->defaultFont());
    doc->setDefaultTextOption(old->defaultTextOption());
    // The first document belongs to the edit's text control, which deletes it when replaced.
    const bool ownOld = old->parent() == this;
    setDocument(doc);
    if (ownOld) delete old;

    doc->setUndoRedoEnabled(false);
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    cursor.setBlockFormat(paragraphFormat);
    const qsizetype end = text.indexOf(QChar(0));
    cursor.insertText(end < 0 ? text : text.left(end));
    cursor.endEditBlock();
    doc->setUndoRedoEnabled(true);
    SetSel(0, 0);
}

void CRichEditControl::SetDefaultFontFace(const QString& face)
{
    QFont font = document()->defaultFont();
    font.setFamilies({face});
    document()->setDefaultFont(font);
}

void CRichEditControl::SetSelectionAlignment(Qt::Alignment alignment)
{
    QTextBlockFormat format;
    format.setAlignment(alignment);
    QTextCursor cursor = textCursor();
    cursor.mergeBlockFormat(format);
}

void CRichEditControl::SetAllAlignment(Qt::Alignment alignment)
{
    QTextBlockFormat format;
    format.setAlignment(alignment);
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    cursor.mergeBlockFormat(format);
}

void CRichEditControl::SetColourOfRanges(std::span<const std::size_t> starts, std::size_t length,
                                         const QColor& colour)
{
    QTextCharFormat format;
    format.setForeground(colour);
    QTextDocument* doc = document();
    doc->setUndoRedoEnabled(false);
    const auto last = static_cast<std::size_t>(doc->characterCount() - 1);
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    for (std::size_t start : starts) {
        if (start >= last) continue;
        cursor.setPosition(static_cast<int>(start));
        cursor.setPosition(static_cast<int>(std::min(start + length, last)),
                           QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(format);
    }
    cursor.endEditBlock();
    doc->setUndoRedoEnabled(true);
}

void CRichEditControl::SetSel(int start, int end)
{
    QTextCursor cursor(document());
    const int last = document()->characterCount() - 1;
    cursor.setPosition(std::clamp(start, 0, last));
    cursor.setPosition(std::clamp(end, 0, last), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void CRichEditControl::insertFromMimeData(const QMimeData* source)
{
    // Plain text takes the format at the caret and the alignment of its paragraph, as typed
    // text does.
    if (source->hasText()) textCursor().insertText(source->text());
}

}  // namespace veldane
