// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <span>

#include "app/statistics/run.h"
#include "cli/options.h"

namespace veldane {

// What veldane-cli shows of a runner's run on standard error: each path that could not be
// listed and each file that could not be read (with --verbose, the encoding of each file
// read), the note that no file was found, the progress line, and at the end the exit status.
class CCliObserver final : public IRunObserver {
public:
    explicit CCliObserver(const CCommandLine& commandLine);

    void OnListIssue(const CFileListIssue& issue) override;
    void OnListed(std::span<const CCorpusFile> files) override;
    void OnFileDone(const CCorpusFile& file, const CReadResult& read) override;
    void OnProgress(const CCorpusProgress& progress) override;

    // The exit status once the run is over: failures were reported one by one, and with
    // --keep-going the output leaves them out, which is said once more at the end. Clears the
    // progress line.
    int Status();

    // The exit status of a run that ended with `error` (not None): an input's failure was
    // reported already; another error's message is reported first.
    int Failed(const CRunError& error);

private:
    const CCommandLine& m_line;
    std::size_t m_failures = 0;
    bool m_mayShowProgress = false;
};

// The reading options of the command line.
CReadingOptions ReadingOptions(const CCommandLine& commandLine);

// The command line's paths as a runner lists them (with the files' sizes only when the progress
// line may be shown, which needs them).
CCorpusSource CorpusSource(const CCommandLine& commandLine);

}  // namespace veldane
