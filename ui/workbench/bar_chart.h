// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <vector>

#include <QString>
#include <QWidget>

namespace veldane {

// One bar of a chart: its label and its value.
struct CBar {
    QString label;
    double value = 0;
};

// A horizontal bar chart of a few rows of a table (the top rows by a measure), drawn with
// QPainter: one bar per row from a zero line, negative values to the left, each label before
// its bar and the value after it.
class CBarChart : public QWidget {
    Q_OBJECT

public:
    explicit CBarChart(QWidget* parent = nullptr);

    // Shows `bars` (in order, top to bottom) of the measure named `measure`.
    void SetBars(std::vector<CBar> bars, const QString& measure);
    const std::vector<CBar>& Bars() const noexcept { return m_bars; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<CBar> m_bars;
    QString m_measure;
};

}  // namespace veldane
