// SPDX-License-Identifier: GPL-3.0-or-later
// CSV and TSV tables from decoded text. On success every row has as many cells as the header,
// the header's names are non-empty and distinct, no row is blank, and the rows' lines increase
// from 2 and never pass the number of line ends + 1. A TSV table must equal a literal reading
// (lines cut at LF, CR LF or CR, empty ones dropped, cells cut at tabs); a CSV table written
// back with every field quoted must read back the same. On failure the table is empty. Read in
// parts at once, the table or the error must be the one reading's.
//
// Input: one byte choosing CSV (even) or TSV (odd) and in its other bits the parts (1 to 16),
// then the text as UTF-8 (other bytes: skipped).
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "input/table_reader.h"
#include "text/encoding.h"

namespace {

using namespace veldane;

std::vector<std::vector<std::u16string>> LiteralTsv(std::u16string_view text)
{
    std::vector<std::vector<std::u16string>> records;
    std::vector<std::u16string> record{u""};
    bool any = false;
    auto endLine = [&] {
        if (any) records.push_back(record);
        record = {u""};
        any = false;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            endLine();
        } else if (c == u'\t') {
            record.emplace_back();
            any = true;
        } else {
            record.back() += c;
            any = true;
        }
    }
    endLine();
    return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const TableFileKind kind = (data[0] & 1) == 0 ? TableFileKind::Csv : TableFileKind::Tsv;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const CDecodeResult decoded = DecodeText(bytes, Encoding::Utf8);
    if (decoded.status != DecodeStatus::Ok) return 0;
    const std::u16string& text = decoded.text;

    CTableData table;
    const auto error = ParseDelimitedTable(text, kind, table);
    const std::size_t parts = 1 + (data[0] >> 1) % 16;
    CTableData inParts;
    const auto partError = ParseDelimitedTable(text, kind, parts, inParts);
    FUZZ_CHECK(error.has_value() == partError.has_value());
    if (error) FUZZ_CHECK(error->message == partError->message);
    FUZZ_CHECK(inParts.header == table.header);
    FUZZ_CHECK(inParts.rows.size() == table.rows.size());
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        FUZZ_CHECK(inParts.rows[i].line == table.rows[i].line);
        FUZZ_CHECK(inParts.rows[i].cells == table.rows[i].cells);
    }
    if (error) {
        FUZZ_CHECK(!error->message.empty());
        FUZZ_CHECK(table.header.empty() && table.rows.empty());
        return 0;
    }
    std::size_t lineEnds = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n' ||
            (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n')))
            ++lineEnds;
    }
    FUZZ_CHECK(!table.header.empty());
    std::set<std::u16string> names;
    for (const std::u16string& name : table.header) {
        FUZZ_CHECK(!name.empty());
        FUZZ_CHECK(names.insert(name).second);
    }
    std::uint32_t previous = 1;
    for (const CTableRow& row : table.rows) {
        FUZZ_CHECK(row.cells.size() == table.header.size());
        FUZZ_CHECK(row.line > previous);
        FUZZ_CHECK(row.line <= lineEnds + 1);
        previous = row.line;
        bool blank = true;
        for (const std::u16string& cell : row.cells) blank = blank && cell.empty();
        FUZZ_CHECK(!blank);
    }

    if (kind == TableFileKind::Tsv) {
        auto records = LiteralTsv(text);
        FUZZ_CHECK(!records.empty());
        FUZZ_CHECK(records.front() == table.header);
        std::vector<std::vector<std::u16string>> rows;
        for (std::size_t i = 1; i < records.size(); ++i) {
            bool blank = true;
            for (const std::u16string& cell : records[i]) blank = blank && cell.empty();
            if (!blank) rows.push_back(records[i]);
        }
        FUZZ_CHECK(rows.size() == table.rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) FUZZ_CHECK(rows[i] == table.rows[i].cells);
        return 0;
    }

    std::u16string written;
    auto writeRecord = [&written](const std::vector<std::u16string>& cells) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i > 0) written += u',';
            written += u'"';
            for (const char16_t c : cells[i]) {
                if (c == u'"') written += u'"';
                written += c;
            }
            written += u'"';
        }
        written += u"\r\n";
    };
    writeRecord(table.header);
    for (const CTableRow& row : table.rows) writeRecord(row.cells);
    CTableData again;
    FUZZ_CHECK(!ParseDelimitedTable(written, TableFileKind::Csv, again));
    FUZZ_CHECK(again.header == table.header);
    FUZZ_CHECK(again.rows.size() == table.rows.size());
    for (std::size_t i = 0; i < again.rows.size(); ++i)
        FUZZ_CHECK(again.rows[i].cells == table.rows[i].cells);
    return 0;
}
