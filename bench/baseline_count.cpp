// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of the counting: as baseline-runs, and count every run's text in a hash map.
#include <cstdio>
#include <string_view>
#include <unordered_map>

#include "bench/utf16_file.h"
#include "engine/char_class.h"

int main(int argc, char** argv)
{
    using namespace veldane;
    std::u16string text;
    if (argc != 2 || !ReadUtf16File(argv[1], text)) {
        std::fprintf(stderr, "usage: baseline-count UTF16LE-FILE\n");
        return 2;
    }
    std::unordered_map<std::u16string_view, std::size_t> counts;
    std::size_t start = 0;
    for (std::size_t i = 1; i <= text.size(); ++i) {
        if (i == text.size() || ClassifyChar(text[i]) != ClassifyChar(text[start])) {
            ++counts[std::u16string_view(text).substr(start, i - start)];
            start = i;
        }
    }
    std::printf("%zu distinct runs\n", counts.size());
    return 0;
}
