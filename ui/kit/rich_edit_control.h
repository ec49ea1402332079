// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <span>

#include <QColor>
#include <QPlainTextEdit>
#include <QString>

class QMimeData;

namespace veldane {

// The text pane: a multi-line edit of text with character formats and aligned paragraphs, lines
// never wrapped. A paragraph is laid out only when it is shown or the caret reaches it, so a
// large text costs no layout beyond the lines on screen. Text set by the program replaces the
// whole content in the pane's default character format and clears the undo history; paragraphs
// keep the alignment of the first one. Positions count UTF-16 code units, a line break one.
// Pasted and dropped text is inserted as plain text.
class CRichEditControl : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit CRichEditControl(QWidget* parent = nullptr);

    // The whole text, paragraphs separated by "\n".
    QString GetWindowText() const;
    // Replaces the whole text, which ends at its first U+0000 as a zero-terminated text does.
    // "\r\n", a lone "\r" and U+2029 each become one paragraph break. The caret goes to the
    // start.
    void SetWindowText(const QString& text);

    // Replaces the face of the default character format; size and the rest stay.
    void SetDefaultFontFace(const QString& face);
    // Sets the alignment of the paragraphs that the current selection touches.
    void SetSelectionAlignment(Qt::Alignment alignment);
    // Sets the alignment of every paragraph, and so of text set later.
    void SetAllAlignment(Qt::Alignment alignment);
    // Colours the ranges [start, start + length) of the text; only the colour changes. Ranges
    // are cut at the end of the text. All ranges are applied in one edit, so the pane is laid
    // out once.
    void SetColourOfRanges(std::span<const std::size_t> starts, std::size_t length,
                           const QColor& colour);
    // Selects [start, end), both clamped to the text; start == end puts the caret there.
    void SetSel(int start, int end);

protected:
    void insertFromMimeData(const QMimeData* source) override;
};

}  // namespace veldane
