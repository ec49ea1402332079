// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/ui/wb_concordance_support.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <QDir>
#include <QPixmap>

#include "ui/workbench/concordance_view.h"

namespace veldane::wbtest {

std::string SourcePath(const std::string& relative)
{
    // The macro must expand to a string literal, and wrapping it in a std::string first makes each
    // + a string concatenation.
    return std::string(VELDANE_SOURCE_DIR) + "/" + relative;
}

CKwicResult RunConcordance(const std::vector<std::string>& paths, TokenUnit tokens,
                           const std::u16string& keyword)
{
    CCorpusSource source;
    source.paths = paths;
    source.listing.recursive = true;
    CReadingOptions reading;
    reading.tokens = tokens;
    IRunObserver observer;
    CRunOutcome<CKwicResult> outcome =
        RunKwic(ConcordanceRequest(std::move(source), reading, keyword), observer);
    // EXPECT and not ASSERT, since a function that returns a value cannot use ASSERT. The test
    // goes on after a failed run, so the next line hands it an empty result and never moves from a
    // missing one.
    EXPECT_TRUE(outcome.Ok()) << outcome.error.message;
    return outcome.Ok() ? std::move(*outcome.result) : CKwicResult{};
}

std::vector<std::string> CliLines(const std::vector<std::string>& arguments)
{
    // Single quotes keep the shell from splitting a path at its spaces or expanding a $ in a
    // keyword.
    std::string command = std::string("'") + VELDANE_CLI_PATH + "'";
    for (const std::string& argument : arguments) command += " '" + argument + "'";
    std::vector<std::string> lines;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run " << command;
        return lines;
    }
    std::string out;
    char buffer[4096];
    // Reads until the pipe gives nothing more, and before pclose, so the child can't block on a
    // full pipe while its exit is awaited.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    EXPECT_EQ(::pclose(pipe), 0) << command;
    std::size_t from = 0;
    // Only text ended by a line feed becomes a line: "a\nb\n" gives "a" and "b", with no empty
    // third line.
    for (std::size_t end; (end = out.find('\n', from)) != std::string::npos; from = end + 1)
        lines.push_back(out.substr(from, end - from));
    return lines;
}

QImage SavePicture(QWidget& widget, const QString& name)
{
    const QImage picture = widget.grab().toImage();
    picture.save(QDir::current().filePath(name + QStringLiteral(".png")));
    if (!qEnvironmentVariableIsEmpty("VELDANE_UPDATE_DOC_IMAGES")) {
        const QString folder = QString::fromStdString(SourcePath("docs/images"));
        QDir().mkpath(folder);
        EXPECT_TRUE(picture.save(folder + u'/' + name + QStringLiteral(".png")));
    }
    return picture;
}

}  // namespace veldane::wbtest
