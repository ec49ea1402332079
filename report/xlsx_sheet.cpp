// SPDX-License-Identifier: GPL-3.0-or-later

#include "report/xlsx_sheet.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "text/utf8.h"

namespace veldane {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// The length of the UTF-8 sequence at the start of `bytes`, 0 when it is not one (a stray or
// overlong byte, a surrogate, a code point past U+10FFFF, a sequence cut short).
std::size_t Utf8SequenceLength(std::string_view bytes) noexcept
{
    const auto byte = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    char32_t point = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        point = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        point = lead & 0x07;
    } else {
        return 0;
    }
    if (bytes.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        point = (point << 6) | (byte(i) & 0x3F);
    }
    const bool overlong = (length == 3 && point < 0x800) || (length == 4 && point < 0x10000);
    if (overlong || (point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF) return 0;
    return length;
}

}  // namespace

CXlsxSheet::CXlsxSheet(std::string path, std::span<const std::string> names)
    : m_path(std::move(path))
{
    // libxlsxwriter opens the file only when the workbook is closed, and says why it could not
    // on standard error itself: the file is tried first, and its failure told as the system's.
    if (std::FILE* file = std::fopen(m_path.c_str(), "wb")) {
        std::fclose(file);
    } else {
        Fail(std::strerror(errno));
        return;
    }
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    m_workbook = workbook_new_opt(m_path.c_str(), &options);
    if (m_workbook != nullptr) m_sheet = workbook_add_worksheet(m_workbook, nullptr);
    if (m_sheet == nullptr) {
        Fail(std::strerror(ENOMEM));
        return;
    }
    m_bold = workbook_add_format(m_workbook);
    format_set_bold(m_bold);
    worksheet_freeze_panes(m_sheet, 1, 0);
    for (const std::string& name : names) {
        if (!NextCellFits()) return;
        worksheet_write_string(m_sheet, m_row, m_column++, name.c_str(), m_bold);
    }
    EndRow();
}

CXlsxSheet::~CXlsxSheet()
{
    if (m_workbook != nullptr) lxw_workbook_free(m_workbook);
}

void CXlsxSheet::Fail(std::string reason)
{
    if (m_error.empty()) m_error = std::move(reason);
}

bool CXlsxSheet::NextCellFits()
{
    if (!m_error.empty() || m_sheet == nullptr) return false;
    if (m_row >= kMaxRows) {
        Fail("the table has more rows than a sheet holds (" + std::to_string(kMaxRows) +
             " with the header)");
        return false;
    }
    return true;
}

void CXlsxSheet::WriteString(const std::string& utf8)
{
    if (!NextCellFits()) return;
    const lxw_error error =
        worksheet_write_string(m_sheet, m_row, m_column++, utf8.c_str(), nullptr);
    if (error != LXW_NO_ERROR) Fail(lxw_strerror(error));
}

void CXlsxSheet::Text(std::u16string_view text)
{
    m_cell.clear();
    AppendUtf8(m_cell, text);
    // XML 1.0 holds no control character but tab, line feed and carriage return.
    for (std::size_t i = 0; i < m_cell.size(); ++i) {
        const auto byte = static_cast<unsigned char>(m_cell[i]);
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') {
            m_cell.replace(i, 1, kReplacement);
            i += kReplacement.size() - 1;
        }
    }
    WriteString(m_cell);
}

void CXlsxSheet::Path(std::string_view path)
{
    m_cell.clear();
    while (!path.empty()) {
        const std::size_t length = Utf8SequenceLength(path);
        const auto byte = static_cast<unsigned char>(path.front());
        if (length == 0 || (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r')) {
            m_cell += kReplacement;
            path.remove_prefix(1);
        } else {
            m_cell += path.substr(0, length);
            path.remove_prefix(length);
        }
    }
    WriteString(m_cell);
}

void CXlsxSheet::Integer(long long value)
{
    // A cell holds a double: every count of a table fits its 53 bits exactly.
    Real(static_cast<double>(value));
}

void CXlsxSheet::Real(double value)
{
    if (!std::isfinite(value)) {
        Empty();
        return;
    }
    if (!NextCellFits()) return;
    worksheet_write_number(m_sheet, m_row, m_column++, value, nullptr);
}

void CXlsxSheet::Empty()
{
    // In constant memory mode a cell never written is an empty cell; the next one moves on.
    if (NextCellFits()) ++m_column;
}

void CXlsxSheet::EndRow()
{
    ++m_row;
    m_column = 0;
}

std::string CXlsxSheet::Close()
{
    if (m_workbook == nullptr) return m_error;
    if (!m_error.empty()) return m_error;
    const lxw_error error = workbook_close(m_workbook);
    m_workbook = nullptr;
    if (error != LXW_NO_ERROR) Fail(lxw_strerror(error));
    return m_error;
}

}  // namespace veldane
