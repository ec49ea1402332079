// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/corpus/corpus_rows.h"

#include "base/large_buffer.h"

namespace veldane {

namespace {

// A run over one file: its analysis is kept for its rows.
class COneFileWork final : public CReportingWork {
public:
    // `onAnalysed` is held by reference, so the function passed must outlive this object.
    COneFileWork(const std::function<bool(std::size_t, const CReadResult&)>& onDone,
                 const std::function<void(const CCorpusProgress&)>& onProgress,
                 const CAnalysedHook& onAnalysed)
        : CReportingWork(onDone, onProgress), m_onAnalysed(onAnalysed)
    {
    }

    void OnAnalysed(std::size_t index, unsigned worker, CAnalysis& analysis) override
    {
        // The hook must run before the next line, which moves the analysis away.
        if (m_onAnalysed) m_onAnalysed(index, worker, analysis);
        m_analysis = std::make_unique<CAnalysis>(std::move(analysis));
    }

    bool Analysed() const noexcept { return !m_analysed.empty(); }
    bool Stopped() const noexcept { return m_stopped; }

    std::unique_ptr<CAnalysis> m_analysis;

private:
    const CAnalysedHook& m_onAnalysed;
};

}  // namespace

CRunRows AnalyzeRows(std::span<const CCorpusFile> files, const CCorpusRunOptions& options,
                     const std::function<bool(std::size_t, const CReadResult&)>& onDone,
                     const std::function<void(const CCorpusProgress&)>& onProgress,
                     const CAnalysedHook& onAnalysed)
{
    CRunRows run;
    if (files.size() == 1) {
        COneFileWork work(onDone, onProgress, onAnalysed);
        RunCorpus(files, options, work);
        run.stopped = work.Stopped();
        // The first test asks that the file was reported as read without error, the second that
        // there is an analysis to dereference. Otherwise the rows and paths stay empty.
        if (work.Analysed() && work.m_analysis) {
            run.paths.push_back(files.front().path);
            run.analysis = std::move(work.m_analysis);
            const std::vector<CKeywordCount>& counts = run.analysis->Counts();
            ReserveLarge(run.rows, counts.size());
            // One file is one document, hence the document count of 1; the positions stay empty.
            for (const CKeywordCount& count : counts)
                run.rows.push_back({count.text, count.kind, count.frequency, 1, {}});
        }
        return run;
    }
    // The merged rows are ordered at the end, so each file's counts need no order.
    CCorpusRunOptions runOptions = options;
    // This holds even with a hook, for which AnalyzeCorpus by itself would leave the order as
    // asked.
    runOptions.analysis.orderCounts = false;
    CCorpusResult result = AnalyzeCorpus(files, runOptions, onDone, onProgress, onAnalysed);
    run.stopped = result.stopped;
    for (const std::size_t index : result.analysed) run.paths.push_back(files[index].path);
    // Documents were numbered by their place in `files`, so a failed file leaves a gap: if file 1
    // of 4 fails, documents 0, 2 and 3 become 0, 1 and 2. Without failures the numbers are right
    // already.
    if (result.analysed.size() != files.size())
        result.counts.RenumberDocuments(AnalysedDocumentNumbers(files.size(), result.analysed));
    // The counts move into `run` before their rows are made, because the rows view texts that the
    // counts hold and a later change to the counts would end those views.
    run.counts = std::move(result.counts);
    run.rows = run.counts.Rows();
    return run;
}

}  // namespace veldane
