// SPDX-License-Identifier: GPL-3.0-or-later

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "ui/main_app.h"

namespace {

// What Qt's platform plugins say while QApplication opens the display: held back until the
// display is open, so that a failure is told in one line of ours instead of Qt's lines and an
// abort.
struct CHeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};
QtMessageHandler previousHandler = nullptr;
std::vector<CHeldMessage> heldMessages;

void HoldWhileOpening(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    const QByteArray category(context.category != nullptr ? context.category : "");
    if (type == QtFatalMsg) {
        // Qt ends the process after a fatal message; the reason its platform plugin gave
        // comes first.
        QString reason = text.section(u'\n', 0, 0);
        for (const CHeldMessage& held : heldMessages) {
            if (held.category.startsWith("qt.qpa")) {
                reason = held.text.section(u'\n', 0, 0);
                break;
            }
        }
        const QByteArray line = (veldane::DisplayFailureMessage(reason) + u'\n').toLocal8Bit();
        std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (category.startsWith("qt.qpa")) {
        heldMessages.push_back({type, category, text});
    } else if (previousHandler != nullptr) {
        previousHandler(type, context, text);
    }
}

// Hands the messages held back on to Qt's handler once the display is open.
void ReleaseHeldMessages()
{
    qInstallMessageHandler(previousHandler);
    for (const CHeldMessage& held : std::exchange(heldMessages, {})) {
        const QMessageLogContext context(nullptr, 0, nullptr, held.category.constData());
        if (previousHandler != nullptr) previousHandler(held.type, context, held.text);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace veldane;
    // The command line is read before QApplication opens the display, so that --help,
    // --version and usage errors work without one.
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
    const CStartupOptions options = ParseStartupOptions(arguments);
    if (options.action != StartupAction::Run) return AnswerStartupOptions(options);
    // Without a display Qt would abort; say so and point to the command-line program.
    const QString missing = MissingDisplayMessage(options, ProcessDisplayEnvironment());
    if (!missing.isEmpty()) {
        const QByteArray line = (missing + u'\n').toLocal8Bit();
        std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
        return 1;
    }

    previousHandler = qInstallMessageHandler(HoldWhileOpening);
    CMainApp app(argc, argv);
    ReleaseHeldMessages();
    app.InitInstance(options);
    return app.ExitCode();
}
