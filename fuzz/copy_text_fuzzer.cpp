// SPDX-License-Identifier: GPL-3.0-or-later
// The copy text of the keyword list, the cells it is made of and the TSV of veldane-cli, against
// an oracle built another way: each row is printed with snprintf from the keyword's UTF-8 text,
// its kind's name from a table of UTF-8 names by number, its length and its frequency, and the
// code under test's UTF-16 output is compared after conversion to UTF-8. Keyword records with
// arbitrary kinds, frequencies and texts (lone surrogates included, so the conversion's U+FFFD
// is checked too) go through CellText, BuildRowsCopyText (with row numbers inside and outside
// the shown rows and column counts from -1 to 5), BuildKeywordTsv and BuildKeywordTsvUtf8; the
// position box text goes against its "%d/%d".
//
// Input: a record count byte, then per record a kind byte, a frequency and a text; a column
// count byte, a row number count byte and the row numbers; two numbers for the position box.
// Texts are a length byte and that many code units, low byte first.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "engine/keyword.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "report/keyword_table.h"
#include "report/list_display.h"
#include "text/utf8.h"

namespace veldane {

namespace {

constexpr const char* kUtf8KindNames[] = {"",         "",         "",         "",
                                          "半角数字", "半角英字", "全角数字", "全角英字",
                                          "ひらがな", "カタカナ", "漢字",     "複合語"};

std::string Utf8(std::u16string_view text)
{
    std::string out;
    AppendUtf8(out, text);
    return out;
}

// The cells of a keyword's row as UTF-8, printed.
std::vector<std::string> PrintedCells(const CKeyword& keyword)
{
    const int kind = KindNumber(keyword.GetKind());
    const char* name = kind >= 0 && kind < 12 ? kUtf8KindNames[kind] : "";
    char numbers[2][32];
    std::snprintf(numbers[0], sizeof numbers[0], "%u", keyword.GetLength());
    std::snprintf(numbers[1], sizeof numbers[1], "%d", keyword.GetFrequency());
    return {Utf8(keyword.GetText()), name, numbers[0], numbers[1]};
}

// A row of the first `columns` cells, cells past the four empty, joined by tabs, ended by "\n".
std::string PrintedRow(const CKeyword& keyword, int columns)
{
    const std::vector<std::string> cells = PrintedCells(keyword);
    std::string row;
    for (int column = 0; column < columns; ++column) {
        if (column > 0) row += '\t';
        if (column < 4) row += cells[static_cast<std::size_t>(column)];
    }
    return row + '\n';
}

}  // namespace

}  // namespace veldane

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace veldane;
    CFuzzInput input(data, size);
    std::vector<CKeyword> keywords(input.Byte() % 8);
    for (CKeyword& keyword : keywords) {
        keyword.SetKind(static_cast<CharClass>(static_cast<std::int8_t>(input.Byte())));
        keyword.SetFrequency(input.Int32());
        keyword.SetText(input.ShortText());
    }
    std::vector<const CKeyword*> shown;
    std::vector<CKeywordCount> counts;
    std::string tsv;
    for (const CKeyword& keyword : keywords) {
        shown.push_back(&keyword);
        counts.push_back({keyword.GetText(), keyword.GetKind(), keyword.GetFrequency()});
        tsv += PrintedRow(keyword, kKeywordColumnCount);
        const std::vector<std::string> cells = PrintedCells(keyword);
        for (int column = -1; column <= kKeywordColumnCount; ++column) {
            const bool inTable = column >= 0 && column < kKeywordColumnCount;
            const std::u16string cell = CellText(keyword, column);
            FUZZ_CHECK(Utf8(cell) == (inTable ? cells[static_cast<std::size_t>(column)] : ""));
            if (column == 0) FUZZ_CHECK(std::u16string_view(cell) == keyword.GetText());
        }
    }
    FUZZ_CHECK(Utf8(BuildKeywordTsv(shown)) == tsv);
    FUZZ_CHECK(BuildKeywordTsvUtf8(counts) == tsv);

    const int columnCount = input.Byte() % 7 - 1;
    std::vector<int> selected(input.Byte() % 12);
    for (int& row : selected) row = static_cast<std::int8_t>(input.Byte()) % 10;
    std::string expected;
    for (int row : selected) {
        if (row < 0 || static_cast<std::size_t>(row) >= shown.size()) continue;
        expected += PrintedRow(*shown[static_cast<std::size_t>(row)], columnCount);
    }
    FUZZ_CHECK(Utf8(BuildRowsCopyText(shown, selected, columnCount)) == expected);

    const std::int32_t firstSelected = input.Int32();
    const std::int32_t rowCount = input.Int32();
    char position[64];
    std::snprintf(position, sizeof position, "%lld/%d", static_cast<long long>(firstSelected) + 1,
                  rowCount);
    FUZZ_CHECK(Utf8(PositionText(firstSelected, rowCount)) == position);
    return 0;
}
