#pragma once

#include <QApplication>
#include <QString>

namespace veldane {

// What the command line asks for: a file to load and analyze as if it had been dropped, and
// two options for automated checks that are not shown to users: select a row once the file is
// analyzed, then save a picture of the window taken from the screen and close.
struct CStartupOptions {
    QString file;        // empty: none
    int selectRow = -1;  // --select-row N; -1: none
    QString screenshot;  // --screenshot FILE; empty: none
    QString error;       // a message when the command line could not be read
};

// Reads the arguments after the program name. The first argument that is not an option is
// the file; later ones are ignored, as later dropped files are.
CStartupOptions ParseStartupOptions(const QStringList& arguments);

// The application: sets up fonts and icons, runs the main window until it closes.
class CMainApp : public QApplication {
    Q_OBJECT

public:
    CMainApp(int& argc, char** argv);

    // Runs the program: returns false, as it ends when its window closes.
    bool InitInstance();
    // The process's exit code: 0, or 1 when a start-up option failed.
    int ExitCode() const noexcept { return m_exitCode; }

private:
    int m_exitCode = 0;
};

}  // namespace veldane
