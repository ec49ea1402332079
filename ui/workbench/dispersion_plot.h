// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>

#include "app/statistics/kwic_runner.h"

namespace veldane {

// The dispersion plot of a keyword: one bar per document of a kwic result (or, for a corpus of
// one document, per part of it, the text cut into parts of equal length), a tick per occurrence
// where it stands in its bar. Clicking a tick tells its occurrence, which the concordance then
// selects. Drawn by the widget itself, so a picture of it is what the screen shows.
class CDispersionPlot : public QWidget {
    Q_OBJECT

public:
    // The parts that one document is cut into when it is the corpus's only one.
    static constexpr std::uint32_t kPartsOfOneDocument = 10;
    // Pixels: each bar's height and the gap below it, the margins and the width of the labels.
    static constexpr int kBarHeight = 16;
    static constexpr int kBarGap = 6;
    static constexpr int kMargin = 8;
    static constexpr int kLabelWidth = 160;
    // How far from a tick (in pixels) a click still takes it.
    static constexpr int kHitPixels = 3;

    static QColor BarColor();
    static QColor TickColor();
    static QColor SelectedTickColor();

    explicit CDispersionPlot(QWidget* parent = nullptr);

    // Shows the occurrences of `result` (their places in the result name them, as in the
    // concordance); an empty result empties the plot.
    void SetOccurrences(const CKwicResult& result);
    // Marks the tick of `occurrence` (none: no tick marked), without telling it.
    void SetSelectedOccurrence(std::optional<std::size_t> occurrence);

    // The bars: their number, each one's label and rectangle (in the widget's pixels), the
    // bar and x of each occurrence's tick, and the occurrence of the tick at a point.
    std::size_t BarCount() const noexcept { return m_bars.size(); }
    QString BarLabel(std::size_t bar) const;
    QRect BarRect(std::size_t bar) const;
    std::optional<std::size_t> BarOfOccurrence(std::size_t occurrence) const;
    std::optional<int> TickX(std::size_t occurrence) const;
    std::optional<std::size_t> OccurrenceAt(QPoint point) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // A tick was clicked: its occurrence's place in the result.
    void OccurrenceClicked(std::size_t occurrence);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // One bar: a document (or a part of the only one) and the span of its text it stands for.
    struct CBar {
        QString label;
        std::int64_t from = 0;                 // code units
        std::int64_t length = 0;               // code units; 0 for a document not read or empty
        std::vector<std::size_t> occurrences;  // in text order
    };

    // The x of the tick at `position` of `bar`.
    int XOfPosition(const CBar& bar, std::int64_t position) const;

    std::vector<CBar> m_bars;
    std::vector<std::size_t> m_barOf;      // per occurrence
    std::vector<std::int64_t> m_position;  // per occurrence
    std::optional<std::size_t> m_selected;
};

}  // namespace veldane
