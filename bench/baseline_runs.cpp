// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of the analysis: read a UTF-16LE file, classify every code unit by a 64K table
// and count the class runs.
#include <cstdio>

#include "bench/utf16_file.h"
#include "engine/char_class.h"

int main(int argc, char** argv)
{
    using namespace veldane;
    std::u16string text;
    if (argc != 2 || !ReadUtf16File(argv[1], text)) {
        std::fprintf(stderr, "usage: baseline-runs UTF16LE-FILE\n");
        return 2;
    }
    std::size_t runs = 0;
    int last = -1;
    for (char16_t u : text) {
        const int c = static_cast<int>(ClassifyChar(u));
        runs += c != last;
        last = c;
    }
    std::printf("%zu runs\n", runs);
    return 0;
}
