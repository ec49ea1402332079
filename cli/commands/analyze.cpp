// SPDX-License-Identifier: GPL-3.0-or-later

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/corpus/input_reading.h"
#include "app/output/keyword_output.h"
#include "app/statistics/analyze_runner.h"
#include "cli/commands/commands.h"
#include "cli/commands/inputs.h"
#include "cli/keep_to_exit.h"
#include "cli/process_io.h"

namespace veldane {

namespace {

// analyze --per-file: each file's rows, made on the worker that analysed it, written as soon as
// the files before it are; the preamble before the first file's. A write that fails stops the
// run through `stop`.
class CPerFileObserver final : public CCliObserver {
public:
    CPerFileObserver(const CCommandLine& commandLine, CCancelToken& stop)
        : CCliObserver(commandLine), m_output(OutputOptions(commandLine)), m_stop(stop)
    {
    }

    // On a worker thread: the rows of the file at `index` of the files listed.
    void MakeBlock(std::size_t index, const CAnalysis& analysis, const CKeywordQuery& query,
                   const std::string& path)
    {
        std::string block = FileRowsOutput(m_output, query, analysis, path);
        const std::lock_guard lock(m_mutex);
        if (index >= m_blocks.size()) m_blocks.resize(index + 1);
        m_blocks[index] = std::move(block);
    }

    void OnFileDone(const CCorpusFile& file, const CReadResult& read) override
    {
        // The files are told in input order, so the n-th told is the n-th listed.
        std::string block;
        {
            const std::lock_guard lock(m_mutex);
            if (m_next < m_blocks.size()) block = std::move(m_blocks[m_next]);
        }
        ++m_next;
        if (!WritePreamble()) return;
        CCliObserver::OnFileDone(file, read);
        if (read.status != ReadStatus::Ok || block.empty()) return;
        if (WriteOutput(block) != kExitSuccess) Stop();
    }

    // Writes the preamble unless it was written before; false when it could not be.
    bool WritePreamble()
    {
        if (!m_preambleDone) {
            m_preambleDone = true;
            const std::string preamble = OutputPreamble(m_output);
            if (!preamble.empty() && WriteOutput(preamble) != kExitSuccess) {
                m_preambleFailed = true;
                Stop();
            }
        }
        return !m_preambleFailed;
    }

    bool PreambleFailed() const noexcept { return m_preambleFailed; }

private:
    void Stop() noexcept { m_stop.Cancel(); }

    CKeywordOutputOptions m_output;
    CCancelToken& m_stop;
    std::mutex m_mutex;
    std::vector<std::string> m_blocks;  // each file's rows until it is told, by place
    std::size_t m_next = 0;             // the place of the next file told
    bool m_preambleDone = false;
    bool m_preambleFailed = false;
};

int RunPerFile(const CCommandLine& commandLine, CAnalyzeRequest& request)
{
    CCancelToken stop;
    CPerFileObserver observer(commandLine, stop);
    request.counts = AnalyzeCounts::None;
    request.onFileAnalysed = [&observer](std::size_t index, const CCorpusFile& file,
                                         const CAnalysis& analysis, const CKeywordQuery& query) {
        observer.MakeBlock(index, analysis, query, file.path);
    };
    const CRunOutcome<CAnalyzeResult> outcome = RunAnalyze(request, observer, &stop);
    if (observer.PreambleFailed()) return kExitFailure;
    if (outcome.Ok()) {
        if (outcome.result->files.empty()) observer.NoteNoFiles();
        if (!observer.WritePreamble()) return kExitFailure;
    }
    return observer.Status(outcome.error);
}

// analyze --dispersion: the merged list with the dispersion of each keyword over the parts.
int RunDispersion(const CCommandLine& commandLine)
{
    const bool json =
        commandLine.format == OutputFormat::Json || commandLine.format == OutputFormat::Jsonl;
    CDispersionRequest request;
    request.source = CorpusSource(commandLine);
    request.reading = ReadingOptions(commandLine);
    request.parts = commandLine.parts.value_or(1);
    request.query = commandLine.query;
    request.sortColumn = commandLine.measureSort;
    request.ascending = commandLine.measureAscending;
    request.documents = commandLine.documents || json;
    CCliObserver observer(commandLine);
    const CRunOutcome<CMeasureResult> outcome = RunDispersion(request, observer);
    if (!outcome.Ok()) return observer.Status(outcome.error);
    const CMeasureResult& result = *outcome.result;
    // Every file listed was analysed or left out.
    if (result.paths.empty() && outcome.failures.empty()) observer.NoteNoFiles();
    ClearProgressLine();
    if (!WriteMeasureOutput(OutputOptions(commandLine), result.table, result.order, result.layout,
                            result.jsonHead, WriteOutputPiece))
        return kExitFailure;
    return observer.Status(outcome.error);
}

}  // namespace

int RunAnalyze(const CCommandLine& commandLine)
{
    if (commandLine.dispersion) return RunDispersion(commandLine);
    const CKeywordOutputOptions output = OutputOptions(commandLine);
    CAnalyzeRequest request;
    request.source = CorpusSource(commandLine);
    request.reading = ReadingOptions(commandLine);
    request.query = commandLine.query;
    request.positions = output.format == OutputFormat::Json || output.positions;
    if (commandLine.perFile) return RunPerFile(commandLine, request);

    request.counts = AnalyzeCounts::OneInput;
    CCliObserver observer(commandLine);
    CRunOutcome<CAnalyzeResult> outcome = RunAnalyze(request, observer);
    if (!outcome.Ok()) return observer.Status(outcome.error);
    CAnalyzeResult& result = *outcome.result;
    if (result.files.empty()) observer.NoteNoFiles();
    ClearProgressLine();
    if (result.analysis) {
        // Written as it is made (json is never held whole).
        const bool written =
            WriteOneInputOutput(output, result.query, *result.analysis, WriteOutputPiece);
        // The process ends soon: its memory goes back to the system without freeing each
        // record.
        KeepToExit(std::move(result.analysis));
        if (!written) return kExitFailure;
    } else if (result.corpus) {
        if (!WriteCorpusOutput(output, result.query, result.files, *result.corpus,
                               WriteOutputPiece))
            return kExitFailure;
    }
    return observer.Status(outcome.error);
}

}  // namespace veldane
