#include "cli/cli_app.h"

#include <unistd.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "base/background_task.h"
#include "base/large_buffer.h"
#include "base/memory_budget.h"
#include "engine/keyword_analyzer.h"
#include "input/byte_source.h"
#include "input/text_reader.h"
#include "report/json_writer.h"
#include "report/keyword_table.h"
#include "report/kind_names.h"
#include "text/utf8.h"

namespace veldane {

namespace {

constexpr std::string_view kProgramName = "veldane-cli";

constexpr std::string_view kUsage =
    "Usage: veldane-cli analyze [--format tsv|json] [--utf8] [FILE]\n"
    "       veldane-cli segment [--utf8] [FILE]\n"
    "       veldane-cli --help\n";

constexpr std::string_view kHelpDetails =
    "\n"
    "Lists the keywords of a Japanese text (analyze) or prints its segmented text (segment).\n"
    "\n"
    "FILE is read as UTF-16LE beginning with the byte-order mark FF FE, like a file dropped on\n"
    "the window. Without FILE, or with '-', standard input is read. Output is UTF-8.\n"
    "\n"
    "Options:\n"
    "  --format tsv   one line per keyword: text, kind, length, frequency, separated by tabs\n"
    "                 (the default; the same text as the window's copy of the rows)\n"
    "  --format json  one JSON document: the segmented text and every keyword with its kind,\n"
    "                 length, frequency and positions (UTF-16 code units from 0)\n"
    "  --utf8         read strict UTF-8 instead; a leading UTF-8 byte-order mark is dropped\n"
    "  -h, --help     print this help and exit\n"
    "\n"
    "A lone surrogate in the text is written as U+FFFD in tsv and segment output, and as its\n"
    "\\uXXXX escape in JSON strings.\n"
    "\n"
    "Exit status: 0 success; 1 the input could not be read or the output could not be written;\n"
    "2 usage error.\n";

// Every byte the output has, written with as few system calls as the descriptor allows.
// Returns 0 or the errno value of the failure.
int WriteAll(int fd, std::string_view bytes) noexcept
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// Writes "veldane-cli: <message>\n" to standard error. A failure to do so cannot be told.
void ReportError(std::string_view message) noexcept
{
    try {
        std::string line;
        line.reserve(kProgramName.size() + message.size() + 3);
        line += kProgramName;
        line += ": ";
        line += message;
        line += '\n';
        static_cast<void>(WriteAll(STDERR_FILENO, line));
    } catch (...) {
        static_cast<void>(WriteAll(STDERR_FILENO, "veldane-cli: out of memory\n"));
    }
}

std::string SystemErrorText(int error)
{
    return std::string(" (") + std::strerror(error) + ")";
}

// A failed read as a message: the input's name, the loader's message and the system's reason.
std::string ReadFailureMessage(std::string_view inputName, ReadStatus status, int error)
{
    std::string message(inputName);
    message += ": ";
    AppendUtf8(message, ReadStatusMessage(status));
    if (error != 0) {
        message += SystemErrorText(error);
    }
    return message;
}

// The text of the input as UTF-16, or false after reporting why it could not be read.
bool ReadInput(const CCommandLine& commandLine, std::u16string& text)
{
    const bool fromStandardInput = commandLine.file == "-";
    const std::string inputName = fromStandardInput ? "standard input" : commandLine.file;

    if (!commandLine.utf8) {
        CReadResult result;
        if (fromStandardInput) {
            CFdByteSource source(STDIN_FILENO);
            result = ReadUtf16Le(source);
        } else {
            result = ReadUtf16LeFile(commandLine.file);
        }
        if (result.status != ReadStatus::Ok) {
            ReportError(ReadFailureMessage(inputName, result.status, result.error));
            return false;
        }
        text = std::move(result.text);
        return true;
    }

    COpenResult opened;
    int fd = STDIN_FILENO;
    if (!fromStandardInput) {
        opened = OpenForReading(commandLine.file);
        if (!opened.file.IsOpen()) {
            ReportError(ReadFailureMessage(inputName, ReadStatus::CannotOpen, opened.error));
            return false;
        }
        fd = opened.file.Get();
    }
    CFdByteSource source(fd);
    // A UTF-16 code unit takes at most 3 bytes of UTF-8, and the mark 3 more: more bytes than
    // this cannot make a text that is short enough.
    constexpr std::size_t kMaxUtf8Bytes = 3 * kMaxTextUnits + 3;
    CBytesResult bytes = ReadAllBytes(source, kMaxUtf8Bytes);
    if (bytes.status != ReadStatus::Ok) {
        ReportError(ReadFailureMessage(inputName, bytes.status, bytes.error));
        return false;
    }
    CUtf8DecodeResult decoded = DecodeUtf8(bytes.bytes, kMaxTextUnits);
    bytes.bytes = std::string();
    if (decoded.error == Utf8Error::TooLong) {
        ReportError(ReadFailureMessage(inputName, ReadStatus::TooLong, 0));
        return false;
    }
    if (decoded.error != Utf8Error::None) {
        ReportError(inputName + ": invalid UTF-8 at byte offset " + std::to_string(decoded.offset) +
                    ": " + std::string(Utf8ErrorDescription(decoded.error)));
        return false;
    }
    text = std::move(decoded.text);
    return true;
}

std::string BuildOutput(const CCommandLine& commandLine, const CKeywordAnalyzer& analyzer)
{
    std::string out;
    if (commandLine.command == CliCommand::Segment) {
        AppendUtf8(out, analyzer.GetSegmentedText());
        return out;
    }
    if (commandLine.format == OutputFormat::Json) {
        return BuildAnalysisJson(analyzer.GetSegmentedText(), analyzer.GetKeywords());
    }
    return BuildKeywordTsvUtf8(analyzer.GetKeywordCounts());
}

int WriteOutput(std::string_view bytes)
{
    const int error = WriteAll(STDOUT_FILENO, bytes);
    if (error != 0) {
        ReportError("cannot write to standard output" + SystemErrorText(error));
        return kExitFailure;
    }
    return kExitSuccess;
}

int Run(std::span<const std::string_view> args)
{
    const CParseResult parsed = ParseCommandLine(args);
    if (!parsed.ok) {
        ReportError(parsed.error);
        static_cast<void>(WriteAll(STDERR_FILENO, kUsage));
        static_cast<void>(
            WriteAll(STDERR_FILENO, "Try 'veldane-cli --help' for more information.\n"));
        return kExitUsage;
    }
    const CCommandLine& commandLine = parsed.commandLine;
    if (commandLine.command == CliCommand::Help) {
        return WriteOutput(HelpText());
    }

    std::u16string text;
    if (!ReadInput(commandLine, text)) {
        return kExitFailure;
    }
    if (!EnoughMemoryToAnalyze(text.size())) {
        const std::string inputName = commandLine.file == "-" ? "standard input" : commandLine.file;
        ReportError(ReadFailureMessage(inputName, ReadStatus::OutOfMemory, 0));
        return kExitFailure;
    }
    // The analysis is kept until the process ends: the system takes its memory back at exit
    // far faster than the destructors of 100,000s of keywords and the unmapping of each buffer.
    // A pointer that stays reachable (and is really stored) is no leak to leak checkers.
    [[maybe_unused]] static CKeywordAnalyzer* volatile keptToExit = nullptr;
    auto analyzer = std::make_unique<CKeywordAnalyzer>();
    // Only `segment` and JSON print the segmented text, only JSON the keywords' positions.
    analyzer->SetMakeSegmentedText(commandLine.command == CliCommand::Segment ||
                                   commandLine.format == OutputFormat::Json);
    analyzer->SetCountsOnly(commandLine.format == OutputFormat::Tsv);
    analyzer->AdoptSourceText(std::move(text));
    analyzer->Analyze();
    const int status = WriteOutput(BuildOutput(commandLine, *analyzer));
    keptToExit = analyzer.release();
    return status;
}

}  // namespace

namespace {

// Appends the rows of [row, end) to `out` as tab-separated UTF-8.
void AppendTsvRows(std::string& out, std::span<const CKeywordCount>::iterator row,
                   std::span<const CKeywordCount>::iterator end)
{
    std::array<std::string, KindNumber(CharClass::Compound) + 1> kindNames;
    for (std::size_t kind = 0; kind < kindNames.size(); ++kind)
        AppendUtf8(kindNames[kind], KindDisplayName(static_cast<std::int32_t>(kind)));
    // Room for the longest row: 3 bytes per unit of text, and the kind name, two numbers and
    // four separators in 64 bytes. The rows are written straight into the text, some rows at a
    // time, so that only about the bytes written are ever touched.
    auto room = [](const CKeywordCount& keyword) { return 3 * keyword.text.size() + 64; };
    std::size_t total = out.size();
    for (auto r = row; r != end; ++r) total += room(*r);
    ReserveLarge(out, total);
    constexpr std::size_t kGroupBytes = 65536;
    while (row != end) {
        std::size_t groupBytes = 0;
        auto groupEnd = row;
        for (; groupEnd != end && groupBytes < kGroupBytes; ++groupEnd)
            groupBytes += room(*groupEnd);
        const std::size_t used = out.size();
        out.resize(used + groupBytes);
        char* p = out.data() + used;
        for (; row != groupEnd; ++row) {
            p = WriteUtf8(p, row->text);
            *p++ = '\t';
            const auto kind = static_cast<std::size_t>(row->kind);
            if (kind < kindNames.size())
                p = std::copy(kindNames[kind].begin(), kindNames[kind].end(), p);
            *p++ = '\t';
            p = std::to_chars(p, p + 20, row->text.size()).ptr;
            *p++ = '\t';
            p = std::to_chars(p, p + 20, row->frequency).ptr;
            *p++ = '\n';
        }
        out.resize(static_cast<std::size_t>(p - out.data()));
    }
}

}  // namespace

std::string BuildKeywordTsvUtf8(std::span<const CKeywordCount> keywords)
{
    std::string out;
    // A long list is written in two halves at the same time.
    constexpr std::size_t kRowsForTwoThreads = 65536;
    if (keywords.size() < kRowsForTwoThreads || std::thread::hardware_concurrency() < 2) {
        AppendTsvRows(out, keywords.begin(), keywords.end());
        return out;
    }
    const auto middle = keywords.begin() + static_cast<std::ptrdiff_t>(keywords.size() / 2);
    std::string second;
    CBackgroundTask helper([&] { AppendTsvRows(second, middle, keywords.end()); });
    AppendTsvRows(out, keywords.begin(), middle);
    helper.Join();
    out += second;
    return out;
}

std::string_view HelpText() noexcept
{
    static const std::string text = std::string(kUsage) + std::string(kHelpDetails);
    return text;
}

CParseResult ParseCommandLine(std::span<const std::string_view> args)
{
    CParseResult result;
    CCommandLine& commandLine = result.commandLine;
    auto fail = [&result](std::string error) {
        result.ok = false;
        result.error = std::move(error);
        return result;
    };

    if (args.empty()) {
        return fail("missing command");
    }
    const std::string_view command = args[0];
    if (command == "--help" || command == "-h") {
        result.ok = true;
        return result;
    }
    if (command == "analyze") {
        commandLine.command = CliCommand::Analyze;
    } else if (command == "segment") {
        commandLine.command = CliCommand::Segment;
    } else if (command.starts_with('-')) {
        return fail("unknown option '" + std::string(command) + "'");
    } else {
        return fail("unknown command '" + std::string(command) + "'");
    }

    bool haveFile = false;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const bool isOption = !optionsEnded && arg.size() > 1 && arg.front() == '-';
        if (!isOption) {
            if (haveFile) {
                return fail("more than one FILE given ('" + commandLine.file + "' and '" +
                            std::string(arg) + "')");
            }
            commandLine.file = std::string(arg);
            haveFile = true;
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            commandLine.command = CliCommand::Help;
            result.ok = true;
            return result;
        } else if (arg == "--utf8") {
            commandLine.utf8 = true;
        } else if (commandLine.command == CliCommand::Analyze &&
                   (arg == "--format" || arg.starts_with("--format="))) {
            std::string_view value;
            if (arg == "--format") {
                if (i + 1 >= args.size()) {
                    return fail("option '--format' needs a value: tsv or json");
                }
                value = args[++i];
            } else {
                value = arg.substr(std::string_view("--format=").size());
            }
            if (value == "tsv") {
                commandLine.format = OutputFormat::Tsv;
            } else if (value == "json") {
                commandLine.format = OutputFormat::Json;
            } else {
                return fail("unknown format '" + std::string(value) + "': use tsv or json");
            }
        } else {
            return fail("unknown option '" + std::string(arg) + "' for " + std::string(command));
        }
    }
    result.ok = true;
    return result;
}

int RunCli(std::span<const std::string_view> args) noexcept
{
    try {
        return Run(args);
    } catch (const std::bad_alloc&) {
        ReportError("out of memory");
    } catch (const std::exception& error) {
        ReportError(std::string("internal error: ") + error.what());
    } catch (...) {
        ReportError("internal error");
    }
    return kExitFailure;
}

}  // namespace veldane
