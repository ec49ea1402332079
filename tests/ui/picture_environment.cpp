// SPDX-License-Identifier: GPL-3.0-or-later
// The application of the pictures' tests on the offscreen platform, and their shared checks.
#include "picture_environment.h"

#include <memory>

#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>

namespace veldane {

namespace {

class CQtEnvironment final : public testing::Environment {
public:
    void SetUp() override
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "veldane_workbench_pictures_test";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QApplication> m_app;
};

[[maybe_unused]] testing::Environment* const kEnvironment =
    testing::AddGlobalTestEnvironment(new CQtEnvironment);

}  // namespace

std::string SampleTextPath()
{
    return std::string(VELDANE_SOURCE_DIR) + "/samples/library.txt";
}

std::set<QRgb> ColoursPresent(const QImage& image, const std::set<QRgb>& colours)
{
    std::set<QRgb> present;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb pixel = line[x] | 0xFF000000u;
            if (colours.count(pixel)) present.insert(pixel);
        }
    }
    return present;
}

long long DarkPixels(const QImage& image)
{
    long long dark = 0;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            if (qGray(rgb.pixel(x, y)) < 128) ++dark;
    return dark;
}

bool Overlap(const QRectF& a, const QRectF& b)
{
    return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() &&
           b.top() < a.bottom();
}

QString RunProgram(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace veldane
