// SPDX-License-Identifier: GPL-3.0-or-later

#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/corpus/input_reading.h"
#include "app/output/keyword_output.h"
#include "app/output/xlsx_output.h"
#include "app/statistics/analyze_runner.h"
#include "cli/commands/cli_observer.h"
#include "cli/commands/commands.h"
#include "cli/commands/inputs.h"
#include "cli/commands/summary.h"
#include "cli/keep_to_exit.h"
#include "cli/process_io.h"

namespace veldane {

namespace {

// analyze --per-file: the preamble once the files are listed, then each file's rows, made on
// the worker that analysed it, written as soon as the files before it are; what it says of the
// inputs, as every command does. A write that fails stops the run through `stop`.
class CPerFileObserver final : public IRunObserver {
public:
    CPerFileObserver(const CAnalyzeOptions& commandLine, CCancelToken& stop)
        : m_inputs(commandLine), m_output(OutputOptions(commandLine)), m_stop(stop)
    {
    }

    // On a worker thread: the rows of the file at `index` of the files listed (each worker
    // writes its files' places only; the places are made when the files are listed).
    void MakeBlock(std::size_t index, const CAnalysis& analysis, const CKeywordQuery& query,
                   const std::string& path)
    {
        m_blocks[index] = FileRowsOutput(m_output, query, analysis, path);
    }

    void OnListIssue(const CFileListIssue& issue) override { m_inputs.OnListIssue(issue); }

    void OnListed(std::span<const CCorpusFile> files) override
    {
        m_inputs.OnListed(files);
        m_blocks.resize(files.size());
        const std::string preamble = OutputPreamble(m_output);
        if (!preamble.empty() && WriteOutput(preamble) != kExitSuccess) {
            m_preambleFailed = true;
            m_stop.Cancel();
        }
    }

    void OnFileDone(const CCorpusFile& file, const CReadResult& read) override
    {
        // The files are told in input order, so the n-th told is the n-th listed; its rows were
        // made before it is told.
        const std::string block = std::move(m_blocks[m_next++]);
        m_inputs.OnFileDone(file, read);
        if (read.status != ReadStatus::Ok || block.empty()) return;
        if (WriteOutput(block) != kExitSuccess) {
            m_writeFailed = true;
            m_stop.Cancel();
        }
    }

    void OnProgress(const CCorpusProgress& progress) override { m_inputs.OnProgress(progress); }

