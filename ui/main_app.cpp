// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/main_app.h"

#include <cstddef>
#include <cstdio>
#include <string_view>

#include <QByteArray>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include "app/query/query_names.h"
#include "base/licence_notice.h"
#include "res/resource.h"
#include "res/string_table.h"
#include "ui/fonts.h"
#include "ui/kit/app_icon.h"
#include "ui/kit/list_view_control.h"
#include "ui/kit/qt_text.h"
#include "ui/main_dialog.h"
#include "ui/workbench/workbench_window.h"

namespace veldane {

namespace {

// The standard options of Qt programs that QApplication reads from the command line, and
// whether each takes a value; the parser accepts them so that they are not unknown options.
struct CQtOption {
    // Spelled without its dash, as QCommandLineOption wants it.
    const char* name;
    // Decides whether the parser takes the next argument as the option's value. If "display" were
    // false, "-display :1 a.txt" would leave ":1" as the first FILE and load that instead of
    // a.txt.
    bool takesValue;
};
// Parse reads the values of "platform" and "display" by these names, so both entries have to stay;
// the others are only accepted and then left alone.
constexpr CQtOption kQtOptions[] = {
    {"platform", true},      {"platformpluginpath", true},
    {"platformtheme", true}, {"plugin", true},
    {"qmljsdebugger", true}, {"qwindowgeometry", true},
    {"qwindowicon", true},   {"qwindowtitle", true},
    {"session", true},       {"display", true},
    {"geometry", true},      {"style", true},
    {"stylesheet", true},    {"reverse", false},
    {"widgetcount", false},  {"nograb", false},
    {"dograb", false},
};

constexpr char kUsageLine[] = "Usage: veldane [options] [FILE...]\n";

// The window program's options; built alike for parsing and for the help text.
class CStartupParser {
public:
    // The option members are built first, then handed to m_parser, which keeps copies. The members
    // stay behind as keys: Parse passes them to isSet and value, which look an option up by its
    // names.
    CStartupParser()
        : m_help({QStringLiteral("h"), QStringLiteral("help")},
                 QStringLiteral("Print this help and exit.")),
          m_version(QStringLiteral("version"), QStringLiteral("Print the version and exit.")),
          m_encoding(QStringLiteral("encoding"),
                     QStringLiteral("Read FILE and the files dropped on the window in this "
                                    "encoding, by any name that veldane-cli --encoding takes: ") +
                         QString::fromLatin1(ChoiceList(InputEncodingNames()).c_str()) +
                         QStringLiteral(" (auto, the default, detects it), or another of their "
                                        "names, such as sjis, windows-31j, eucjp, euc_jp, jis, "
                                        "utf8 (veldane-cli(1), ENCODINGS)."),
                     QStringLiteral("NAME")),
          m_selectRow(QStringLiteral("select-row"), QString(), QStringLiteral("N")),
          m_normalize(QStringLiteral("normalize"),
                      QStringLiteral("Put every text into a normal form before its analysis: "
                                     "nfkc (NFKC: full-width Latin letters and half-width "
                                     "katakana as the character classes know them), nfkc_cf "
                                     "(NFKC with case folding: Debian and debian are one "
                                     "keyword, shown as debian) or none (the default). "
                                     "Positions, lengths and the text shown are then those "
                                     "of the normalised text."),
                      QStringLiteral("FORM")),
          m_screenshot(QStringLiteral("screenshot"), QString(), QStringLiteral("FILE")),
          m_workbench(QStringLiteral("workbench"),
                      QStringLiteral("Open the corpus workbench instead: every FILE (files and "
                                     "folders, read recursively) is its corpus, and every "
                                     "statistic of veldane-cli has a tab of its own."))
    {
        // Qt's own options are words after one dash (-platform, -display).
        m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        m_parser.setApplicationDescription(
            QStringLiteral("Opens the window that lists the keywords of a Japanese text.\n"
                           "The standard options of Qt programs (-platform, -display, -style, "
                           "...) are accepted too."));
        // Flags have to be set before addOptions: the parser stores copies, so hiding an option
        // afterwards would leave it in the help text.
        m_selectRow.setFlags(QCommandLineOption::HiddenFromHelp);
        m_screenshot.setFlags(QCommandLineOption::HiddenFromHelp);
        m_parser.addOptions(
            {m_help, m_version, m_encoding, m_normalize, m_workbench, m_selectRow, m_screenshot});
        for (const CQtOption& qtOption : kQtOptions) {
            // A non-empty value name is what makes QCommandLineOption expect a value; the empty
            // one makes a plain switch, as for "reverse". The word "value" itself is not shown,
            // since the option is hidden.
            QCommandLineOption option(QString::fromLatin1(qtOption.name), QString(),
                                      qtOption.takesValue ? QStringLiteral("value") : QString());
            option.setFlags(QCommandLineOption::HiddenFromHelp);
            m_parser.addOption(option);
        }
        m_parser.addPositionalArgument(
            QStringLiteral("FILE"),
            QStringLiteral("Of several files only the first is loaded, as of several dropped "
                           "files: a text file, analyzed as if it had been dropped on the "
                           "window, its encoding detected unless --encoding names it."),
            QStringLiteral("[FILE...]"));
    }

