// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/large_buffer.h"
#include "base/open_table.h"
#include "engine/keyword_analyzer.h"
#include "report/keyword_row.h"
#include "report/measure_table.h"

namespace veldane {

// The n-grams of the documents of a corpus (what concordancers call clusters): the sequences
// of n consecutive tokens within one line and one sentence, counted from each document's token
// stream while the document is analysed, merged over the workers, and made into a table. No
// Qt, no files.

// The longest n-gram counted.
inline constexpr std::size_t kMaxNgramLength = 10;

// Whether the text between two consecutive tokens parts them: it holds a line break (LF, CR,
// U+2028, U+2029) or a sentence end (。, ．, ！, ？, ! or ?).
bool PartsNgrams(std::u16string_view gap) noexcept;

// The n-grams of the documents added, for every n from minN to maxN, each with its
// frequency, its number of documents and its first occurrence. Tokens are numbered by their
// texts as they are first met, and an n-gram is looked up by its tokens' numbers in one of
// kParts tables, chosen by the hash of its first token (n = 1) or first two tokens, so that the
// tables of a long document are filled on several threads at once, each thread taking the
// n-grams of its own table.
class CNgramCounts {
public:
    // Counts the n-grams of minN to maxN tokens (1 <= minN <= maxN <= kMaxNgramLength).
    CNgramCounts(std::size_t minN, std::size_t maxN);

    // Adds the n-grams of one document, number `document` in input order, whose analysis keeps
    // occurrences, positions or its token stream: its tokens in position order, cut where
    // PartsNgrams says. Each document is added once. Throws std::bad_alloc.
    void AddDocument(std::uint32_t document, const CAnalysis& analysis);

    // Adds the counts of `other`, taken for the same n over other documents. Throws
    // std::bad_alloc.
    void Merge(const CNgramCounts& other);

    // Frees the tables that find an n-gram or a token by its numbers or text, and what adding
    // a document kept for the next one, for when no document and no counts are added any
    // more: the table of rows then takes the pages that they held. Table still works;
    // AddDocument and Merge must not be called again.
    void ReleaseLookups() noexcept;

    // The number of distinct n-grams.
    std::size_t Size() const noexcept;
    // The tokens of the documents added, and the distinct texts among them.
    std::int64_t Tokens() const noexcept { return m_tokensCounted; }
    std::int64_t Types() const noexcept { return static_cast<std::int64_t>(m_tokens.size()); }

    // The n-grams as measure rows in the order of their first occurrences (by document, then
    // position, then n): text (the tokens' texts joined by a space, written into `texts`, which
    // the rows view and which must outlive them unchanged), kind (複合語 for n >= 2, the first
    // occurrence's token kind for n = 1), frequency and documents; the one column n (an
    // integer). Throws std::bad_alloc.
    CMeasureTable Table(std::u16string& texts) const;

    // Puts Table's rows in the order of their frequencies (ascending or descending), ties in
    // Table's order, for MakeRows, which makes the rows of a table when they are written
    // instead of all at once. Throws std::bad_alloc.
    void OrderRowsByFrequency(bool ascending);
    // The number of rows that OrderRowsByFrequency ordered.
    std::size_t Rows() const noexcept { return m_rowOrder.size(); }
    // Fills `table` with the rows `rows` (indices into the rows that OrderRowsByFrequency
    // ordered), in that order, as Table makes them, their texts written into `texts`, which they
    // view; `table`'s columns are set. Several threads may fill their own tables at once. Throws
    // std::bad_alloc.
    void MakeRows(std::span<const std::uint32_t> rows, CMeasureTable& table,
                  std::u16string& texts) const;

private:
    // The tables of n-grams, by the top bits of the hashes of their first one or two tokens
    // (the slots are chosen by the low bits of their whole hashes): one a thread for a machine
    // of 15 or 16 cores, each counting a sixteenth of a long document's n-grams.
    static constexpr std::size_t kParts = 16;
    static constexpr unsigned kPartShift = 60;

    struct CToken {
        std::size_t offset = 0;  // into m_tokenTexts
        std::uint32_t length = 0;
    };
    // Thirty-two bytes: two million of them are filled at random places while counting and
    // read again for the table.
    struct CGram {
        std::int64_t frequency = 0;
        CDocumentPosition first;  // its first occurrence
        std::uint32_t ids = 0;    // its n token numbers start at CShard::ids[ids]
        std::uint32_t documents = 0;
        std::uint32_t lastDocument = 0;  // the document last counted + 1; 0 for none
        std::uint8_t kind = static_cast<std::uint8_t>(CharClass::Compound);  // a CharClass
        std::uint8_t n = 0;
    };
    static_assert(sizeof(CGram) == 32);
    using CTable = COpenTable<CNumberSlotTraits<1024>>;
    // A slot of a table of n-grams: the low half of the n-gram's hash, which chooses its slot
    // in any array of up to 2^32 slots and tells most other n-grams apart before their tokens
    // are compared, and its number + 1, 0 for an empty slot. Eight bytes instead of sixteen:
    // the tables of two million n-grams take half the memory to touch and to miss in the
    // caches. A large array is on huge pages.
    struct CGramSlot {
        std::uint32_t hash = 0;
        std::uint32_t numberPlusOne = 0;
    };
    struct CGramSlotTraits {
        using Slot = CGramSlot;
        using Allocator = CHugePageAllocator<CGramSlot>;
        using Probe = CLinearProbe;
        static constexpr std::size_t kMinSlots = 1024;
        static constexpr std::size_t kLoadNumerator = 1;
        static constexpr std::size_t kLoadDenominator = 2;
        static bool IsEmpty(const CGramSlot& slot) noexcept { return slot.numberPlusOne == 0; }
        static std::uint64_t HashOf(const CGramSlot& slot) noexcept { return slot.hash; }
    };
    using CGramTable = COpenTable<CGramSlotTraits>;
    // One table of n-grams.
    struct CShard {
        std::vector<std::uint32_t> ids;
        std::vector<CGram> grams;
        CGramTable table;

