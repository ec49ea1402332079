#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/keyword.h"

namespace veldane {

// The keyword list as a table of four text columns: keyword, kind name, length, frequency.
inline constexpr int kKeywordColumnCount = 4;

// Text of one cell: column 0 the text, 1 the kind's display name, 2 the length and 3 the
// frequency in decimal; any other column the empty text.
std::u16string CellText(const CKeyword& keyword, int column);

// Rows of cells as tab-separated text, every row ended by "\n". No rows give the empty text.
std::u16string BuildCopyText(const std::vector<std::vector<std::u16string>>& rows);

// Appends one keyword's four cells, tab-separated, and "\n".
void AppendKeywordRow(std::u16string& out, const CKeyword& keyword);

// The tab-separated text of the given keywords, all four columns, one line each.
std::u16string BuildKeywordTsv(const std::vector<const CKeyword*>& keywords);

}  // namespace veldane
