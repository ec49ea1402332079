// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/statistics/corpus_sizes.h"
#include "app/statistics/kwic.h"
#include "app/statistics/run.h"

namespace veldane {

// The keyword-in-context listing of a corpus as one run: the keyword normalised as the texts
// are, its occurrences found in each document as it is analysed, and either handed on file by
// file in input order or gathered and sorted. No Qt.

struct CKwicRequest {
    CCorpusSource source;
    CReadingOptions reading;
    std::u16string keyword;  // as given; the runner normalises it to reading.normalization
    // The occurrences of the text wherever it stands (FindTextInContext) in place of those of
    // the keyword's record (FindKeywordInContext).
    bool substring = false;
    std::size_t width = 30;  // code units of context on each side
    KwicSort sort = KwicSort::Position;
    // With sort Position, when given: called on the runner's thread with each file's
    // occurrences (in text order; none for a file not read) as soon as the file is done, in
    // input order, so that a front end writes them while later files are read; the result then
    // holds none. Returning false stops the run (RunErrorKind::Cancelled).
    std::function<bool(const CCorpusFile& file, std::span<const CKwicOccurrence> occurrences)>
        onFileLines;
    // The result's sizes are counted: the tokens of every document read (the documents' lists
    // are not merged, so their types stay unknown).
    bool sizes = false;
    // Each occurrence's nearest tokens on each side, up to this many (at most
    // kMaxKwicContextTokens), for orders by the tokens around the keyword; 0: none.
    std::size_t contextTokens = 0;
};

struct CKwicResult {
    std::u16string keyword;                    // as normalised and searched for
    std::vector<CCorpusFile> files;            // listed; an occurrence's document indexes them
    std::vector<CKwicOccurrence> occurrences;  // in the request's order; none when handed on
    std::size_t lines = 0;                     // the occurrences of the files read
    std::size_t filesRead = 0;
    // Without substring: how often the text stands inside other keywords in the files where
    // no record of it was found, for the note when nothing is found.
    std::size_t inside = 0;
    // With the request's sizes: the tokens of the documents read and their number; else
    // empty.
    std::optional<CCorpusSizes> sizes;
    // The length in code units of each document's text as analysed (normalised), by its place
    // in `files`; 0 for one not read.
    std::vector<std::int64_t> documentLengths;
};

// Lists, reads and analyses the request's documents and finds the keyword in each. Fails
// with RunErrorKind::Input for a path or file that cannot be listed or read (unless
// reading.keepGoing), Cancelled when the token was set or onFileLines stopped. Throws
// std::bad_alloc.
CRunOutcome<CKwicResult> RunKwic(const CKwicRequest& request, IRunObserver& observer,
                                 const CCancelToken* cancel = nullptr);

// The note for a run that found nothing in the files it read, empty otherwise: no line is not
// an error, but an empty output alone would not tell a keyword that only stands inside
// compounds from a text that never occurs ("no keyword 'X', but it occurs N time(s) inside
// other keywords: kwic --substring 'X' lists them"). UTF-8.
std::string KwicNothingFoundNote(const CKwicResult& result, bool substring);

// The occurrences of `keyword` in one analysis made of a text in the form `normalization`:
// the keyword normalised the same way, then found as RunKwic finds it in a document (its
// record's occurrences, which the analysis must keep, or with `substring` the text wherever
// it stands), as document 0.
std::vector<CKwicOccurrence> FindInAnalysis(const CAnalysis& analysis, std::u16string keyword,
                                            Normalization normalization, bool substring,
                                            std::size_t width);

// The text of `file`, a document of a kwic run read as `reading` says, as the run analysed it
// (decoded and normalised), so that its occurrences' positions index it; or why it cannot be
// read. Throws std::bad_alloc.
CReadResult ReadKwicDocument(const CCorpusFile& file, const CReadingOptions& reading);

}  // namespace veldane
