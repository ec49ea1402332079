// SPDX-License-Identifier: GPL-3.0-or-later

#include <optional>
#include <string>
#include <vector>

#include "app/frequency_list.h"
#include "app/keyness.h"
#include "app/keyword_output.h"
#include "app/stop_words.h"
#include "cli/commands/commands.h"
#include "cli/commands/inputs.h"
#include "cli/process_io.h"

namespace veldane {

namespace {

// One corpus of the comparison read from its texts: its merged counts and their rows.
struct CTextCorpus {
    CCorpusResult result;
    std::vector<CKeywordRow> rows;
};

// Reads and analyses the files of `inputs` and merges them; nullopt when the run ended early
// (the reason was reported).
std::optional<CTextCorpus> ReadCorpus(CInputs& inputs)
{
    CTextCorpus corpus{
        AnalyzeCorpus(
            inputs.Files(),
            inputs.RunOptions({.keepOccurrences = false, .makeSegmentedText = false}),
            [&inputs](std::size_t index, const CReadResult& read) {
                return inputs.Reported(index, read);
            },
            [&inputs](const CCorpusProgress& progress) { inputs.Progress(progress); }),
        {}};
    ClearProgressLine();
    if (corpus.result.stopped) return std::nullopt;
    corpus.rows = corpus.result.counts.Rows();
    return corpus;
}

CKeynessCorpus SideOf(const CTextCorpus& corpus)
{
    return {corpus.rows, SizeOfRows(corpus.rows),
            static_cast<std::int64_t>(corpus.result.analysed.size())};
}

// The worse of two exit statuses.
int Worse(int a, int b)
{
    return a != kExitSuccess ? a : b;
}

}  // namespace

int RunKeyness(const CCommandLine& commandLine)
{
    CKeywordQuery query;
    CStopWords stopWords;
    if (!LoadQuery(commandLine, query, stopWords)) return kExitFailure;
    const KeynessBy by = commandLine.keynessBy;

    // The reference list is read first: a mistake in it is found before the texts are read.
    CFrequencyListResult list;
    if (!commandLine.referenceCounts.empty()) {
        list = ReadFrequencyList(commandLine.referenceCounts);
        if (!list.ok) {
            ReportError(list.error);
            return kExitFailure;
        }
        if (by == KeynessBy::Documents) {
            if (!list.list.hasDocuments) {
                ReportError("--by documents needs the documents column, which " +
                            commandLine.referenceCounts + " does not have");
                return kExitUsage;
            }
            const std::int64_t documents = *commandLine.referenceDocuments;
            for (std::size_t i = 0; i < list.list.rows.size(); ++i) {
                if (list.list.rows[i].documents > documents) {
                    ReportError(commandLine.referenceCounts + ":" +
                                std::to_string(list.list.lines[i]) + ": documents " +
                                std::to_string(list.list.rows[i].documents) +
                                " is more than --reference-documents " + std::to_string(documents));
                    return kExitFailure;
                }
            }
        }
    }

    CInputs targetInputs(commandLine);
    if (!targetInputs.List()) return targetInputs.Status();
    std::optional<CTextCorpus> target = ReadCorpus(targetInputs);
    if (!target) return targetInputs.Status();
    int status = targetInputs.Status();

    CCommandLine referenceLine = commandLine;
    referenceLine.paths = commandLine.referencePaths;
    CInputs referenceInputs(referenceLine);
    std::optional<CTextCorpus> referenceTexts;
    CKeynessCorpus reference;
    if (commandLine.referenceCounts.empty()) {
        if (!referenceInputs.List()) return Worse(status, referenceInputs.Status());
        referenceTexts = ReadCorpus(referenceInputs);
        if (!referenceTexts) return Worse(status, referenceInputs.Status());
        status = Worse(status, referenceInputs.Status());
        reference = SideOf(*referenceTexts);
    } else {
        reference = {list.list.rows, list.list.size, commandLine.referenceDocuments};
    }

    const CKeynessCorpus targetSide = SideOf(*target);
    if (const std::optional<std::string> problem = KeynessProblem(targetSide, reference, by)) {
        ReportError(*problem);
        return kExitFailure;
    }
    const CMeasureTable table = KeynessRows(targetSide, reference, by);
    CKeynessSelection selection{
        .p = commandLine.p,
        .bonferroni = commandLine.bonferroni,
        .negative = commandLine.negative,
        .all = commandLine.all,
        .filters = query,
        .sort = commandLine.measureSort.empty() ? "ll" : commandLine.measureSort,
        .ascending = commandLine.measureAscending};
    const std::vector<std::uint32_t> order = SelectKeynessRows(table, selection);
    const CKeywordOutputOptions output{
        .format = commandLine.format, .header = commandLine.header, .bom = commandLine.bom};
    const bool documents = by == KeynessBy::Documents;
    const CMeasureLayout layout{.frequency = !documents, .documents = documents};
    return Worse(WriteOutput(MeasureOutput(output, table, order, layout,
                                           KeynessJsonHead(targetSide, reference))),
                 status);
}

}  // namespace veldane
