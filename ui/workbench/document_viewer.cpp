// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/workbench/document_viewer.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include "ui/kit/qt_text.h"

namespace veldane {

namespace {

// The text as the pane shows it with one character per code unit, so that the document's
// positions are the pane's: a CR before LF becomes a space and a lone CR a line feed (the
// pane would take CR LF as one break).
QString PaneText(std::u16string_view text)
{
    QString shown = ToQString(text);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (shown[i] != u'\r') continue;
        const bool beforeLineFeed = i + 1 < shown.size() && shown[i + 1] == u'\n';
        shown[i] = beforeLineFeed ? u' ' : u'\n';
    }
    return shown;
}

}  // namespace

CDocumentViewer::CDocumentViewer(QWidget* parent) : QDialog(parent)
{
    setAccessibleName(QStringLiteral("文書"));
    m_place = new QLabel(this);
    m_place->setAccessibleName(QStringLiteral("出現位置"));
    m_text = new QPlainTextEdit(this);
    m_text->setReadOnly(true);
    m_text->setAccessibleName(QStringLiteral("文書の本文"));
    // Keep the document's lines as they are: a long line wraps, it is not cut.
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("閉じる"));
    buttons->button(QDialogButtonBox::Close)->setAccessibleName(QStringLiteral("閉じる"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_place);
    layout->addWidget(m_text, 1);
    layout->addWidget(buttons);
    resize(760, 540);
}

void CDocumentViewer::ShowOccurrence(const QString& title, const std::u16string& text,
                                     std::int64_t position, std::int64_t length)
{
    const auto size = static_cast<std::int64_t>(text.size());
    position = std::clamp<std::int64_t>(position, 0, size);
    length = std::clamp<std::int64_t>(length, 0, size - position);
    // A long text: the stretch around the occurrence, the occurrence in its middle.
    m_shownFrom = 0;
    std::int64_t shownLength = size;
    if (size > kMaxShownUnits) {
        m_shownFrom =
            std::clamp<std::int64_t>(position - kMaxShownUnits / 2, 0, size - kMaxShownUnits);
        shownLength = kMaxShownUnits;
    }
    m_markedPosition = position;
    m_markedLength = length;
    setWindowTitle(title);
    m_text->setPlainText(PaneText(std::u16string_view(text).substr(
        static_cast<std::size_t>(m_shownFrom), static_cast<std::size_t>(shownLength))));

    QTextCursor cursor(m_text->document());
    cursor.setPosition(static_cast<int>(position - m_shownFrom));
    cursor.setPosition(static_cast<int>(position - m_shownFrom + length), QTextCursor::KeepAnchor);
    QTextEdit::ExtraSelection mark;
    mark.cursor = cursor;
    mark.format.setBackground(QColor(0xFF, 0xE0, 0x40));
    mark.format.setForeground(QColor(0xC0, 0x00, 0x00));
    mark.format.setFontWeight(QFont::Bold);
    m_text->setExtraSelections({mark});
    // The caret at the occurrence's start, the line in the middle of the view.
    cursor.setPosition(static_cast<int>(position - m_shownFrom));
    m_text->setTextCursor(cursor);
    m_text->centerCursor();
    if (m_shownFrom == 0) {
        m_place->setText(QStringLiteral("%1 行 %2 単位目から %3 単位")
                             .arg(cursor.block().blockNumber() + 1)
                             .arg(cursor.positionInBlock() + 1)
                             .arg(length));
    } else {
        m_place->setText(QStringLiteral("長い文書のため、出現箇所の前後 %1 単位を表示しています。")
                             .arg(kMaxShownUnits));
    }
}

QString CDocumentViewer::MarkedText() const
{
    const QList<QTextEdit::ExtraSelection> marks = m_text->extraSelections();
    return marks.isEmpty() ? QString() : marks.front().cursor.selectedText();
}

}  // namespace veldane
