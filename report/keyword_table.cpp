#include "report/keyword_table.h"

#include <charconv>

#include "report/kind_names.h"

namespace veldane {

namespace {

std::u16string Decimal(std::int64_t value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::u16string(digits, end);
}

}  // namespace

void AppendKeywordRow(std::u16string& out, const CKeyword& keyword)
{
    out += keyword.GetText();
    out += u'\t';
    out += KindDisplayName(keyword.GetKind());
    out += u'\t';
    out += Decimal(keyword.GetLength());
    out += u'\t';
    out += Decimal(keyword.GetFrequency());
    out += u'\n';
}

std::u16string CellText(const CKeyword& keyword, int column)
{
    switch (column) {
        case 0:
            return std::u16string(keyword.GetText());
        case 1:
            return std::u16string(KindDisplayName(keyword.GetKind()));
        case 2:
            return Decimal(keyword.GetLength());
        case 3:
            return Decimal(keyword.GetFrequency());
        default:
            return {};
    }
}

std::u16string BuildCopyText(const std::vector<std::vector<std::u16string>>& rows)
{
    std::u16string out;
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i > 0) out += u'\t';
            out += row[i];
        }
        out += u'\n';
    }
    return out;
}

std::u16string BuildKeywordTsv(const std::vector<const CKeyword*>& keywords)
{
    std::u16string out;
    for (const CKeyword* keyword : keywords) AppendKeywordRow(out, *keyword);
    return out;
}

}  // namespace veldane
