// SPDX-License-Identifier: GPL-3.0-or-later

#include <memory>
#include <string>
#include <vector>

#include "app/corpus/input_reading.h"
#include "app/corpus/stop_words.h"
#include "app/output/keyword_output.h"
#include "app/query/measure_query.h"
#include "app/statistics/dispersion.h"
#include "cli/commands/commands.h"
#include "cli/commands/inputs.h"
#include "cli/keep_to_exit.h"
#include "cli/process_io.h"
#include "report/json_writer.h"

namespace veldane {

namespace {

// analyze of one input: the whole output at once, once the input is reported.
class COneInputWork final : public CInputWork {
public:
    COneInputWork(CInputs& inputs, const CAnalyzeOptions& commandLine, const CKeywordQuery& query)
        : CInputWork(inputs, commandLine), m_options(commandLine), m_query(query)
    {
    }

    void OnAnalysed(std::size_t, unsigned, CAnalysis& analysis) override
    {
        m_analysis = std::make_unique<CAnalysis>(std::move(analysis));
    }

    bool OnDone(std::size_t index, const CReadResult& read) override
    {
        return Reported(index, read);
    }

    // Writes the output as it is made (json is never held whole); the exit status.
    int Write()
    {
        if (!m_analysis) return kExitSuccess;
        const bool written =
            WriteOneInputOutput(OutputOptions(m_options), m_query, *m_analysis, WriteOutputPiece);
        // The process ends soon: its memory goes back to the system without freeing each
        // record.
        KeepToExit(std::move(m_analysis));
        return written ? kExitSuccess : kExitFailure;
    }

private:
    const CAnalyzeOptions& m_options;
    const CKeywordQuery& m_query;
    std::unique_ptr<CAnalysis> m_analysis;
};

// analyze --per-file: each file's rows written as soon as the files before it are.
class CPerFileWork final : public CInputWork {
public:
    CPerFileWork(CInputs& inputs, const CAnalyzeOptions& commandLine, const CKeywordQuery& query)
        : CInputWork(inputs, commandLine), m_options(commandLine), m_query(query)
    {
    }

    bool Begin()
    {
        m_blocks.resize(m_files.size());
        const std::string preamble = OutputPreamble(OutputOptions(m_options));
        return preamble.empty() || WriteOutput(preamble) == kExitSuccess;
    }

    void OnAnalysed(std::size_t index, unsigned, CAnalysis& analysis) override
    {
        m_blocks[index] =
            FileRowsOutput(OutputOptions(m_options), m_query, analysis, m_files[index].path);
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
    const CAnalyzeOptions& m_options;
    const CKeywordQuery& m_query;
    std::vector<std::string> m_blocks;  // each file's rows until it is reported
    bool m_writeFailed = false;
};

// analyze --dispersion: the merged list with the dispersion of each keyword over the parts.
int RunDispersion(const CAnalyzeOptions& commandLine, CInputs& inputs, const CKeywordQuery& query)
{
    const std::uint32_t parts = commandLine.parts.value_or(1);
    if (!PartsFit(inputs.Files().size(), parts)) {
        ReportError("--parts " + std::to_string(parts) + " with " +
                    std::to_string(inputs.Files().size()) +
                    " files makes more parts than can be numbered (4294967295)");
        return kExitUsage;
    }
    CDispersionResult result = AnalyzeCorpusParts(
        inputs.Files(), inputs.RunOptions({.keepOccurrences = false, .makeSegmentedText = false}),
        parts,
        [&inputs](std::size_t index, const CReadResult& read) {
            return inputs.Reported(index, read);
        },
        [&inputs](const CCorpusProgress& progress) { inputs.Progress(progress); });
    ClearProgressLine();
    if (result.run.stopped) return inputs.Status();
    std::vector<std::string> analysedPaths;
    for (const std::size_t index : result.run.analysed)
        analysedPaths.push_back(inputs.Files()[index].path);
    const CMeasureTable table = DispersionTable(result);
    CMeasureQuery selection{.filters = query, .keys = {}};
    if (!commandLine.measureSort.empty()) {
        selection.keys.push_back({.column = *table.ColumnIndex(commandLine.measureSort),
                                  .ascending = commandLine.measureAscending});
    }
    const std::vector<std::uint32_t> order = SelectMeasureRows(table, selection);
    const bool json =
        commandLine.format == OutputFormat::Json || commandLine.format == OutputFormat::Jsonl;
    const CMeasureLayout layout{.documents = commandLine.documents || json};
    if (!WriteMeasureOutput(OutputOptions(commandLine), table, order, layout,
                            JsonFileList(analysedPaths), WriteOutputPiece))
        return kExitFailure;
    return inputs.Status();
}

}  // namespace

int RunAnalyze(const CAnalyzeOptions& commandLine)
{
    CKeywordQuery query;
    CStopWords stopWords;
    if (!LoadQuery(commandLine, commandLine.normalization, query, stopWords)) return kExitFailure;
    const CKeywordOutputOptions output = OutputOptions(commandLine);
    CInputs inputs(commandLine);
    if (!inputs.List()) return inputs.Status();
    if (commandLine.dispersion) return RunDispersion(commandLine, inputs, query);

    if (inputs.OneInput() && !commandLine.perFile) {
        COneInputWork work(inputs, commandLine, query);
        RunCorpus(inputs.Files(), inputs.RunOptions(OneInputAnalysisOptions(output)), work);
        if (inputs.Failed()) return inputs.Status();
        const int status = work.Write();
        return status != kExitSuccess ? status : inputs.Status();
    }

    if (commandLine.perFile) {
        CPerFileWork work(inputs, commandLine, query);
        if (!work.Begin()) return kExitFailure;
        RunCorpus(inputs.Files(), inputs.RunOptions(OneInputAnalysisOptions(output)), work);
        const int status = inputs.Status();
        return work.WriteFailed() ? kExitFailure : status;
    }

    CCorpusResult result = AnalyzeCorpus(
        inputs.Files(), inputs.RunOptions(OutputAnalysisOptions(output)),
        [&inputs](std::size_t index, const CReadResult& read) {
            return inputs.Reported(index, read);
        },
        [&inputs](const CCorpusProgress& progress) { inputs.Progress(progress); });
    ClearProgressLine();
    if (result.stopped) return inputs.Status();
    if (!WriteCorpusOutput(output, query, inputs.Files(), result, WriteOutputPiece))
        return kExitFailure;
    return inputs.Status();
}

}  // namespace veldane
