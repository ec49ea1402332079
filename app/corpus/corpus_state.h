// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "report/keyword_row.h"

namespace veldane {

// The rows of merged keyword counts as bytes: what a veldane.Corpus pickles as, so that partial
// counts travel between the processes of a Dask cluster. In the machine's byte order (pickles go
// between the workers of one cluster): the number of rows (64 bits); per row the length of its
// text in code units (32), its kind (32), frequency (64) and number of documents (64); then the
// texts of the rows back to back as UTF-16 code units. Positions are not saved.

// Rows read back, and the texts they view.
struct CSavedRows {
    std::vector<char16_t> texts;
    std::vector<CKeywordRow> rows;
};

// The number of bytes that SaveRows writes for `rows`.
std::size_t SavedRowsSize(std::span<const CKeywordRow> rows) noexcept;

// Writes `rows` to `out`, which has room for SavedRowsSize(rows) bytes.
void SaveRows(std::span<const CKeywordRow> rows, char* out) noexcept;

// The rows that SaveRows wrote to `bytes`, in their order; nullopt when `bytes` are not such
// rows: a size that the lengths do not account for exactly, a kind outside 0 to 11, or a number
// of documents below 1, above the frequency (each document holds the keyword at least once) or
// above 2^32 - 1.
// Throws std::bad_alloc.
std::optional<CSavedRows> LoadRows(std::string_view bytes);

}  // namespace veldane
