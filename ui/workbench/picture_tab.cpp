// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/workbench/picture_tab.h"

#include <utility>

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

#include "ui/workbench/picture_export.h"

namespace veldane {

// Lays out a picture widget with optional controls at its left and a resolution box and two save
// buttons below it, and writes the picture or its data to a path. Each button asks for the path in
// a file dialog, passes it to ExportPicture or ExportData and shows a non-empty answer as a
// warning; both methods can therefore also run without a dialog. The content comes from callbacks
// called at the moment of export, so a file holds what they return then.
CPictureTab::CPictureTab(const QString& name, QWidget* options, QWidget* picture, CExports exports,
                         QWidget* parent)
    : QWidget(parent), m_name(name), m_exports(std::move(exports)), m_dpi(new QSpinBox(this))
{
    setAccessibleName(name);
    m_dpi->setRange(72, 2400);
    m_dpi->setValue(300);
    m_dpi->setSuffix(QStringLiteral(" dpi"));
    m_dpi->setAccessibleName(name + QStringLiteral("の PNG の解像度"));
    auto* savePicture = new QPushButton(QStringLiteral("図を書き出す..."), this);
    savePicture->setAccessibleName(name + QStringLiteral("の図を書き出す"));
    auto* saveData = new QPushButton(QStringLiteral("データを書き出す..."), this);
    saveData->setAccessibleName(name + QStringLiteral("のデータを書き出す"));
    // Tests the member, because the parameter `exports` has already been moved from.
    saveData->setEnabled(static_cast<bool>(m_exports.data));

    auto* pictureSide = new QWidget(this);
    auto* pictureLayout = new QVBoxLayout(pictureSide);
    pictureLayout->setContentsMargins(0, 0, 0, 0);
    pictureLayout->addWidget(picture, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(QStringLiteral("PNG の解像度"), this));
    buttons->addWidget(m_dpi);
    buttons->addWidget(savePicture);
    buttons->addWidget(saveData);
    buttons->addStretch(1);
    pictureLayout->addLayout(buttons);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    if (options != nullptr) splitter->addWidget(options);
    splitter->addWidget(pictureSide);
    // The index is looked up because it is 1 with an options widget and 0 without one.
    splitter->setStretchFactor(splitter->indexOf(pictureSide), 4);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(splitter);

    connect(savePicture, &QPushButton::clicked, this, [this] {
        const QString path =
            QFileDialog::getSaveFileName(this, QStringLiteral("図を書き出す"), QString(),
                                         QStringLiteral("PNG (*.png);;SVG (*.svg);;PDF (*.pdf)"));
        // A cancelled dialog gives an empty path, which is no error.
        if (path.isEmpty()) return;
        const QString error = ExportPicture(path);
        if (!error.isEmpty())
            QMessageBox::warning(this, QStringLiteral("書き出せませんでした"), error);
    });
    connect(saveData, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("データを書き出す"),
                                                          QString(), m_exports.dataFilter);
        if (path.isEmpty()) return;
        const QString error = ExportData(path);
        if (!error.isEmpty())
            QMessageBox::warning(this, QStringLiteral("書き出せませんでした"), error);
    });
}

QString CPictureTab::ExportPicture(const QString& path) const
{
    const std::optional<PictureFormat> format = PictureFormatOfPath(path);
    if (!format) return QStringLiteral("名前を .png、.svg か .pdf で終えてください。");
    CPictureOptions options;
    options.format = *format;
    options.dpi = m_dpi->value();
    options.title = m_name;
    QString error;
    // The scene is fetched and tested before rect() is called, so a null scene ends the export
    // first.
    QGraphicsScene* scene = m_exports.scene();
    if (scene == nullptr) return QStringLiteral("書き出す図がありません。");
    // The qualification is needed: inside the class the member ExportPicture hides the namespace's
    // function of the same name.
    if (!veldane::ExportPicture(*scene, m_exports.rect(), path, options, &error)) return error;
    return {};
}

void CPictureTab::SetDataOfPath(std::function<std::string(const QString&)> data)
{
    m_dataOfPath = std::move(data);
}

QString CPictureTab::ExportData(const QString& path) const
{
    if (!m_exports.data && !m_dataOfPath) return QStringLiteral("書き出すデータがありません。");
    QString error;
    // The callback that takes the path wins when both are set. The test above ensures that the one
    // called here is not empty, since calling an empty std::function throws.
    const std::string bytes = m_dataOfPath ? m_dataOfPath(path) : m_exports.data();
    if (!WriteDataFile(path, bytes, &error)) return error;
    return {};
}

}  // namespace veldane
