// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/workbench/ca_options_panel.h"

#include <algorithm>

#include <QFormLayout>
#include <QVBoxLayout>

#include "app/statistics/multivariate_runner.h"
#include "ui/workbench/panel_controls.h"

namespace veldane {

// Turns a form of controls into a CCaRequest and back, and reports the user's choices by two
// signals. The draw button sends the request built from the controls, while a change of either
// axis box sends just the two dimension numbers, so the analysis need not run again. SetRequest
// selects entries by the numeric value of each enumerator, so the texts given to the row, cell and
// scaling boxes must stay in the enumerators' order. The axis boxes start empty and are filled by
// SetDimensions once a result is known; a flag shared with OnChangedAxis keeps that filling
// silent.
CCaOptionsPanel::CCaOptionsPanel(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("対応分析の設定"));
    const CCaRequest defaults;
    m_rows = MakeSpin(this, QStringLiteral("行の数"), 2, 5000, static_cast<int>(defaults.rows));
    m_select = MakeCombo(this, QStringLiteral("行の選び方"),
                         {QStringLiteral("カイ二乗の大きい順"), QStringLiteral("頻度の高い順")});
    m_cells = MakeCombo(this, QStringLiteral("セルの値"),
                        {QStringLiteral("出現回数"), QStringLiteral("文書数")});
    m_scaling = MakeCombo(this, QStringLiteral("座標の尺度"),
                          {QStringLiteral("標準座標"), QStringLiteral("行を主座標"),
                           QStringLiteral("対称 (両方主座標)"), QStringLiteral("バイプロット")});
    m_dimensions =
        MakeSpin(this, QStringLiteral("次元の数"), 1, 20, static_cast<int>(defaults.dimensions));
    m_columns = MakeCombo(this, QStringLiteral("列"), {QStringLiteral("文書ごと")});
    m_axisX = MakeCombo(this, QStringLiteral("横軸の次元"), {});
    m_axisY = MakeCombo(this, QStringLiteral("縦軸の次元"), {});
    m_draw = MakeDrawButton(this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("行の数:"), m_rows);
    form->addRow(QStringLiteral("行の選び方:"), m_select);
    form->addRow(QStringLiteral("セル:"), m_cells);
    form->addRow(QStringLiteral("尺度:"), m_scaling);
    form->addRow(QStringLiteral("次元の数:"), m_dimensions);
    form->addRow(QStringLiteral("列:"), m_columns);
    form->addRow(QStringLiteral("横軸:"), m_axisX);
    form->addRow(QStringLiteral("縦軸:"), m_axisY);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_draw);
    layout->addStretch();

    // clang-format off
    connect(m_draw,  &QPushButton::clicked, this, [this] { Q_EMIT RequestChanged(Request()); });
    connect(m_axisX, &QComboBox::currentIndexChanged, this, &CCaOptionsPanel::OnChangedAxis);
    connect(m_axisY, &QComboBox::currentIndexChanged, this, &CCaOptionsPanel::OnChangedAxis);
    // clang-format on
}

CCaRequest CCaOptionsPanel::Request() const
{
    // What the panel has no control for is left at the defaults of CCaRequest.
    return Request(CCaRequest{});
}

CCaRequest CCaOptionsPanel::Request(const CCaRequest& base) const
{
    CCaRequest request = base;
    request.rows = static_cast<std::size_t>(m_rows->value());
    request.select = ChosenValue<CaRowChoice>(m_select);
    request.cells = ChosenValue<CaCells>(m_cells);
    request.scaling = ChosenValue<CaScaling>(m_scaling);
    request.dimensions = static_cast<std::size_t>(m_dimensions->value());
    // The first entry is each document; the others are variables.
    request.groupBy =
        m_columns->currentIndex() > 0 ? m_columns->currentText().toStdString() : std::string();
    return request;
}

void CCaOptionsPanel::SetRequest(const CCaRequest& request)
{
    // A spin box clamps what it is given: a request for 6000 rows is shown, and read back by
    // Request(), as 5000.
    m_rows->setValue(static_cast<int>(request.rows));
    m_select->setCurrentIndex(static_cast<int>(request.select));
    m_cells->setCurrentIndex(static_cast<int>(request.cells));
    m_scaling->setCurrentIndex(static_cast<int>(request.scaling));
    m_dimensions->setValue(static_cast<int>(request.dimensions));
    if (request.groupBy.empty()) {
        m_columns->setCurrentIndex(0);
        return;
    }
    const QString name = QString::fromStdString(request.groupBy);
    // A request can name a variable that SetVariables has not listed; without the new entry
    // findText would give -1 and the box would have no choice.
    if (m_columns->findText(name) < 0) m_columns->addItem(name);
    m_columns->setCurrentIndex(m_columns->findText(name));
}

void CCaOptionsPanel::SetVariables(const QStringList& variables)
{
    // The name is saved before the entries go, since removing the current entry changes the
    // choice. Entry 0 (each document) stays throughout.
    const QString chosen = m_columns->currentIndex() > 0 ? m_columns->currentText() : QString();
    while (m_columns->count() > 1) m_columns->removeItem(1);
    m_columns->addItems(variables);
    // A variable that is still listed stays chosen. One that is gone gives -1, which max raises to
    // 0, each document.
    m_columns->setCurrentIndex(std::max(0, m_columns->findText(chosen)));
}

void CCaOptionsPanel::SetDimensions(const std::vector<double>& percents)
{
    // Clearing a box, adding its first entry and setting its index all emit currentIndexChanged;
    // the flag makes OnChangedAxis drop these, so no half-filled pair of axes is sent.
    m_filling = true;
    m_axisX->clear();
    m_axisY->clear();
    for (std::size_t d = 0; d < percents.size(); ++d) {
        // Names count from 1 but indices from 0: d = 0 with 41.27 percent gives 次元1 (41.3%).
        const QString name = QStringLiteral("次元%1 (%2%)").arg(d + 1).arg(percents[d], 0, 'f', 1);
        m_axisX->addItem(name);
        m_axisY->addItem(name);
    }
    m_axisX->setCurrentIndex(percents.empty() ? -1 : 0);
    // With three dimensions min(1, 2) chooses entry 1, the second; with one, min(1, 0) chooses
    // entry 0, the same as the horizontal axis.
    m_axisY->setCurrentIndex(
        percents.empty() ? -1 : std::min<int>(1, static_cast<int>(percents.size()) - 1));
    m_filling = false;
}

void CCaOptionsPanel::OnChangedAxis()
{
    // An empty box has index -1, which is no dimension.
    if (m_filling || m_axisX->currentIndex() < 0 || m_axisY->currentIndex() < 0) return;
    Q_EMIT AxesChanged(m_axisX->currentIndex(), m_axisY->currentIndex());
}

}  // namespace veldane
