// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <initializer_list>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QString>

namespace veldane {

// The controls of the pictures' option panels, each made with its accessible name. A panel's
// combo boxes list an enumeration's values in their declared order, so an index is the value.

inline QComboBox* MakeCombo(QWidget* parent, const QString& name,
                            std::initializer_list<QString> items)
{
    auto* combo = new QComboBox(parent);
    for (const QString& item : items) combo->addItem(item);
    combo->setAccessibleName(name);
    return combo;
}

inline QSpinBox* MakeSpin(QWidget* parent, const QString& name, int low, int high, int value)
{
    auto* spin = new QSpinBox(parent);
    spin->setRange(low, high);
    spin->setValue(value);
    spin->setAccessibleName(name);
    return spin;
}

inline QCheckBox* MakeCheck(QWidget* parent, const QString& text)
{
    auto* check = new QCheckBox(text, parent);
    check->setAccessibleName(text);
    return check;
}

// The panels' 描画(&D) button.
inline QPushButton* MakeDrawButton(QWidget* parent)
{
    auto* button = new QPushButton(QStringLiteral("描画(&D)"), parent);
    button->setAccessibleName(QStringLiteral("描画"));
    return button;
}

template <typename Enum>
Enum ChosenValue(const QComboBox* combo)
{
    return static_cast<Enum>(combo->currentIndex());
}

}  // namespace veldane
