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

// The listing text, every line followed by "\n", and for each line the position in the text
// where the keyword starts (its column kContextWidth). A "\n" counts as one position.
struct CContextListing {
    std::u16string text;
    std::vector<std::size_t> highlightStarts;
};

// The source text with every "\r" and "\n" replaced by one space, unit for unit, so that a
// position means the same character in both and no listing line is broken.
std::u16string MakeContextWorkingText(std::u16string_view source);

// The listing of a keyword of `keywordLength` units at the given occurrences, in their order,
// over `workingText` (see MakeContextWorkingText). A line is the kContextWidth units before the
// occurrence (padded with leading spaces near the start of the text), the keyword's units and
// up to kContextWidth units after them, all cut at the end of the text.
CContextListing BuildContextListing(std::u16string_view workingText,
                                    std::span<const COccurrence> occurrences,
                                    std::uint32_t keywordLength);

}  // namespace veldane
