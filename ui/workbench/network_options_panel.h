// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>

// The request is declared alone so that this header never brings the runners' headers after
// Qt's keywords; the moc code sees it whole.
Q_MOC_INCLUDE("app/statistics/network_runner.h")

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QPushButton;
class QSpinBox;

namespace veldane {

struct CNetworkRequest;

// The options of veldane-cli's network command beside the network's picture: the number of
// nodes, the edges (the strongest E or those of at least a weight), the unit, the coefficient,
// the communities' method, the layout and its seed, the spanning forest alone, the isolated
// nodes left out; and of the picture alone, what the colours show and whether the forest is
// marked. 描画 emits RequestChanged with the request's network options; the window adds the
// corpus source, the reading options and the filters.

class CNetworkOptionsPanel : public QWidget {
    Q_OBJECT

public:
    explicit CNetworkOptionsPanel(QWidget* parent = nullptr);

    // The request that the controls describe: the network's options of `base` replaced by the
    // controls' (source, reading, filters and rows as in `base`).
    CNetworkRequest Request() const;
    CNetworkRequest Request(const CNetworkRequest& base) const;
    // Sets the controls to the network's options of `request`.
    void SetRequest(const CNetworkRequest& request);

Q_SIGNALS:
    // 描画 was pressed: the request of the controls (Request()).
    void RequestChanged(const veldane::CNetworkRequest& request);
    // The picture's choices changed: the index of NodeColouring, and the forest's marking.
    void ColouringChanged(int colouring);
    void MarkSpanningForestChanged(bool mark);

private:
    void ConnectMessageMap();
    void OnClickedDraw();
    void OnToggledMinWeight(bool on);

    QSpinBox* m_nodes = nullptr;
    QSpinBox* m_edges = nullptr;
    QCheckBox* m_useMinWeight = nullptr;
    QDoubleSpinBox* m_minWeight = nullptr;
    QComboBox* m_unit = nullptr;
    QComboBox* m_coefficient = nullptr;
    QComboBox* m_communities = nullptr;
    QComboBox* m_layout = nullptr;
    QSpinBox* m_seed = nullptr;
    QCheckBox* m_mstOnly = nullptr;
    QCheckBox* m_dropIsolated = nullptr;
    QComboBox* m_colouring = nullptr;
    QCheckBox* m_markForest = nullptr;
    QPushButton* m_draw = nullptr;
};

}  // namespace veldane
