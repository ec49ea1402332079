// SPDX-License-Identifier: GPL-3.0-or-later

#include "stats/term_units.h"

#include "engine/char_class.h"

namespace veldane {

// Cuts a text at each change of character class and leaves out the hiragana runs, carrying a flag
// from run to run that tells the next unit whether it touches the one before. The offsets stored
// here are what the joining function later slices the same text by.
void SplitTermUnits(std::u16string_view text, std::vector<CTermUnit>& units)
{
    units.clear();
    bool joins = false;  // the last run was a unit that ends where the next run begins
    std::size_t start = 0;
    while (start < text.size()) {
        const CharClass cls = ClassifyChar(text[start]);
        std::size_t end = start + 1;
        while (end < text.size() && ClassifyChar(text[end]) == cls) ++end;
        if (cls == CharClass::Hiragana) {
            joins = false;
        } else {
            units.push_back({static_cast<std::uint32_t>(start),
                             static_cast<std::uint32_t>(end - start), joins});
            joins = true;
        }
        start = end;
    }
}

std::u16string JoinedTermUnits(std::u16string_view text, std::span<const CTermUnit> units)
{
    std::u16string joined;
    // With units in text order, the last one's end is at least the sum of their lengths, and one
    // more per unit covers the spaces.
    if (!units.empty()) joined.reserve(units.back().begin + units.back().length + units.size());
    for (const CTermUnit& unit : units) {
        if (!joined.empty()) joined += u' ';
        joined.append(text.substr(unit.begin, unit.length));
    }
    return joined;
}

}  // namespace veldane
