// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/workbench/network_options_panel.h"

#include <limits>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/statistics/network_runner.h"
#include "ui/workbench/panel_controls.h"

namespace veldane {

CNetworkOptionsPanel::CNetworkOptionsPanel(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("ネットワークの設定"));
    // A default request gives the starting numbers of nodes and edges and the seed, so the panel
    // and the runner share one set of defaults for them.
    const CNetworkRequest defaults;
    m_nodes = MakeSpin(this, QStringLiteral("ノード数"), 2, 5000, static_cast<int>(defaults.nodes));
    m_edges =
        MakeSpin(this, QStringLiteral("エッジ数"), 0, 100000, static_cast<int>(defaults.edges));
    m_useMinWeight = MakeCheck(this, QStringLiteral("係数の下限で選ぶ"));
    m_minWeight = new QDoubleSpinBox(this);
    m_minWeight->setRange(0, 1);
    // Three decimals are also what a weight set from a request is rounded to: 0.1234 becomes
    // 0.123, and Request then returns that.
    m_minWeight->setDecimals(3);
    m_minWeight->setSingleStep(0.05);
    m_minWeight->setValue(0.2);
    // Set by hand to fit the unticked box: OnToggledMinWeight runs only when the box changes, so
    // it does not set the first state.
    m_minWeight->setEnabled(false);
    m_minWeight->setAccessibleName(QStringLiteral("係数の下限"));
    // In this list and in those of the coefficient, the communities and the layout, SetRequest
    // picks an entry by its enumerator's number. The entries must therefore stand in the order of
    // their enum; a new one goes to the same place in both.
    m_unit = MakeCombo(this, QStringLiteral("共起の単位"),
                       {QStringLiteral("行"), QStringLiteral("文書")});
    m_coefficient = MakeCombo(this, QStringLiteral("共起係数"),
                              {QStringLiteral("Jaccard"), QStringLiteral("Dice"),
                               QStringLiteral("Simpson"), QStringLiteral("コサイン")});
    m_communities = MakeCombo(
        this, QStringLiteral("コミュニティ検出"),
        {QStringLiteral("fast-greedy"), QStringLiteral("walktrap"), QStringLiteral("louvain"),
         QStringLiteral("leiden"), QStringLiteral("edge-betweenness"), QStringLiteral("なし")});
    m_layout = MakeCombo(this, QStringLiteral("配置"),
                         {QStringLiteral("Fruchterman-Reingold"), QStringLiteral("Kamada-Kawai"),
                          QStringLiteral("なし (円周)")});
    // A spin box holds an int, so the largest int is the highest seed that can be entered,
    // although the request's seed has 64 bits.
    m_seed = MakeSpin(this, QStringLiteral("乱数の種"), 0, std::numeric_limits<int>::max(),
                      static_cast<int>(defaults.seed));
    m_mstOnly = MakeCheck(this, QStringLiteral("最小全域木の辺だけ"));
    m_dropIsolated = MakeCheck(this, QStringLiteral("孤立したノードを除く"));
    m_colouring = MakeCombo(this, QStringLiteral("ノードの色"),
                            {QStringLiteral("コミュニティ"), QStringLiteral("次数中心性"),
                             QStringLiteral("媒介中心性"), QStringLiteral("固有ベクトル中心性")});
    m_markForest = MakeCheck(this, QStringLiteral("最小全域木を実線で示す"));
    // Ticked before the signals are connected, so building the panel does not announce a change of
    // the picture.
    m_markForest->setChecked(true);
    m_draw = MakeDrawButton(this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("ノード数:"), m_nodes);
    form->addRow(QStringLiteral("エッジ数:"), m_edges);
    form->addRow(m_useMinWeight);
    form->addRow(QStringLiteral("係数の下限:"), m_minWeight);
    form->addRow(QStringLiteral("単位:"), m_unit);
    form->addRow(QStringLiteral("係数:"), m_coefficient);
    form->addRow(QStringLiteral("コミュニティ:"), m_communities);
    form->addRow(QStringLiteral("配置:"), m_layout);
    form->addRow(QStringLiteral("乱数の種:"), m_seed);
    form->addRow(m_mstOnly);
    form->addRow(m_dropIsolated);
    form->addRow(QStringLiteral("色:"), m_colouring);
    form->addRow(m_markForest);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_draw);
    layout->addStretch();
    // Connected only when every control exists and has its first value.
    ConnectMessageMap();
}

