// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/workbench/picture_view.h"

#include <algorithm>
#include <cmath>

#include <QGraphicsScene>
#include <QWheelEvent>

namespace veldane {

namespace {

// The zoom's bounds, as factors of the picture's fit, and one wheel notch (120 units of its
// angle) of it.
constexpr double kMinZoom = 1.0 / 8;
constexpr double kMaxZoom = 16;
constexpr double kWheelStep = 1.15;
constexpr double kNotch = 120;

}  // namespace

CPictureView::CPictureView(QWidget* parent)
    : QGraphicsView(parent), m_scene(new QGraphicsScene(this))
{
    m_scene->setBackgroundBrush(Qt::white);
    setScene(m_scene);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    setDragMode(ScrollHandDrag);
    setTransformationAnchor(AnchorUnderMouse);
}

QRectF CPictureView::PictureRect() const
{
    return m_scene->sceneRect();
}

void CPictureView::ZoomBy(double factor)
{
    const double zoom = std::clamp(m_zoom * factor, kMinZoom, kMaxZoom);
    scale(zoom / m_zoom, zoom / m_zoom);
    m_zoom = zoom;
}

void CPictureView::FitPicture()
{
    const QRectF picture = PictureRect();
    if (m_fitWidth && picture.width() > 0) {
        // A little narrower than the viewport, so that no horizontal scroll bar appears.
        const double fit = (viewport()->width() - 4) / picture.width();
        resetTransform();
        scale(fit, fit);
        centerOn(picture.center().x(), picture.top());
    } else {
        fitInView(picture, Qt::KeepAspectRatio);
    }
    m_zoom = 1;
}

void CPictureView::wheelEvent(QWheelEvent* event)
{
    const int angle = event->angleDelta().y();
    if (angle == 0) return QGraphicsView::wheelEvent(event);
    ZoomBy(std::pow(kWheelStep, angle / kNotch));
    event->accept();
}

void CPictureView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    const double zoom = m_zoom;
    FitPicture();
    ZoomBy(zoom);
}

}  // namespace veldane
