// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "base/open_table.h"
#include "base/text_hash.h"
#include "report/keyword_row.h"

namespace veldane {

// The rows of a keyword list by their texts: which row holds a text. The texts are those of
// the rows, which must outlive the index and not move. No Qt.
class CTextIndex {
    // A text's hash and its row's index + 1.
    using CSlot = CNumberSlot;

    // The test of a slot for `text`, of TextHash `hash`.
    auto Holds(std::u16string_view text, std::uint64_t hash) const noexcept
    {
        return [this, text, hash](const CSlot& slot) noexcept {
            return slot.hash == hash && m_rows[slot.numberPlusOne - 1].text == text;
        };
    }

public:
    // An index of `rows`, empty until rows are added.
    explicit CTextIndex(std::span<const CKeywordRow> rows) noexcept : m_rows(rows) {}

    // Room for `count` texts.
    void Reserve(std::size_t count) { m_table.Reserve(count); }

    // Adds row `row` (an index into the rows) under its text, and returns nullopt; when a row
    // of the same text was added, returns that row's index and adds nothing.
    std::optional<std::uint32_t> Add(std::uint32_t row)
    {
        const std::u16string_view text = m_rows[row].text;
        const std::uint64_t hash = TextHash(text);
        const auto [slot, fresh] = m_table.FindOrAdd(hash, Holds(text, hash), [&](CSlot& empty) {
            empty.hash = hash;
            empty.numberPlusOne = row + 1;
        });
        if (fresh) return std::nullopt;
        return slot->numberPlusOne - 1;
    }

    // Adds every row (each under its text) in order, and returns nullopt; when a row's text
    // was added before, stops there and returns that row and the earlier one. The rows' home
    // slots are asked for ahead, so that a large index does not wait for memory at each row.
    std::optional<std::pair<std::uint32_t, std::uint32_t>> AddAll()
    {
        Reserve(m_rows.size());
        std::vector<std::uint64_t> hashes(m_rows.size());
        for (std::size_t i = 0; i < m_rows.size(); ++i) hashes[i] = TextHash(m_rows[i].text);
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            if (i + kPrefetchDistance < hashes.size())
                m_table.Prefetch(hashes[i + kPrefetchDistance]);
            const std::u16string_view text = m_rows[i].text;
            const auto row = static_cast<std::uint32_t>(i);
            const auto [slot, fresh] =
                m_table.FindOrAdd(hashes[i], Holds(text, hashes[i]), [&](CSlot& empty) {
                    empty.hash = hashes[i];
                    empty.numberPlusOne = row + 1;
                });
            if (!fresh) return std::pair{row, slot->numberPlusOne - 1};
        }
        return std::nullopt;
    }

    // The row of each of `texts` in turn, or kNotFound; asked for ahead as AddAll does.
    static constexpr std::uint32_t kNotFound = 0xFFFFFFFF;
    template <typename Texts>
    std::vector<std::uint32_t> FindAll(const Texts& texts) const
    {
        std::vector<std::uint32_t> rows(texts.size());
        FindAll(texts, rows);
        return rows;
    }
    // The same rows into `rows`, which holds texts.size() of them.
    template <typename Texts>
    void FindAll(const Texts& texts, std::span<std::uint32_t> rows) const
    {
        std::vector<std::uint64_t> hashes(texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i) hashes[i] = TextHash(texts[i].text);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (i + kPrefetchDistance < hashes.size())
                m_table.Prefetch(hashes[i + kPrefetchDistance]);
            const CSlot* slot = m_table.Find(hashes[i], Holds(texts[i].text, hashes[i]));
            rows[i] = slot != nullptr ? slot->numberPlusOne - 1 : kNotFound;
        }
    }

    // The row of `text`, nullopt when no row added holds it.
    std::optional<std::uint32_t> Find(std::u16string_view text) const
    {
        const std::uint64_t hash = TextHash(text);
        const CSlot* slot = m_table.Find(hash, Holds(text, hash));
        if (slot == nullptr) return std::nullopt;
        return slot->numberPlusOne - 1;
    }

private:
    // Rows ahead whose slots are asked for: far enough to cover a memory access.
    static constexpr std::size_t kPrefetchDistance = 16;

    std::span<const CKeywordRow> m_rows;
    COpenTable<CNumberSlotTraits<64>> m_table;
};

}  // namespace veldane
