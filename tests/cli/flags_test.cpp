// SPDX-License-Identifier: GPL-3.0-or-later
// The table of flags: the manual page's OPTIONS section is the one the table makes, every flag
// is told in --help and the page, and each flag is taken by exactly the commands it names.
#include "cli/flags.h"
#include "cli/command_table.h"
#include "text/encoding.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace veldane {

namespace {

// The lines of `text` from the one that begins with `first` to the last before the next line
// that begins with ".SH ", every line ended by "\n"; empty when no line begins with `first`.
std::string Section(const std::string& text, std::string_view first)
{
    const std::size_t begin =
        text.rfind(std::string(first), 0) == 0 ? 0 : text.find("\n" + std::string(first));
    if (begin == std::string::npos) return {};
    const std::size_t start = begin == 0 ? 0 : begin + 1;
    const std::size_t end = text.find("\n.SH ", start + 1);
    return text.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(FlagTableTest, ManualPageOptionsAreTheTables)
{
    const std::string page =
        ReadFile(std::string(VELDANE_SOURCE_DIR) + "/packaging/man/veldane-cli.1.in");
    ASSERT_FALSE(page.empty());
    const std::string shipped = Section(page, ".SH OPTIONS\n");
    ASSERT_EQ(shipped.rfind(".SH OPTIONS\n", 0), 0u);
    const std::string made = ManOptionsText();
    EXPECT_EQ(shipped, made);
    if (shipped != made) {
        // The table's section, for the page, in the test's working folder.
        const std::string out = std::filesystem::absolute("veldane-cli-options.roff").string();
        std::ofstream(out, std::ios::binary) << made;
        ADD_FAILURE() << "put the OPTIONS section of " << out << " into the manual page";
    }
}

TEST(CommandTableTest, ManualPageSynopsisAndUsageAreTheTables)
{
    const std::string page =
        ReadFile(std::string(VELDANE_SOURCE_DIR) + "/packaging/man/veldane-cli.1.in");
    EXPECT_EQ(Section(page, ".SH SYNOPSIS\n"), ManSynopsisText());
    // Every command is found by its name, runs, has a usage line in --help and takes a flag.
    const std::string usage(UsageText());
    for (const CCommand& command : Commands()) {
        SCOPED_TRACE(command.name);
        EXPECT_EQ(FindCommand(command.name), &command);
        EXPECT_EQ(CommandOf(command.id), &command);
        EXPECT_NE(command.run, nullptr);
        EXPECT_NE(usage.find("veldane-cli " + std::string(command.name) + " "), std::string::npos);
        bool hasFlag = false;
        for (const CFlag& flag : Flags()) {
            hasFlag = hasFlag || (flag.commands & CommandBit(command.id)) != 0;
        }
        EXPECT_TRUE(hasFlag);
    }
    EXPECT_EQ(FindCommand("--help"), nullptr);
}

// A flag sets a part of its command's options; the table must give it only to commands whose
// options have that part. Each flag is tried with values that most flags take.
TEST(FlagTableTest, EveryFlagSetsOptionsThatItsCommandsHave)
{
    const std::string_view values[] = {"1",       "0.5",  "tsv",    "csv",       "text",  "ll",
                                       "left",    "line", "type",   "documents", "auto",  "utf-8",
                                       "replace", "nfkc", "always", "latin",     "x.txt", "*.txt"};
    const auto parse = [](std::vector<std::string_view> args) { return ParseCommandLine(args).ok; };
    for (const CFlag& flag : Flags()) {
        for (const CCommand& command : Commands()) {
            if ((flag.commands & CommandBit(command.id)) == 0) continue;
            SCOPED_TRACE(std::string(command.name) + " " + std::string(flag.name));
            if (flag.value != FlagValue::Required) {
                EXPECT_NO_THROW(static_cast<void>(parse({command.name, flag.name, "K", "p"})));
                continue;
            }
            for (const std::string_view value : values) {
                EXPECT_NO_THROW(
                    static_cast<void>(parse({command.name, flag.name, value, "K", "p"})));
            }
        }
    }
}

TEST(FlagTableTest, EveryFlagIsToldOnceInHelpAndInTheManualPage)
{
    const std::string help = HelpOptionsText();
    const std::string man = ManOptionsText();
    std::set<std::string_view> names;
    // A name may stand for different flags of different commands (--sort), never two of one.
    std::map<std::string_view, CommandSet> commandsOfName;
    for (const CFlag& flag : Flags()) {
        SCOPED_TRACE(flag.name);
        EXPECT_EQ(commandsOfName[flag.name] & flag.commands, 0u) << "defined twice for a command";
        commandsOfName[flag.name] |= flag.commands;
        names.insert(flag.name);
        ASSERT_TRUE(flag.name.starts_with("--"));
        if (!flag.shortName.empty()) {
            EXPECT_EQ(flag.shortName.size(), 2u);
            EXPECT_TRUE(names.insert(flag.shortName).second) << "short name defined twice";
        }
        EXPECT_NE(flag.parse, nullptr);
        EXPECT_NE(flag.commands, 0u);
        // The manual page writes each hyphen as \-.
        std::string roffName;
        for (const char c : flag.name)
            roffName += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(help.find(std::string(flag.name)), std::string::npos);
        EXPECT_NE(man.find(roffName), std::string::npos);
        for (const CCommand& command : Commands()) {
            if ((flag.commands & CommandBit(command.id)) != 0) {
                EXPECT_EQ(FindFlag(flag.name, command.id), &flag);
            }
        }
        if (!flag.shortName.empty()) {
            EXPECT_EQ(FindFlag(flag.shortName), &flag);
        }
    }
    EXPECT_EQ(FindFlag("--no-such-flag"), nullptr);
    EXPECT_EQ(FindFlag("-x"), nullptr);
}

// Every name that --encoding takes is listed in --help and in the manual page's ENCODINGS, and
// each one listed there is taken.
TEST(FlagTableTest, HelpAndManualPageListEveryEncodingName)
{
    const std::string help = HelpOptionsText();
    const std::string page =
        ReadFile(std::string(VELDANE_SOURCE_DIR) + "/packaging/man/veldane-cli.1.in");
    const std::string encodings = Section(page, ".SH ENCODINGS\n");
    ASSERT_FALSE(encodings.empty());
    std::size_t names = 0;
    for (const CEncodingNames& entry : EncodingNameTable()) {
        std::vector<std::string_view> all = entry.aliases;
        all.push_back(entry.name);
        for (const std::string_view name : all) {
            SCOPED_TRACE(std::string(name));
            std::string roffName;
            for (const char c : name) roffName += c == '-' ? std::string("\\-") : std::string(1, c);
            // Whole words: a name may stand inside another ("jis" in "shift_jis").
            const auto listed = [](const std::string& text, const std::string& word) {
                for (std::size_t at = text.find(word); at != std::string::npos;
                     at = text.find(word, at + 1)) {
                    const char before = at == 0 ? ' ' : text[at - 1];
                    const char after =
                        at + word.size() < text.size() ? text[at + word.size()] : ' ';
                    const auto boundary = [](char c) {
                        return c == ' ' || c == '(' || c == ')' || c == ',' || c == ';' ||
                               c == ':' || c == '"' || c == '\n' || c == '.';
                    };
                    if (boundary(before) && boundary(after)) return true;
                }
                return false;
            };
            EXPECT_TRUE(listed(help, std::string(name))) << "--help";
            EXPECT_TRUE(listed(encodings, roffName)) << "the manual page";
            ++names;
        }
    }
    EXPECT_GT(names, 40u);
}

TEST(FlagTableTest, EachFlagBelongsToTheCommandsItNames)
{
    const struct {
        CliCommand command;
        std::string_view name;
        std::vector<std::string_view> operands;  // what the command needs besides the flag
    } commands[] = {
        {CliCommand::Analyze, "analyze", {}},
        {CliCommand::Segment, "segment", {}},
        {CliCommand::Kwic, "kwic", {"KEYWORD"}},
    };
    for (const CFlag& flag : Flags()) {
        if (flag.value == FlagValue::Final) continue;
        for (const auto& c : commands) {
            SCOPED_TRACE(std::string(flag.name) + " with " + std::string(c.name));
            std::vector<std::string_view> args{c.name, flag.name};
            if (flag.value == FlagValue::Required) args.push_back("no-such-value");
            args.insert(args.end(), c.operands.begin(), c.operands.end());
            const CParseResult parsed = ParseCommandLine(args);
            const bool unknown =
                !parsed.ok && parsed.error.starts_with("unknown option '" + std::string(flag.name));
            // Another flag of the same name may serve the command (--sort).
            CommandSet named = 0;
            for (const CFlag& other : Flags()) {
                if (other.name == flag.name) named |= other.commands;
            }
            EXPECT_EQ(unknown, (named & CommandBit(c.command)) == 0) << parsed.error;
        }
    }
}

TEST(FlagTableTest, CommandsAreBitsOfTheirOwn)
{
    EXPECT_EQ(CommandBit(CliCommand::Help), 0u);
    EXPECT_EQ(CommandBit(CliCommand::Version), 0u);
    const CommandSet bits[] = {kAnalyzeCommand, kSegmentCommand, kKwicCommand};
    CommandSet all = 0;
    for (const CommandSet bit : bits) {
        EXPECT_EQ(bit & (bit - 1), 0u) << "one bit";
        EXPECT_EQ(all & bit, 0u) << "a bit of its own";
        all |= bit;
    }
}

}  // namespace

}  // namespace veldane
