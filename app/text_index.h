// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "base/open_table.h"
#include "base/text_hash.h"
#include "report/keyword_row.h"

namespace veldane {

// The rows of a keyword list by their texts: which row holds a text. The texts are those of
// the rows, which must outlive the index and not move. No Qt.
class CTextIndex {
    struct CSlot {
        std::uint64_t hash = 0;
        std::uint32_t row = 0;  // the row's index + 1; 0 for an empty slot
    };

    // The test of a slot for `text`, of TextHash `hash`.
    auto Holds(std::u16string_view text, std::uint64_t hash) const noexcept
    {
        return [this, text, hash](const CSlot& slot) noexcept {
            return slot.hash == hash && m_rows[slot.row - 1].text == text;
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
            empty.row = row + 1;
        });
        if (fresh) return std::nullopt;
        return slot->row - 1;
    }

    // The row of `text`, nullopt when no row added holds it.
    std::optional<std::uint32_t> Find(std::u16string_view text) const
    {
        const std::uint64_t hash = TextHash(text);
        const CSlot* slot = m_table.Find(hash, Holds(text, hash));
        if (slot == nullptr) return std::nullopt;
        return slot->row - 1;
    }

private:
    struct CTraits {
        using Slot = CSlot;
        using Allocator = std::allocator<CSlot>;
        using Probe = CLinearProbe;
        static constexpr std::size_t kMinSlots = 64;
        static constexpr std::size_t kLoadNumerator = 1;
        static constexpr std::size_t kLoadDenominator = 2;
        static bool IsEmpty(const CSlot& slot) noexcept { return slot.row == 0; }
        static std::uint64_t HashOf(const CSlot& slot) noexcept { return slot.hash; }
    };

    std::span<const CKeywordRow> m_rows;
    COpenTable<CTraits> m_table;
};

}  // namespace veldane
