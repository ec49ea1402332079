// SPDX-License-Identifier: GPL-3.0-or-later
// The saved rows of merged keyword counts (what a veldane.Corpus pickles as), read from any
// bytes: LoadRows must refuse what SaveRows cannot have written and never read past the input.
// Whatever it accepts must be canonical: saved again it gives the input byte for byte, every
// row's text lies inside the texts read, and each row's numbers keep 1 <= documents <=
// frequency; added to corpus counts as rows, the texts that the counts list are the distinct
// texts of the rows, their frequencies and documents summed; rows of distinct texts ordered
// as they are give the counts' order.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/corpus/corpus_counts.h"
#include "app/corpus/corpus_state.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace veldane;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<CSavedRows> saved = LoadRows(bytes);
    if (!saved) return 0;

    std::string again(SavedRowsSize(saved->rows), '\0');
    SaveRows(saved->rows, again.data());
    FUZZ_CHECK(again == bytes);

    struct CSum {
        std::int64_t frequency = 0;
        std::int64_t documents = 0;
    };
    std::map<std::u16string, CSum> sums;
    const char16_t* begin = saved->texts.data();
    const char16_t* end = begin + saved->texts.size();
    for (const CKeywordRow& row : saved->rows) {
        FUZZ_CHECK(row.text.empty() ||
                   (row.text.data() >= begin && row.text.data() + row.text.size() <= end));
        FUZZ_CHECK(row.documents >= 1 && row.documents <= row.frequency);
        FUZZ_CHECK(KindNumber(row.kind) >= 0 && KindNumber(row.kind) <= 11);
        // The counts hold documents in 32 bits and frequencies in 64: rows whose sums could pass
        // those are not added up below (fuzz inputs hold a few thousand rows at most).
        if (row.frequency > (std::int64_t{1} << 40) || row.documents > (std::int64_t{1} << 20)) {
            return 0;
        }
        CSum& sum = sums[std::u16string(row.text)];
        sum.frequency += row.frequency;
        sum.documents += row.documents;
    }

    CCorpusCounts counts;
    counts.AddRows(0, saved->rows);
    const std::vector<CKeywordRow> rows = counts.Rows();
    FUZZ_CHECK(rows.size() == sums.size());
    for (const CKeywordRow& row : rows) {
        const auto found = sums.find(std::u16string(row.text));
        FUZZ_CHECK(found != sums.end());
        FUZZ_CHECK(row.frequency == found->second.frequency);
        FUZZ_CHECK(row.documents == found->second.documents);
    }
    // Rows of distinct texts are put in the counting's order without counting them again.
    if (sums.size() == saved->rows.size()) {
        const std::vector<CKeywordRow> ordered = OrderedKeywordRows(saved->rows);
        FUZZ_CHECK(ordered.size() == rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) FUZZ_CHECK(ordered[i].text == rows[i].text);
    }
    return 0;
}
