// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <vector>

#include <QWidget>

class QComboBox;
class QPushButton;
class QSpinBox;

namespace veldane {

// The options of veldane-cli's ca command beside the map: the number of rows, how they are
// chosen, what a cell counts, the scaling and the dimensions kept; and of the map alone, the
// dimensions on its two axes. 描画 emits RequestChanged with the options; the window makes the
// request of them with the corpus source, the reading options and the filters.

// The ca command's choices in the order of RunCa's enumerations (CaRowChoice, CaCells,
// CaScaling), which the panel's lists follow.
enum class CaPanelRowChoice { ChiSquare, Frequency };
enum class CaPanelCells { Frequency, Documents };
enum class CaPanelScaling { Standard, Principal, Symmetric, Biplot };

struct CCaPanelOptions {
    std::size_t rows = 60;
    CaPanelRowChoice select = CaPanelRowChoice::ChiSquare;
    CaPanelCells cells = CaPanelCells::Frequency;
    CaPanelScaling scaling = CaPanelScaling::Standard;
    std::size_t dimensions = 2;
};

class CCaOptionsPanel : public QWidget {
    Q_OBJECT

public:
    explicit CCaOptionsPanel(QWidget* parent = nullptr);

    CCaPanelOptions Options() const;
    void SetOptions(const CCaPanelOptions& options);
    // Lists the dimensions of a result (each with its percent of the inertia) for the axes,
    // 1 and 2 chosen (1 twice with one dimension).
    void SetDimensions(const std::vector<double>& percents);

Q_SIGNALS:
    // 描画 was pressed.
    void RequestChanged(const veldane::CCaPanelOptions& options);
    // The axes' dimensions were chosen (from 0).
    void AxesChanged(int x, int y);

private:
    void OnChangedAxis();

    QSpinBox* m_rows = nullptr;
    QComboBox* m_select = nullptr;
    QComboBox* m_cells = nullptr;
    QComboBox* m_scaling = nullptr;
    QSpinBox* m_dimensions = nullptr;
    QComboBox* m_axisX = nullptr;
    QComboBox* m_axisY = nullptr;
    QPushButton* m_draw = nullptr;
    bool m_filling = false;
};

}  // namespace veldane
