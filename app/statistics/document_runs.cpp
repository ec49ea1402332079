// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/statistics/document_runs.h"

#include <algorithm>
#include <memory>
#include <utility>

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
    CHookWork work(reporter, hook);
    if (texts != nullptr) {
        // The texts go to the workers as documents read already, as the rows of a table do:
        // each is normalised and analysed where it runs, its outcome reported in order.
        std::vector<CCorpusFile> documents(texts->size());
        for (std::size_t i = 0; i < texts->size(); ++i) {
            auto read = std::make_shared<CReadResult>();
            read->text = (*texts)[i];
            documents[i].size = static_cast<long long>(read->text.size() * 2);
            documents[i].read = std::move(read);
        }
        RunCorpus(documents, CorpusRunOptions(reading, analysis), work);
        return;
    }
    RunCorpus(files, CorpusRunOptions(reading, analysis), work);
}

unsigned DocumentWorkers(const CReadingOptions& reading, bool texts)
{
    static_cast<void>(texts);
    return std::max(CorpusRunOptions(reading, {}).jobs, 1u);
}

}  // namespace veldane
