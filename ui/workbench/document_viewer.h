// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <string>

#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;

namespace veldane {

// A document of the corpus shown read-only with one occurrence marked (bold on a yellow ground)
// and scrolled into the middle of the view, opened from the concordance.
class CDocumentViewer : public QDialog {
    Q_OBJECT

public:
    // Texts longer than this many code units are shown as the stretch of this length around
    // the occurrence (about a thousand lines), so that a very large file is laid out without
    // holding the window up.
    static constexpr std::int64_t kMaxShownUnits = std::int64_t{1} << 16;

    explicit CDocumentViewer(QWidget* parent = nullptr);

    // Shows `text` (the document as analysed) titled `title`, with the `length` code units from
    // `position` marked and in view. Positions out of the text are cut to it.
    void ShowOccurrence(const QString& title, const std::u16string& text, std::int64_t position,
                        std::int64_t length);

    // The span marked, in code units of the whole document, and the text it covers.
    std::int64_t MarkedPosition() const noexcept { return m_markedPosition; }
    std::int64_t MarkedLength() const noexcept { return m_markedLength; }
    QString MarkedText() const;
    // Where the text shown begins in the document (0 unless it is a stretch of a long one).
    std::int64_t ShownFrom() const noexcept { return m_shownFrom; }

    QPlainTextEdit& TextPane() noexcept { return *m_text; }

private:
    QLabel* m_place;
    QPlainTextEdit* m_text;
    std::int64_t m_shownFrom = 0;
    std::int64_t m_markedPosition = 0;
    std::int64_t m_markedLength = 0;
};

}  // namespace veldane
