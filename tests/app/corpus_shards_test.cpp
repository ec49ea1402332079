// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/corpus/corpus_counts.h"
#include "app/corpus/corpus_shards.h"

namespace veldane {

namespace {

// A document's distinct keywords, each with its counts per part when parts are kept.
struct CTestDocument {
    std::vector<std::u16string> texts;
    std::vector<CKeywordCount> keywords;
    std::vector<CPartCount> parts;
    std::vector<std::uint32_t> starts;
};

// Documents of distinct random texts over a few units (so that documents share many texts and
// the vocabulary still runs into the tens of thousands), with random kinds and frequencies,
// split into `partsPerDocument` parts when above 1; each text begins with `prefix`.
std::vector<CTestDocument> RandomDocuments(unsigned seed, std::size_t count,
                                           std::uint32_t partsPerDocument,
                                           std::u16string_view prefix = {})
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> unit(0, 7);
    std::uniform_int_distribution<int> length(1, 7);
    std::uniform_int_distribution<int> kind(4, 11);
    std::uniform_int_distribution<int> size(0, 120);
    std::uniform_int_distribution<std::uint32_t> part(0, std::max(partsPerDocument, 1u) - 1);
    std::vector<CTestDocument> documents(count);
    for (CTestDocument& document : documents) {
        std::set<std::u16string> texts;
        for (int n = size(random); n > 0; --n) {
            std::u16string text(prefix);
            for (int k = length(random); k > 0; --k) text += u"abア語日本カ1"[unit(random)];
            texts.insert(text);
        }
        document.texts.assign(texts.begin(), texts.end());
        std::shuffle(document.texts.begin(), document.texts.end(), random);
        document.starts.push_back(0);
        for (const std::u16string& text : document.texts) {
            std::int32_t frequency = 0;
            if (partsPerDocument > 1) {
                std::set<std::uint32_t> in;
                for (int n = 1 + static_cast<int>(part(random)); n > 0; --n)
                    in.insert(part(random));
                for (const std::uint32_t p : in) {
                    const std::uint32_t times = 1 + part(random);
                    document.parts.push_back({p, times});
                    frequency += static_cast<std::int32_t>(times);
                }
            } else {
                frequency = 1 + static_cast<std::int32_t>(text.size() % 4);
            }
            document.keywords.push_back({text, static_cast<CharClass>(kind(random)), frequency});
            document.starts.push_back(static_cast<std::uint32_t>(document.parts.size()));
        }
    }
    return documents;
}

void Add(CCorpusCounts& counts, std::uint32_t number, const CTestDocument& document,
         std::uint32_t partsPerDocument)
{
    if (partsPerDocument > 1) {
        counts.AddDocumentParts(number, document.keywords, document.parts, document.starts);
    } else {
        counts.AddDocument(number, std::span<const CKeywordCount>(document.keywords));
    }
}

}  // namespace

// The shards that several workers fill at once, each with its documents in its own order, give
// the rows, kinds, document counts and part counts that one table of the documents added in
// input order gives.
TEST(ShardedCountsTest, WorkersAtOnceGiveTheCountsOfOneTable)
{
    struct CCase {
        const char* name;
        unsigned workers;
        std::uint32_t partsPerDocument;  // 0: none kept
        // Before each text: a long one makes every text longer than a table slot holds.
        std::u16string_view prefix;
    };
    const CCase cases[] = {
        {"one worker", 1, 0},
        {"three workers", 3, 0},
        {"fifteen workers", 15, 0},
        {"parts, one per document", 4, 1},
        {"three parts each", 15, 3},
        // Texts held outside the table's slots, handed to the shards again and again.
        {"long texts, one worker", 1, 0, u"長い見出しの語句"},
        {"long texts, three workers", 3, 0, u"長い見出しの語句"},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<CTestDocument> documents =
            RandomDocuments(29, 12000, c.partsPerDocument, c.prefix);
        CCorpusCounts one;
        if (c.partsPerDocument > 0) one.KeepParts(c.partsPerDocument);
        for (std::size_t d = 0; d < documents.size(); ++d)
            Add(one, static_cast<std::uint32_t>(d), documents[d], c.partsPerDocument);

        // Each worker takes a random share of the documents, in a random order.
        std::vector<std::vector<std::uint32_t>> shares(c.workers);
        std::mt19937 random(c.workers);
        for (std::uint32_t d = 0; d < documents.size(); ++d)
            shares[random() % c.workers].push_back(d);
        for (std::vector<std::uint32_t>& share : shares)
            std::shuffle(share.begin(), share.end(), random);
        CShardedCounts sharded(c.workers, c.partsPerDocument);
        {
            std::vector<std::jthread> threads;
            for (unsigned w = 0; w < c.workers; ++w) {
                threads.emplace_back([&, w] {
                    for (const std::uint32_t d : shares[w]) {
                        const CTestDocument& document = documents[d];
                        if (c.partsPerDocument > 1) {
                            sharded.AddDocumentParts(w, d, document.keywords, document.parts,
                                                     document.starts);
                        } else {
                            sharded.AddDocument(w, d, document.keywords);
                        }
                    }
                });
            }
        }
        CCorpusCounts merged = sharded.Take();
        // 12,000 documents of 60 keywords on average: each worker hands each shard its share
        // again and again, and every shard's table grows a few times.
        ASSERT_GT(merged.Size(), 20000u);
        if (c.partsPerDocument == 0) {
            const std::vector<CKeywordRow> expected = one.Rows();
            const std::vector<CKeywordRow> rows = merged.Rows();
            ASSERT_EQ(rows.size(), expected.size());
            for (std::size_t r = 0; r < rows.size(); ++r) {
                ASSERT_TRUE(rows[r].text == expected[r].text && rows[r].kind == expected[r].kind &&
                            rows[r].frequency == expected[r].frequency &&
                            rows[r].documents == expected[r].documents)
                    << "row " << r;
            }
            continue;
        }
        const CRowParts expected = one.RowsWithParts();
        const CRowParts rows = merged.RowsWithParts();
        ASSERT_EQ(rows.rows.size(), expected.rows.size());
        ASSERT_EQ(rows.starts, expected.starts);
        for (std::size_t r = 0; r < rows.rows.size(); ++r) {
            ASSERT_TRUE(rows.rows[r].text == expected.rows[r].text &&
                        rows.rows[r].kind == expected.rows[r].kind &&
                        rows.rows[r].frequency == expected.rows[r].frequency &&
                        rows.rows[r].documents == expected.rows[r].documents)
                << "row " << r;
        }
        for (std::size_t p = 0; p < rows.parts.size(); ++p) {
            ASSERT_TRUE(rows.parts[p].part == expected.parts[p].part &&
                        rows.parts[p].count == expected.parts[p].count)
                << "part entry " << p;
        }
    }
}

// Documents that no worker added leave nothing behind: the counts of no document are empty.
TEST(ShardedCountsTest, NoDocumentGivesEmptyCounts)
{
    CShardedCounts sharded(4);
    CCorpusCounts merged = sharded.Take();
    EXPECT_EQ(merged.Size(), 0u);
    EXPECT_TRUE(merged.Rows().empty());
}

}  // namespace veldane
