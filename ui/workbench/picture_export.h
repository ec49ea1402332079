// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string_view>

#include <QRectF>
#include <QString>

class QGraphicsScene;

namespace veldane {

// The workbench's pictures outside the window: the same scene that a view shows, painted into
// a PNG image, an SVG drawing or a PDF page, so that a picture looks the same on screen and in
// a paper. Labels stay text in SVG and PDF, in IPAGothic, which holds the glyphs of Japanese
// text and which the PDF embeds.

enum class PictureFormat { Png, Svg, Pdf };

// The picture format named by a file name's suffix (.png, .svg, .pdf, any case); nullopt for
// another.
std::optional<PictureFormat> PictureFormatOfPath(const QString& path);

// How a picture is written. The scene's units count as pixels at 96 per inch (the screen's):
// a PNG at `dpi` has (dpi / 96) times the scene's pixels and records that resolution; SVG and
// PDF are as large as the scene at 96 per inch, the PDF painted at `dpi` as well.
struct CPictureOptions {
    PictureFormat format = PictureFormat::Png;
    int dpi = 300;  // 72 to 2400
    QString title;  // of the SVG and PDF documents
};

// Paints `source` (scene coordinates) of `scene` on a white ground into the file `path`, as
// `options` say. False, with a message in `error` (Japanese, for the user), when the file
// cannot be written, the dpi is out of range, or a PNG at that dpi would be too large (a side
// of 32,768 pixels or more, or more than 1 GiB; the message names the dpi that fits).
[[nodiscard]] bool ExportPicture(QGraphicsScene& scene, const QRectF& source, const QString& path,
                                 const CPictureOptions& options, QString* error);

// Writes `bytes` (a picture's data: GraphML, CSV, Newick) to the file `path` as they are. False,
// with a message in `error`, when it cannot be written.
[[nodiscard]] bool WriteDataFile(const QString& path, std::string_view bytes, QString* error);

}  // namespace veldane
