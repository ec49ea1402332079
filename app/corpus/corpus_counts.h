// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/large_buffer.h"
#include "base/open_table.h"
#include "engine/keyword.h"
#include "report/keyword_row.h"
#include "stats/dispersion.h"

namespace veldane {

// Merged rows with each row's counts per part: the counts of rows[r] are
// parts[starts[r] .. starts[r + 1]), in increasing order of parts, each part once.
struct CRowParts {
    std::vector<CKeywordRow> rows;
    std::vector<CPartCount> parts;
    std::vector<std::uint64_t> starts;  // rows.size() + 1 entries

    std::span<const CPartCount> PartsOf(std::size_t row) const noexcept
    {
        return std::span<const CPartCount>(parts).subspan(starts[row],
                                                          starts[row + 1] - starts[row]);
    }
};

// The keyword counts of several documents merged: for each distinct text its frequency (the sum
// over the documents), the number of documents in which it occurs, its kind in the first
// document (by document number) that has it and, when kept, its positions. Documents are added
// one at a time, each analysed on its own, so that no keyword ever spans two documents. Partial
// counts of disjoint sets of documents merge into one (in any grouping, with the same result), so
// that several workers can each count their share. No Qt, no files.
class CCorpusCounts {
public:
    // With `keepPositions`, documents must be added with their keyword records, whose
    // occurrences become the positions.
    explicit CCorpusCounts(bool keepPositions = false);
    ~CCorpusCounts();
    CCorpusCounts(CCorpusCounts&&) noexcept;
    CCorpusCounts& operator=(CCorpusCounts&&) noexcept;

    bool KeepsPositions() const noexcept { return m_keepPositions; }

    // From now on (before the first document), keeps each keyword's count in each part of the
    // documents as well, sparsely: one entry per keyword and part that holds it. With
    // `partsPerDocument` 1 a document added by AddDocument is one part, numbered as the
    // document; with more, part i of document n, given to AddDocumentParts, is numbered
    // n * partsPerDocument + i. Counts merged together must keep parts alike.
    void KeepParts(std::uint32_t partsPerDocument = 1) noexcept;

    // Adds the distinct keywords of document `document` as AddDocument does, keyword i having
    // the counts parts[starts[i] .. starts[i + 1]) in the document's parts (numbered from 0
    // within it, below the partsPerDocument of KeepParts, each once), its frequency being their
    // sum. `starts` has keywords.size() + 1 entries. The counts must keep parts.
    void AddDocumentParts(std::uint32_t document, std::span<const CKeywordCount> keywords,
                          std::span<const CPartCount> parts, std::span<const std::uint32_t> starts);

    // Adds the distinct keywords of document `document` (its number, from 0 in input order), as
    // an analysis gives them: each text at most once. A document must be added once only, to one
    // of the partial counts that are later merged. Without positions.
    void AddDocument(std::uint32_t document, std::span<const CKeywordCount> keywords);
    // The same from keyword records; their occurrences are kept as positions when the counts
    // keep positions.
    void AddDocument(std::uint32_t document, std::span<const CKeyword> keywords);

    // Keywords of documents added without positions wait until this many have come before
    // they are counted, in the order of their slots; a large table is walked in one direction
    // then. A small table, which stays in the caches, needs few. 65,536 from the start.
    void SetBatchKeywords(std::size_t keywords) noexcept;

    // Makes room for `keywords` distinct keywords in all, so that counts known to reach that
    // many (the merge of counts that share no text) do not grow on the way. Throws
    // std::bad_alloc.
    void Reserve(std::size_t keywords);

    // Takes in the counts of `other`, whose documents were added to it and not to this one.
    // Both must keep positions, or neither. `other` is left empty.
    void Merge(CCorpusCounts&& other);

    // The number of distinct keywords (after counting what waits in the batch).
    std::size_t Size();

    // Adds rows of other counts (their Rows, or what was saved of them), whose documents were
    // not added to these counts and are numbered from `firstDocument` on, in a range that no
    // other counts merged with these overlap; each row's kind is taken as that of document
    // `firstDocument`. Counts merged this way keep the kind of the first document that has the
    // keyword, as Merge does: partial counts can travel between processes as their rows.
    // Counts that keep positions get none for these rows.
    void AddRows(std::uint32_t firstDocument, std::span<const CKeywordRow> rows);

    // The merged keywords as Rows lists them but in no defined order and without positions:
    // what AddRows of other counts takes, without the cost of the counting order.
    std::vector<CKeywordRow> UnorderedRows();

    // Renumbers the documents by `numbers` (old number -> new number, in the same order, so
    // increasing): for leaving out documents that were counted but not kept, such as a file that
    // failed after others were read. Old numbers outside `numbers` are left as they are.
    void RenumberDocuments(std::span<const std::uint32_t> numbers);

    // The merged keywords in the order that the counting gives to their set of texts (the bucket
    // order of engine/keyword_order.h over the merged distinct texts), so that the counts of one
    // document list its keywords as its analysis does. Frequencies above 2^63 - 1 cannot occur;
    // the positions of each are in document order, then text order. The views stay valid until
    // the counts change or go.
    std::vector<CKeywordRow> Rows();

