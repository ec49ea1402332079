// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/workbench/dispersion_plot.h"

#include <algorithm>
#include <cmath>

#include <QFileInfo>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "app/statistics/dispersion.h"

namespace veldane {

// Draws a horizontal bar for each document, or for each equal part of a lone document, with a tick
// where each occurrence of a search result lies. `SetOccurrences` builds the bars and two arrays,
// indexed by occurrence, that hold its bar and its position. Painting and hit testing read the
// same arrays and share `BarRect` and `XOfPosition`, so a click is matched against the ticks as
// painted. The selection is an index into these arrays too and is dropped when they are rebuilt. A
// left click finds the nearest tick, selects it and then announces it by signal.
QColor CDispersionPlot::BarColor()
{
    return {0xE8, 0xEC, 0xF2};
}

QColor CDispersionPlot::TickColor()
{
    return {0x1F, 0x3A, 0x93};
}

QColor CDispersionPlot::SelectedTickColor()
{
    return {0xD0, 0x00, 0x00};
}

CDispersionPlot::CDispersionPlot(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("分散プロット"));
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setMouseTracking(false);
}

// Copies what the plot needs out of the result and keeps no reference to it. The previous
// selection is reset, since its index would now mean another occurrence.
void CDispersionPlot::SetOccurrences(const CKwicResult& result)
{
    m_bars.clear();
    m_barOf.assign(result.occurrences.size(), 0);
    m_position.assign(result.occurrences.size(), 0);
    m_selected.reset();
    // A document without a recorded length counts as empty, which avoids reading past the end of
    // the lengths.
    const auto lengthOf = [&result](std::size_t document) -> std::int64_t {
        return document < result.documentLengths.size() ? result.documentLengths[document] : 0;
    };
    if (result.files.size() == 1) {
        // One document: parts of equal length, as analyze --dispersion cuts a file.
        const std::int64_t length = lengthOf(0);
        // There are never more parts than units of text, so no part of a non-empty document is
        // empty, and at least one part, so an empty document still gets a bar.
        const auto parts =
            static_cast<std::uint32_t>(std::clamp<std::int64_t>(length, 1, kPartsOfOneDocument));
        for (std::uint32_t i = 0; i < parts; ++i) {
            // Multiplying before dividing spreads the remainder and leaves no gaps: a length of 10
            // in 3 parts gives the bounds 0, 3, 6 and 10, so each part starts where the one before
            // it ends.
            const std::int64_t from = i * length / parts;
            const std::int64_t to = (i + 1) * length / parts;
            m_bars.push_back({QStringLiteral("部分 %1").arg(i + 1), from, to - from, {}});
        }
        for (std::size_t k = 0; k < result.occurrences.size(); ++k) {
            const std::int64_t position = result.occurrences[k].position;
            // The position is clamped into the document before its part is looked up; an empty
            // document has just bar 0. The position stored below stays unclamped, as `XOfPosition`
            // limits it itself.
            const std::size_t bar =
                length > 0 ? PartOfPosition(std::clamp<std::int64_t>(position, 0, length - 1),
                                            length, parts)
                           : 0;
            m_barOf[k] = bar;
            m_position[k] = position;
        }
    } else {
        for (std::size_t d = 0; d < result.files.size(); ++d) {
            const CCorpusFile& file = result.files[d];
            const QString path = QString::fromStdString(file.path);
            m_bars.push_back({file.read ? path : QFileInfo(path).fileName(), 0, lengthOf(d), {}});
        }
        for (std::size_t k = 0; k < result.occurrences.size(); ++k) {
            // A document number past the last file is put on the last bar, so that the index stays
            // valid.
            m_barOf[k] = std::min(result.occurrences[k].document, m_bars.size() - 1);
            m_position[k] = result.occurrences[k].position;
        }
    }
    for (std::size_t k = 0; k < m_barOf.size(); ++k) m_bars[m_barOf[k]].occurrences.push_back(k);
    for (CBar& bar : m_bars) {
        // A stable sort keeps occurrences at the same position in the order of the result.
        std::stable_sort(
            bar.occurrences.begin(), bar.occurrences.end(),
            [this](std::size_t a, std::size_t b) { return m_position[a] < m_position[b]; });
    }
    // The size hints depend on the number of bars, so the layout has to be told as well as the
    // picture repainted.
    updateGeometry();
    update();
}

void CDispersionPlot::SetSelectedOccurrence(std::optional<std::size_t> occurrence)
{
    // An index out of range becomes no selection, which lets `paintEvent` look up the selected
    // occurrence without a test. No signal is sent from here, so setting the selection from
    // outside does not come back as a click.
    if (occurrence && *occurrence >= m_barOf.size()) occurrence.reset();
    if (occurrence == m_selected) return;
    m_selected = occurrence;
    update();
}

QString CDispersionPlot::BarLabel(std::size_t bar) const
{
    return bar < m_bars.size() ? m_bars[bar].label : QString();
}

QRect CDispersionPlot::BarRect(std::size_t bar) const
{
    const int left = kMargin + kLabelWidth;
    const int top = kMargin + static_cast<int>(bar) * (kBarHeight + kBarGap);
    // The width is at least 1, even when the widget is narrower than the label column.
    return {left, top, std::max(1, width() - left - kMargin), kBarHeight};
}

