// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/workbench/picture_style.h"

#include <algorithm>
#include <array>

#include <QPainter>

namespace veldane {

namespace {

// Paul Tol's "muted" scheme and four of his "bright" ones: distinct for most colour vision.
constexpr std::array<QRgb, 12> kCategories = {
    0xCC6677, 0x332288, 0xDDCC77, 0x117733, 0x88CCEE, 0x882255,
    0x44AA99, 0x999933, 0xAA4499, 0x4477AA, 0xEE6677, 0x228833,
};
constexpr QRgb kNoCategory = 0xC8C8C8;
// The labels' ground: white, enough to quiet a line beneath, little enough to show it goes on.
constexpr int kLabelGroundAlpha = 200;

// The scale's stops: pale yellow, orange, dark red.
constexpr std::array<QRgb, 3> kScale = {0xFFF5C0, 0xF39C32, 0x9B1B1B};

int Mix(int a, int b, double t)
{
    return static_cast<int>(a + (b - a) * t + 0.5);
}

}  // namespace

QFont PictureFont(int pixels)
{
    QFont font(QStringLiteral("IPAGothic"));
    font.setPixelSize(pixels);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QColor CategoryColour(std::uint32_t category)
{
    if (category == 0) return QColor(kNoCategory);
    return QColor(kCategories[(category - 1) % kCategories.size()]);
}

QColor ScaleColour(double value)
{
    const double t = std::clamp(value, 0.0, 1.0) * 2;
    const std::size_t stop = t < 1 ? 0 : 1;
    const double within = t - static_cast<double>(stop);
    const QColor a(kScale[stop]);
    const QColor b(kScale[stop + 1]);
    return QColor(Mix(a.red(), b.red(), within), Mix(a.green(), b.green(), within),
                  Mix(a.blue(), b.blue(), within));
}

CPictureLabel::CPictureLabel(const QString& text, int pixels, QGraphicsItem* parent)
    : QGraphicsSimpleTextItem(text, parent)
{
    setFont(PictureFont(pixels));
}

void CPictureLabel::paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
                          QWidget* widget)
{
    painter->fillRect(boundingRect(), QColor(255, 255, 255, kLabelGroundAlpha));
    QGraphicsSimpleTextItem::paint(painter, option, widget);
}

}  // namespace veldane
