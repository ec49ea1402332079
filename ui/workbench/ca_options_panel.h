// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <vector>

#include <QStringList>
#include <QWidget>

// The request is declared alone so that this header never brings the runners' headers after
// Qt's keywords; the moc code sees it whole.
Q_MOC_INCLUDE("app/statistics/multivariate_runner.h")

class QComboBox;
class QPushButton;
class QSpinBox;

namespace veldane {

struct CCaRequest;

// The options of veldane-cli's ca command beside the map: the number of rows, how they are
// chosen, what a cell counts, the scaling, the dimensions kept and the columns (each document,
// or the groups of a document variable); and of the map alone, the dimensions on its two
// axes. 描画 emits RequestChanged with the request's options; the window adds the corpus
// source, the reading options and the filters.
class CCaOptionsPanel : public QWidget {
    Q_OBJECT

public:
    explicit CCaOptionsPanel(QWidget* parent = nullptr);

    // The request that the controls describe: the analysis's options of `base` replaced by the
    // controls' (source, reading, filters and rows of the corpus as in `base`).
    CCaRequest Request() const;
    CCaRequest Request(const CCaRequest& base) const;
    // Sets the controls to the analysis's options of `request` (a groupBy not listed is added).
    void SetRequest(const CCaRequest& request);
    // The document variables offered as columns besides 文書ごと (each document).
    void SetVariables(const QStringList& variables);
    // Lists the dimensions of a result (each with its percent of the inertia) for the axes,
    // 1 and 2 chosen (1 twice with one dimension), and emits nothing.
    void SetDimensions(const std::vector<double>& percents);

Q_SIGNALS:
    // 描画 was pressed: the request of the controls (Request()).
    void RequestChanged(const veldane::CCaRequest& request);
    // The axes' dimensions were chosen (from 0).
    void AxesChanged(int x, int y);

private:
    void OnChangedAxis();

    QSpinBox* m_rows = nullptr;
    QComboBox* m_select = nullptr;
    QComboBox* m_cells = nullptr;
    QComboBox* m_scaling = nullptr;
    QSpinBox* m_dimensions = nullptr;
    QComboBox* m_columns = nullptr;
    QComboBox* m_axisX = nullptr;
    QComboBox* m_axisY = nullptr;
    QPushButton* m_draw = nullptr;
    bool m_filling = false;
};

}  // namespace veldane
