#include "cli/cli_app.h"

#include <unistd.h>

#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "app/corpus_files.h"
#include "app/corpus_run.h"
#include "app/keyword_query.h"
#include "app/kwic.h"
#include "app/memory_check.h"
#include "app/stop_words.h"
#include "engine/keyword_analyzer.h"
#include "input/byte_source.h"
#include "input/text_reader.h"
#include "report/json_writer.h"
#include "report/keyword_table.h"
#include "report/kwic_lines.h"
#include "text/normalization.h"
#include "text/utf8.h"

namespace veldane {

namespace {

// Runs of more bytes than this show a progress line even when they read one file.
constexpr long long kProgressBytes = 50'000'000;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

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

std::string InputName(std::string_view path)
{
    return path == "-" ? "standard input" : std::string(path);
}

std::string ReadNote(std::string_view path, const CCommandLine& commandLine, Encoding encoding)
{
    return InputName(path) + ": read as " + std::string(EncodingName(encoding)) +
           (commandLine.encoding ? "" : " (detected)");
}

// The text of the input of `segment` as UTF-16, or false after reporting why it could not be
// read.
bool ReadInput(const CCommandLine& commandLine, std::u16string& text)
{
    const std::string file = commandLine.paths.empty() ? "-" : commandLine.paths.front();
    CReadOptions options;
    options.encoding = commandLine.encoding;
    options.invalid = commandLine.invalid;
    CReadResult result;
    if (file == "-") {
        CFdByteSource source(STDIN_FILENO);
        result = ReadText(source, options);
    } else {
        result = ReadTextFile(file, options);
    }
    if (result.status != ReadStatus::Ok) {
        ReportError(ReadFailureMessage(InputName(file), result));
        return false;
    }
    if (commandLine.verbose && !commandLine.quiet) {
        ReportError(ReadNote(file, commandLine, result.encoding));
    }
    text = std::move(result.text);
    if (commandLine.normalizeNfkc && NormalizeNfkc(text) != NormalizeStatus::Ok) {
        ReportError(ReadFailureMessage(InputName(file), ReadFailure(ReadStatus::TooLong)));
        return false;
    }
    if (!EnoughMemoryToAnalyze(text.size())) {
        ReportError(ReadFailureMessage(InputName(file), ReadFailure(ReadStatus::OutOfMemory)));
        return false;
    }
    return true;
}

// Keeps an analysis until the process ends: the system takes its memory back at exit far faster
// than the destructors of 100,000s of keywords and the unmapping of each buffer. A pointer that
// stays reachable (and is really stored) is no leak to leak checkers.
void KeepToExit(std::unique_ptr<CAnalysis> analysis)
{
    [[maybe_unused]] static CAnalysis* volatile keptToExit = nullptr;
    keptToExit = analysis.release();
}

int Segment(const CCommandLine& commandLine)
{
    std::u16string text;
    if (!ReadInput(commandLine, text)) return kExitFailure;
    auto analysis = std::make_unique<CAnalysis>(
        AnalyzeText(std::move(text), {.keepOccurrences = false, .makeSegmentedText = true}));
    std::string out;
    AppendUtf8(out, analysis->SegmentedText());
    const int status = WriteOutput(out);
    KeepToExit(std::move(analysis));
    return status;
}

// The rows to print and the positions that they view.
struct CRowSet {
    std::vector<CKeywordRow> rows;
    std::vector<std::vector<CDocumentPosition>> positions;
};

// The keywords of one analysis that `query` selects, as rows; with `positions` (the analysis
// keeping occurrences), each with its positions in document 0.
CRowSet RowsOfAnalysis(const CAnalysis& analysis, const CKeywordQuery& query, bool positions)
{
    CRowSet set;
    if (positions) {
        const std::vector<CKeyword>& keywords = analysis.Keywords();
        const std::vector<std::uint32_t> selected =
            SelectKeywords(std::span<const CKeyword>(keywords), query);
        set.positions.resize(selected.size());
        for (std::size_t i = 0; i < selected.size(); ++i) {
            const CKeyword& keyword = keywords[selected[i]];
            for (const COccurrence& occurrence : keyword.GetOccurrences())
                set.positions[i].push_back({0, occurrence.position});
            set.rows.push_back({keyword.GetText(), keyword.GetKind(), keyword.GetFrequency(), 1,
                                set.positions[i]});
        }
        return set;
    }
    const std::vector<CKeywordCount>& counts = analysis.Counts();
    const std::vector<std::uint32_t> selected =
        SelectKeywords(std::span<const CKeywordCount>(counts), query);
    set.rows.reserve(selected.size());
    for (const std::uint32_t index : selected) {
        const CKeywordCount& count = counts[index];
        set.rows.push_back({count.text, count.kind, count.frequency, 1, {}});
    }
    return set;
}

// What comes before the rows: the byte-order mark and the header row, as asked.
std::string Preamble(const CCommandLine& commandLine)
{
    std::string out;
    if (commandLine.bom) out += kByteOrderMark;
    if (commandLine.header) {
        const TableFormat format =
            commandLine.format == OutputFormat::Csv ? TableFormat::Csv : TableFormat::Tsv;
        out +=
            TableHeader(format, {.path = commandLine.perFile, .documents = commandLine.documents});
    }
    return out;
}

// Appends rows in the table, word or JSON Lines format; `corpus` for the merged rows of several
// documents, `path` for the rows of one file with --per-file.
void AppendRows(std::string& out, const CCommandLine& commandLine,
                std::span<const CKeywordRow> rows, bool corpus, std::string_view path)
{
    switch (commandLine.format) {
        case OutputFormat::Tsv:
        case OutputFormat::Csv:
            AppendKeywordTable(
                out, commandLine.format == OutputFormat::Csv ? TableFormat::Csv : TableFormat::Tsv,
                rows, {.path = commandLine.perFile, .documents = commandLine.documents}, path);
            break;
        case OutputFormat::Words:
            AppendKeywordWords(out, rows, commandLine.perFile ? path : std::string_view());
            break;
        case OutputFormat::Jsonl: {
            const CJsonLineKeys keys{.file = commandLine.perFile,
                                     .documents = corpus || commandLine.documents,
                                     .positions = commandLine.positions,
                                     .documentPositions = corpus};
            for (const CKeywordRow& row : rows) AppendKeywordJsonLine(out, row, keys, path);
            break;
        }
        case OutputFormat::Json:
            break;
    }
}

// The output of analyze for one input, as it has always been without the newer options.
std::string OneInputOutput(const CCommandLine& commandLine, const CKeywordQuery& query,
                           const CAnalysis& analysis)
{
    if (commandLine.format == OutputFormat::Json) {
        if (query.SelectsAll())
            return BuildAnalysisJson(analysis.SegmentedText(), analysis.Keywords());
        const std::vector<CKeyword>& keywords = analysis.Keywords();
        std::vector<const CKeyword*> shown;
        for (const std::uint32_t index : SelectKeywords(std::span<const CKeyword>(keywords), query))
            shown.push_back(&keywords[index]);
        return BuildShownAnalysisJson(analysis.SegmentedText(), shown);
    }
    if (commandLine.format == OutputFormat::Tsv && query.SelectsAll() && !commandLine.documents &&
        !commandLine.header && !commandLine.bom) {
        return BuildKeywordTsvUtf8(analysis.Counts());
    }
    std::string out = Preamble(commandLine);
    const CRowSet set = RowsOfAnalysis(analysis, query, commandLine.positions);
    AppendRows(out, commandLine, set.rows, false, {});
    return out;
}

// The inputs of an analyze or kwic run: the files, the messages about them, the progress line
// and the exit status.
class CInputs {
public:
    explicit CInputs(const CCommandLine& commandLine) : m_line(commandLine) {}

