// SPDX-License-Identifier: GPL-3.0-or-later
// The documentation pages (README.md and docs/*.md) against the program: every console example
// prints what the page says it prints, and every relative link names a file and a heading that
// exist.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/temp_dir.h"

namespace veldane {

namespace {

namespace fs = std::filesystem;

const fs::path kSourceDir = VELDANE_SOURCE_DIR;

std::string ReadAll(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

std::vector<std::string> SplitLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        lines.emplace_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// The pages, as paths from the top of the source tree: the README, then docs/*.md by name.
std::vector<std::string> DocPages()
{
    std::vector<std::string> pages;
    for (const fs::directory_entry& entry : fs::directory_iterator(kSourceDir / "docs")) {
        if (entry.path().extension() == ".md") {
            pages.push_back("docs/" + entry.path().filename().string());
        }
    }
    std::sort(pages.begin(), pages.end());
    pages.insert(pages.begin(), "README.md");
    return pages;
}

// A page's name as a test name: "docs/cli.md" gives "docs_cli_md".
std::string CaseName(std::string_view text)
{
    std::string name;
    for (const char c : text) {
        name.push_back(std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_');
    }
    return name;
}

// One command of a console example: the line after "$ ", and the output written below it.
// An output that ends with a line "..." is only the beginning of what the command prints.
struct CConsoleCommand {
    std::string command;
    std::string output;
    bool outputIsPrefix = false;
};

// One ```console block of a page.
struct CConsoleExample {
    std::string page;
    int block = 0;  // from 1, in the page's order
    std::vector<CConsoleCommand> commands;
};

// Names the block in a failure's message, instead of its bytes.
void PrintTo(const CConsoleExample& example, std::ostream* out)
{
    *out << example.page << ", console block " << example.block;
}

std::vector<CConsoleExample> ConsoleExamples()
{
    std::vector<CConsoleExample> examples;
    for (const std::string& page : DocPages()) {
        int blocks = 0;
        bool inBlock = false;
        for (const std::string& line : SplitLines(ReadAll(kSourceDir / page))) {
            if (!inBlock) {
                if (line == "```console") {
                    inBlock = true;
                    examples.push_back({page, ++blocks, {}});
                }
                continue;
            }
            std::vector<CConsoleCommand>& commands = examples.back().commands;
            if (line == "```") {
                inBlock = false;
            } else if (line.rfind("$ ", 0) == 0) {
                commands.push_back({line.substr(2), "", false});
            } else if (!commands.empty() && line == "...") {
                commands.back().outputIsPrefix = true;
            } else if (!commands.empty()) {
                commands.back().output += line + "\n";
            }
        }
    }
    return examples;
}

class CConsoleExampleTest : public testing::TestWithParam<CConsoleExample> {};

// Runs the block's commands in order with bash in a fresh folder that holds a copy of samples/
// (so that commands which write files leave the source tree alone), with the built veldane-cli
// first on PATH, and compares standard output and standard error together with the page.
TEST_P(CConsoleExampleTest, PrintsWhatThePageSays)
{
    const CConsoleExample& example = GetParam();
    ASSERT_FALSE(example.commands.empty()) << "a console block without a \"$ \" line";
    const CTempDir dir;
    const fs::path folder = dir.Path();
    fs::copy(kSourceDir / "samples", folder / "samples", fs::copy_options::recursive);
    const std::string cliFolder = fs::path(VELDANE_CLI_PATH).parent_path().string();
    for (std::size_t i = 0; i < example.commands.size(); ++i) {
        const CConsoleCommand& command = example.commands[i];
        SCOPED_TRACE("$ " + command.command);
        const std::string script =
            dir.Write("command-" + std::to_string(i) + ".sh", command.command + "\n");
        const std::string shell = "cd '" + folder.string() + "' && PATH='" + cliFolder +
                                  "':\"$PATH\" LC_ALL=C.UTF-8 bash '" + script + "' 2>&1";
        FILE* pipe = ::popen(shell.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buffer[4096];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            output.append(buffer, got);
        }
        ::pclose(pipe);
        if (command.outputIsPrefix) {
            EXPECT_EQ(output.substr(0, command.output.size()), command.output);
        } else {
            EXPECT_EQ(output, command.output);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(DocPages, CConsoleExampleTest, testing::ValuesIn(ConsoleExamples()),
                         [](const testing::TestParamInfo<CConsoleExample>& row) {
                             return CaseName(row.param.page) + "_" +
                                    std::to_string(row.param.block);
                         });

TEST(CConsoleExamples, CoverTheFrontEndsPages)
{
    std::set<std::string> pages;
    for (const CConsoleExample& example : ConsoleExamples()) {
        pages.insert(example.page);
    }
    for (const char* page : {"README.md", "docs/cli.md", "docs/corpus.md", "docs/encodings.md"}) {
        EXPECT_EQ(pages.count(page), 1u) << page << " has no console example";
    }
}

// The anchor that a Markdown renderer (GitHub's) gives a heading: lower case, spaces as hyphens,
// ASCII punctuation other than '-' and '_' left out, other characters kept.
std::string HeadingAnchor(std::string_view heading)
{
    std::string anchor;
    for (const char c : heading) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 || std::isalnum(byte) != 0 || c == '-' || c == '_') {
            anchor.push_back(static_cast<char>(std::tolower(byte)));
        } else if (c == ' ') {
            anchor.push_back('-');
        }
    }
    return anchor;
}

// The anchors of a page's headings, outside code blocks.
std::set<std::string> HeadingAnchors(const fs::path& page)
{
    std::set<std::string> anchors;
    bool inCode = false;
    for (const std::string& line : SplitLines(ReadAll(page))) {
        if (line.rfind("```", 0) == 0) inCode = !inCode;
        if (inCode || line.empty() || line[0] != '#') continue;
        const std::size_t text = line.find_first_not_of('#');
        if (text == std::string::npos || line[text] != ' ') continue;
        anchors.insert(HeadingAnchor(std::string_view(line).substr(text + 1)));
    }
    return anchors;
}

class CDocLinkTest : public testing::TestWithParam<std::string> {};

// Every link of the page outside code blocks that is not a web address names a file of the
// source tree, relative to the page, and its anchor, if any, names a heading of that file.
TEST_P(CDocLinkTest, LinksNameFilesAndHeadingsThatExist)
{
    const fs::path page = kSourceDir / GetParam();
    int links = 0;
    bool inCode = false;
    for (const std::string& line : SplitLines(ReadAll(page))) {
        if (line.rfind("```", 0) == 0) inCode = !inCode;
        if (inCode) continue;
        for (std::size_t at = line.find("]("); at != std::string::npos;
             at = line.find("](", at + 2)) {
            const std::size_t end = line.find(')', at + 2);
            ASSERT_NE(end, std::string::npos) << line;
            const std::string target = line.substr(at + 2, end - at - 2);
            if (target.rfind("http://", 0) == 0 || target.rfind("https://", 0) == 0) continue;
            SCOPED_TRACE(target);
            ++links;
            const std::size_t hash = target.find('#');
            const std::string file = target.substr(0, hash);
            const fs::path linked = file.empty() ? page : page.parent_path() / file;
            ASSERT_TRUE(fs::exists(linked)) << linked;
            if (hash != std::string::npos) {
                EXPECT_EQ(HeadingAnchors(linked).count(target.substr(hash + 1)), 1u)
                    << "no such heading in " << linked;
            }
        }
    }
    EXPECT_GT(links, 0) << "every page links to another";
}

INSTANTIATE_TEST_SUITE_P(DocPages, CDocLinkTest, testing::ValuesIn(DocPages()),
                         [](const testing::TestParamInfo<std::string>& row) {
                             return CaseName(row.param);
                         });

TEST(CHeadingAnchor, FollowsTheRenderersRule)
{
    const struct {
        const char* heading;
        const char* anchor;
    } cases[] = {
        {"Reading files and encodings", "reading-files-and-encodings"},
        {"Beyond one machine: veldane.dask", "beyond-one-machine-veldanedask"},
        {"veldane-cli, the command-line program", "veldane-cli-the-command-line-program"},
        {"The Python module and Dask", "the-python-module-and-dask"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        EXPECT_EQ(HeadingAnchor(c.heading), c.anchor);
    }
}

}  // namespace

}  // namespace veldane
