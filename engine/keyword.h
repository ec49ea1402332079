// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <memory_resource>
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
