// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "input/text_reader.h"
#include "text/normalization.h"

namespace veldane {

// Keywords to leave out of a list, read from a stop-word file: one keyword a line. No Qt.
class CStopWords {
public:
    CStopWords() = default;
    CStopWords(CStopWords&&) noexcept = default;
    CStopWords& operator=(CStopWords&&) noexcept = default;
    CStopWords(const CStopWords&) = delete;
    CStopWords& operator=(const CStopWords&) = delete;

    // The words of `text`, one a line: lines end at LF, CR LF or CR, a line is taken whole
    // (spaces included, as a keyword may hold them), and empty lines are skipped.
    static CStopWords FromText(std::u16string_view text);

    // Whether `text` is one of the words, compared code unit by code unit.
    bool Contains(std::u16string_view text) const noexcept;

    // The words, each once, in the order of their first line.
    const std::vector<std::u16string>& Words() const noexcept { return m_words; }

    // Replaces each word by its form `form` (text/normalization.h), for a text analysed in that
    // form; words that become equal are kept once. Throws std::bad_alloc.
    void Normalize(Normalization form);

private:
    void Index();

    std::vector<std::u16string> m_words;
    std::unordered_set<std::u16string_view> m_index;  // views of m_words
};

// The outcome of reading a stop-word file: the words, or why the file could not be read (with
// the reader's status, errno value and, for bytes that are not UTF-8, its description).
struct [[nodiscard]] CStopWordsResult {
    CReadResult read;  // its text is left empty
    CStopWords words;
};

// Reads the stop-word file at `path` as strict UTF-8 (a leading byte-order mark is dropped) and
// takes its lines as CStopWords::FromText does.
CStopWordsResult ReadStopWords(const std::string& path);

}  // namespace veldane
