// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/corpus/corpus_state.h"

#include <cstdint>
#include <cstring>

#include "base/large_buffer.h"

namespace veldane {

namespace {

constexpr std::size_t kFieldBytes = 4 + 4 + 8 + 8;

// Corpus counts hold the number of documents of a keyword in 32 bits.
constexpr std::int64_t kMaxDocuments = 0xFFFFFFFF;

template <typename Value>
char* Put(char* out, Value value) noexcept
{
    std::memcpy(out, &value, sizeof value);
    return out + sizeof value;
}

template <typename Value>
const char* Get(const char* in, Value& value) noexcept
{
    std::memcpy(&value, in, sizeof value);
    return in + sizeof value;
}

}  // namespace

std::size_t SavedRowsSize(std::span<const CKeywordRow> rows) noexcept
{
    std::size_t units = 0;
    for (const CKeywordRow& row : rows) units += row.text.size();
    return sizeof(std::uint64_t) + rows.size() * kFieldBytes + units * sizeof(char16_t);
}

void SaveRows(std::span<const CKeywordRow> rows, char* out) noexcept
{
    out = Put(out, static_cast<std::uint64_t>(rows.size()));
    for (const CKeywordRow& row : rows) {
        out = Put(out, static_cast<std::uint32_t>(row.text.size()));
        out = Put(out, KindNumber(row.kind));
        out = Put(out, row.frequency);
        out = Put(out, row.documents);
    }
    for (const CKeywordRow& row : rows) {
        if (!row.text.empty())
            std::memcpy(out, row.text.data(), row.text.size() * sizeof(char16_t));
        out += row.text.size() * sizeof(char16_t);
    }
}

std::optional<CSavedRows> LoadRows(std::string_view bytes)
{
    std::uint64_t count = 0;
    if (bytes.size() < sizeof count) return std::nullopt;
    const char* in = Get(bytes.data(), count);
    const std::size_t rest = bytes.size() - sizeof count;
    if (count > rest / kFieldBytes) return std::nullopt;
    const std::size_t textBytes = rest - count * kFieldBytes;
    if (textBytes % sizeof(char16_t) != 0) return std::nullopt;
    CSavedRows saved;
    // The texts are copied out of the bytes first, so that the rows view storage that is
    // aligned for code units and lives as long as they do.
    // In huge pages where large: a fresh small page costs more to map than its copying.
    ReserveLarge(saved.texts, textBytes / sizeof(char16_t));
    saved.texts.resize(textBytes / sizeof(char16_t));
    if (textBytes != 0) std::memcpy(saved.texts.data(), in + count * kFieldBytes, textBytes);
    ReserveLarge(saved.rows, count);
    saved.rows.resize(count);
    std::size_t textAt = 0;
    for (CKeywordRow& row : saved.rows) {
        std::uint32_t length = 0;
        std::int32_t kind = 0;
        in = Get(in, length);
        in = Get(in, kind);
        in = Get(in, row.frequency);
        in = Get(in, row.documents);
        if (length > saved.texts.size() - textAt || kind < 0 ||
            kind > KindNumber(CharClass::Compound) || row.documents < 1 ||
            row.documents > row.frequency || row.documents > kMaxDocuments) {
            return std::nullopt;
        }
        row.text = std::u16string_view(saved.texts.data() + textAt, length);
        row.kind = static_cast<CharClass>(kind);
        textAt += length;
    }
    if (textAt != saved.texts.size()) return std::nullopt;
    return saved;
}

}  // namespace veldane
