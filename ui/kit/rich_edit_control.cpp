#include "ui/kit/rich_edit_control.h"

#include <algorithm>

#include <QMimeData>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace veldane {

CRichEditControl::CRichEditControl(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(false);
    // Lines are never wrapped, so the keyword stays in its column in a listing.
    setLineWrapMode(QTextEdit::NoWrap);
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
    // The text goes into a new document that no view watches yet: filled in place, every
    // inserted line would move the edit's caret and lay the text out again. The new document
    // also starts without undo history.
    QTextDocument* old = document();
    auto* doc = new QTextDocument(this);
    doc->setDefaultFont(old->defaultFont());
    doc->setUndoRedoEnabled(false);
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    cursor.setBlockFormat(old->firstBlock().blockFormat());
    const qsizetype end = text.indexOf(QChar(0));
    cursor.insertText(end < 0 ? text : text.left(end));
    cursor.endEditBlock();
    doc->setUndoRedoEnabled(true);
    // The first document belongs to the edit's text control, which deletes it when replaced.
    const bool ownOld = old->parent() == this;
    setDocument(doc);
    if (ownOld) delete old;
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
