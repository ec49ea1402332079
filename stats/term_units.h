// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace veldane {

// The units of a keyword for its term score: the maximal runs of one character class
// (ClassifyChar) of its text, leaving out the runs of hiragana, which are okurigana and
// particles and part of no unit.

// One unit: where it stands in the keyword's text, and whether the unit before it ends where it
// begins (the two are neighbours) or a run of hiragana stands between them.
struct CTermUnit {
    std::uint32_t begin = 0;   // in UTF-16 code units from the text's start
    std::uint32_t length = 0;  // at least 1
    bool joinsPrevious = false;

    friend bool operator==(const CTermUnit&, const CTermUnit&) = default;
};

// Appends the units of `text` to `units` (which it clears first), in text order: 東京タワーの近く
// gives 東京, タワー (joining 東京) and 近 (not joining タワー). A text of hiragana alone has none.
void SplitTermUnits(std::u16string_view text, std::vector<CTermUnit>& units);

// The units' texts joined with one space: "東京 タワー 近" for the text above.
std::u16string JoinedTermUnits(std::u16string_view text, std::span<const CTermUnit> units);

}  // namespace veldane
