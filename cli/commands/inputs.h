// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/corpus/corpus_run.h"
#include "app/corpus/input_reading.h"
#include "app/corpus/stop_words.h"
#include "cli/options.h"

namespace veldane {

// The inputs of a command over several files: the files, the messages about them, the progress
// line and the exit status.
class CInputs {
public:
    explicit CInputs(const CCorpusInputOptions& commandLine) : m_line(commandLine) {}

    // Lists the inputs; false after reporting a problem that ends the run.
    bool List();

    const std::vector<CCorpusFile>& Files() const noexcept { return m_files; }

    // Whether the files are one input named as it is (not found in a folder).
    bool OneInput() const noexcept;

    // How the command line asks the files to be read, with `analysis` for what each analysis
    // keeps.
    CCorpusRunOptions RunOptions(CAnalysisOptions analysis) const;

    // Reports a file that could not be read, or the encoding it was read as; false when the run
    // is to end.
    bool Reported(std::size_t index, const CReadResult& read);

    // Shows the progress line when the run asks for one.
    void Progress(const CCorpusProgress& progress);

    // The exit status once the run is over: failures were reported one by one, and with
    // --keep-going the output leaves them out, which is said once more at the end. Clears the
    // progress line.
    int Status();

    bool Failed() const noexcept { return m_failures > 0; }

private:
    const CCorpusInputOptions& m_line;
    std::vector<CCorpusFile> m_files;
    std::size_t m_failures = 0;
    bool m_showProgress = false;
};

// What every run over the inputs does with the files' outcomes and its progress.
class CInputWork : public ICorpusWork {
public:
    CInputWork(CInputs& inputs, const CCorpusInputOptions& commandLine)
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
    const CCorpusInputOptions& m_line;
    const std::vector<CCorpusFile>& m_files;
};

// The output options of a table's flags (its format, header and mark), and of analyze's (with
// its columns).
CKeywordOutputOptions OutputOptions(const CTableOutput& output);
CKeywordOutputOptions OutputOptions(const CAnalyzeOptions& commandLine);

// The query of the command line with its stop words (read into `stopWords`, which the query then
// points to), or false after reporting why the stop-word file cannot be read.
bool LoadQuery(const CRowFilters& filters, Normalization normalization, CKeywordQuery& query,
               CStopWords& stopWords);

// The read options of the command line for one input (segment), memory checked for every text.
CInputReadOptions InputReadOptions(const CInputOptions& commandLine);

// The note on standard error that `path` was read as `encoding`, when --verbose asks for it and
// --quiet does not forbid it.
void ReportReadNote(const CInputOptions& commandLine, std::string_view path, Encoding encoding);

}  // namespace veldane
