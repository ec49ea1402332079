// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/workbench/workbench_window.h"

#include <QLabel>

namespace veldane {

CWorkbenchWindow::CWorkbenchWindow(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Veldane ワークベンチ"));
    setAccessibleName(windowTitle());
    auto* label = new QLabel(QStringLiteral("コーパスを開いてください。"), this);
    label->setAccessibleName(QStringLiteral("案内"));
    setCentralWidget(label);
    resize(1100, 720);
}

CWorkbenchWindow::~CWorkbenchWindow() = default;

void CWorkbenchWindow::OpenPaths(const QStringList& paths)
{
    static_cast<void>(paths);
}

void CWorkbenchWindow::SetStartupReading(std::optional<Encoding> encoding,
                                         Normalization normalization)
{
    static_cast<void>(encoding);
    static_cast<void>(normalization);
}

bool CWorkbenchWindow::SaveScreenshots(const QString& path)
{
    static_cast<void>(path);
    return true;
}

}  // namespace veldane
