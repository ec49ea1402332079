// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/main_app.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "tests/support/temp_dir.h"

// Checks the window program's command line in two ways: by running the built program as a child
// process, and by calling the option parser and the display check directly. For a child run, the
// arguments and a filtered copy of the environment go in, and the exit status and both output
// streams come back for comparison. The streams pass through two fixed file names in the test's
// temporary directory, so runs that share a directory must follow one another. The direct calls
// need no child and compare the parsed options or the message itself.
extern char** environ;

namespace veldane {

namespace {

// Result of one child run. A status of -1 means that the program did not exit by itself, for
// example because a signal ended it; an exit status lies between 0 and 255, so the two cannot be
// confused.
struct CRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Reads the file byte for byte to its end. A file that cannot be opened gives an empty string,
// just as an empty file does.
std::string ReadAll(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Runs the window program with `args` in this process's environment less every variable that
// names a display or a Qt platform, plus `extra` ("NAME=value" entries): a program that tried to
// open its window would fail.
CRun RunWithoutDisplay(const CTempDir& dir, const std::vector<std::string>& args,
                       const std::vector<std::string>& extra = {})
{
    const std::string outPath = dir.Path("stdout.txt");
    const std::string errPath = dir.Path("stderr.txt");
    // execve takes pointers to writable characters, which the const arguments cannot give. These
    // copies own the bytes behind argv, so the vector must not grow or change once the pointers
    // are taken.
    std::vector<std::string> copies(args);
    std::string program = VELDANE_WINDOW_PATH;
    std::vector<char*> argv{program.data()};
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<char*> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        // The equals sign is part of each comparison, so a variable whose name merely begins with
        // DISPLAY is kept. The lengths 8, 16 and 16 cover the name and that sign.
        const bool display = std::strncmp(*entry, "DISPLAY=", 8) == 0 ||
                             std::strncmp(*entry, "WAYLAND_DISPLAY=", 16) == 0 ||
                             std::strncmp(*entry, "QT_QPA_PLATFORM=", 16) == 0;
        if (!display) env.push_back(*entry);
    }
    // Added after the filter, so a test can put back a variable just removed, such as DISPLAY with
    // a display of its own.
    std::vector<std::string> extraCopies(extra);
    for (std::string& entry : extraCopies) env.push_back(entry.data());
    env.push_back(nullptr);

    // Both pointer lists are complete before the fork, so the child has nothing to allocate and
    // makes only system calls until execve replaces it.
    const pid_t pid = ::fork();
    // The child's streams are redirected before execve, and the program inherits them. If execve
    // returns, it has failed; _exit then ends the child without running the parent's exit handlers
    // or flushing its copied buffers, and 127 matches none of the statuses the tests expect.
    if (pid == 0) {
        ::dup2(::open("/dev/null", O_RDONLY), STDIN_FILENO);
        ::dup2(::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
        ::dup2(::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
        ::execve(argv[0], argv.data(), env.data());
        ::_exit(127);
    }
    CRun run;
    int waitStatus = 0;
    // Waiting first ensures that the program has finished writing before its output files are
    // read.
    EXPECT_EQ(::waitpid(pid, &waitStatus, 0), pid);
    EXPECT_TRUE(WIFEXITED(waitStatus)) << "the program did not exit normally: " << waitStatus;
    // WEXITSTATUS has a meaning only after a normal exit, hence the test before it.
    run.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
    run.out = ReadAll(outPath);
    run.err = ReadAll(errPath);
    return run;
}

// Expected at the start of the help text and, after the message, at the end of each usage error.
// It carries its own newline, so it can be compared as a whole line.
const std::string kUsageLine = "Usage: veldane [options] [FILE...]\n";

TEST(WindowCommandLineTest, HelpGoesToStandardOutputWithoutADisplay)
{
    const CTempDir dir;
    // Help is honoured wherever it stands, also after a file name or after a Qt option with its
    // value.
    const std::vector<std::vector<std::string>> cases = {
        {"--help"}, {"-h"}, {"text.txt", "--help"}, {"-platform", "xcb", "--help"}};
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(args.front());
        const CRun run = RunWithoutDisplay(dir, args);
        EXPECT_EQ(run.status, 0);
        // The child's output must equal the text built in this process. The checks below look at
        // the content itself, which this comparison alone would not cover.
        EXPECT_EQ(run.out, StartupHelpText().toStdString());
        // A reverse search from position 0 can match only at the very start, so this tests for a
        // prefix.
        EXPECT_EQ(run.out.rfind(kUsageLine, 0), 0u) << run.out;
        EXPECT_NE(run.out.find("--version"), std::string::npos);
        EXPECT_NE(run.out.find("only the first is loaded"), std::string::npos);
        // The options for automated checks are not offered to users.
        EXPECT_EQ(run.out.find("--screenshot"), std::string::npos);
        EXPECT_EQ(run.out.find("--select-row"), std::string::npos);
        EXPECT_EQ(run.err, "");
    }
}

TEST(WindowCommandLineTest, VersionGoesToStandardOutputWithoutADisplay)
{
    const CTempDir dir;
    const CRun run = RunWithoutDisplay(dir, {"--version"});
    EXPECT_EQ(run.status, 0);
    // The version macro must expand to a string literal, because it is joined with its neighbours
    // at compile time.
    EXPECT_EQ(run.out, "veldane " VELDANE_PROJECT_VERSION
                       "\n"
                       "Copyright 2026 The Veldane developers.\n"
                       "License GPL-3.0-or-later: GNU GPL version 3 or later "
                       "<https://gnu.org/licenses/gpl.html>.\n"
                       "This is free software: you are free to change and redistribute it.\n"
                       "There is NO WARRANTY, to the extent permitted by law.\n");
    EXPECT_EQ(run.err, "");
}

TEST(WindowCommandLineTest, UsageErrorsExitWithTwo)
{
    const CTempDir dir;
    // In the negative row case, -1 is taken as the value of --select-row and then refused as a row
    // number; it is not reported as an unknown option.
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {"unknown long option", {"--fast", "text.txt"}, "veldane: Unknown option 'fast'."},
        {"unknown short option", {"-x"}, "veldane: Unknown option 'x'."},
        {"row without value", {"--select-row"}, "veldane: Missing value after '--select-row'."},
        {"row not a number", {"--select-row", "x"}, "veldane: --select-row needs a row number"},
        {"negative row", {"--select-row", "-1"}, "veldane: --select-row needs a row number"},
        {"screenshot without file",
         {"--screenshot"},
         "veldane: Missing value after '--screenshot'."},
        {"unknown encoding",
         {"--encoding", "latin-1", "text.txt"},
         "veldane: unknown encoding 'latin-1': use auto, utf-8, utf-16, utf-16le, utf-16be, "
         "cp932, euc-jp, iso-2022-jp, euc-jis-2004 or shift_jis-2004 or another of their names"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CRun run = RunWithoutDisplay(dir, c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        // The whole stream is compared, so a usage error is the message, a newline and the usage
        // line, with nothing before or after.
        EXPECT_EQ(run.err, c.message + "\n" + kUsageLine);
    }
}

// The window takes every name of an encoding that veldane-cli takes.
TEST(WindowCommandLineTest, EncodingIsNamedAsForTheCli)
{
    // Leaving the option out and naming auto both give nullopt. Several spellings lead to one
    // encoding: sjis and Windows-31J both give Cp932, and UTF8 is accepted without its hyphen and
    // in capitals.
    const struct {
        std::vector<std::string> args;
        std::optional<Encoding> encoding;
    } cases[] = {
        {{"a.txt"}, std::nullopt},
        {{"--encoding", "auto", "a.txt"}, std::nullopt},
        {{"--encoding", "sjis", "a.txt"}, Encoding::Cp932},
        {{"--encoding=Windows-31J"}, Encoding::Cp932},
        {{"a.txt", "--encoding", "euc_jp"}, Encoding::EucJp},
        {{"--encoding", "jis"}, Encoding::Iso2022Jp},
        {{"--encoding", "UTF8"}, Encoding::Utf8},
        {{"--encoding", "euc-jis-2004"}, Encoding::EucJis2004},
    };
    for (const auto& c : cases) {
        // The rows have no name of their own, so the last argument labels a failure.
        SCOPED_TRACE(c.args.back());
        QStringList args;
        for (const std::string& arg : c.args) args.append(QString::fromStdString(arg));
        const CStartupOptions options = ParseStartupOptions(args);
        EXPECT_EQ(options.action, StartupAction::Run) << options.error.toStdString();
        EXPECT_EQ(options.encoding, c.encoding);
    }
}

// Without a display the program says so in one line, names veldane-cli and exits with 1: no
// abort, no core.
TEST(WindowCommandLineTest, NoDisplayIsOneLineAndStatusOne)
{
    const CTempDir dir;
    const std::string file = dir.Path("text.txt");
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before a child starts.
    std::ofstream(file) << "東京タワー";
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> env;
        std::string reason;  // what the line must hold besides veldane-cli
    } cases[] = {
        {"nothing set", {}, {}, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {"with a file", {file}, {}, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {"X11 named", {"-platform", "xcb"}, {}, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {"Wayland asked for", {}, {"QT_QPA_PLATFORM=wayland"}, "Qt platform 'wayland'"},
        {"a display that no server answers",
         {},
         {"DISPLAY=:8231"},
         "could not connect to display :8231"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CRun run = RunWithoutDisplay(dir, c.args, c.env);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        // Must stop the test on empty output: size() - 1 would wrap round to the value of npos,
        // and the newline check below would then pass.
        ASSERT_FALSE(run.err.empty());
        // The first newline is also the last character, so the output is exactly one complete
        // line.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
        EXPECT_EQ(run.err.rfind("veldane: cannot open the window: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("veldane-cli"), std::string::npos) << run.err;
    }
}

TEST(WindowCommandLineTest, DisplayIsMissingOnlyWhereThePlatformNeedsOne)
{
    // The members stand in the order platform, DISPLAY, WAYLAND_DISPLAY; an empty string means
    // that the variable gives nothing.
    const CDisplayEnvironment none;
    const CDisplayEnvironment x11{QString(), QStringLiteral(":0"), QString()};
    const CDisplayEnvironment wayland{QString(), QString(), QStringLiteral("wayland-0")};
    // Sets the two options that matter to the display check and leaves the others at their
    // defaults.
    const auto with = [](QString platform, QString display = {}) {
        CStartupOptions options;
        options.platform = std::move(platform);
        options.display = std::move(display);
        return options;
    };
    // A platform given as an option comes before the one in the environment, so xcb with no
    // display is missing one even though the environment says offscreen. In a list one usable
    // entry is enough: wayland;xcb with DISPLAY set can start through xcb, but with nothing set
    // neither can.
    const struct {
        const char* name;
        CStartupOptions options;
        CDisplayEnvironment env;
        bool missing;
    } cases[] = {
        {"default platform, nothing", {}, none, true},
        {"default platform, DISPLAY", {}, x11, false},
        {"default platform, WAYLAND_DISPLAY only", {}, wayland, false},
        {"offscreen", with(QStringLiteral("offscreen")), none, false},
        {"minimal with options", with(QStringLiteral("minimal:enable_fonts")), none, false},
        {"vnc", with(QStringLiteral("vnc")), none, false},
        {"offscreen from the environment",
         {},
         {QStringLiteral("offscreen"), QString(), QString()},
         false},
        {"xcb given a -display", with(QStringLiteral("xcb"), QStringLiteral(":1")), none, false},
        {"default platform given a -display", with({}, QStringLiteral(":1")), none, false},
        {"wayland with WAYLAND_DISPLAY", with(QStringLiteral("wayland")), wayland, false},
        {"wayland-egl without", with(QStringLiteral("wayland-egl")), x11, true},
        {"list with one that can start", with(QStringLiteral("wayland;xcb")), x11, false},
        {"list with none", with(QStringLiteral("wayland;xcb")), none, true},
        {"-platform wins over the environment",
         with(QStringLiteral("xcb")),
         {QStringLiteral("offscreen"), QString(), QString()},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString message = MissingDisplayMessage(c.options, c.env);
        // An empty message means that nothing is missing; the text is printed if the expectation
        // fails.
        EXPECT_EQ(!message.isEmpty(), c.missing) << message.toStdString();
        if (c.missing) {
            EXPECT_TRUE(message.contains(QStringLiteral("veldane-cli")));
        }
    }
}

TEST(WindowCommandLineTest, ParseReadsFilesOptionsAndQtOptions)
{
    // A selectRow of -1 is the result when the option is absent. Values of Qt options must be
    // skipped along with their names: in the fusion row, fusion and offscreen belong to the
    // options before them, -reverse takes no value, and so a.txt is the file. After a bare double
    // dash, -a.txt is a file name despite its dash.
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string file;
        int selectRow;
        std::string screenshot;
    } cases[] = {
        {"nothing", {}, "", -1, ""},
        {"first of several files", {"a.txt", "b.txt", "c.txt"}, "a.txt", -1, ""},
        {"testing options around the file",
         {"--select-row", "2", "文章.txt", "--screenshot=s.png"},
         "文章.txt",
         2,
         "s.png"},
        {"file after the end of options", {"--", "-a.txt"}, "-a.txt", -1, ""},
        {"Qt option values are not files",
         {"-style", "fusion", "-platform", "offscreen", "-reverse", "a.txt"},
         "a.txt",
         -1,
         ""},
        {"Qt options with two dashes", {"--display", ":1", "b.txt"}, "b.txt", -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList args;
        // The conversion reads the bytes as UTF-8 and toStdString writes UTF-8 again, so the
        // Japanese file name compares equal.
        for (const std::string& arg : c.args) args.append(QString::fromStdString(arg));
        const CStartupOptions options = ParseStartupOptions(args);
        // Checked first because a parse that ends in an error would make the later mismatches
        // misleading; its error text is printed here.
        EXPECT_EQ(options.action, StartupAction::Run) << options.error.toStdString();
        EXPECT_EQ(options.file.toStdString(), c.file);
        EXPECT_EQ(options.selectRow, c.selectRow);
        EXPECT_EQ(options.screenshot.toStdString(), c.screenshot);
    }
}

}  // namespace

}  // namespace veldane
