// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/main_app.h"

#include <QString>
#include <QStringList>

int main(int argc, char** argv)
{
    using namespace veldane;
    // The command line is read before QApplication opens the display, so that --help,
    // --version and usage errors work without one.
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
    const CStartupOptions options = ParseStartupOptions(arguments);
    if (options.action != StartupAction::Run) return AnswerStartupOptions(options);

    CMainApp app(argc, argv);
    app.InitInstance(options);
    return app.ExitCode();
}
