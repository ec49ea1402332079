// SPDX-License-Identifier: GPL-3.0-or-later

#include "input/xlsx_reader.h"

namespace veldane {

std::optional<CTableError> ParseWorkbookXml(std::string_view, std::string_view, CXlsxWorkbook& out)
{
    out = {};
    return CTableError{"not read yet"};
}

std::optional<CTableError> ParseSharedStringsXml(std::string_view, std::vector<std::u16string>& out)
{
    out.clear();
    return CTableError{"not read yet"};
}

std::optional<CTableError> ParseStylesXml(std::string_view, std::vector<bool>& dateStyles)
{
    dateStyles.clear();
    return CTableError{"not read yet"};
}

std::optional<CTableError> ParseSheetXml(std::string_view, const CXlsxContext&, CTableData& out)
{
    out = {};
    return CTableError{"not read yet"};
}

std::optional<std::u16string> XlsxDateText(double, bool)
{
    return std::nullopt;
}

std::u16string XlsxNumberText(double)
{
    return {};
}

std::optional<CTableError> ReadXlsxTable(const std::string&, std::string_view, CTableData& out)
{
    out = {};
    return CTableError{"not read yet"};
}

std::optional<CTableError> ReadXlsxTableFromBuffer(std::string_view, std::string_view,
                                                   CTableData& out)
{
    out = {};
    return CTableError{"not read yet"};
}

}  // namespace veldane
