// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>
#include <string>

#include <QString>
#include <QWidget>

class QGraphicsScene;
class QSpinBox;

namespace veldane {

// A tab of the workbench that shows a picture: its options at the left, the picture, and under
// it the export of the picture (PNG at a chosen resolution, SVG, PDF) and of the data behind it.
class CPictureTab : public QWidget {
    Q_OBJECT

public:
    // What the tab exports: the picture's scene and the part of it to draw, and the data
    // behind the picture (`dataFilter` the file dialog's filter, `data` its bytes).
    struct CExports {
        std::function<QGraphicsScene*()> scene;
        std::function<QRectF()> rect;
        QString dataFilter;
        std::function<std::string()> data;
    };

    // `options` (may be null) at the left, `picture` beside it.
    CPictureTab(const QString& name, QWidget* options, QWidget* picture, CExports exports,
                QWidget* parent = nullptr);

    // Writes the picture into `path`, its format from the extension (.png, .svg, .pdf), PNG at
    // the resolution chosen. The reason it failed, or empty.
    QString ExportPicture(const QString& path) const;
    // Writes the data behind the picture into `path`; the reason it failed, or empty.
    QString ExportData(const QString& path) const;

    // The data written for a path, when it depends on the path's extension (in place of
    // CExports::data).
    void SetDataOfPath(std::function<std::string(const QString&)> data);

    QSpinBox* ResolutionBox() const noexcept { return m_dpi; }

private:
    QString m_name;
    CExports m_exports;
    std::function<std::string(const QString&)> m_dataOfPath;
    QSpinBox* m_dpi;
};

}  // namespace veldane
