// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/workbench/picture_export.h"

#include <algorithm>
#include <cmath>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSvgGenerator>

namespace veldane {

namespace {

// The screen's pixels per inch, which the scenes' units stand for, and the bounds of the
// resolutions offered (a draft to a printer's best).
constexpr double kScenePerInch = 96;
constexpr int kMinDpi = 72;
constexpr int kMaxDpi = 2400;
// The largest PNG made: sides that Qt's raster painter takes (below 2^15) and at most 1 GiB of
// pixels, which a desktop can hold beside the program.
constexpr double kMaxPngSide = 32767;
constexpr double kMaxPngBytes = 1024.0 * 1024 * 1024;
// Points per inch, PDF's unit.
constexpr double kPointsPerInch = 72;

void Paint(QPainter& painter, QGraphicsScene& scene, const QRectF& target, const QRectF& source)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(target, Qt::white);
    scene.render(&painter, target, source, Qt::KeepAspectRatio);
}

// Qt lays a text out in runs of one script (kanji, hiragana, katakana, Latin letters) and
// QSvgGenerator writes each run as a <text> of its own: 併合の高さ would be four. A label's
// runs are adjacent <text> elements of one group (the label's own transform) that differ only
// in x; each such pair is joined into the first, so that every label is one text to search
// and edit. Drawn by an SVG renderer the joined text starts where the first run did and its
// glyphs follow as the runs did.
QString JoinTextRuns(QString svg)
{
    static const QRegularExpression pair(QStringLiteral(
        R"re(<text ([^>]*?)x="([^"]*)"([^>]*)>([^<]*)</text>\s*<text \1x="[^"]*"\3>([^<]*)</text>)re"));
    for (;;) {
        const qsizetype before = svg.size();
        svg.replace(pair, QStringLiteral(R"(<text \1x="\2"\3>\4\5</text>)"));
        if (svg.size() == before) return svg;
    }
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
            const double width = std::ceil(source.width() * scale);
            const double height = std::ceil(source.height() * scale);
            if (width > kMaxPngSide || height > kMaxPngSide || width * height * 4 > kMaxPngBytes) {
                // The resolution that still fits, rounded down.
                const double fits =
                    std::min({kMaxPngSide / source.width(), kMaxPngSide / source.height(),
                              std::sqrt(kMaxPngBytes / 4 / (source.width() * source.height()))}) *
                    kScenePerInch;
                if (error)
                    *error =
                        QStringLiteral(
                            "この図は %1 dpi の PNG には大きすぎます。%2 dpi 以下にしてください。")
                            .arg(options.dpi)
                            .arg(static_cast<int>(fits));
                return false;
            }
            QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
            if (image.isNull()) break;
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
            QBuffer drawing;
            drawing.open(QIODevice::WriteOnly);
            QSvgGenerator generator;
            generator.setOutputDevice(&drawing);
            generator.setSize(source.size().toSize());
            generator.setViewBox(QRectF(QPointF(0, 0), source.size()));
            generator.setResolution(static_cast<int>(kScenePerInch));
            generator.setTitle(options.title);
            {
                QPainter painter;
                if (!painter.begin(&generator)) break;
                Paint(painter, scene, QRectF(QPointF(0, 0), source.size()), source);
            }
            const QByteArray svg = JoinTextRuns(QString::fromUtf8(drawing.data())).toUtf8();
            // A save file reports a file that cannot be written (QSvgGenerator does not) and is
            // replaced only once the drawing is whole.
            QSaveFile file(path);
            if (file.open(QIODevice::WriteOnly) && file.write(svg) == svg.size() && file.commit())
                return true;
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
