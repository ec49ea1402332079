// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/workbench/cluster_options_panel.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include "ui/workbench/panel_controls.h"

namespace veldane {

CClusterOptionsPanel::CClusterOptionsPanel(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("クラスター分析の設定"));
    const CClusterPanelOptions defaults;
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
    m_clusters = MakeSpin(this, QStringLiteral("クラスター数"), 1, 2000,
                          static_cast<int>(defaults.clusters));
    m_draw = MakeDrawButton(this);
    SetOptions(defaults);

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

    connect(m_draw, &QPushButton::clicked, this, [this] { Q_EMIT RequestChanged(Options()); });
}

CClusterPanelOptions CClusterOptionsPanel::Options() const
{
    CClusterPanelOptions options;
    options.words = static_cast<std::size_t>(m_words->value());
    options.unit = ChosenValue<ClusterPanelUnit>(m_unit);
    options.distance = ChosenValue<ClusterPanelDistance>(m_distance);
    options.method = ChosenValue<ClusterPanelMethod>(m_method);
    options.clusters = static_cast<std::size_t>(m_clusters->value());
    return options;
}

void CClusterOptionsPanel::SetOptions(const CClusterPanelOptions& options)
{
    m_words->setValue(static_cast<int>(options.words));
    m_unit->setCurrentIndex(static_cast<int>(options.unit));
    m_distance->setCurrentIndex(static_cast<int>(options.distance));
    m_method->setCurrentIndex(static_cast<int>(options.method));
    m_clusters->setValue(static_cast<int>(options.clusters));
}

}  // namespace veldane
