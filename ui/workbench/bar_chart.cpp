// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/workbench/bar_chart.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QFontMetrics>
#include <QPainter>

namespace veldane {

// Paints labelled numbers as horizontal bars on white, over a range that includes zero. SetBars
// stores the rows and the measure's name and asks for a repaint. paintEvent then works out the
// whole layout afresh from those rows, the font and the current size, so no geometry is kept
// between paints. With no rows, just the measure's name is drawn.
CBarChart::CBarChart(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("棒グラフ"));
    setMinimumSize(240, 160);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
}

void CBarChart::SetBars(std::vector<CBar> bars, const QString& measure)
{
    m_bars = std::move(bars);
    m_measure = measure;
    setAccessibleDescription(m_measure);
    update();
}

QSize CBarChart::sizeHint() const
{
    return {360, 420};
}

void CBarChart::paintEvent(QPaintEvent* event)
{
    static_cast<void>(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics(font());
    const int line = metrics.height();
    painter.setPen(Qt::black);
    painter.drawText(QRect(4, 2, width() - 8, line), Qt::AlignLeft | Qt::AlignVCenter, m_measure);
    if (m_bars.empty()) return;

    int labelWidth = 0;
    // Both ends start at 0, so values 3 and 5 give the range 0 to 5; infinities and NaN do not
    // stretch it.
    double low = 0;
    double high = 0;
    for (const CBar& bar : m_bars) {
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(bar.label));
        if (std::isfinite(bar.value)) {
            low = std::min(low, bar.value);
            high = std::max(high, bar.value);
        }
    }
    // Labels take at most a third of the width; the values' text is kept room for at the end.
    labelWidth = std::min(labelWidth, width() / 3);
    const int valueWidth = metrics.horizontalAdvance(QStringLiteral("-0000.00"));
    const int left = 8 + labelWidth + 6;
    const int right = width() - valueWidth - 8;
    const int top = line + 8;
    // Rows share the height below the title, at most a text line plus 6 pixels each and at least
    // 6; at that floor, rows that no longer fit are left out by the loop below.
    const int rowHeight =
        std::max(6, std::min(line + 6, (height() - top - 4) / static_cast<int>(m_bars.size())));
    const double span = high - low > 0 ? high - low : 1;
    // With low -1, high 3, left 100 and right 300, the value 0 lands at 150.
    const auto xOf = [&](double value) {
        return left + static_cast<int>((value - low) / span * std::max(1, right - left));
    };
    const int zero = xOf(0);
    const QColor positive(0x2f, 0x6f, 0xb5);
    const QColor negative(0xc8, 0x4b, 0x31);
    for (std::size_t i = 0; i < m_bars.size(); ++i) {
        const CBar& bar = m_bars[i];
        const int y = top + static_cast<int>(i) * rowHeight;
        if (y + rowHeight > height()) break;
        painter.setPen(Qt::black);
        painter.drawText(QRect(8, y, labelWidth, rowHeight), Qt::AlignRight | Qt::AlignVCenter,
                         metrics.elidedText(bar.label, Qt::ElideRight, labelWidth));
        // A value that is not finite keeps its label but gets no bar or number.
        if (!std::isfinite(bar.value)) continue;
        const int x = xOf(bar.value);
        // A value of zero still gets a bar one pixel wide.
        const QRect rect(std::min(x, zero), y + 2, std::max(1, std::abs(x - zero)), rowHeight - 4);
        painter.fillRect(rect, bar.value < 0 ? negative : positive);
        painter.drawText(QRect(std::max(x, zero) + 4, y, valueWidth, rowHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, QString::number(bar.value, 'f', 2));
    }
    painter.setPen(Qt::darkGray);
    painter.drawLine(zero, top, zero, top + static_cast<int>(m_bars.size()) * rowHeight);
}

}  // namespace veldane
