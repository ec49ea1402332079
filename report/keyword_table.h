#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/keyword.h"

namespace veldane {

// The keyword table: four columns, the keyword's text, its kind's display name, its length in
// UTF-16 code units and its frequency in decimal. The list shows its cells; the window's copy
// text and veldane-cli's TSV are its rows as tab-separated text, every cell of a row followed by
// "\t" except the last, which is followed by "\n". There is one writer of these rows, in a UTF-16
// flavour (the window) and a UTF-8 one (files and pipes).
inline constexpr int kKeywordColumnCount = 4;

// Text of one cell: column 0 the text, 1 the kind's display name, 2 the length and 3 the
// frequency in decimal; any other column the empty text.
std::u16string CellText(const CKeyword& keyword, int column);

// Appends the first `columnCount` cells of `keyword`'s row (cells beyond the table's four are
// empty; none when 0 or less), tab-separated, and "\n".
void AppendKeywordRow(std::u16string& out, const CKeyword& keyword,
                      int columnCount = kKeywordColumnCount);

// The rows of the given keywords, all four columns, as UTF-16.
std::u16string BuildKeywordTsv(std::span<const CKeyword* const> keywords);

// The rows of the given keyword counts, all four columns, as UTF-8: the same text as
// BuildKeywordTsv of the same keywords, converted (a lone surrogate becomes U+FFFD). A long
// list is written in two halves at the same time.
std::string BuildKeywordTsvUtf8(std::span<const CKeywordCount> keywords);

}  // namespace veldane
