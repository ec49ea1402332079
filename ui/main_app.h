// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>

#include <QApplication>
#include <QString>
#include <QStringList>

#include "text/encoding.h"
#include "text/normalization.h"

namespace veldane {

// What the command line asks for.
enum class StartupAction {
    Run,         // open the window
    Help,        // print the help on standard output and end
    Version,     // print the version on standard output and end
    UsageError,  // print `error` and the usage on standard error and end with status 2
};

// The command line read: a file to load and analyze as if it had been dropped, and two options
// for automated checks that --help does not show: select a row once the file is analyzed, then
// save a picture of the window taken from the screen and close.
struct CStartupOptions {
    StartupAction action = StartupAction::Run;
    QString file;  // empty: none
    // --workbench: the corpus workbench instead of the main window, with every FILE as its
    // corpus (files and folders).
    bool workbench = false;
    QStringList paths;                 // every FILE, in order
    int selectRow = -1;                // --select-row N; -1: none
    QString screenshot;                // --screenshot FILE; empty: none
    std::optional<Encoding> encoding;  // --encoding NAME; empty (auto): detected
    // --normalize FORM: the form of every text before its analysis (text/normalization.h).
    Normalization normalization = Normalization::None;
    QString platform;  // Qt's -platform value; empty: not given
    QString display;   // Qt's -display value; empty: not given
    QString error;     // the usage error, one line without its end
};

// Reads the arguments after the program name: -h/--help, --version, --encoding NAME (auto or
// any name that veldane-cli takes: ParseInputEncoding, app/query/query_names.h; an unknown one is a
// usage error), --workbench, the two hidden options above, the standard options of Qt programs
// (-platform, -display, -style, ...: accepted here and left to QApplication), then FILE... The
// first FILE is the file; later ones are ignored, as later dropped files are. Needs no
// QCoreApplication, so it can run before any display is opened.
CStartupOptions ParseStartupOptions(const QStringList& arguments);

// The environment variables that decide where Qt opens its window.
struct CDisplayEnvironment {
    QString qpaPlatform;     // QT_QPA_PLATFORM
    QString x11Display;      // DISPLAY
    QString waylandDisplay;  // WAYLAND_DISPLAY
};

// CDisplayEnvironment of this process.
CDisplayEnvironment ProcessDisplayEnvironment();

// Why the window cannot be opened, as one line without its end, or empty when it may be: the
// platform (options.platform, else QT_QPA_PLATFORM, else Qt's default, X11 or Wayland) needs a
// display server, and none that it can use is named (-display or DISPLAY for X11,
// WAYLAND_DISPLAY for Wayland, either for the default). Platforms that
// need none (offscreen, minimal, vnc, eglfs, linuxfb, ...) always may; so may a list of
// platforms ("wayland;xcb") with one of them that can start. Qt would otherwise abort.
QString MissingDisplayMessage(const CStartupOptions& options, const CDisplayEnvironment& env);

// The message when Qt could not open its window although a display was named (a server that
// does not answer): `reason` is Qt's, as it told it, one line without its end.
QString DisplayFailureMessage(const QString& reason);

// The text of --help, ended by a line feed.
QString StartupHelpText();

// The text of --version: "veldane 1.2.0" and a line feed, then the copyright and the licence
// (kLicenceNotice).
QString StartupVersionText();

// Answers an action other than Run: prints the help or the version on standard output
// (status 0, or 1 when it cannot be written), or the error and the usage on standard error
// (status 2). Returns the process's exit status.
int AnswerStartupOptions(const CStartupOptions& options);

// The application: sets up fonts and icons, runs the main window until it closes.
class CMainApp : public QApplication {
    Q_OBJECT

public:
    CMainApp(int& argc, char** argv);

    // Runs the program on a command line whose action is Run: returns false, as it ends when
    // its window closes.
    bool InitInstance(const CStartupOptions& options);
    // The process's exit code: 0, or 1 when the screenshot could not be saved.
    int ExitCode() const noexcept { return m_exitCode; }

private:
    // Runs the corpus workbench until it closes (--workbench).
    bool RunWorkbench(const CStartupOptions& options);

    int m_exitCode = 0;
};

}  // namespace veldane