    // Lists the inputs; false after reporting a problem that ends the run.
    bool List()
    {
        std::vector<std::string> paths = m_line.paths;
        if (paths.empty()) paths.emplace_back("-");
        // The sizes serve the progress line only, which needs a terminal.
        const bool mayShowProgress = !m_line.quiet && IsTerminal(STDERR_FILENO);
        CFileListOptions options;
        options.recursive = m_line.recursive;
        if (!m_line.globs.empty()) options.globs = m_line.globs;
        options.sizes = mayShowProgress;
        CFileListResult listed = ListCorpusFiles(paths, options);
        for (const CFileListIssue& issue : listed.issues) {
            switch (issue.problem) {
                case FileListProblem::FolderNotRecursive: {
                    std::string message =
                        ReadFailureMessage(issue.path, ReadFailure(ReadStatus::CannotOpen));
                    message += " (Is a directory; use -r to read the files in a folder)";
                    ReportError(message);
                    break;
                }
                case FileListProblem::CannotList:
                    ReportError(issue.path + ": cannot read the folder" +
                                SystemErrorText(issue.error));
                    break;
                case FileListProblem::FolderLoop:
                    ReportError(issue.path +
                                ": the folder was reached before (a loop through a mount); its "
                                "files are left out");
                    break;
            }
            ++m_failures;
        }
        m_files = std::move(listed.files);
        if (m_failures > 0 && !m_line.keepGoing) return false;
        if (m_files.empty() && !m_line.quiet)
            ReportError("no input files: no file in the folders matches the --glob patterns");
        long long bytes = 0;
        for (const CCorpusFile& file : m_files) bytes += std::max(file.size, 0LL);
        m_showProgress = mayShowProgress && (m_files.size() > 1 || bytes > kProgressBytes);
        return true;
    }

