// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/workbench/cluster_options_panel.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include "app/statistics/multivariate_runner.h"
#include "ui/workbench/panel_controls.h"

namespace veldane {

// Turns the form of clustering options into a CClusterRequest and back. The draw button is the one
// control that emits: it sends the request built from the current values, so changing an option
// alone starts nothing. SetRequest chooses combo entries by the numeric value of each enumerator,
// so the texts listed for unit, distance and method must stay in the enumerators' order.
CClusterOptionsPanel::CClusterOptionsPanel(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("クラスター分析の設定"));
    const CClusterRequest defaults;
    m_words = MakeSpin(this, QStringLiteral("語の数"), 2, 2000, static_cast<int>(defaults.words));
    m_unit = MakeCombo(this, QStringLiteral("数える単位"),
                       {QStringLiteral("行"), QStringLiteral("文書")});
    m_distance =
        MakeCombo(this, QStringLiteral("距離"),
                  {QStringLiteral("Jaccard"), QStringLiteral("Dice"), QStringLiteral("Simpson"),
                   QStringLiteral("コサイン"), QStringLiteral("ユークリッド (標準化)")});
    m_method = MakeCombo(
        this, QStringLiteral("併合の方法"),
        {QStringLiteral("Ward法"), QStringLiteral("群平均法"), QStringLiteral("最遠隣法")});
    // The upper limit equals that of the words, as a cut cannot give more clusters than there are
    // words.
    m_clusters = MakeSpin(this, QStringLiteral("クラスター数"), 1, 2000,
                          static_cast<int>(defaults.clusters));
    m_draw = MakeDrawButton(this);
    // The combo boxes take their defaults here; without this they would stand at their first
    // entries whatever CClusterRequest's defaults are.
    SetRequest(defaults);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("語の数:"), m_words);
    form->addRow(QStringLiteral("単位:"), m_unit);
    form->addRow(QStringLiteral("距離:"), m_distance);
    form->addRow(QStringLiteral("方法:"), m_method);
    form->addRow(QStringLiteral("クラスター数:"), m_clusters);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_draw);
    layout->addStretch();

    connect(m_draw, &QPushButton::clicked, this, [this] { Q_EMIT RequestChanged(Request()); });
}

CClusterRequest CClusterOptionsPanel::Request() const
{
    // What the panel has no control for is left at the defaults of CClusterRequest.
    return Request(CClusterRequest{});
}

CClusterRequest CClusterOptionsPanel::Request(const CClusterRequest& base) const
{
    CClusterRequest request = base;
    request.words = static_cast<std::size_t>(m_words->value());
    request.unit = ChosenValue<CooccurrenceUnit>(m_unit);
    request.distance = ChosenValue<ClusterDistance>(m_distance);
    request.method = ChosenValue<ClusterMethod>(m_method);
    request.clusters = static_cast<std::size_t>(m_clusters->value());
    return request;
}

void CClusterOptionsPanel::SetRequest(const CClusterRequest& request)
{
    // The spin boxes clamp to their ranges, so 3000 words would be shown, and read back by
    // Request(), as 2000.
    m_words->setValue(static_cast<int>(request.words));
    // An entry's index is its enumerator's number; a new enumerator needs its text at the same
    // place in the constructor's list.
    m_unit->setCurrentIndex(static_cast<int>(request.unit));
    m_distance->setCurrentIndex(static_cast<int>(request.distance));
    m_method->setCurrentIndex(static_cast<int>(request.method));
    m_clusters->setValue(static_cast<int>(request.clusters));
}

}  // namespace veldane