    // The rows as Rows gives them, without positions, with each row's counts per part (when
    // the counts keep parts; else none). The kept part counts are let go. Throws
    // std::bad_alloc.
    CRowParts RowsWithParts();

private:
    // A keyword's count in one part, by the id of its entry.
    struct CPartEntry {
        std::uint32_t id = 0;
        std::uint32_t part = 0;
        std::uint32_t count = 0;
    };

    // Short texts are kept in the entry itself, so that most look-ups read one cache line.
    static constexpr std::size_t kInlineUnits = 8;
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;

    // A slot of the open-addressing table, which holds the entries themselves: 64 bytes, one
    // cache line of a large table (whose storage begins on a huge page).
    struct CEntry {
        std::uint64_t hash = 0;
        const char16_t* text = nullptr;  // the inline units, or a text in one of the blocks
        std::uint32_t length = 0;
        std::uint32_t id = kEmpty;  // the order of first insertion; kEmpty for an empty slot
        std::int64_t frequency = 0;
        std::uint32_t documents = 0;
        std::uint32_t firstDocument = 0;  // the lowest document number that has the keyword
        CharClass kind = CharClass::Other;
        char16_t inlineText[kInlineUnits] = {};
    };

    // A keyword of a document waiting to be counted; its text is in m_pendingTexts.
    struct CPending {
        std::uint64_t hash = 0;
        std::int64_t frequency = 0;
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
        std::uint32_t document = 0;
        CharClass kind = CharClass::Other;
    };

    // The table of entries: a power of two of slots, at most 70 % full, so that probes stay
    // short and a table of this corpus's size fits one size step. In huge pages: a look-up in
    // a table of tens of MB would otherwise miss the TLB as well as the caches, which
    // prefetching does not hide.
    struct CTableTraits {
        using Slot = CEntry;
        using Allocator = CHugePageAllocator<CEntry>;
        using Probe = CLinearProbe;
        static constexpr std::size_t kMinSlots = 256;
        static constexpr std::size_t kLoadNumerator = 7;
        static constexpr std::size_t kLoadDenominator = 10;

        static bool IsEmpty(const CEntry& entry) noexcept { return entry.id == kEmpty; }
        static std::uint64_t HashOf(const CEntry& entry) noexcept { return entry.hash; }
    };

    // Counts the waiting keywords in the order of their slots.
    void Flush();
    // The id of the next new entry. Throws std::bad_alloc when the ids are used up.
    std::uint32_t NextId() const;
    // Fills in an empty slot as the entry of `text` (with its hash), of one document, not
    // counted yet.
    void MakeEntry(CEntry& entry, std::u16string_view text, std::uint64_t hash, CharClass kind,
                   std::uint32_t document);
    // Adds one keyword of a document (`hash` of its text) and returns its entry.
    CEntry& Count(std::u16string_view text, std::uint64_t hash, CharClass kind,
                  std::int64_t frequency, std::uint32_t document);
    // The test of a slot for the entry of `text`, of TextHash `hash`.
    static auto HoldsText(std::u16string_view text, std::uint64_t hash) noexcept
    {
        return [text, hash](const CEntry& entry) noexcept {
            return entry.hash == hash && entry.length == text.size() && TextOf(entry) == text;
        };
    }
    static std::u16string_view TextOf(const CEntry& entry) noexcept;
    // The entry's row, without positions.
    static CKeywordRow RowOf(const CEntry& entry) noexcept;

    bool m_keepPositions = false;
    COpenTable<CTableTraits> m_table;
    // The long texts, back to back in blocks that never move once filled.
    std::vector<std::u16string> m_textBlocks;
    std::vector<std::vector<CDocumentPosition>> m_positions;  // by entry id, when kept
    // Keywords of documents added without positions are counted in batches, sorted by slot:
    // the table is then walked in one direction instead of at random, which the memory
    // system serves many times faster than one cache miss per keyword.
    std::vector<CPending> m_pending;
    std::vector<CPending> m_sortScratch;
    std::u16string m_pendingTexts;
    bool m_positionsSorted = true;
    std::size_t m_batchKeywords;
    std::uint32_t m_partsPerDocument = 0;  // 0: parts are not kept
    std::vector<CPartEntry> m_parts;
};

// Distinct keyword rows (no text twice), such as UnorderedRows gives, in the order that Rows
// gives them: the order of the counting over their set of texts, which depends on the texts
// alone. The rows' views are copied, not what they view. Throws std::bad_alloc.
std::vector<CKeywordRow> OrderedKeywordRows(std::span<const CKeywordRow> unordered);

// The order that OrderedKeywordRows gives `unordered`: the index of each of its rows in turn.
// Throws std::bad_alloc.
std::vector<std::uint32_t> KeywordRowOrder(std::span<const CKeywordRow> unordered);

}  // namespace veldane
