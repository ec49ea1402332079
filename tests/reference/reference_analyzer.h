// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace veldane {

// A slow, literal analyzer for differential tests: a linked list of records with owned texts,
// one separate walk per pass, a std::map for counting and a sort for the order. It shares
// nothing with the engine but ClassifyChar.
namespace reference {

struct Record {
    std::u16string text;
    int kind = 3;
    int frequency = 0;
    std::vector<std::int32_t> positions;
};

struct Result {
    std::u16string segmented;
    std::vector<Record> keywords;
};

// stopAfter: number of passes to run after segmentation (0 = segmentation only ... 6 = all
// passes); -1 runs the counting too.
Result Analyze(const std::u16string& text, int stopAfter = -1);

}  // namespace reference

}  // namespace veldane
