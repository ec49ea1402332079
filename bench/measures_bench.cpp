// SPDX-License-Identifier: GPL-3.0-or-later
// The measures alone, without reading or analysing texts: keyness of 1,000,000 rows (the
// table, and the table with its selection and order), dispersion of 1,000,000 rows over 1,000
// parts, and reading a frequency list from memory. Prints the median of the runs of each.
//   measures_bench [LIST.tsv]   (LIST: a frequency list to read, such as analyze --header
//                                writes; without it the list is made here)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "app/corpus/frequency_list.h"
#include "app/statistics/keyness.h"
#include "stats/dispersion.h"
#include "stats/keyness.h"

namespace {

using namespace veldane;
using CClock = std::chrono::steady_clock;

// Builds synthetic keyword rows in memory and times four kinds of work in turn: the keyness table,
// the merged and selected keyness rows, the dispersion measures and the parsing of a frequency
// list. main prepares the input of each step outside the clock and hands only the work itself to
// MedianSeconds, as a lambda. The steps share data: the texts and target frequencies made first
// also supply the list's rows when no file is named.
constexpr int kRuns = 7;

// Sorts the times of kRuns calls and takes the middle one: with 7 runs that is seconds[3], with
// three times on either side. The work must bear repeating, since whatever it captures by
// reference carries over from run to run.
template <typename Work>
double MedianSeconds(Work work)
{
    std::vector<double> seconds;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = CClock::now();
        work();
        seconds.push_back(std::chrono::duration<double>(CClock::now() - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    constexpr std::size_t kRows = 1000000;
    // One engine with a fixed seed feeds every random draw below, so adding or removing a draw
    // changes all the data made after it.
    std::mt19937_64 random(19);
    std::vector<std::u16string> texts(kRows);
    std::vector<CKeywordRow> target(kRows);
    std::vector<CKeywordRow> reference(kRows);
    std::int64_t c = 0;
    std::int64_t d = 0;
    // Zipf-like counts: most rows rare, a few frequent; half the reference's texts its own.
    std::geometric_distribution<std::int64_t> rare(0.3);
    for (std::size_t i = 0; i < kRows; ++i) {
        // Gives each row a distinct text of four code units: i % 20000 sets the second and i /
        // 20000 the third, so row 20001 gets 0x4E01 and 0x3041. Below 1,600,000 rows the last unit
        // stays 0x30A0.
        texts[i] = u"語" + std::u16string(1, static_cast<char16_t>(0x4E00 + i % 20000)) +
                   std::u16string(1, static_cast<char16_t>(0x3040 + i / 20000 % 80)) +
                   std::u16string(1, static_cast<char16_t>(0x30A0 + i / 1600000));
        target[i] = {
            texts[i], CharClass::Compound, 1 + rare(random) + (i < 1000 ? 5000 : 0), 1, {}};
        c += target[i].frequency;
    }
    std::vector<std::u16string> others(kRows / 2);
    for (std::size_t i = 0; i < kRows; ++i) {
        std::u16string_view text = texts[i];
        // Odd rows get a text of their own, so row 3 fills others[1]. The vector has its full size
        // from the start, so no reallocation can invalidate the view held in text.
        if (i % 2 == 1) {
            others[i / 2] = u"別" + texts[i];
            text = others[i / 2];
        }
        reference[i] = {text, CharClass::Compound, 1 + rare(random), 1, {}};
        d += reference[i].frequency;
    }
    std::vector<std::int64_t> b(kRows);
    // These counts meet the target's by row number alone, even in odd rows, where the two texts
    // differ.
    for (std::size_t i = 0; i < kRows; ++i) b[i] = reference[i].frequency;

    const double table = MedianSeconds([&] {
        const CMeasureTable t = KeynessTable(target, b, c, d, false);
        if (t.values.empty()) std::puts("");
    });
    const CKeynessCorpus targetSide{target, c, 1};
    const CKeynessCorpus referenceSide{reference, d, 1};
    std::size_t rows = 0;
    const double whole = MedianSeconds([&] {
        const CMeasureTable t = KeynessRows(targetSide, referenceSide, KeynessBy::Frequency);
        CKeynessSelection all;
        all.all = true;
        rows = SelectKeynessRows(t, all).size();
    });

    // Dispersion: each row in 1 to 30 of 1,000 parts.
    constexpr std::uint32_t kParts = 1000;
    std::vector<std::int64_t> sizes(kParts, 0);
    std::vector<std::vector<CPartCount>> counts(kRows);
    std::uniform_int_distribution<std::uint32_t> part(0, kParts - 1);
    for (auto& row : counts) {
        const std::size_t spread = 1 + random() % 30;
        for (std::size_t k = 0; k < spread; ++k) {
            const std::uint32_t p = part(random);
            // A part drawn twice is skipped, so a row may hold fewer entries than spread, but the
            // first draw always adds one. sizes[p] thus stays the sum of the counts entered for p.
            if (std::none_of(row.begin(), row.end(),
                             [p](const CPartCount& x) { return x.part == p; })) {
                row.push_back({p, 1 + static_cast<std::uint32_t>(rare(random))});
                sizes[p] += row.back().count;
            }
        }
    }
    // Built after the loop because sizes is complete only once every row has been filled.
    const CPartSizes partSizes(sizes);
    double sum = 0;
    const double dispersion = MedianSeconds([&] {
        for (const auto& row : counts) sum += DispersionMeasures(row, partSizes).dp;
    });

    // A frequency list: the file named, or 1,000,000 rows of analyze's columns.
    std::string bytes;
    if (argc > 1) {
        std::ifstream file(argv[1], std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), {});
    } else {
        for (std::size_t i = 0; i < kRows; ++i) {
            std::string text;
            for (const char16_t unit : texts[i]) {
                // Three UTF-8 bytes fit units from 0x0800 up, surrogates excepted, and all units
                // made above lie there: 0x4E00 becomes 0xE4 0xB8 0x80.
                text += static_cast<char>(0xE0 | (unit >> 12));
                text += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
                text += static_cast<char>(0x80 | (unit & 0x3F));
            }
            bytes += text + "\t複合語\t4\t" + std::to_string(target[i].frequency) + "\n";
        }
    }
    std::size_t listRows = 0;
    const double list = MedianSeconds([&] {
        const CFrequencyListResult read = ParseFrequencyList(bytes, "list");
        listRows = read.list.rows.size();
    });

    std::printf("Measures alone (median of %d runs):\n\n", kRuns);
    std::printf("| work | rows | seconds | goal |\n|---|---:|---:|---|\n");
    std::printf("| keyness measures (KeynessTable) | %zu | %.3f | <= 0.2 s |\n", kRows, table);
    std::printf("| keyness rows merged, measured, selected and ordered | %zu | %.3f | |\n", rows,
                whole);
    std::printf("| dispersion measures, 1,000 parts | %zu | %.3f | |\n", kRows, dispersion);
    // Megabytes are millions of bytes here: 20,000,000 bytes in 0.1 s print as 200 MB/s. The goals
    // are plain text; no figure is compared with them.
    std::printf("| frequency list read (%.1f MB) | %zu | %.3f (%.0f MB/s) | >= 200 MB/s |\n",
                static_cast<double>(bytes.size()) / 1e6, listRows, list,
                static_cast<double>(bytes.size()) / 1e6 / list);
    // Output that depends on sum keeps the dispersion results in use, so the compiler cannot drop
    // their computation.
    std::printf("\n(checksum %g)\n", sum > 0 ? 1.0 : 0.0);
    return 0;
}
