#include "report/list_display.h"

#include <charconv>

#include "report/keyword_table.h"

namespace veldane {

namespace {

void AppendDecimal(std::u16string& out, long long value)
{
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    for (const char* p = digits; p != end; ++p) out += static_cast<char16_t>(*p);
}

}  // namespace

std::u16string PositionText(int firstSelected, int rowCount)
{
    std::u16string text;
    AppendDecimal(text, static_cast<long long>(firstSelected) + 1);
    text += u'/';
    AppendDecimal(text, rowCount);
    return text;
}

std::u16string BuildRowsCopyText(std::span<const CKeyword* const> shown, std::span<const int> rows,
                                 int columnCount)
{
    std::vector<std::vector<std::u16string>> cells;
    cells.reserve(rows.size());
    for (int row : rows) {
        if (row < 0 || static_cast<std::size_t>(row) >= shown.size()) continue;
        std::vector<std::u16string>& line = cells.emplace_back();
        line.reserve(static_cast<std::size_t>(columnCount > 0 ? columnCount : 0));
        for (int column = 0; column < columnCount; ++column) {
            line.push_back(CellText(*shown[static_cast<std::size_t>(row)], column));
        }
    }
    return BuildCopyText(cells);
}

}  // namespace veldane