    // Turns the arguments into options, stopping at the first thing that settles the action. The
    // order matters: "--help --select-row x" gives Help, because the row is not looked at any
    // more, but "--help --bogus" is a usage error, because the parser rejects unknown options
    // before any of them is examined.
    CStartupOptions Parse(const QStringList& arguments)
    {
        CStartupOptions options;
        // The parser takes the program's name first.
        if (!m_parser.parse(QStringList(QStringLiteral("veldane")) + arguments)) {
            options.action = StartupAction::UsageError;
            options.error = m_parser.errorText();
            return options;
        }
        if (m_parser.isSet(m_help)) {
            options.action = StartupAction::Help;
            return options;
        }
        if (m_parser.isSet(m_version)) {
            options.action = StartupAction::Version;
            return options;
        }
        if (m_parser.isSet(m_selectRow)) {
            bool ok = false;
            const int row = m_parser.value(m_selectRow).toInt(&ok);
            // toInt gives 0 for text that is no number, so without `ok` "--select-row abc" would
            // select the first row. Negative numbers are refused because -1 in selectRow means
            // that no row was asked for.
            if (!ok || row < 0) {
                options.action = StartupAction::UsageError;
                options.error = QStringLiteral("--select-row needs a row number");
                return options;
            }
            options.selectRow = row;
        }
        if (m_parser.isSet(m_encoding)) {
            // Kept in a local because the string_view passed below points into these bytes and
            // does not own them.
            const QByteArray name = m_parser.value(m_encoding).toUtf8();
            const CInputEncodingChoice choice =
                ParseInputEncoding(std::string_view(name.constData(), name.size()));
            // Whether the name is known is asked apart from the encoding, as "auto" is a valid
            // name that leaves options.encoding empty.
            if (!choice.known) {
                options.action = StartupAction::UsageError;
                options.error = QStringLiteral("unknown encoding '") + m_parser.value(m_encoding) +
                                QStringLiteral("': use ") +
                                QString::fromLatin1(ChoiceList(InputEncodingNames()).c_str()) +
                                QStringLiteral(" or another of their names");
                return options;
            }
            options.encoding = choice.encoding;
        }
        if (m_parser.isSet(m_normalize)) {
            const std::optional<Normalization> form =
                ParseNormalization(m_parser.value(m_normalize).toStdString());
            if (!form) {
                options.action = StartupAction::UsageError;
                options.error = QStringLiteral("--normalize must be nfkc, nfkc_cf or none, not '") +
                                m_parser.value(m_normalize) + u'\'';
                return options;
            }
            options.normalization = *form;
        }
        // An option that was not given has an empty value, which is how MissingDisplayMessage
        // tells that it must turn to the environment.
        options.platform = m_parser.value(QStringLiteral("platform"));
        options.display = m_parser.value(QStringLiteral("display"));
        options.screenshot = m_parser.value(m_screenshot);
        const QStringList files = m_parser.positionalArguments();
        if (!files.isEmpty()) options.file = files.first();
        options.workbench = m_parser.isSet(m_workbench);
        // The main window uses only `file`, the workbench the whole list; both are filled
        // whichever window is opened.
        options.paths = files;
        return options;
    }