    const std::vector<CCorpusFile>& Files() const noexcept { return m_files; }

    // Whether the files are one input named as it is (not found in a folder).
    bool OneInput() const noexcept
    {
        return m_line.paths.size() <= 1 && m_files.size() == 1 && !m_files.front().fromFolder;
    }

    CCorpusRunOptions RunOptions(CAnalysisOptions analysis) const
    {
        CCorpusRunOptions options;
        options.read.encoding = m_line.encoding;
        options.read.invalid = m_line.invalid;
        options.normalizeNfkc = m_line.normalizeNfkc;
        options.analysis = analysis;
        options.jobs = m_line.jobs.value_or(AvailableProcessors());
        return options;
    }

    // Reports a file that could not be read, or the encoding it was read as; false when the run
    // is to end.
    bool Reported(std::size_t index, const CReadResult& read)
    {
        const std::string& path = m_files[index].path;
        if (read.status == ReadStatus::Ok) {
            if (m_line.verbose && !m_line.quiet) ReportError(ReadNote(path, m_line, read.encoding));
            return true;
        }
        ReportError(ReadFailureMessage(InputName(path), read));
        ++m_failures;
        return m_line.keepGoing;
    }

    void Progress(const CCorpusProgress& progress)
    {
        if (!m_showProgress) return;
        ShowProgressLine(ProgressText(progress.filesDone, progress.filesTotal, progress.bytesDone,
                                      progress.bytesTotal, progress.seconds));
    }

    // The exit status once the run is over: failures were reported one by one, and with
    // --keep-going the output leaves them out, which is said once more at the end.
    int Status()
    {
        ClearProgressLine();
        if (m_failures == 0) return kExitSuccess;
        if (m_line.keepGoing)
            ReportError(std::to_string(m_failures) +
                        " input(s) could not be read and are left out");
        return kExitFailure;
    }

    bool Failed() const noexcept { return m_failures > 0; }

private:
    const CCommandLine& m_line;
    std::vector<CCorpusFile> m_files;
    std::size_t m_failures = 0;
    bool m_showProgress = false;
};

// What every run does with the files' outcomes and its progress.
class CInputWork : public ICorpusWork {
public:
    CInputWork(CInputs& inputs, const CCommandLine& commandLine)
        : m_inputs(inputs), m_line(commandLine), m_files(inputs.Files())
    {
    }

    void OnProgress(const CCorpusProgress& progress) override { m_inputs.Progress(progress); }

protected:
    bool Reported(std::size_t index, const CReadResult& read)
    {
        return m_inputs.Reported(index, read);
    }

    CInputs& m_inputs;
    const CCommandLine& m_line;
    const std::vector<CCorpusFile>& m_files;
};

// analyze of one input: the output of old, or the new formats of its rows.
class COneInputWork final : public CInputWork {
public:
    COneInputWork(CInputs& inputs, const CCommandLine& commandLine, const CKeywordQuery& query)
        : CInputWork(inputs, commandLine), m_query(query)
    {
    }

    void OnAnalysed(std::size_t, unsigned, CAnalysis& analysis) override
    {
        m_output = OneInputOutput(m_line, m_query, analysis);
        KeepToExit(std::make_unique<CAnalysis>(std::move(analysis)));
    }

    bool OnDone(std::size_t index, const CReadResult& read) override
    {
        return Reported(index, read);
    }