void CNetworkOptionsPanel::ConnectMessageMap()
{
    // clang-format off
    connect(m_draw,         &QPushButton::clicked, this, &CNetworkOptionsPanel::OnClickedDraw);
    connect(m_useMinWeight, &QCheckBox::toggled,   this, &CNetworkOptionsPanel::OnToggledMinWeight);
    // This signal and the next are passed straight on, since they change only how the picture
    // looks. The network's options send nothing until the button is pressed.
    connect(m_colouring,    &QComboBox::currentIndexChanged, this, &CNetworkOptionsPanel::ColouringChanged);
    connect(m_markForest,   &QCheckBox::toggled,   this, &CNetworkOptionsPanel::MarkSpanningForestChanged);
    // clang-format on
}

CNetworkRequest CNetworkOptionsPanel::Request() const
{
    // The source, reading options and filters are those of a default request here; a caller that
    // has its own passes them as the base to the other overload.
    return Request(CNetworkRequest{});
}

CNetworkRequest CNetworkOptionsPanel::Request(const CNetworkRequest& base) const
{
    CNetworkRequest request = base;
    // The spin boxes' lower limits, 2 and 0, keep both numbers from being negative, so the casts
    // to an unsigned type cannot wrap.
    request.nodes = static_cast<std::size_t>(m_nodes->value());
    request.edges = static_cast<std::size_t>(m_edges->value());
    // The box decides, not the number: an unticked box gives no weight even though the spin box
    // still holds one. The number of edges is handed over in both cases.
    request.minWeight =
        m_useMinWeight->isChecked() ? std::optional(m_minWeight->value()) : std::nullopt;
    request.unit = ChosenValue<CooccurrenceUnit>(m_unit);
    request.coefficient = ChosenValue<CooccurrenceCoefficient>(m_coefficient);
    request.communities = ChosenValue<CommunityMethod>(m_communities);
    request.layout = ChosenValue<GraphLayout>(m_layout);
    request.seed = static_cast<std::uint64_t>(m_seed->value());
    request.mstOnly = m_mstOnly->isChecked();
    request.dropIsolated = m_dropIsolated->isChecked();
    return request;
}

void CNetworkOptionsPanel::SetRequest(const CNetworkRequest& request)
{
    // A spin box cuts a value to its range, so 8000 nodes show as 5000 and Request returns 5000.
    // The choices of the picture alone, colours and forest marking, are not touched.
    m_nodes->setValue(static_cast<int>(request.nodes));
    m_edges->setValue(static_cast<int>(request.edges));
    // When this changes the box, its toggled signal also enables the right one of the two edge
    // controls.
    m_useMinWeight->setChecked(request.minWeight.has_value());
    // Without a weight the spin box keeps its last number, ready for when the box is ticked again.
    if (request.minWeight) m_minWeight->setValue(*request.minWeight);
    m_unit->setCurrentIndex(static_cast<int>(request.unit));
    m_coefficient->setCurrentIndex(static_cast<int>(request.coefficient));
    m_communities->setCurrentIndex(static_cast<int>(request.communities));
    m_layout->setCurrentIndex(static_cast<int>(request.layout));
    // Limited before the cast, as a larger seed would turn into some other number: 5000000000
    // becomes 2147483647.
    m_seed->setValue(
        static_cast<int>(std::min<std::uint64_t>(request.seed, std::numeric_limits<int>::max())));
    m_mstOnly->setChecked(request.mstOnly);
    m_dropIsolated->setChecked(request.dropIsolated);
}

void CNetworkOptionsPanel::OnClickedDraw()
{
    Q_EMIT RequestChanged(Request());
}

void CNetworkOptionsPanel::OnToggledMinWeight(bool on)
{
    // The edges are chosen either by number or by least weight, so just one of the two controls is
    // open at a time.
    m_minWeight->setEnabled(on);
    m_edges->setEnabled(!on);
}

}  // namespace veldane