    QString HelpText() const
    {
        // Without a QCoreApplication the parser cannot know the program's name for its usage
        // line, so that line is ours.
        const QString text = m_parser.helpText();
        // Drops the parser's first line by starting after its line feed. Were there no line feed,
        // indexOf would give -1 and mid(0) would keep the whole text.
        return QString::fromLatin1(kUsageLine) + text.mid(text.indexOf(u'\n') + 1);
    }

private:
    QCommandLineParser m_parser;
    QCommandLineOption m_help;
    QCommandLineOption m_version;
    QCommandLineOption m_encoding;
    QCommandLineOption m_selectRow;
    QCommandLineOption m_normalize;
    QCommandLineOption m_screenshot;
    QCommandLineOption m_workbench;
};

// Whether the Qt platform `name` (a plugin's name, with its options after ':') needs a display
// server named by the environment, and which.
enum class PlatformNeed { None, X11, Wayland };

// Compares only the part before ':', so "xcb:opt" counts as "xcb"; without a ':' indexOf gives -1,
// for which QStringView::left returns the whole view. The prefix test also takes in names such as
// "wayland-egl". A name not recognised here counts as None, which leaves it to Qt to try it.
PlatformNeed NeedOf(QStringView name)
{
    const QStringView plugin = name.left(name.indexOf(u':')).trimmed();
    if (plugin == u"xcb") return PlatformNeed::X11;
    if (plugin.startsWith(u"wayland")) return PlatformNeed::Wayland;
    return PlatformNeed::None;
}

// Begins with "; " because it is appended to the end of both failure messages.
constexpr char kUseCli[] =
    "; veldane-cli lists the keywords without a window (veldane-cli analyze FILE)";

// Writes all of `text` to `stream`: false when it could not be written.
bool Print(std::FILE* stream, const QString& text)
{
    // The local 8-bit encoding is the one a terminal expects. The flush is part of the test: the
    // stream is buffered, so fwrite can report every byte as taken while a full disk shows only
    // when the buffer is written out.
    const QByteArray bytes = text.toLocal8Bit();
    return std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream) ==
               static_cast<std::size_t>(bytes.size()) &&
           std::fflush(stream) == 0;
}

// Waits until the window is on the screen and painted, then saves what the screen shows of
// it. True when the picture was written.
bool SaveScreenshot(CMainDialog& dialog, const QString& path)
{
    // A window system gives no time for mapping a window; ten seconds is ample even on a
    // loaded machine.
    QDeadlineTimer deadline(10000);
    // windowHandle is null until the dialog has a native window, so it is tested before isExposed.
    // Each turn handles events for at most 50 ms, so that the deadline is looked at regularly.
    // When it expires the picture is still attempted.
    while (!(dialog.windowHandle() != nullptr && dialog.windowHandle()->isExposed()) &&
           !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    // Pending events, such as a resize, are handled first; repaint then paints at once instead of
    // queueing an update, and the last round handles what the painting itself has posted before
    // the screen is read.
    QCoreApplication::processEvents();
    dialog.repaint();
    QCoreApplication::processEvents();
    QScreen* screen = dialog.screen();
    if (screen == nullptr) return false;
    // grabWindow gives a null pixmap when the picture cannot be taken, so that case is reported as
    // a failure as well as a file that cannot be written.
    const QPixmap picture = screen->grabWindow(dialog.winId());
    return !picture.isNull() && picture.save(path, "PNG");
}

}  // namespace

// An unset variable reads as an empty string, so unset and empty are treated alike by
// MissingDisplayMessage.
CDisplayEnvironment ProcessDisplayEnvironment()
{
    return {qEnvironmentVariable("QT_QPA_PLATFORM"), qEnvironmentVariable("DISPLAY"),
            qEnvironmentVariable("WAYLAND_DISPLAY")};
}

// Works only on its two arguments and never on the process environment, so it gives the same
// answer for the same input. An empty result means that main may go on to build the application.
QString MissingDisplayMessage(const CStartupOptions& options, const CDisplayEnvironment& env)
{
    QString platforms = !options.platform.isEmpty() ? options.platform : env.qpaPlatform;
    // Qt's default on Linux is X11, and Wayland in a Wayland session (XDG_SESSION_TYPE): either
    // display will do. Should the one Qt picks fail, main tells Qt's reason in one line.
    if (platforms.trimmed().isEmpty()) platforms = QStringLiteral("xcb;wayland");
    const bool x11 = !options.display.isEmpty() || !env.x11Display.isEmpty();
    const bool wayland = !env.waylandDisplay.isEmpty();
    // Qt tries the platforms of a list in turn: one that can start is enough.
    for (const QStringView platform : QStringView(platforms).split(u';')) {
        // Returning {} ends the search with "may open", while `break` leaves only the switch and
        // goes on to the next platform. With "wayland;xcb" and only DISPLAY set, the first entry
        // breaks and the second returns {}. The message below is reached when every entry lacks
        // its display.
        switch (NeedOf(platform)) {
            case PlatformNeed::None:
                return {};
            case PlatformNeed::X11:
                if (x11) return {};
                break;
            case PlatformNeed::Wayland:
                if (wayland) return {};
                break;
        }
    }
    // The platform is named only when the user chose one; otherwise `platforms` holds the default
    // list put in above, which would mean nothing to the user. With "-platform xcb" and no
    // display, the bracket ends in "is set, Qt platform 'xcb')".
    const QString shown = !options.platform.isEmpty() || !env.qpaPlatform.trimmed().isEmpty()
                              ? QStringLiteral(", Qt platform '") + platforms + u'\''
                              : QString();
    return QStringLiteral(
               "veldane: cannot open the window: no display (neither DISPLAY nor "
               "WAYLAND_DISPLAY is set") +
           shown + u')' + QString::fromLatin1(kUseCli);
}

// `reason` lands in the middle of the line, so it must hold no line feed; the caller cuts it to
// its first line and adds the final one.
QString DisplayFailureMessage(const QString& reason)
{
    return QStringLiteral("veldane: cannot open the window: ") + reason +
           QString::fromLatin1(kUseCli);
}

CStartupOptions ParseStartupOptions(const QStringList& arguments)
{
    return CStartupParser().Parse(arguments);
}

QString StartupHelpText()
{
    return CStartupParser().HelpText();
}

QString StartupVersionText()
{
    // VELDANE_VERSION has to be a string literal, as it is joined to its neighbours at compile
    // time. The notice is converted by its explicit size, so it needs no terminating zero.
    return QStringLiteral("veldane " VELDANE_VERSION "\n") +
           QString::fromUtf8(kLicenceNotice.data(), static_cast<qsizetype>(kLicenceNotice.size()));
}

// Run prints nothing and gives 0; main calls this only for the other actions.
int AnswerStartupOptions(const CStartupOptions& options)
{
    switch (options.action) {
        case StartupAction::Help:
            return Print(stdout, StartupHelpText()) ? 0 : 1;
        case StartupAction::Version:
            return Print(stdout, StartupVersionText()) ? 0 : 1;
        case StartupAction::UsageError:
            // The result of Print is dropped on purpose here: the status is 2 whether or not the
            // error could be written.
            Print(stderr, QStringLiteral("veldane: ") + options.error + u'\n' +
                              QString::fromLatin1(kUsageLine));
            return 2;
        case StartupAction::Run:
            break;
    }
    return 0;
}

// QApplication keeps the reference to argc and the argv pointer, so both must outlive this object,
// as main's parameters do. The display is opened in the base constructor, before the body runs.
CMainApp::CMainApp(int& argc, char** argv) : QApplication(argc, argv)
{
    // The window is run by CMainDialog::DoModal; closing it ends the program, whatever other
    // window (a message box) may still be open.
    setQuitOnLastWindowClosed(false);
}

// Prepares what both windows share, then runs one of them to its end. The result is always false;
// whether the run succeeded is found in m_exitCode, which main reads through ExitCode.
bool CMainApp::InitInstance(const CStartupOptions& options)
{
    InstallFontSubstitutions();
    // The settings key of the program's design; nothing is stored under it.
    setOrganizationName(ToQString(kRegistryKeyName));
    setWindowIcon(LoadIconResource(IDR_MAINFRAME));
    if (options.workbench) return RunWorkbench(options);

    CMainDialog dialog;
    // Both settings are made before the queued call can drop a file, so that the startup file is
    // read with them.
    dialog.SetInputEncoding(options.encoding);
    dialog.SetNormalization(options.normalization);
    // --select-row alone queues nothing, as without a file there is no row to select.
    if (!options.file.isEmpty() || !options.screenshot.isEmpty()) {
        // The queued call waits until DoModal runs its event loop, so the file is loaded with the
        // dialog already running. The lambda refers to the local dialog, which is also the context
        // object: should it be destroyed first, Qt discards the call. `options` is copied.
        QMetaObject::invokeMethod(
            &dialog,
            [this, &dialog, options] {
                if (!options.file.isEmpty()) dialog.OnDropFiles({options.file});
                if (options.selectRow >= 0) {
                    // The cast gives null when the control is absent or of another class, and the
                    // selection is then skipped.
                    auto* list =
                        qobject_cast<CListViewControl*>(dialog.GetDlgItem(IDC_KEYWORD_LIST));
                    if (list != nullptr) list->SelectItem(options.selectRow);
                }
                if (!options.screenshot.isEmpty()) {
                    // A failed picture sets only the exit code; the dialog is closed either way,
                    // so an automated run does not hang on an open window.
                    if (!SaveScreenshot(dialog, options.screenshot)) m_exitCode = 1;
                    dialog.close();
                }
            },
            Qt::QueuedConnection);
    }
    // Blocks until the dialog is closed, which keeps the local dialog alive for the queued call
    // above.
    dialog.DoModal();
    return false;
}

// Follows the same pattern as the main window: settings first, then a queued call that opens the
// files and takes the pictures. `file` and `selectRow` are not used here.
bool CMainApp::RunWorkbench(const CStartupOptions& options)
{
    // The workbench ends the program when it closes, like the main window.
    setQuitOnLastWindowClosed(true);
    CWorkbenchWindow window;
    window.SetStartupReading(options.encoding, options.normalization);
    window.show();
    // Posted before exec starts, so it runs as soon as the event loop does. Closing the window
    // inside it then ends that loop; a close made before exec would have no loop to end.
    QMetaObject::invokeMethod(
        &window,
        [this, &window, options] {
            if (!options.paths.isEmpty()) window.OpenPaths(options.paths);
            if (!options.screenshot.isEmpty()) {
                if (!window.SaveScreenshots(options.screenshot)) m_exitCode = 1;
                window.close();
            }
        },
        Qt::QueuedConnection);
    // The value exec returns is not used; the process status comes from m_exitCode alone.
    exec();
    return false;
}

}  // namespace veldane
