// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QColor>
#include <QRectF>
#include <QString>

#include "ui/workbench/picture_view.h"

namespace veldane {

// Declared alone, so that this header never brings the runners' headers after Qt's keywords.
struct CClusterResult;

// The dendrogram of a hierarchical clustering of the top words: one row per word in the
// dendrogram's order, its label on the left, the tree growing to the right by the merges'
// heights on an axis below; the branches inside each of the cut's clusters in that cluster's
// colour, the rest in grey, and the cut as a dashed line between the heights that make the k
// clusters. The rows are as far apart as a label is tall, so labels never overlap, and the
// picture is as wide and as tall as its labels and tree need. A click on a label emits
// LeafActivated.

// One merge as R's hclust writes it: a member is -(item + 1) for a word, the 1-based number
// of an earlier merge otherwise.
struct CDendrogramMerge {
    std::int64_t first = 0;
    std::int64_t second = 0;
    double height = 0;
};

// What the dendrogram shows of a clustering (RunCluster's result).
struct CDendrogram {
    std::vector<QString> labels;           // the words, item by item (frequency order)
    std::vector<CDendrogramMerge> merges;  // labels.size() - 1, in the order made
    std::vector<std::uint32_t> order;      // the items in the dendrogram's order
    std::vector<std::uint32_t> clusters;   // each item's cluster, from 1
};

// The dendrogram of RunCluster's result: its words' texts, merges, order and clusters.
CDendrogram DendrogramOf(const CClusterResult& result);

class CDendrogramView : public CPictureView {
    Q_OBJECT

public:
    explicit CDendrogramView(QWidget* parent = nullptr);

    // Shows RunCluster's result (DendrogramOf) and keeps its tree in Newick form as
    // `veldane-cli cluster --format newick` writes it; the result need not outlive the view.
    void SetResult(const CClusterResult& result);
    // Shows `dendrogram`, which holds at least one word and merges, order and clusters that
    // fit its labels (else the picture stays empty).
    void SetDendrogram(const CDendrogram& dendrogram);

    // The tree of the result last set (SetResult) in Newick form (ClusterNewick: labels in
    // single quotes, branch lengths by the heights); empty when the tree was set without one.
    std::string Newick() const;
    // The merges as CSV (RFC 4180, CRLF, UTF-8): step, first, second, height, and the labels
    // of the two members (a merge's as "#n"), a header first.
    std::string MergeTableCsv() const;

    // What the picture shows: item `item`'s label rectangle and the colour of its leaf's
    // branch; the cut's x (nullopt for one cluster).
    QRectF LabelRect(int item) const;
    QColor LeafColour(int item) const;
    std::optional<qreal> CutX() const;

Q_SIGNALS:
    void LeafActivated(const QString& label);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool Valid() const;
    void Draw();

    CDendrogram m_tree;
    std::string m_newick;
    std::vector<QRectF> m_labelRects;
    std::vector<QColor> m_leafColours;
    std::optional<qreal> m_cutX;
    QPoint m_pressedAt;
};

}  // namespace veldane
