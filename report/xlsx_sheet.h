// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "report/keyword_table.h"

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace veldane {

// The tables of veldane-cli as an Office Open XML workbook (XLSX) of one sheet, written with
// libxlsxwriter: the first row the header's names in bold, frozen below them; then one row per
// keyword, its texts as strings and its numbers as numbers (an empty measure an empty cell).
// The rows are written to the file in order as they come (libxlsxwriter's constant memory
// mode), so that a long table is never held in the workbook whole.
class CXlsxSheet final : public ITableCells {
public:
    // The most rows a sheet holds, the header's among them.
    static constexpr std::uint32_t kMaxRows = 1048576;

    // A sheet to be written to `path` (bytes, as the system takes them), its header `names`.
    // The file is opened (made, or emptied) now, so that one that cannot be written is told
    // (Error) before any row is made.
    CXlsxSheet(std::string path, std::span<const std::string> names);
    // A sheet not closed is let go; its file is left as it was opened.
    ~CXlsxSheet() override;
    CXlsxSheet(const CXlsxSheet&) = delete;
    CXlsxSheet& operator=(const CXlsxSheet&) = delete;

    // Why the sheet cannot be written (the system's reason, or that the table does not fit a
    // sheet), empty while it can. Cells handed to a sheet that cannot be written are dropped.
    const std::string& Error() const noexcept { return m_error; }

    // The cells of the row being written, left to right (ITableCells). A text is written in
    // UTF-8, a lone surrogate and a control character other than tab, line feed and carriage
    // return (which XML cannot hold) as U+FFFD; a path's bytes that are not UTF-8 as U+FFFD.
    void Text(std::u16string_view text) override;
    void Path(std::string_view path) override;
    void Integer(long long value) override;
    void Real(double value) override;
    void Empty() override;
    void EndRow() override;

    // Writes the workbook into the file. Returns Error(), empty when it was written.
    std::string Close();

private:
    // Writes `utf8` into the next cell.
    void WriteString(const std::string& utf8);
    // Whether the next cell can be written; false (and Error set) past the last row a sheet
    // holds.
    bool NextCellFits();
    void Fail(std::string reason);

    std::string m_path;
    std::string m_error;
    lxw_workbook* m_workbook = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    lxw_format* m_bold = nullptr;
    std::uint32_t m_row = 0;
    std::uint16_t m_column = 0;
    std::string m_cell;  // the UTF-8 of the text being written, its room kept between cells
};

}  // namespace veldane