std::optional<std::size_t> CDispersionPlot::BarOfOccurrence(std::size_t occurrence) const
{
    if (occurrence >= m_barOf.size()) return std::nullopt;
    return m_barOf[occurrence];
}

int CDispersionPlot::XOfPosition(const CBar& bar, std::int64_t position) const
{
    // All bars share the same left edge and width, so the first one's rectangle serves for any of
    // them.
    const QRect rect = BarRect(0);
    if (bar.length <= 0) return rect.left();
    // The first unit at the bar's left edge, the last at its right edge.
    const double share =
        std::clamp(static_cast<double>(position - bar.from) /
                       static_cast<double>(std::max<std::int64_t>(bar.length - 1, 1)),
                   0.0, 1.0);
    // In a bar of 5 units drawn 101 pixels wide, the unit at offset 2 has a share of 2/4 and so
    // lies 50 pixels from the left edge.
    return rect.left() + static_cast<int>(std::lround(share * (rect.width() - 1)));
}

std::optional<int> CDispersionPlot::TickX(std::size_t occurrence) const
{
    if (occurrence >= m_barOf.size()) return std::nullopt;
    return XOfPosition(m_bars[m_barOf[occurrence]], m_position[occurrence]);
}

std::optional<std::size_t> CDispersionPlot::OccurrenceAt(QPoint point) const
{
    // Tested before the division, which rounds towards zero and would count a point just above the
    // first bar as being on it.
    if (point.y() < kMargin) return std::nullopt;
    const auto bar = static_cast<std::size_t>((point.y() - kMargin) / (kBarHeight + kBarGap));
    if (bar >= m_bars.size()) return std::nullopt;
    // Not in the gap below the bar, nor beside it.
    const QRect rect = BarRect(bar);
    // The tolerance at the sides lets a tick on the very edge of a bar be hit from just outside
    // it.
    if (point.y() > rect.bottom() || point.x() < rect.left() - kHitPixels ||
        point.x() > rect.right() + kHitPixels)
        return std::nullopt;
    std::optional<std::size_t> nearest;
    // Starting one above the tolerance accepts a tick exactly `kHitPixels` away and nothing
    // farther.
    int nearestDistance = kHitPixels + 1;
    for (const std::size_t occurrence : m_bars[bar].occurrences) {
        const int distance = std::abs(XOfPosition(m_bars[bar], m_position[occurrence]) - point.x());
        // The comparison is strict, so of two ticks equally near the earlier in the bar's sorted
        // list is kept.
        if (distance < nearestDistance) {
            nearest = occurrence;
            nearestDistance = distance;
        }
    }
    return nearest;
}

QSize CDispersionPlot::sizeHint() const
{
    return {kLabelWidth + 480 + 2 * kMargin, minimumSizeHint().height()};
}

QSize CDispersionPlot::minimumSizeHint() const
{
    // With no bars the height of one is still reserved, so the widget does not collapse.
    const int bars = std::max<int>(1, static_cast<int>(m_bars.size()));
    return {kLabelWidth + 120 + 2 * kMargin, 2 * kMargin + bars * (kBarHeight + kBarGap)};
}

void CDispersionPlot::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect dirty = event->rect();
    // Only the bars in the part to paint: a corpus of thousands of documents has as many bars.
    const int step = kBarHeight + kBarGap;
    // A repaint that begins inside the top margin gives a quotient of zero or less, which is held
    // at bar 0. `last` is exclusive and limited to the bars there are.
    const auto first = static_cast<std::size_t>(std::max(0, (dirty.top() - kMargin) / step));
    const auto last = std::min<std::size_t>(
        m_bars.size(),
        static_cast<std::size_t>(std::max(0, (dirty.bottom() - kMargin) / step + 1)));
    const QFontMetrics metrics(font());
    for (std::size_t b = first; b < last; ++b) {
        const CBar& bar = m_bars[b];
        const QRect rect = BarRect(b);
        const QRect labelRect(kMargin, rect.top(), kLabelWidth - kMargin, kBarHeight);
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(labelRect, Qt::AlignRight | Qt::AlignVCenter,
                         metrics.elidedText(bar.label, Qt::ElideMiddle, labelRect.width()));
        painter.fillRect(rect, BarColor());
        for (const std::size_t occurrence : bar.occurrences) {
            const int x = XOfPosition(bar, m_position[occurrence]);
            painter.fillRect(QRect(x, rect.top(), 1, kBarHeight),
                             occurrence == m_selected ? SelectedTickColor() : TickColor());
        }
        // The selected tick drawn over its neighbours, three pixels wide.
        if (m_selected && m_barOf[*m_selected] == b) {
            const int x = XOfPosition(bar, m_position[*m_selected]);
            painter.fillRect(QRect(x - 1, rect.top(), 3, kBarHeight), SelectedTickColor());
        }
    }
}

void CDispersionPlot::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        // Other buttons go to the base class, which ignores the press and so lets it reach the
        // parent widget.
        QWidget::mousePressEvent(event);
        return;
    }
    const std::optional<std::size_t> occurrence = OccurrenceAt(event->position().toPoint());
    // A click that hits no tick keeps the present selection and sends no signal.
    if (!occurrence) return;
    // The selection is set before the signal is sent, so a slot finds the plot already up to date.
    SetSelectedOccurrence(occurrence);
    Q_EMIT OccurrenceClicked(*occurrence);
}

}  // namespace veldane
