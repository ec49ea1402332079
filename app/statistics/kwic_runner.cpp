// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/statistics/kwic_runner.h"

#include <atomic>
#include <iterator>
#include <utility>

#include "app/corpus/input_reading.h"
#include "text/utf8.h"

namespace veldane {

namespace {

// Each file's occurrences, found on the worker threads, handed on or gathered in input order
// as the files are done.
class CKwicWork final : public ICorpusWork {
public:
    // The constructor gives each file its slot in m_found and documentLengths, so result.files
    // must already hold all the files. The request, result and reporter are kept by reference and
    // must outlive the work.
    CKwicWork(const CKwicRequest& request, CKwicResult& result, CRunReporter& reporter)
        : m_request(request), m_result(result), m_reporter(reporter)
    {
        m_found.resize(result.files.size());
        result.documentLengths.assign(result.files.size(), 0);
    }

    void OnAnalysed(std::size_t index, unsigned, CAnalysis& analysis) override
    {
        Find(index, analysis);
    }

    // Finds the keyword in document `index`; the count of occurrences inside other keywords
    // only when no record is found, since the note needs it only then.
    void Find(std::size_t index, const CAnalysis& analysis)
    {
        const std::u16string& keyword = m_result.keyword;
        // Each call writes only the slots of its own index, in vectors that are not resized during
        // the run, so the worker threads need no lock.
        m_result.documentLengths[index] = static_cast<std::int64_t>(analysis.SourceText().size());
        if (m_request.sizes) {
            m_tokens.fetch_add(SizesOfCounts(analysis.Counts()).tokens, std::memory_order_relaxed);
        }
        if (m_request.substring) {
            m_found[index] =
                FindTextInContext(analysis.SourceText(), keyword, index, m_request.width);
            // With contextTokens at 0 this returns at once, which is why a substring search may
            // run on an analysis that keeps no occurrences.
            AddContextTokens(analysis, m_request.contextTokens, m_found[index]);
            return;
        }
        m_found[index] = FindKeywordInContext(analysis, keyword, index, m_request.width);
        AddContextTokens(analysis, m_request.contextTokens, m_found[index]);
        if (m_found[index].empty()) {
            // Only documents without an occurrence of the keyword's record add to this count.
            // KwicNothingFoundNote uses it only when no line was found at all, and then each
            // document done has added its share.
            const std::size_t inside = CountTextOccurrences(analysis.SourceText(), keyword);
            m_inside.fetch_add(inside, std::memory_order_relaxed);
        }
    }

    bool OnDone(std::size_t index, const CReadResult& read) override
    {
        // Moving the list out of its slot lets its memory go at the end of this call, unless the
        // lines are gathered below.
        std::vector<CKwicOccurrence> found = std::move(m_found[index]);
        if (!m_reporter.OnDone()(index, read)) return false;
        m_result.lines += found.size();
        if (read.status == ReadStatus::Ok) ++m_result.filesRead;
        // Lines go straight to the caller only in position order, as the other sorts need the
        // occurrences of all files first. result.occurrences then stays empty and result.lines
        // alone tells how many there were.
        if (m_request.sort == KwicSort::Position && m_request.onFileLines) {
            if (m_request.onFileLines(m_result.files[index], found)) return true;
            // Marks a stop asked for by onFileLines, which RunKwic reports as Cancelled "stopped"
            // in place of the reporter's own error.
            m_handOnStopped = true;
            return false;
        }
        m_result.occurrences.insert(m_result.occurrences.end(),
                                    std::make_move_iterator(found.begin()),
                                    std::make_move_iterator(found.end()));
        return true;
    }

    void OnProgress(const CCorpusProgress& progress) override { m_reporter.OnProgress()(progress); }

