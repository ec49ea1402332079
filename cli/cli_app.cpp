#include "cli/cli_app.h"

#include <unistd.h>

#include <memory>
#include <new>
#include <string>

#include "app/memory_check.h"
#include "engine/keyword_analyzer.h"
#include "input/byte_source.h"
#include "input/text_reader.h"
#include "report/json_writer.h"
#include "report/keyword_table.h"
#include "text/normalization.h"
#include "text/utf8.h"

namespace veldane {

namespace {

// A failed read as a message: the input's name, the loader's message or the decoder's
// description, and the system's reason.
std::string ReadFailureMessage(std::string_view inputName, const CReadResult& result)
{
    std::string message(inputName);
    message += ": ";
    if (!result.detail.empty()) {
        message += result.detail;
    } else {
        AppendUtf8(message, ReadStatusMessage(result.status));
    }
    if (result.error != 0) message += SystemErrorText(result.error);
    return message;
}

std::string InputName(const CCommandLine& commandLine)
{
    return commandLine.file == "-" ? "standard input" : commandLine.file;
}

// The text of the input as UTF-16, or false after reporting why it could not be read.
bool ReadInput(const CCommandLine& commandLine, std::u16string& text)
{
    CReadOptions options;
    options.encoding = commandLine.encoding;
    options.invalid = commandLine.invalid;
    CReadResult result;
    if (commandLine.file == "-") {
        CFdByteSource source(STDIN_FILENO);
        result = ReadText(source, options);
    } else {
        result = ReadTextFile(commandLine.file, options);
    }
    if (result.status != ReadStatus::Ok) {
        ReportError(ReadFailureMessage(InputName(commandLine), result));
        return false;
    }
    if (commandLine.verbose) {
        ReportError(InputName(commandLine) + ": read as " +
                    std::string(EncodingName(result.encoding)) +
                    (commandLine.encoding ? "" : " (detected)"));
    }
    text = std::move(result.text);
    if (commandLine.normalizeNfkc && NormalizeNfkc(text) != NormalizeStatus::Ok) {
        ReportError(ReadFailureMessage(InputName(commandLine), ReadFailure(ReadStatus::TooLong)));
        return false;
    }
    return true;
}

std::string BuildOutput(const CCommandLine& commandLine, const CAnalysis& analysis)
{
    if (commandLine.command == CliCommand::Segment) {
        std::string out;
        AppendUtf8(out, analysis.SegmentedText());
        return out;
    }
    if (commandLine.format == OutputFormat::Json) {
        return BuildAnalysisJson(analysis.SegmentedText(), analysis.Keywords());
    }
    return BuildKeywordTsvUtf8(analysis.Counts());
}

int Run(std::span<const std::string_view> args)
{
    const CParseResult parsed = ParseCommandLine(args);
    if (!parsed.ok) {
        ReportError(parsed.error);
        static_cast<void>(WriteAll(STDERR_FILENO, UsageText()));
        static_cast<void>(
            WriteAll(STDERR_FILENO, "Try 'veldane-cli --help' for more information.\n"));
        return kExitUsage;
    }
    const CCommandLine& commandLine = parsed.commandLine;
    if (commandLine.command == CliCommand::Help) {
        return WriteOutput(HelpText());
    }
    if (commandLine.command == CliCommand::Version) {
        return WriteOutput(VersionText());
    }

    std::u16string text;
    if (!ReadInput(commandLine, text)) {
        return kExitFailure;
    }
    if (!EnoughMemoryToAnalyze(text.size())) {
        ReportError(
            ReadFailureMessage(InputName(commandLine), ReadFailure(ReadStatus::OutOfMemory)));
        return kExitFailure;
    }
    // Only `segment` and JSON print the segmented text, only JSON the keywords' positions.
    const bool json =
        commandLine.command == CliCommand::Analyze && commandLine.format == OutputFormat::Json;
    const CAnalysisOptions options{
        .keepOccurrences = json,
        .makeSegmentedText = json || commandLine.command == CliCommand::Segment};
    // The analysis is kept until the process ends: the system takes its memory back at exit
    // far faster than the destructors of 100,000s of keywords and the unmapping of each buffer.
    // A pointer that stays reachable (and is really stored) is no leak to leak checkers.
    [[maybe_unused]] static CAnalysis* volatile keptToExit = nullptr;
    auto analysis = std::make_unique<CAnalysis>(AnalyzeText(std::move(text), options));
    const int status = WriteOutput(BuildOutput(commandLine, *analysis));
    keptToExit = analysis.release();
    return status;
}

}  // namespace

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
