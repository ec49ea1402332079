#include "ui/main_app.h"

#include <cstdio>

#include <QDeadlineTimer>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include "res/resource.h"
#include "res/string_table.h"
#include "ui/fonts.h"
#include "ui/kit/app_icon.h"
#include "ui/kit/list_view_control.h"
#include "ui/kit/qt_text.h"
#include "ui/main_dialog.h"

namespace veldane {

namespace {

// Waits until the window is on the screen and painted, then saves what the screen shows of
// it. True when the picture was written.
bool SaveScreenshot(CMainDialog& dialog, const QString& path)
{
    // A window system gives no time for mapping a window; ten seconds is ample even on a
    // loaded machine.
    QDeadlineTimer deadline(10000);
    while (!(dialog.windowHandle() != nullptr && dialog.windowHandle()->isExposed()) &&
           !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    QCoreApplication::processEvents();
    dialog.repaint();
    QCoreApplication::processEvents();
    QScreen* screen = dialog.screen();
    if (screen == nullptr) return false;
    const QPixmap picture = screen->grabWindow(dialog.winId());
    return !picture.isNull() && picture.save(path, "PNG");
}

}  // namespace

CStartupOptions ParseStartupOptions(const QStringList& arguments)
{
    CStartupOptions options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (argument == QStringLiteral("--select-row")) {
            bool ok = false;
            options.selectRow = hasValue ? arguments[++i].toInt(&ok) : -1;
            if (!ok || options.selectRow < 0) {
                options.error = QStringLiteral("--select-row needs a row number");
            }
        } else if (argument == QStringLiteral("--screenshot")) {
            if (hasValue) {
                options.screenshot = arguments[++i];
            } else {
                options.error = QStringLiteral("--screenshot needs a file name");
            }
        } else if (options.file.isEmpty()) {
            options.file = argument;
        }
    }
    return options;
}

CMainApp::CMainApp(int& argc, char** argv) : QApplication(argc, argv)
{
    // The window is run by CMainDialog::DoModal; closing it ends the program, whatever other
    // window (a message box) may still be open.
    setQuitOnLastWindowClosed(false);
}

bool CMainApp::InitInstance()
{
    InstallFontSubstitutions();
    // The settings key of the program's design; nothing is stored under it.
    setOrganizationName(ToQString(kRegistryKeyName));
    setWindowIcon(LoadIconResource(IDR_MAINFRAME));

    const CStartupOptions options = ParseStartupOptions(arguments().mid(1));
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "veldane: %s\n", options.error.toLocal8Bit().constData());
        m_exitCode = 2;
        return false;
    }

    CMainDialog dialog;
    if (!options.file.isEmpty() || !options.screenshot.isEmpty()) {
        QMetaObject::invokeMethod(
            &dialog,
            [this, &dialog, options] {
                if (!options.file.isEmpty()) dialog.OnDropFiles({options.file});
                if (options.selectRow >= 0) {
                    auto* list =
                        qobject_cast<CListViewControl*>(dialog.GetDlgItem(IDC_KEYWORD_LIST));
                    if (list != nullptr) list->SelectItem(options.selectRow);
                }
                if (!options.screenshot.isEmpty()) {
                    if (!SaveScreenshot(dialog, options.screenshot)) m_exitCode = 1;
                    dialog.close();
                }
            },
            Qt::QueuedConnection);
    }
    dialog.DoModal();
    return false;
}

}  // namespace veldane
