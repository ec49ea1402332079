// SPDX-License-Identifier: GPL-3.0-or-later

#include <unistd.h>

#include <atomic>
#include <iterator>
#include <string>
#include <vector>

#include "app/corpus/input_reading.h"
#include "app/statistics/kwic.h"
#include "cli/commands/commands.h"
#include "cli/commands/inputs.h"
#include "cli/process_io.h"
#include "report/kwic_lines.h"
#include "text/normalization.h"
#include "text/utf8.h"

namespace veldane {

namespace {

// kwic: each file's lines, written in input order, or gathered for a sort.
class CKwicWork final : public CInputWork {
public:
    CKwicWork(CInputs& inputs, const CKwicOptions& commandLine, std::u16string keyword)
        : CInputWork(inputs, commandLine),
          m_options(commandLine),
          m_keyword(std::move(keyword)),
          m_color(commandLine.color == ColorMode::Always ||
                  (commandLine.color == ColorMode::Auto && IsTerminal(STDOUT_FILENO)))
    {
        m_found.resize(m_files.size());
    }

    void OnAnalysed(std::size_t index, unsigned, CAnalysis& analysis) override
    {
        if (m_options.substring) {
            m_found[index] =
                FindTextInContext(analysis.SourceText(), m_keyword, index, m_options.width);
            return;
        }
        m_found[index] = FindKeywordInContext(analysis, m_keyword, index, m_options.width);
        // For the note when no keyword record is found: how often the text stands inside
        // other keywords.
        if (m_found[index].empty()) {
            const std::size_t inside = CountTextOccurrences(analysis.SourceText(), m_keyword);
            m_inside.fetch_add(inside, std::memory_order_relaxed);
        }
    }

    bool OnDone(std::size_t index, const CReadResult& read) override
    {
        std::vector<CKwicOccurrence> found = std::move(m_found[index]);
        if (!Reported(index, read)) return false;
        m_lines += found.size();
        if (read.status == ReadStatus::Ok) ++m_filesRead;
        if (m_options.kwicSort != KwicSort::Position) {
            m_gathered.insert(m_gathered.end(), std::make_move_iterator(found.begin()),
                              std::make_move_iterator(found.end()));
            return true;
        }
        return Write(found);
    }

    // Sorts and writes the gathered lines.
    bool Finish()
    {
        if (m_options.kwicSort == KwicSort::Position) return true;
        SortKwicOccurrences(m_gathered, m_options.kwicSort);
        return Write(m_gathered);
    }

    bool WriteFailed() const noexcept { return m_writeFailed; }

    // The note on standard error when no line was found in the files read, empty otherwise: no
    // line is not an error, but an empty output alone would not tell a keyword that only
    // stands inside compounds from a text that never occurs.
    std::string NothingFoundNote() const
    {
        if (m_lines > 0 || m_filesRead == 0) return {};
        std::string text;
        AppendUtf8(text, m_keyword);
        if (m_options.substring) return "no occurrence of '" + text + "'";
        const std::size_t inside = m_inside.load(std::memory_order_relaxed);
        if (inside == 0) return "no keyword '" + text + "' and no occurrence of it in the text";
        return "no keyword '" + text + "', but it occurs " + std::to_string(inside) +
               " time(s) inside other keywords: kwic --substring '" + text + "' lists them";
    }

private:
    bool Write(const std::vector<CKwicOccurrence>& occurrences)
    {
        if (occurrences.empty()) return true;
        std::string out;
        for (const CKwicOccurrence& occurrence : occurrences) {
            if (m_options.locations) {
                AppendKwicLineWithLocation(out, occurrence.context,
                                           InputName(m_files[occurrence.document].path),
                                           occurrence.line, occurrence.column, m_color);
            } else {
                AppendKwicLine(out, occurrence.context, {}, m_color);
            }
        }
        if (WriteOutput(out) != kExitSuccess) {
            m_writeFailed = true;
            return false;
        }
        return true;
    }

    const CKwicOptions& m_options;
    std::u16string m_keyword;
    bool m_color;
    std::vector<std::vector<CKwicOccurrence>> m_found;  // each file's, until it is reported
    std::vector<CKwicOccurrence> m_gathered;
    bool m_writeFailed = false;
    std::size_t m_lines = 0;                // the lines of the files reported
    std::size_t m_filesRead = 0;            // the files reported that were read
    std::atomic<std::size_t> m_inside = 0;  // occurrences of a keyword found in no record
};

}  // namespace

int RunKwic(const CKwicOptions& commandLine)
{
    std::u16string keyword = commandLine.keyword;
    static_cast<void>(Normalize(keyword, commandLine.normalization));
    CInputs inputs(commandLine);
    if (!inputs.List()) return inputs.Status();
    CKwicWork work(inputs, commandLine, std::move(keyword));
    // A search of the text needs no keyword records, only the text.
    RunCorpus(
        inputs.Files(),
        inputs.RunOptions({.keepOccurrences = !commandLine.substring, .makeSegmentedText = false}),
        work);
    ClearProgressLine();
    if (work.WriteFailed()) return kExitFailure;
    if (inputs.Failed() && !commandLine.keepGoing) return inputs.Status();
    if (!work.Finish()) return kExitFailure;
    const std::string note = work.NothingFoundNote();
    if (!note.empty() && !commandLine.quiet) ReportError(note);
    return inputs.Status();
}

}  // namespace veldane
