// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/char_class.h"

namespace veldane {

// A place of a keyword in a corpus: the document's index (from 0, in input order) and the
// position of the keyword's first code unit in that document's text.
struct CDocumentPosition {
    std::uint32_t document = 0;
    std::int32_t position = 0;

    friend bool operator==(const CDocumentPosition&, const CDocumentPosition&) = default;
    friend auto operator<=>(const CDocumentPosition&, const CDocumentPosition&) = default;
};

// The kind of a keyword whose kind is not known, such as a row of a frequency list without
// kinds: an empty cell in the tables, null in JSON. No kind filter lets it pass.
inline constexpr CharClass kUnknownKind = static_cast<CharClass>(-1);

// One keyword as veldane-cli's tables and streams print it: a distinct keyword of one text, or
// of several texts merged. The text and the positions are views that the producer keeps.
struct CKeywordRow {
    std::u16string_view text;
    CharClass kind = CharClass::Other;
    std::int64_t frequency = 0;  // occurrences; the sum over the documents
    std::int64_t documents = 0;  // the number of documents in which the keyword occurs
    std::span<const CDocumentPosition> positions;  // empty unless positions are kept
};

}  // namespace veldane
