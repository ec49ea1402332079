// The copy text of the keyword list and the cell texts it is made of, against a plain joining:
// rows of cells separated by tabs, each row ended by a line feed. Rows of arbitrary cells go
// through BuildCopyText; keyword records with arbitrary kinds, frequencies and texts go through
// CellText, BuildRowsCopyText (with row numbers inside and outside the shown rows) and
// BuildKeywordTsv; the position box text goes against its "%d/%d".
//
// Input: a row count byte, then per row a cell count byte and the cells; a record count byte,
// then per record a kind byte, a frequency and a text; a column count byte, a row number count
// byte and the row numbers; two numbers for the position box. Texts are a length byte and that
// many code units, low byte first.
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

namespace veldane {

namespace {

std::u16string Ascii(std::string_view text)
{
    return std::u16string(text.begin(), text.end());
}

std::u16string Decimal(long long value)
{
    char digits[32];
    std::snprintf(digits, sizeof digits, "%lld", value);
    return Ascii(digits);
}

std::u16string_view PlainKindName(std::int32_t kind)
{
    switch (kind) {
        case 4:
            return u"半角数字";
        case 5:
            return u"半角英字";
        case 6:
            return u"全角数字";
        case 7:
            return u"全角英字";
        case 8:
            return u"ひらがな";
        case 9:
            return u"カタカナ";
        case 10:
            return u"漢字";
        case 11:
            return u"複合語";
        default:
            return u"";
    }
}

std::u16string PlainCell(const CKeyword& keyword, int column)
{
    switch (column) {
        case 0:
            return std::u16string(keyword.GetText());
        case 1:
            return std::u16string(PlainKindName(KindNumber(keyword.GetKind())));
        case 2:
            return Decimal(keyword.GetLength());
        case 3:
            return Decimal(keyword.GetFrequency());
        default:
            return {};
    }
}

std::u16string PlainJoin(const std::vector<std::vector<std::u16string>>& rows)
{
    std::u16string text;
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) text += (i > 0 ? u"\t" : u"") + row[i];
        text += u'\n';
    }
    return text;
}

}  // namespace

}  // namespace veldane

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace veldane;
    CFuzzInput input(data, size);
    std::vector<std::vector<std::u16string>> rows(input.Byte() % 16);
    for (auto& row : rows) {
        row.resize(input.Byte() % 6);
        for (auto& cell : row) cell = input.ShortText();
    }
    FUZZ_CHECK(BuildCopyText(rows) == PlainJoin(rows));

    std::vector<CKeyword> keywords(input.Byte() % 8);
    for (CKeyword& keyword : keywords) {
        keyword.SetKind(static_cast<CharClass>(static_cast<std::int8_t>(input.Byte())));
        keyword.SetFrequency(input.Int32());
        keyword.SetText(input.ShortText());
    }
    std::vector<const CKeyword*> shown;
    for (const CKeyword& keyword : keywords) shown.push_back(&keyword);
    for (const CKeyword& keyword : keywords) {
        for (int column = -1; column <= kKeywordColumnCount; ++column)
            FUZZ_CHECK(CellText(keyword, column) == PlainCell(keyword, column));
    }

    const int columnCount = input.Byte() % 7 - 1;
    std::vector<int> selected(input.Byte() % 12);
    for (int& row : selected) row = static_cast<std::int8_t>(input.Byte()) % 10;
    std::vector<std::vector<std::u16string>> cells;
    for (int row : selected) {
        if (row < 0 || static_cast<std::size_t>(row) >= shown.size()) continue;
        auto& line = cells.emplace_back();
        for (int column = 0; column < columnCount; ++column)
            line.push_back(PlainCell(*shown[static_cast<std::size_t>(row)], column));
    }
    FUZZ_CHECK(BuildRowsCopyText(shown, selected, columnCount) == PlainJoin(cells));

    std::vector<int> all;
    for (std::size_t row = 0; row < shown.size(); ++row) all.push_back(static_cast<int>(row));
    FUZZ_CHECK(BuildKeywordTsv(shown) == BuildRowsCopyText(shown, all, kKeywordColumnCount));

    const std::int32_t firstSelected = input.Int32();
    const std::int32_t rowCount = input.Int32();
    FUZZ_CHECK(PositionText(firstSelected, rowCount) ==
               Decimal(static_cast<long long>(firstSelected) + 1) + u"/" + Decimal(rowCount));
    return 0;
}
