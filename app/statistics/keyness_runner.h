// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/corpus/corpus.h"
#include "app/statistics/group_counts.h"
#include "app/statistics/keyness.h"
#include "app/statistics/measure_result.h"
#include "app/statistics/run.h"
#include "engine/char_class.h"

namespace veldane {

// The keyness run of the front ends without a window: a target corpus against a reference
// corpus, read or given, their rows merged and measured (KeynessRows), the rows printed chosen
// and ordered (SelectKeynessRows). No Qt.

// Rows of a frequency list given in memory (MakeFrequencyList): row i is texts[i] with
// frequencies[i], documents[i] when there are documents and kinds[i] when there are kinds
// (kUnknownKind for none). Every column given holds texts.size() values.
struct CKeynessListRows {
    std::vector<std::u16string> texts;
    std::vector<std::int64_t> frequencies;
    std::optional<std::vector<std::int64_t>> documents;
    std::vector<CharClass> kinds;  // empty: no kinds
};

// The reference of a keyness run: exactly one of its texts (read as the target is, at the
// same time), a frequency list file, rows of a list, or a corpus already analysed.
struct CKeynessReference {
    std::optional<CCorpusSource> texts;
    std::string countsFile;  // a file ReadFrequencyList reads; empty: none
    std::optional<CKeynessListRows> rows;
    CCorpus* corpus = nullptr;  // not owned; its rows are made when they are not yet
    // The number of documents of a list (a file or rows), which by documents needs; the texts
    // and a corpus count theirs.
    std::optional<std::int64_t> documents;
};

struct CKeynessRequest {
    CCorpusSource target;             // read when targetCorpus is null
    CCorpus* targetCorpus = nullptr;  // not owned; in place of `target`
    CKeynessReference reference;
    CReadingOptions reading;  // for both corpora's files; its stop words filter the rows shown
    KeynessBy by = KeynessBy::Frequency;
    // Which rows are shown and in what order; its filters' stop words and search are made
    // ready by the runner (PrepareQuery). An empty sort is "ll".
    CKeynessSelection selection;
    // The files of the reference's texts are told to this observer when it is given (the
    // command line shows the progress line of the target only), else to the run's observer;
    // either way from the thread of the task that reads them, while the target is read.
    IRunObserver* referenceObserver = nullptr;
    // Not empty: keyness by the groups of this variable's values (GroupKeynessTable), each
    // group of the target's documents against the others; no reference is given then.
    std::string groupBy;
    // With groupBy: the groups of the target's files when the front end holds their variables
    // (see ReadGroupCounts); else they are made of groupBy.
    std::optional<CDocumentGroups> groups;
};

// Runs keyness as `request` says: the reference (its texts on a task of its own, while the
// target is read on the calling thread; a list read and checked), then the table of both
// corpora's rows (KeynessRows), the rows that the selection shows in their order, the layout
// (frequency, or documents by documents) and the JSON head (KeynessJsonHead). Fails with the
// messages veldane-cli prints: Failure for a stop-word file or a list file that cannot be read
// or is refused, for a list's documents above its number of documents ("FILE:LINE: documents
// D is more than --reference-documents N"; for rows "reference: row I: documents above
// reference_documents") and for KeynessProblem; Usage for by documents with a list without
// documents ("--by documents needs the documents column, which FILE does not have"; for rows
// "by='documents' needs the reference's documents"), by documents with rows and no number of
// documents, a number of documents below 1 and a threshold p outside (0, 1]; Input when a file
// of either corpus cannot be listed or read without keepGoing (the reference's error first).
// The result's paths are the target's files analysed; its storage keeps both corpora's rows.
// With groupBy: the target's files read by groups (ReadGroupCounts, failing as it does), the
// table of GroupKeynessTable (Failure "group VALUE: ..." for KeynessProblem), the layout as
// above and the JSON head "groups" (AppendGroupsJson) with the corpus's sizes; Usage when a
// reference or a target corpus is given too.
// Throws std::bad_alloc.
CRunOutcome<CMeasureResult> RunKeyness(const CKeynessRequest& request, IRunObserver& observer,
                                       const CCancelToken* cancel = nullptr);

}  // namespace veldane
