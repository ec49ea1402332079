// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QGraphicsView>
#include <QRectF>

class QGraphicsScene;

namespace veldane {

// What the workbench's pictures share on screen: a scene of their own on white whose rectangle
// is the picture (what an export draws), fitted to the view (whole, or to its width for a tall
// picture, scrolled from the top) and kept fitted as it is resized;
// the wheel zooms about the pointer (1.15 times a notch, between 1/8 and 16 times the fit) and
// dragging the ground pans.
class CPictureView : public QGraphicsView {
    Q_OBJECT

public:
    explicit CPictureView(QWidget* parent = nullptr);

    // The scene that the view shows and the picture's rectangle in it (its scene rectangle).
    QGraphicsScene& Scene() noexcept { return *m_scene; }
    QRectF PictureRect() const;

    // Multiplies the zoom by `factor`, kept between 1/8 and 16 times the picture's fit.
    void ZoomBy(double factor);
    // Shows the whole picture again (the fit, zoom 1).
    void FitPicture();
    // Whether the fit is to the view's width alone (off at first).
    void SetFitWidth(bool width) noexcept { m_fitWidth = width; }
    // The zoom against the picture's fit.
    double Zoom() const noexcept { return m_zoom; }

protected:
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QGraphicsScene* m_scene;
    double m_zoom = 1;
    bool m_fitWidth = false;
};

}  // namespace veldane
