// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/workbench/picture_export.h"

#include <cmath>

#include <QFile>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

namespace veldane {

namespace {

// The screen's pixels per inch, which the scenes' units stand for, and the bounds of the
// resolutions offered (a draft to a printer's best).
constexpr double kScenePerInch = 96;
constexpr int kMinDpi = 72;
constexpr int kMaxDpi = 2400;
// Points per inch, PDF's unit.
constexpr double kPointsPerInch = 72;

void Paint(QPainter& painter, QGraphicsScene& scene, const QRectF& target, const QRectF& source)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(target, Qt::white);
    scene.render(&painter, target, source, Qt::KeepAspectRatio);
}

QString CannotWrite(const QString& path)
{
    return QStringLiteral("ファイルに書き込めませんでした: %1").arg(path);
}

}  // namespace

std::optional<PictureFormat> PictureFormatOfPath(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png")) return PictureFormat::Png;
    if (suffix == QLatin1String("svg")) return PictureFormat::Svg;
    if (suffix == QLatin1String("pdf")) return PictureFormat::Pdf;
    return std::nullopt;
}

bool ExportPicture(QGraphicsScene& scene, const QRectF& source, const QString& path,
                   const CPictureOptions& options, QString* error)
{
    if (options.dpi < kMinDpi || options.dpi > kMaxDpi) {
        if (error)
            *error = QStringLiteral("解像度は %1 から %2 dpi の間で指定してください。")
                         .arg(kMinDpi)
                         .arg(kMaxDpi);
        return false;
    }
    switch (options.format) {
        case PictureFormat::Png: {
            const double scale = options.dpi / kScenePerInch;
            QImage image(static_cast<int>(std::ceil(source.width() * scale)),
                         static_cast<int>(std::ceil(source.height() * scale)),
                         QImage::Format_RGB32);
            const int dotsPerMeter = static_cast<int>(std::lround(options.dpi / 0.0254));
            image.setDotsPerMeterX(dotsPerMeter);
            image.setDotsPerMeterY(dotsPerMeter);
            {
                QPainter painter(&image);
                Paint(painter, scene, QRectF(image.rect()), source);
            }
            if (image.save(path, "PNG")) return true;
            break;
        }
        case PictureFormat::Svg: {
            // QSvgGenerator reports no failure to open its file; a save file does, and is replaced
            // only once the drawing is whole.
            QSaveFile file(path);
            if (!file.open(QIODevice::WriteOnly)) break;
            QSvgGenerator generator;
            generator.setOutputDevice(&file);
            generator.setSize(source.size().toSize());
            generator.setViewBox(QRectF(QPointF(0, 0), source.size()));
            generator.setResolution(static_cast<int>(kScenePerInch));
            generator.setTitle(options.title);
            {
                QPainter painter;
                if (!painter.begin(&generator)) break;
                Paint(painter, scene, QRectF(QPointF(0, 0), source.size()), source);
            }
            if (file.commit()) return true;
            break;
        }
        case PictureFormat::Pdf: {
            QPdfWriter writer(path);
            writer.setTitle(options.title);
            writer.setCreator(QStringLiteral("Veldane"));
            writer.setResolution(options.dpi);
            const QSizeF points = source.size() * (kPointsPerInch / kScenePerInch);
            writer.setPageLayout(QPageLayout(QPageSize(points, QPageSize::Point),
                                             QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
            QPainter painter;
            if (!painter.begin(&writer)) break;
            Paint(painter, scene, QRectF(0, 0, writer.width(), writer.height()), source);
            if (painter.end()) return true;
            break;
        }
    }
    if (error) *error = CannotWrite(path);
    return false;
}

bool WriteDataFile(const QString& path, std::string_view bytes, QString* error)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) &&
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
            static_cast<qint64>(bytes.size()) &&
        file.commit())
        return true;
    if (error) *error = CannotWrite(path);
    return false;
}

}  // namespace veldane
