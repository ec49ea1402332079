// SPDX-License-Identifier: GPL-3.0-or-later

#include <optional>
#include <string>
#include <vector>

#include "app/corpus/frequency_list.h"
#include "app/corpus/stop_words.h"
#include "app/corpus/text_index.h"
#include "app/output/keyword_output.h"
#include "app/statistics/keyness.h"
#include "base/background_task.h"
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

// Reads and analyses the files of `inputs` and merges them, with the progress line when
// `progress` says; nullopt when the run ended early (the reason was reported).
std::optional<CTextCorpus> ReadCorpus(CInputs& inputs, bool progress)
{
    CTextCorpus corpus{
        AnalyzeCorpus(
            inputs.Files(),
            inputs.RunOptions({.keepOccurrences = false, .makeSegmentedText = false}),
            [&inputs](std::size_t index, const CReadResult& read) {
                return inputs.Reported(index, read);
            },
            [&inputs, progress](const CCorpusProgress& done) {
                if (progress) inputs.Progress(done);
            }),
        {}};
    if (progress) ClearProgressLine();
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

// The reference corpus, read while the target is: its texts, or its frequency list.
class CReference {
public:
    explicit CReference(const CKeynessOptions& commandLine)
        : m_line(commandLine),
          m_referenceLine(ReferenceLine(commandLine)),
          m_inputs(m_referenceLine)
    {
    }

    // Reads it; false after reporting why it cannot serve (m_status says how to exit).
    bool Read()
    {
        if (!m_line.referenceCounts.empty()) return ReadList();
        if (!m_inputs.List()) {
            m_status = m_inputs.Status();
            return false;
        }
        // The target's run shows the progress line.
        m_texts = ReadCorpus(m_inputs, false);
        m_status = m_inputs.Status();
        if (m_texts) MakeIndex(m_texts->rows);
        return m_texts.has_value();
    }

    int Status() const noexcept { return m_status; }

    CKeynessCorpus Side() const
    {
        CKeynessCorpus side =
            m_texts ? SideOf(*m_texts)
                    : CKeynessCorpus{m_list.list.rows, m_list.list.size, m_line.referenceDocuments};
        const std::optional<CTextIndex>& index = m_texts ? m_index : m_list.list.index;
        side.index = index ? &*index : nullptr;
        return side;
    }

private:
    static CKeynessOptions ReferenceLine(const CKeynessOptions& commandLine)
    {
        CKeynessOptions line = commandLine;
        line.paths = commandLine.referencePaths;
        return line;
    }

    bool ReadList()
    {
        m_list = ReadFrequencyList(m_line.referenceCounts);
        m_status = kExitFailure;
        if (!m_list.ok) {
            ReportError(m_list.error);
            return false;
        }
        if (m_line.keynessBy == KeynessBy::Documents) {
            const CFrequencyList& list = m_list.list;
            if (!list.hasDocuments) {
                ReportError("--by documents needs the documents column, which " +
                            m_line.referenceCounts + " does not have");
                m_status = kExitUsage;
                return false;
            }
            const std::int64_t documents = *m_line.referenceDocuments;
            for (std::size_t i = 0; i < list.rows.size(); ++i) {
                if (list.rows[i].documents > documents) {
                    ReportError(m_line.referenceCounts + ":" + std::to_string(list.lines[i]) +
                                ": documents " + std::to_string(list.rows[i].documents) +
                                " is more than --reference-documents " + std::to_string(documents));
                    return false;
                }
            }
        }
        m_status = kExitSuccess;
        return true;
    }

    // The index of the reference's texts' rows, made while the target is still being read (a
    // list comes with its own).
    void MakeIndex(std::span<const CKeywordRow> rows)
    {
        m_index.emplace(rows);
        static_cast<void>(m_index->AddAll());  // the rows are distinct
    }

    const CKeynessOptions& m_line;
    CKeynessOptions m_referenceLine;
    CInputs m_inputs;
    std::optional<CTextCorpus> m_texts;
    CFrequencyListResult m_list;
    std::optional<CTextIndex> m_index;
    int m_status = kExitSuccess;
};

}  // namespace

int RunKeyness(const CKeynessOptions& commandLine)
{
    CKeywordQuery query;
    CStopWords stopWords;
    if (!LoadQuery(commandLine, commandLine.normalization, query, stopWords)) return kExitFailure;
    const KeynessBy by = commandLine.keynessBy;

    // The reference is read at the same time as the target: a run over one large file keeps
    // few of the processors busy, which the other corpus's files can use.
    CReference reference(commandLine);
    bool referenceRead = false;
    std::optional<CTextCorpus> target;
    int status = kExitSuccess;
    {
        CBackgroundTask referenceTask([&] { referenceRead = reference.Read(); });
        CInputs targetInputs(commandLine);
        if (targetInputs.List()) target = ReadCorpus(targetInputs, true);
        status = targetInputs.Status();
        referenceTask.Join();
    }
    if (!referenceRead) return Worse(reference.Status(), status);
    if (!target) return status;
    status = Worse(status, reference.Status());

    const CKeynessCorpus targetSide = SideOf(*target);
    const CKeynessCorpus referenceSide = reference.Side();
    if (const std::optional<std::string> problem = KeynessProblem(targetSide, referenceSide, by)) {
        ReportError(*problem);
        return kExitFailure;
    }
    const CMeasureTable table = KeynessRows(targetSide, referenceSide, by);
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
    const bool written = WriteMeasureOutput(
        output, table, order, layout, KeynessJsonHead(targetSide, referenceSide), WriteOutputPiece);
    return Worse(written ? kExitSuccess : kExitFailure, status);
}

}  // namespace veldane
