// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/statistics/document_runs.h"

#include <algorithm>
#include <utility>

#include "text/normalization.h"

namespace veldane {

namespace {

// Each file's analysis handed to the hook; the outcomes to the reporter's callbacks.
class CHookWork final : public CReportingWork {
public:
    CHookWork(const CRunReporter& reporter, const CAnalysedHook& hook)
        : CReportingWork(reporter.OnDone(), reporter.OnProgress()), m_hook(hook)
    {
    }

    void OnAnalysed(std::size_t index, unsigned worker, CAnalysis& analysis) override
    {
        m_hook(index, worker, analysis);
    }

private:
    const CAnalysedHook& m_hook;
};

}  // namespace

void AnalyzeDocuments(std::span<const CCorpusFile> files, const std::vector<std::u16string>* texts,
                      const CReadingOptions& reading, CAnalysisOptions analysis,
                      CRunReporter& reporter, const CAnalysedHook& hook)
{
    analysis.tokens = reading.tokens;
    if (texts != nullptr) {
        for (std::size_t i = 0; i < texts->size(); ++i) {
            std::u16string text = (*texts)[i];
            static_cast<void>(Normalize(text, reading.normalization));
            hook(i, 0, AnalyzeText(std::move(text), analysis));
            if (!reporter.OnDone()(i, {})) return;
        }
        return;
    }
    CHookWork work(reporter, hook);
    RunCorpus(files, CorpusRunOptions(reading, analysis), work);
}

unsigned DocumentWorkers(const CReadingOptions& reading, bool texts)
{
    if (texts) return 1;
    return std::max(CorpusRunOptions(reading, {}).jobs, 1u);
}

}  // namespace veldane
