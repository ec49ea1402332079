// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "app/statistics/run.h"
#include "cli/options.h"

namespace veldane {

// What veldane-cli shows of a runner's work over the files of one corpus, as its commands have
// always shown it: each listing issue and file that cannot be read on standard error, the note
// of each encoding with --verbose, the note when no file was found, the progress line, and the
// count of the inputs left out with --keep-going.
class CCliObserver final : public IRunObserver {
public:
    // `progress` false: this corpus's run never shows the progress line (the other corpus of
    // the command shows it).
    explicit CCliObserver(const CCorpusInputOptions& commandLine, bool progress = true) noexcept
        : m_line(commandLine),
          m_keepGoing(commandLine.keepGoing),
          m_progress(progress),
          m_conditions(!commandLine.documentOptions.where.empty())
    {
    }
    // A command of one input, which goes on after no failure.
    explicit CCliObserver(const CInputOptions& commandLine) noexcept
        : m_line(commandLine), m_keepGoing(false), m_progress(true)
    {
    }

    void OnListIssue(const CFileListIssue& issue) override;
    void OnListed(std::span<const CCorpusFile> files) override;
    void OnFileDone(const CCorpusFile& file, const CReadResult& read) override;
    void OnProgress(const CCorpusProgress& progress) override;

    // The exit status of the inputs once the run is over: failures were reported one by one,
    // and with --keep-going the output leaves them out, which is said once more here. Clears
    // the progress line.
    int Finish();

    // The exit status of a run that ended with `error` (not None), after Finish: an input's
    // failure was reported already; another error's message is reported first.
    int Failed(const CRunError& error);

private:
    const CInputOptions& m_line;
    bool m_keepGoing;
    bool m_progress;
    bool m_conditions = false;  // --where was given: no documents may mean that none holds
    bool m_showProgress = false;
    std::size_t m_failures = 0;
};

// How the command line asks its inputs to be read: the options of every command, and those of
// several inputs and the stop words where the command has them.
CReadingOptions CliReadingOptions(const CInputOptions& input);
template <typename Options>
CReadingOptions CliReadingOptions(const Options& commandLine)
{
    CReadingOptions reading = CliReadingOptions(static_cast<const CInputOptions&>(commandLine));
    if constexpr (std::is_base_of_v<CSeveralInputs, Options>) {
        reading.jobs = commandLine.jobs.value_or(0);
        reading.keepGoing = commandLine.keepGoing;
        reading.documents = commandLine.documentOptions;
    }
    if constexpr (std::is_base_of_v<CRowFilters, Options>)
        reading.stopWordsFile = commandLine.stopWordsFile;
    return reading;
}

// The inputs `paths` listed as the command line asks (recursion, --glob; the sizes when a
// progress line may be shown).
CCorpusSource CliCorpusSource(const CCorpusInputOptions& commandLine,
                              std::vector<std::string> paths);

// The exit status of a run that failed with `error`, after reporting its message unless an
// observer reported it already (a listing issue or a file that cannot be read).
int ReportRunError(const CRunError& error);

}  // namespace veldane
