// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "engine/keyword.h"

namespace veldane {

// Keywords with few distinct values, so that filters cut and sorts tie.
inline std::vector<CKeyword> RandomKeywords(unsigned seed, std::size_t count)
{
    // A seed repeats its list within one standard library, but the distributions may draw
    // differently in another, so tests should not rely on particular keywords.
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> unit(0, 3);
    std::uniform_int_distribution<int> length(1, 5);
    std::uniform_int_distribution<int> kind(4, 11);
    std::uniform_int_distribution<int> frequency(1, 6);
    std::vector<CKeyword> keywords;
    for (std::size_t i = 0; i < count; ++i) {
        std::u16string text;
        // The length is drawn once, when the loop starts. Indexes 0 to 3 pick one of the four
        // characters and never the terminator.
        for (int n = length(random); n > 0; --n) text += u"abア語"[unit(random)];
        keywords.emplace_back(text, static_cast<CharClass>(kind(random)), frequency(random));
    }
    return keywords;
}

}  // namespace veldane
