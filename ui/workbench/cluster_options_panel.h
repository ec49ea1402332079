// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>

// The request is declared alone so that this header never brings the runners' headers after
// Qt's keywords; the moc code sees it whole.
Q_MOC_INCLUDE("app/statistics/multivariate_runner.h")

class QComboBox;
class QPushButton;
class QSpinBox;

namespace veldane {

struct CClusterRequest;

// The options of veldane-cli's cluster command beside the dendrogram: the number of words, the
// unit they are counted over, the distance, the method and the clusters of the cut. 描画 emits
// RequestChanged with the request's options; the window adds the corpus source, the reading
// options and the filters.
class CClusterOptionsPanel : public QWidget {
    Q_OBJECT

public:
    explicit CClusterOptionsPanel(QWidget* parent = nullptr);

    // The request that the controls describe: the clustering's options of `base` replaced by
    // the controls' (source, reading, filters and rows of the corpus as in `base`).
    CClusterRequest Request() const;
    CClusterRequest Request(const CClusterRequest& base) const;
    // Sets the controls to the clustering's options of `request`.
    void SetRequest(const CClusterRequest& request);

Q_SIGNALS:
    // 描画 was pressed: the request of the controls (Request()).
    void RequestChanged(const veldane::CClusterRequest& request);

private:
    QSpinBox* m_words = nullptr;
    QComboBox* m_unit = nullptr;
    QComboBox* m_distance = nullptr;
    QComboBox* m_method = nullptr;
    QSpinBox* m_clusters = nullptr;
    QPushButton* m_draw = nullptr;
};

}  // namespace veldane