    std::string& Output() noexcept { return m_output; }

private:
    const CKeywordQuery& m_query;
    std::string m_output;
};

// analyze --per-file: each file's rows written as soon as the files before it are.
class CPerFileWork final : public CInputWork {
public:
    CPerFileWork(CInputs& inputs, const CCommandLine& commandLine, const CKeywordQuery& query)
        : CInputWork(inputs, commandLine), m_query(query)
    {
    }

    bool Begin()
    {
        m_blocks.resize(m_files.size());
        const std::string preamble = Preamble(m_line);
        return preamble.empty() || WriteOutput(preamble) == kExitSuccess;
    }

    void OnAnalysed(std::size_t index, unsigned, CAnalysis& analysis) override
    {
        const CRowSet set = RowsOfAnalysis(analysis, m_query, m_line.positions);
        std::string block;
        AppendRows(block, m_line, set.rows, false, m_files[index].path);
        m_blocks[index] = std::move(block);
    }

    bool OnDone(std::size_t index, const CReadResult& read) override
    {
        const std::string block = std::move(m_blocks[index]);
        if (!Reported(index, read)) return false;
        if (read.status != ReadStatus::Ok || block.empty()) return true;
        if (WriteOutput(block) != kExitSuccess) {
            m_writeFailed = true;
            return false;
        }
        return true;
    }

    bool WriteFailed() const noexcept { return m_writeFailed; }

private:
    const CKeywordQuery& m_query;
    std::vector<std::string> m_blocks;  // each file's rows until it is reported
    bool m_writeFailed = false;
};

// kwic: each file's lines, written in input order, or gathered for a sort.
class CKwicWork final : public CInputWork {
public:
    CKwicWork(CInputs& inputs, const CCommandLine& commandLine, std::u16string keyword)
        : CInputWork(inputs, commandLine),
          m_keyword(std::move(keyword)),
          m_color(commandLine.color == ColorMode::Always ||
                  (commandLine.color == ColorMode::Auto && IsTerminal(STDOUT_FILENO)))
    {
    }

    void Begin() { m_found.resize(m_files.size()); }

    void OnAnalysed(std::size_t index, unsigned, CAnalysis& analysis) override
    {
        m_found[index] = FindKeywordInContext(analysis, m_keyword, index, m_line.width);
    }

    bool OnDone(std::size_t index, const CReadResult& read) override
    {
        std::vector<CKwicOccurrence> found = std::move(m_found[index]);
        if (!Reported(index, read)) return false;
        if (m_line.kwicSort != KwicSort::Position) {
            m_gathered.insert(m_gathered.end(), std::make_move_iterator(found.begin()),
                              std::make_move_iterator(found.end()));
            return true;
        }
        return Write(found);
    }

    // Sorts and writes the gathered lines.
    bool Finish()
    {
        if (m_line.kwicSort == KwicSort::Position) return true;
        SortKwicOccurrences(m_gathered, m_line.kwicSort);
        return Write(m_gathered);
    }

    bool WriteFailed() const noexcept { return m_writeFailed; }

private:
    bool Write(const std::vector<CKwicOccurrence>& occurrences)
    {
        if (occurrences.empty()) return true;
        std::string out;
        std::string prefix;
        for (const CKwicOccurrence& occurrence : occurrences) {
            prefix.clear();
            if (m_line.locations) {
                prefix = InputName(m_files[occurrence.document].path);
                prefix += ':';
                prefix += std::to_string(occurrence.line);
                prefix += ':';
                prefix += std::to_string(occurrence.column);
                prefix += '\t';
            }
            AppendKwicLine(out, occurrence.context, prefix, m_color);
        }
        if (WriteOutput(out) != kExitSuccess) {
            m_writeFailed = true;
            return false;
        }
        return true;
    }

