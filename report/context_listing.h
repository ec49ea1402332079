// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/keyword.h"

namespace veldane {

// The keyword-in-context listing: one line per occurrence of a keyword, with the keyword at a
// fixed column between the text before and after it. No Qt.

// Code units of context on each side of the keyword; also the keyword's column in each line.
inline constexpr std::size_t kContextWidth = 30;

// The listing text, every line followed by "\n"; for each line the position in the text where
// the keyword starts (its column kContextWidth), a "\n" counting as one position; and the
// length of each highlighted range, the keyword's length.
struct CContextListing {
    std::u16string text;
    std::vector<std::size_t> highlightStarts;
    std::uint32_t highlightLength = 0;
};

// The listing of a keyword of `keywordLength` units at the given occurrences, in their order,
// over `source`. A line is the kContextWidth units before the occurrence (padded with leading
// spaces near the start of the text), the keyword's units and up to kContextWidth units after
// them, all cut at the end of the text. In a line every "\r" and "\n" of the source shows as
// one space, unit for unit, so that a column means the same character as in the source and no
// line is broken. Reads only the units that the lines show.
CContextListing BuildContextListing(std::u16string_view source,
                                    std::span<const COccurrence> occurrences,
                                    std::uint32_t keywordLength);

}  // namespace veldane
