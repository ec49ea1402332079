// SPDX-License-Identifier: GPL-3.0-or-later
// The merge of keyword counts over documents, against a plain reading: the documents' keywords
// summed in a std::map, the number of documents counted, the kind of the lowest-numbered
// document kept, and every position kept in document order. The documents are spread over up
// to four partial counts and added and merged in an order drawn from the input, which must not
// change the result; the merged list must hold each text once, in the counting order of its set
// of texts (ascending bucket of engine/keyword_order.h, then text order).
//
// Input: per document a partial byte, a keyword count byte, then per keyword a kind byte, a
// frequency byte and a text; texts are a length byte and that many code units, low byte first.
// A text that the document already has is skipped, as an analysis never lists a text twice.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/corpus/corpus_counts.h"
#include "engine/keyword_order.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"

namespace veldane {

namespace {

struct CDocument {
    std::uint32_t number = 0;
    std::size_t partial = 0;
    std::vector<CKeyword> keywords;
};

struct CExpected {
    std::int64_t frequency = 0;
    std::int64_t documents = 0;
    CharClass kind = CharClass::Other;
    std::uint32_t first = 0;
    std::vector<CDocumentPosition> positions;
};

}  // namespace

}  // namespace veldane

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace veldane;
    CFuzzInput input(data, size);
    std::vector<CDocument> documents;
    while (input.Remaining() > 0 && documents.size() < 64) {
        CDocument document;
        // Numbers are handed out backwards, so that partials see documents out of order.
        document.number = 1000 - static_cast<std::uint32_t>(documents.size());
        document.partial = input.Byte() % 4;
        std::set<std::u16string> texts;
        for (int count = input.Byte() % 16; count > 0; --count) {
            const auto kind = static_cast<CharClass>(input.Byte() % 12);
            const int frequency = 1 + input.Byte() % 4;
            std::u16string text = input.ShortText();
            if (!texts.insert(text).second) continue;
            CKeyword keyword(text, kind, frequency);
            for (int i = 0; i < frequency; ++i)
                keyword.GetOccurrences().push_back({0, 0, i * 7 + static_cast<int>(text.size())});
            document.keywords.push_back(std::move(keyword));
        }
        documents.push_back(std::move(document));
    }

    std::map<std::u16string, CExpected> expected;
    for (const CDocument& document : documents) {
        for (const CKeyword& keyword : document.keywords) {
            auto [entry, fresh] = expected.try_emplace(std::u16string(keyword.GetText()));
            CExpected& e = entry->second;
            if (fresh || document.number < e.first) {
                e.first = document.number;
                e.kind = keyword.GetKind();
            }
            e.frequency += keyword.GetFrequency();
            e.documents += 1;
            for (const COccurrence& occurrence : keyword.GetOccurrences())
                e.positions.push_back({document.number, occurrence.position});
        }
    }
    for (auto& [text, e] : expected) std::sort(e.positions.begin(), e.positions.end());

    std::vector<CCorpusCounts> partials;
    for (int i = 0; i < 4; ++i) partials.emplace_back(true);
    CCorpusCounts countsOnly;
    for (const CDocument& document : documents) {
        partials[document.partial].AddDocument(document.number,
                                               std::span<const CKeyword>(document.keywords));
        std::vector<CKeywordCount> counts;
        for (const CKeyword& keyword : document.keywords)
            counts.push_back({keyword.GetText(), keyword.GetKind(), keyword.GetFrequency()});
        countsOnly.AddDocument(document.number, counts);
    }
    CCorpusCounts merged = std::move(partials[3]);
    for (int i = 2; i >= 0; --i) merged.Merge(std::move(partials[static_cast<std::size_t>(i)]));

    const std::vector<CKeywordRow> rows = merged.Rows();
    const std::vector<CKeywordRow> plainRows = countsOnly.Rows();
    FUZZ_CHECK(rows.size() == expected.size());
    FUZZ_CHECK(plainRows.size() == rows.size());
    FUZZ_CHECK(merged.Size() == rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const CKeywordRow& row = rows[i];
        const auto found = expected.find(std::u16string(row.text));
        FUZZ_CHECK(found != expected.end());
        const CExpected& e = found->second;
        FUZZ_CHECK(row.frequency == e.frequency);
        FUZZ_CHECK(row.documents == e.documents);
        FUZZ_CHECK(row.kind == e.kind);
        FUZZ_CHECK(std::equal(row.positions.begin(), row.positions.end(), e.positions.begin(),
                              e.positions.end()));
        FUZZ_CHECK(plainRows[i].text == row.text && plainRows[i].kind == row.kind &&
                   plainRows[i].frequency == row.frequency &&
                   plainRows[i].documents == row.documents && plainRows[i].positions.empty());
        if (i > 0) {
            const std::uint32_t before = KeywordBucket(KeywordHash(rows[i - 1].text), rows.size());
            const std::uint32_t bucket = KeywordBucket(KeywordHash(row.text), rows.size());
            FUZZ_CHECK(before < bucket || (before == bucket && rows[i - 1].text < row.text));
        }
    }
    return 0;
}