    std::u16string m_keyword;
    bool m_color;
    std::vector<std::vector<CKwicOccurrence>> m_found;  // each file's, until it is reported
    std::vector<CKwicOccurrence> m_gathered;
    bool m_writeFailed = false;
};

// The query of the command line with its stop words, or false after reporting why the stop-word
// file cannot be read.
bool LoadQuery(const CCommandLine& commandLine, CKeywordQuery& query, CStopWords& stopWords)
{
    query = commandLine.query;
    if (!commandLine.stopWordsFile.empty()) {
        CStopWordsResult loaded = ReadStopWords(commandLine.stopWordsFile);
        if (loaded.read.status != ReadStatus::Ok) {
            ReportError(ReadFailureMessage(commandLine.stopWordsFile, loaded.read));
            return false;
        }
        stopWords = std::move(loaded.words);
        if (commandLine.normalizeNfkc) stopWords.NormalizeNfkc();
        query.stopWords = &stopWords;
    }
    if (commandLine.normalizeNfkc && query.search) {
        static_cast<void>(NormalizeNfkc(*query.search));
    }
    return true;
}

int Analyze(const CCommandLine& commandLine)
{
    CKeywordQuery query;
    CStopWords stopWords;
    if (!LoadQuery(commandLine, query, stopWords)) return kExitFailure;
    const bool json = commandLine.format == OutputFormat::Json;
    CInputs inputs(commandLine);
    if (!inputs.List()) return inputs.Status();

    if (inputs.OneInput() && !commandLine.perFile) {
        COneInputWork work(inputs, commandLine, query);
        RunCorpus(inputs.Files(),
                  inputs.RunOptions({.keepOccurrences = json || commandLine.positions,
                                     .makeSegmentedText = json}),
                  work);
        if (inputs.Failed()) return inputs.Status();
        const int status = WriteOutput(work.Output());
        return status != kExitSuccess ? status : inputs.Status();
    }

    if (commandLine.perFile) {
        CPerFileWork work(inputs, commandLine, query);
        if (!work.Begin()) return kExitFailure;
        RunCorpus(inputs.Files(),
                  inputs.RunOptions(
                      {.keepOccurrences = commandLine.positions, .makeSegmentedText = false}),
                  work);
        const int status = inputs.Status();
        return work.WriteFailed() ? kExitFailure : status;
    }

    const CCorpusRunOptions options = inputs.RunOptions(
        {.keepOccurrences = json || commandLine.positions, .makeSegmentedText = false});
    CCorpusResult result = AnalyzeCorpus(
        inputs.Files(), options,
        [&inputs](std::size_t index, const CReadResult& read) {
            return inputs.Reported(index, read);
        },
        [&inputs](const CCorpusProgress& progress) { inputs.Progress(progress); });
    ClearProgressLine();
    if (result.stopped) return inputs.Status();

    // The documents are numbered among the files analysed, for the file list of JSON.
    const std::vector<CCorpusFile>& files = inputs.Files();
    std::vector<std::string> analysedPaths;
    for (const std::size_t index : result.analysed) analysedPaths.push_back(files[index].path);
    if (result.analysed.size() != files.size())
        result.counts.RenumberDocuments(AnalysedDocumentNumbers(files.size(), result.analysed));
    std::vector<CKeywordRow> rows = result.counts.Rows();
    if (!query.SelectsAll()) {
        const std::vector<std::uint32_t> selected =
            SelectKeywords(std::span<const CKeywordRow>(rows), query);
        std::vector<CKeywordRow> shown;
        shown.reserve(selected.size());
        for (const std::uint32_t index : selected) shown.push_back(rows[index]);
        rows = std::move(shown);
    }
    std::string out;
    if (json) {
        out = BuildCorpusJson(analysedPaths, rows);
    } else {
        out = Preamble(commandLine);
        AppendRows(out, commandLine, rows, true, {});
    }
    const int status = WriteOutput(out);
    return status != kExitSuccess ? status : inputs.Status();
}

int Kwic(const CCommandLine& commandLine)
{
    std::u16string keyword = commandLine.keyword;
    if (commandLine.normalizeNfkc) static_cast<void>(NormalizeNfkc(keyword));
    CInputs inputs(commandLine);
    if (!inputs.List()) return inputs.Status();
    CKwicWork work(inputs, commandLine, std::move(keyword));
    work.Begin();
    RunCorpus(inputs.Files(),
              inputs.RunOptions({.keepOccurrences = true, .makeSegmentedText = false}), work);
    ClearProgressLine();
    if (work.WriteFailed()) return kExitFailure;
    if (inputs.Failed() && !commandLine.keepGoing) return inputs.Status();
    if (!work.Finish()) return kExitFailure;
    return inputs.Status();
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
    switch (commandLine.command) {
        case CliCommand::Help:
            return WriteOutput(HelpText());
        case CliCommand::Version:
            return WriteOutput(VersionText());
        case CliCommand::Segment:
            return Segment(commandLine);
        case CliCommand::Analyze:
            return Analyze(commandLine);
        case CliCommand::Kwic:
            return Kwic(commandLine);
    }
    return kExitUsage;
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
