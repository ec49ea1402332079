// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdio>
#include <string>

namespace veldane {

// Reads a UTF-16LE file with byte-order mark into memory, for the benchmarks: the mark is
// dropped, an odd last byte ignored. Returns false when the file cannot be read.
inline bool ReadUtf16File(const char* path, std::u16string& text)
{
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    if (size < 2) {
        std::fclose(f);
        return false;
    }
    char16_t mark = 0;
    text.resize(static_cast<std::size_t>(size - 2) / 2);
    const bool ok = std::fread(&mark, 2, 1, f) == 1 && mark == 0xFEFF &&
                    std::fread(text.data(), 2, text.size(), f) == text.size();
    std::fclose(f);
    return ok;
}

}  // namespace veldane
