// SPDX-License-Identifier: GPL-3.0-or-later
// Cuts a UTF-16LE text into a folder of smaller UTF-16LE files for the corpus benchmarks: COUNT
// parts of about equal size, each ending after a line feed (so that no part begins inside a
// line), written with the byte-order mark as DIR/<hundreds>/<number>.txt, a hundred files to a
// subfolder.
#include <sys/stat.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/utf16_file.h"

namespace {

bool WritePart(const std::string& path, std::u16string_view part)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const char16_t mark = 0xFEFF;
    const bool ok = std::fwrite(&mark, 2, 1, f) == 1 &&
                    std::fwrite(part.data(), 2, part.size(), f) == part.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace veldane;
    std::u16string text;
    const long count = argc == 4 ? std::strtol(argv[3], nullptr, 10) : 0;
    if (count <= 0 || !ReadUtf16File(argv[1], text)) {
        std::fprintf(stderr, "usage: split-corpus UTF16LE-FILE DIR COUNT\n");
        return 2;
    }
    const std::string dir = argv[2];
    if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) {
        std::perror(dir.c_str());
        return 1;
    }
    std::size_t start = 0;
    for (long part = 0; part < count && start < text.size(); ++part) {
        std::size_t end = text.size();
        if (part + 1 < count) {
            // The rest shared among the parts left, so that long lines do not use it up early.
            const std::size_t target =
                (text.size() - start) / static_cast<std::size_t>(count - part);
            const std::size_t lineFeed = text.find(u'\n', start + target);
            end = lineFeed == std::u16string::npos ? text.size() : lineFeed + 1;
        }
        char name[64];
        std::snprintf(name, sizeof name, "/%03ld", part / 100);
        const std::string folder = dir + name;
        if (part % 100 == 0 && ::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
            std::perror(folder.c_str());
            return 1;
        }
        std::snprintf(name, sizeof name, "/%05ld.txt", part);
        if (!WritePart(folder + name, std::u16string_view(text).substr(start, end - start))) {
            std::perror((folder + name).c_str());
            return 1;
        }
        start = end;
    }
    return 0;
}