    // The exit status of the run that ended with `error`.
    int Status(const CRunError& error)
    {
        // A preamble that could not be written ends the command before any file is read.
        if (m_preambleFailed) return kExitFailure;
        if (error.kind == RunErrorKind::None || error.kind == RunErrorKind::Input ||
            (error.kind == RunErrorKind::Cancelled && m_writeFailed)) {
            const int status = m_inputs.Finish();
            return m_writeFailed ? kExitFailure : status;
        }
        ClearProgressLine();
        return ReportRunError(error);
    }

private:
    CCliObserver m_inputs;
    CKeywordOutputOptions m_output;
    CCancelToken& m_stop;
    std::vector<std::string> m_blocks;  // each file's rows until it is told, by place
    std::size_t m_next = 0;             // the place of the next file told
    bool m_preambleFailed = false;
    bool m_writeFailed = false;
};

// The exit status of a run that ended with `error` (not None), as `observer` saw it.
int FailedStatus(CCliObserver& observer, const CRunError& error)
{
    if (error.kind == RunErrorKind::Input) return observer.Finish();
    ClearProgressLine();
    return ReportRunError(error);
}

int RunPerFile(const CAnalyzeOptions& commandLine, CAnalyzeRequest& request)
{
    CCancelToken stop;
    CPerFileObserver observer(commandLine, stop);
    request.counts = AnalyzeCounts::None;
    request.onFileAnalysed = [&observer](std::size_t index, const CCorpusFile& file,
                                         const CAnalysis& analysis, const CKeywordQuery& query) {
        observer.MakeBlock(index, analysis, query, file.path);
    };
    request.sizes = commandLine.summary;
    const CRunOutcome<CAnalyzeResult> outcome = RunAnalyze(request, observer, &stop);
    const int status = observer.Status(outcome.error);
    if (outcome.Ok() && outcome.result->sizes) ReportSummary(commandLine, *outcome.result->sizes);
    return status;
}

// analyze --dispersion: the merged list with the dispersion of each keyword over the parts.
int RunDispersion(const CAnalyzeOptions& commandLine)
{
    const bool json =
        commandLine.format == OutputFormat::Json || commandLine.format == OutputFormat::Jsonl;
    CDispersionRequest request;
    request.source = CliCorpusSource(commandLine, commandLine.paths);
    request.reading = CliReadingOptions(commandLine);
    request.parts = commandLine.parts.value_or(1);
    request.query = commandLine.query;
    request.sortColumn = commandLine.measureSort;
    request.ascending = commandLine.measureAscending;
    request.documents = commandLine.documents || json;
    request.groupBy = commandLine.groupBy;
    CCliObserver observer(commandLine);
    const CRunOutcome<CMeasureResult> outcome = RunDispersion(request, observer);
    if (!outcome.Ok()) return FailedStatus(observer, outcome.error);
    const CMeasureResult& result = *outcome.result;
    ClearProgressLine();
    if (!WriteMeasureResult(OutputOptions(commandLine), result)) return kExitFailure;
    ReportSummary(commandLine, result.sizes);
    return observer.Finish();
}

}  // namespace

int RunAnalyze(const CAnalyzeOptions& commandLine)
{
    if (commandLine.dispersion) return RunDispersion(commandLine);
    const CKeywordOutputOptions output = OutputOptions(commandLine);
    CAnalyzeRequest request;
    request.source = CliCorpusSource(commandLine, commandLine.paths);
    request.reading = CliReadingOptions(commandLine);
    request.query = commandLine.query;
    request.positions = output.format == OutputFormat::Json || output.positions;
    if (commandLine.perFile) return RunPerFile(commandLine, request);

    request.counts = AnalyzeCounts::OneInput;
    // The json holds the sizes (of the merged counts, or of the one input).
    request.sizes = commandLine.summary || output.format == OutputFormat::Json;
    CCliObserver observer(commandLine);
    CRunOutcome<CAnalyzeResult> outcome = RunAnalyze(request, observer);
    if (!outcome.Ok()) return FailedStatus(observer, outcome.error);
    CAnalyzeResult& result = *outcome.result;
    ClearProgressLine();
    if (output.format == OutputFormat::Xlsx) {
        const std::string reason =
            result.analysis ? WriteOneInputXlsx(output, result.query, *result.analysis, output.file)
            : result.corpus ? WriteCorpusXlsx(output, result.query, *result.corpus, output.file)
                            : std::string();
        KeepToExit(std::move(result.analysis));
        if (!ReportXlsxWritten(output.file, reason)) return kExitFailure;
    } else if (result.analysis) {
        std::string sizes;
        if (result.sizes) AppendSizesJson(sizes, *result.sizes);
        // Written as it is made (json is never held whole).
        const bool written =
            WriteOneInputOutput(output, result.query, *result.analysis, WriteOutputPiece, sizes);
        // The process ends soon: its memory goes back to the system without freeing each
        // record.
        KeepToExit(std::move(result.analysis));
        if (!written) return kExitFailure;
    } else if (result.corpus) {
        std::string sizes;
        if (result.sizes) AppendSizesJson(sizes, *result.sizes);
        if (!WriteCorpusOutput(output, result.query, result.files, *result.corpus, WriteOutputPiece,
                               sizes))
            return kExitFailure;
    }
    if (result.sizes) ReportSummary(commandLine, *result.sizes);
    return observer.Finish();
}

}  // namespace veldane
