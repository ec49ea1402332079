// SPDX-License-Identifier: GPL-3.0-or-later

#include "input/table_reader.h"

namespace veldane {

std::optional<TableFileKind> TableFileKindOfPath(std::string_view path)
{
    (void)path;
    return std::nullopt;
}

std::optional<CTableError> CheckTableHeader(const std::vector<std::u16string>& header)
{
    (void)header;
    return std::nullopt;
}

std::optional<CTableError> ParseDelimitedTable(std::u16string_view text, TableFileKind kind,
                                               CTableData& out)
{
    (void)text;
    (void)kind;
    out = {};
    return CTableError{"not read yet"};
}

}  // namespace veldane
