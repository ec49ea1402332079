// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace veldane {

// Reads typed values from the front of a fuzzer's input. Every read succeeds: past the end it
// gives zeros and empty texts, so any input is a valid one and a short input just means
// defaults for what it lacks.
class CFuzzInput {
public:
    CFuzzInput(const std::uint8_t* data, std::size_t size) noexcept : m_data(data), m_size(size) {}

    std::size_t Remaining() const noexcept { return m_size - m_offset; }

    std::uint8_t Byte() noexcept { return m_offset < m_size ? m_data[m_offset++] : 0; }

    // Two bytes, low byte first.
    char16_t Unit() noexcept
    {
        const auto low = Byte();
        return static_cast<char16_t>(low | Byte() << 8);
    }

    // Four bytes, low byte first.
    std::int32_t Int32() noexcept
    {
        std::uint32_t value = 0;
        for (int shift = 0; shift < 32; shift += 8) value |= std::uint32_t{Byte()} << shift;
        return static_cast<std::int32_t>(value);
    }

    // A text of at most 255 code units: one length byte, then that many units.
    std::u16string ShortText()
    {
        const std::size_t length = Byte();
        std::u16string text;
        while (text.size() < length && Remaining() >= 2) text += Unit();
        return text;
    }

    // The rest of the input as code units, low byte first; an odd last byte is dropped.
    std::u16string RestAsText()
    {
        std::u16string text;
        text.reserve(Remaining() / 2);
        while (Remaining() >= 2) text += Unit();
        m_offset = m_size;
        return text;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_offset = 0;
};

}  // namespace veldane