        // The n-gram of the `n` token numbers at `tokens` with `hash`, added with no counts
        // when new.
        CGram& Find(const std::uint32_t* tokens, std::size_t n, std::uint64_t hash,
                    CDocumentPosition first, CharClass kind);
    };

    // An n-gram: its table and its number in it.
    struct CGramRef {
        std::uint32_t gram = 0;
        std::uint32_t part = 0;
    };
    const CGram& GramOf(CGramRef ref) const noexcept { return m_parts[ref.part].grams[ref.gram]; }
    // The n-grams by first occurrence: by document, then position, then n.
    CLargeVector<CGramRef> FirstOccurrenceOrder() const;
    // Puts the n-grams into `merged` by first occurrence, and then stably by frequency
    // (ascending or descending) when byFrequency, each table's on its own thread and then
    // merged on as many; true. False, with `merged` empty, when a document number is 2^29 or
    // more, a position negative or a frequency 2^32 or more, which FirstOccurrenceOrder takes.
    // Throws std::bad_alloc.
    bool MergedOrder(bool byFrequency, bool ascending, CLargeVector<CGramRef>& merged) const;
    // Fills `table` with `count` rows, row i being the n-gram refAt(i).
    template <typename RefAt>
    void FillRows(std::size_t count, const RefAt& refAt, CMeasureTable& table,
                  std::u16string& texts) const;
    // An n-gram and the number it is sorted by.
    struct CRanked {
        std::uint64_t key = 0;
        CGramRef ref;
    };

    std::u16string_view TokenText(std::uint32_t token) const noexcept
    {
        const CToken& t = m_tokens[token];
        return std::u16string_view(m_tokenTexts).substr(t.offset, t.length);
    }
    std::uint32_t TokenNumber(std::u16string_view text);
    // The record (the high 32 bits) and position (the low 32 bits) of the stream's token `i`.
    std::uint64_t Placed(std::size_t i) const noexcept
    {
        if (m_streamKept) {
            return i < m_stream[0].size() ? m_stream[0][i] : m_stream[1][i - m_stream[0].size()];
        }
        return std::uint64_t{m_streamRecords[i]} << 32 | m_positions[i];
    }
    // The number of the stream's token `i`: that of its record, or, for a stream not kept by
    // the analysis, as put in m_streamTokens.
    std::uint32_t TokenAt(std::size_t i) const noexcept
    {
        return m_streamKept ? m_recordTokens[Placed(i) >> 32] : m_streamTokens[i];
    }
    // Counts the n-grams of the document's stream whose table is `part`, or of every table
    // when `part` is kParts.
    void CountStream(std::uint32_t document, std::size_t part);

    std::size_t m_minN = 2;
    std::size_t m_maxN = 2;
    std::u16string m_tokenTexts;
    std::vector<CToken> m_tokens;
    std::int64_t m_tokensCounted = 0;
    CTable m_tokenTable;
    std::vector<CShard> m_parts;
    // One document's tokens in position order: their positions, records and numbers; a bit
    // for each code unit of its text that starts a token, and the number of bits before each
    // 64 units.
    CLargeVector<std::uint32_t> m_positions;
    CLargeVector<std::uint32_t> m_streamRecords;
    // Or, while a document whose analysis kept its token stream is added, their records and
    // positions as that stream holds them (CAnalysis::TokenStream), in its two halves.
    std::span<const std::uint64_t> m_stream[2];
    bool m_streamKept = false;
    // The tokens' numbers of a stream that the analysis did not keep; a kept one's are read
    // through their records (TokenAt), which spares four bytes a token.
    CLargeVector<std::uint32_t> m_streamTokens;
    CLargeVector<std::uint64_t> m_startBits;
    CLargeVector<std::uint32_t> m_rankBefore;
    std::size_t m_streamTotal = 0;  // the number of tokens of the stream
    // For a stream that threads share, the tables of the n-grams that start at each token:
    // that of the one token's (high four bits) and that of the longer ones' (low four bits).
    CLargeVector<std::uint8_t> m_startParts;
    // The tokens that begin a run (but the first) in each part of the stream, in order.
    std::vector<std::vector<std::size_t>> m_partRuns;
    std::vector<std::uint32_t> m_recordTokens;   // the token number of each record
    std::vector<CharClass> m_recordKinds;        // and its kind
    std::vector<std::uint32_t> m_recordLengths;  // and the length of its text
    CLargeVector<CGramRef> m_rowOrder;           // after OrderRowsByFrequency
};

}  // namespace veldane
