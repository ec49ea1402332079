// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory_resource>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/char_class.h"

namespace veldane {

// One place of a keyword in the source text.
struct COccurrence {
    std::int32_t line = 0;      // line feeds counted at run starts up to this run
    std::int32_t flag = 0;      // 1 before the first counted line feed, else 0
    std::int32_t position = 0;  // index of the first code unit in the source text
};

// A keyword's text and its occurrences in text order. The analyzer draws the texts and lists of
// its keywords from one block of its own; a copy of a keyword gets them from the general heap.
using CKeywordText = std::pmr::u16string;
using COccurrenceList = std::pmr::vector<COccurrence>;

// A distinct keyword's text, kind and frequency, without occurrences; the text is a view.
struct CKeywordCount {
    std::u16string_view text;
    CharClass kind = CharClass::Other;
    std::int32_t frequency = 0;
};

// The positions of one keyword's occurrences in text order, a view into the analysis that kept
// them (CAnalysisOptions::keepPositions), in up to two stretches.
class CKeywordPositions {
public:
    class CIterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::int32_t;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::int32_t;

        CIterator() = default;
        CIterator(const CKeywordPositions* list, std::size_t index) noexcept
            : m_list(list), m_index(index)
        {
        }
        std::int32_t operator*() const noexcept { return (*m_list)[m_index]; }
        CIterator& operator++() noexcept
        {
            ++m_index;
            return *this;
        }
        CIterator operator++(int) noexcept
        {
            CIterator before = *this;
            ++m_index;
            return before;
        }
        bool operator==(const CIterator& other) const noexcept { return m_index == other.m_index; }

    private:
        const CKeywordPositions* m_list = nullptr;
        std::size_t m_index = 0;
    };

    CKeywordPositions() = default;
    CKeywordPositions(std::span<const std::int32_t> first,
                      std::span<const std::int32_t> second) noexcept
        : m_first(first), m_second(second)
    {
    }

    std::size_t size() const noexcept { return m_first.size() + m_second.size(); }
    bool empty() const noexcept { return size() == 0; }
    // The position at `index` < size().
    std::int32_t operator[](std::size_t index) const noexcept
    {
        return index < m_first.size() ? m_first[index] : m_second[index - m_first.size()];
    }
    CIterator begin() const noexcept { return {this, 0}; }
    CIterator end() const noexcept { return {this, size()}; }

private:
    std::span<const std::int32_t> m_first;
    std::span<const std::int32_t> m_second;
};

// A distinct keyword of an analysis: its text, kind, frequency and occurrences in text order.
class CKeyword {
public:
    CKeyword() = default;
    CKeyword(std::u16string_view text, CharClass kind, std::int32_t frequency,
             std::pmr::memory_resource* memory = std::pmr::get_default_resource())
        : m_text(text, memory), m_kind(kind), m_frequency(frequency), m_occurrences(memory)
    {
    }

    const CKeywordText& GetText() const noexcept { return m_text; }
    void SetText(std::u16string_view text) { m_text.assign(text); }
    // Length in UTF-16 code units.
    std::uint32_t GetLength() const noexcept { return static_cast<std::uint32_t>(m_text.size()); }

    CharClass GetKind() const noexcept { return m_kind; }
    void SetKind(CharClass kind) noexcept { m_kind = kind; }

    std::int32_t GetFrequency() const noexcept { return m_frequency; }
    void SetFrequency(std::int32_t frequency) noexcept { m_frequency = frequency; }

    const COccurrenceList& GetOccurrences() const noexcept { return m_occurrences; }
    COccurrenceList& GetOccurrences() noexcept { return m_occurrences; }

private:
    CKeywordText m_text;
    CharClass m_kind = CharClass::Other;
    std::int32_t m_frequency = 0;
    COccurrenceList m_occurrences;
};

}  // namespace veldane
