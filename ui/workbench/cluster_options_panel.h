// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>

#include <QWidget>

class QComboBox;
class QPushButton;
class QSpinBox;

namespace veldane {

// The options of veldane-cli's cluster command beside the dendrogram: the number of words, the
// unit they are counted over, the distance, the method and the clusters of the cut. 描画 emits
// RequestChanged with the options; the window makes the request of them with the corpus
// source, the reading options and the filters.

// The cluster command's choices in the order of RunCluster's enumerations (CooccurrenceUnit,
// ClusterDistance, ClusterMethod), which the panel's lists follow.
enum class ClusterPanelUnit { Line, Document };
enum class ClusterPanelDistance { Jaccard, Dice, Simpson, Cosine, Euclid };
enum class ClusterPanelMethod { Ward, Average, Complete };

struct CClusterPanelOptions {
    std::size_t words = 50;
    ClusterPanelUnit unit = ClusterPanelUnit::Document;
    ClusterPanelDistance distance = ClusterPanelDistance::Jaccard;
    ClusterPanelMethod method = ClusterPanelMethod::Ward;
    std::size_t clusters = 10;
};

class CClusterOptionsPanel : public QWidget {
    Q_OBJECT

public:
    explicit CClusterOptionsPanel(QWidget* parent = nullptr);

    CClusterPanelOptions Options() const;
    void SetOptions(const CClusterPanelOptions& options);

Q_SIGNALS:
    // 描画 was pressed.
    void RequestChanged(const veldane::CClusterPanelOptions& options);

private:
    QSpinBox* m_words = nullptr;
    QComboBox* m_unit = nullptr;
    QComboBox* m_distance = nullptr;
    QComboBox* m_method = nullptr;
    QSpinBox* m_clusters = nullptr;
    QPushButton* m_draw = nullptr;
};

}  // namespace veldane