    std::size_t Inside() const noexcept { return m_inside.load(std::memory_order_relaxed); }
    std::int64_t Tokens() const noexcept { return m_tokens.load(std::memory_order_relaxed); }
    bool HandOnStopped() const noexcept { return m_handOnStopped; }

private:
    const CKwicRequest& m_request;
    CKwicResult& m_result;
    CRunReporter& m_reporter;
    std::vector<std::vector<CKwicOccurrence>> m_found;  // each file's, until it is done
    std::atomic<std::size_t> m_inside = 0;
    std::atomic<std::int64_t> m_tokens = 0;  // with the request's sizes
    bool m_handOnStopped = false;
};

// The sizes of the documents that `work` read.
CCorpusSizes KwicSizes(const CKwicWork& work, const CKwicResult& result)
{
    // Types are left out because adding up each document's number would count a type found in two
    // documents twice.
    return {.tokens = work.Tokens(),
            .types = std::nullopt,
            .documents = static_cast<std::int64_t>(result.filesRead)};
}

}  // namespace

CRunOutcome<CKwicResult> RunKwic(const CKwicRequest& request, IRunObserver& observer,
                                 const CCancelToken* cancel)
{
    CRunOutcome<CKwicResult> outcome;
    CKwicResult result;
    // The keyword gets the same normalisation as the texts, since both searches compare code units
    // exactly.
    result.keyword = NormalizedKeyword(request.keyword, request.reading.normalization);
    CSourceFiles listed = ListSourceFiles(request.source, request.reading, observer);
    if (listed.error.kind != RunErrorKind::None) {
        outcome.error = std::move(listed.error);
        return outcome;
    }
    result.files = std::move(listed.files);
    // A search of the text needs no keyword records, only the text, unless the tokens around
    // each occurrence are asked for.
    const CAnalysisOptions analysis{
        .tokens = request.reading.tokens,
        .keepOccurrences = !request.substring || request.contextTokens > 0,
        .makeSegmentedText = false};
    if (request.source.texts) {
        // Texts are documents of their own, analysed one by one on this thread.
        const std::vector<std::u16string>& texts = *request.source.texts;
        // Gives each text an entry in files, so that the reporter and the work have one place for
        // each index; this must come before both are built.
        result.files.resize(texts.size());
        CRunReporter reporter(result.files, request.reading, observer, cancel);
        CKwicWork work(request, result, reporter);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            std::u16string text = texts[i];
            static_cast<void>(Normalize(text, request.reading.normalization));
            work.Find(i, AnalyzeText(std::move(text), analysis));
            if (!work.OnDone(i, {})) break;
        }
        result.inside = work.Inside();
        if (request.sizes) result.sizes = KwicSizes(work, result);
        outcome.error =
            work.HandOnStopped() ? CRunError{RunErrorKind::Cancelled, "stopped"} : reporter.Error();
        if (outcome.error.kind == RunErrorKind::None) outcome.result = std::move(result);
        return outcome;
    }
    CRunReporter reporter(result.files, request.reading, observer, cancel);
    CKwicWork work(request, result, reporter);
    RunCorpus(result.files, CorpusRunOptions(request.reading, analysis), work);
    outcome.error = reporter.Error();
    // Failures are handed over before the error check, so a run that ends with an error still
    // carries them.
    outcome.failures = reporter.TakeFailures();
    if (work.HandOnStopped()) outcome.error = {RunErrorKind::Cancelled, "stopped"};
    if (outcome.error.kind != RunErrorKind::None) return outcome;
    result.inside = work.Inside();
    if (request.sizes) result.sizes = KwicSizes(work, result);
    // Position order needs no sort: OnDone appends the files in input order, each with its
    // occurrences in text order.
    if (request.sort != KwicSort::Position) SortKwicOccurrences(result.occurrences, request.sort);
    outcome.result = std::move(result);
    return outcome;
}

std::string KwicNothingFoundNote(const CKwicResult& result, bool substring)
{
    // With no document read there is nothing to say about the text, so the note stays empty, as it
    // does when lines were found.
    if (result.lines > 0 || result.filesRead == 0) return {};
    std::string text;
    AppendUtf8(text, result.keyword);
    if (substring) return "no occurrence of '" + text + "'";
    if (result.inside == 0) return "no keyword '" + text + "' and no occurrence of it in the text";
    return "no keyword '" + text + "', but it occurs " + std::to_string(result.inside) +
           " time(s) inside other keywords: kwic --substring '" + text + "' lists them";
}

std::vector<CKwicOccurrence> FindInAnalysis(const CAnalysis& analysis, std::u16string keyword,
                                            Normalization normalization, bool substring,
                                            std::size_t width)
{
    const std::u16string wanted = NormalizedKeyword(std::move(keyword), normalization);
    // The single analysis counts as document 0. A keyword search needs an analysis that kept its
    // occurrences, a substring search only its source text; the context tokens stay empty either
    // way.
    return substring ? FindTextInContext(analysis.SourceText(), wanted, 0, width)
                     : FindKeywordInContext(analysis, wanted, 0, width);
}

CReadResult ReadKwicDocument(const CCorpusFile& file, const CReadingOptions& reading)
{
    // As the run reads a document: one read already is normalised as it stands, a file is read
    // and normalised.
    if (!file.read) {
        // Only the reading part of the run's options is used here, so the analysis options can
        // stay at their defaults.
        return ReadInput(file.path, {.read = CorpusRunOptions(reading, {}).read,
                                     .normalization = reading.normalization});
    }
    // A line of a file is its stretch of the file's text (CCorpusFile::readOffset, readLength).
    const CReadResult& read = *file.read;
    if (read.status != ReadStatus::Ok) return read;
    CReadResult result;
    // A length of npos stands for the whole text. A stretch is cut out before normalising, because
    // normalising can change the number of units and so shift the offsets; a length that reaches
    // past the end stops at the end.
    if (file.readLength == std::u16string::npos) {
        result = read;
    } else {
        result.encoding = read.encoding;
        result.text.assign(read.text, file.readOffset, file.readLength);
    }
    // A text that cannot be normalised is given back as a TooLong failure, so the caller does not
    // get it half done.
    if (Normalize(result.text, reading.normalization) != NormalizeStatus::Ok)
        return ReadFailure(ReadStatus::TooLong);
    return result;
}

}  // namespace veldane
