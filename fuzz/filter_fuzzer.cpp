// The filter of the keyword list and the column sort of its rows, on keyword records, search
// string, match mode and conditions drawn from the input. The shown rows must be exactly the
// records that a plain reading of the string, length and frequency tests lets pass, in the
// records' order; sorting them by any column, also after a sort by another, must give what a
// plain stable sort by a plain reading of that column's order gives.
//
// Input: mode byte, search text, length condition byte and value text, frequency condition
// byte and value text, then records (kind byte, frequency, text) to the end. Texts are a length
// byte and that many code units, low byte first.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/keyword_filter.h"
#include "app/keyword_sort.h"
#include "engine/keyword.h"
#include "engine/keyword_order.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"

namespace veldane {

namespace {

// The items of the match-mode list, then texts that name no mode or two of them.
const std::u16string_view kModeTexts[] = {
    u"部分一致検索", u"完全一致検索", u"前方一致検索", u"後方一致検索", u"", u"後方と完全",
};

// The first position of `needle` in `text` by trying every start, or npos.
std::size_t PlainFind(std::u16string_view text, std::u16string_view needle)
{
    for (std::size_t start = 0; start + needle.size() <= text.size(); ++start) {
        std::size_t i = 0;
        while (i < needle.size() && text[start + i] == needle[i]) ++i;
        if (i == needle.size()) return start;
    }
    return std::u16string_view::npos;
}

std::u16string_view UpToZero(std::u16string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] != u'\0') ++i;
    return text.substr(0, i);
}

// -1 when no mode is named, else 0 partial, 1 exact, 2 prefix, 3 suffix.
int PlainMode(std::u16string_view text)
{
    if (PlainFind(text, u"完全") != std::u16string_view::npos) return 1;
    if (PlainFind(text, u"部分") != std::u16string_view::npos) return 0;
    if (PlainFind(text, u"前方") != std::u16string_view::npos) return 2;
    if (PlainFind(text, u"後方") != std::u16string_view::npos) return 3;
    return -1;
}

bool PlainPasses(const CKeyword& keyword, const CFilterInputs& inputs, int mode)
{
    const std::u16string_view text = UpToZero(keyword.GetText());
    const std::u16string_view search = UpToZero(inputs.search);
    const std::size_t first = PlainFind(text, search);
    bool matches = false;
    switch (mode) {
        case 0:
            matches = first != std::u16string_view::npos;
            break;
        case 1:
            matches = text == search;
            break;
        case 2:
            matches = first == 0;
            break;
        case 3:
            matches = first != std::u16string_view::npos && first + search.size() == text.size();
            break;
        default:
            return false;
    }
    const std::uint32_t length = keyword.GetLength();
    const auto lengthLimit = static_cast<std::uint32_t>(inputs.lengthValue);
    bool lengthPasses = inputs.lengthCondition <= 0;
    if (inputs.lengthCondition == 1) lengthPasses = length >= lengthLimit;
    if (inputs.lengthCondition == 2) lengthPasses = length <= lengthLimit;
    const std::int32_t frequency = keyword.GetFrequency();
    bool frequencyPasses = inputs.frequencyCondition <= 0;
    if (inputs.frequencyCondition == 1) frequencyPasses = frequency >= inputs.frequencyValue;
    if (inputs.frequencyCondition == 2) frequencyPasses = frequency <= inputs.frequencyValue;
    return matches && lengthPasses && frequencyPasses;
}

int Sign(long long value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// The order of a column by a plain comparison of its key.
int PlainCompare(const CKeyword& a, const CKeyword& b, int column)
{
    switch (column) {
        case 0: {
            const CKeywordText& x = a.GetText();
            const CKeywordText& y = b.GetText();
            for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
                if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
            }
            return Sign(static_cast<long long>(x.size()) - static_cast<long long>(y.size()));
        }
        case 1:
            return Sign(static_cast<long long>(KindNumber(a.GetKind())) - KindNumber(b.GetKind()));
        case 2:
            return Sign(static_cast<long long>(a.GetLength()) - b.GetLength());
        default:
            return Sign(static_cast<long long>(a.GetFrequency()) - b.GetFrequency());
    }
}

// The rows sorted by `column` as a plain stable sort by the plain order gives them.
std::vector<const CKeyword*> PlainSorted(std::vector<const CKeyword*> rows, int column,
                                         bool ascending, std::size_t count)
{
    const int direction = ascending ? 1 : -1;
    std::stable_sort(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(count),
                     [&](const CKeyword* a, const CKeyword* b) {
                         return direction * PlainCompare(*a, *b, column) < 0;
                     });
    return rows;
}

// The column's key and order agree with the plain order, and the sort of the first `count`
// rows is the plain stable sort: rows in the column's order, equal ones in their earlier
// order, the rows after `count` untouched.
void CheckSort(const std::vector<const CKeyword*>& rows, int column, std::int32_t ascending,
               std::size_t count)
{
    const std::optional<SortKey> key = SortKeyOfColumn(column);
    if (column < 0 || column > 3) {
        FUZZ_CHECK(!key);
        return;
    }
    FUZZ_CHECK(key.has_value());
    const int direction = ascending != 0 ? 1 : -1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (std::size_t j = i; j < rows.size() && j < i + 4; ++j) {
            const int expected = direction * PlainCompare(*rows[i], *rows[j], column);
            FUZZ_CHECK(CompareKeywords(*rows[i], *rows[j], *key, ascending != 0) == expected);
            FUZZ_CHECK(CompareKeywords(*rows[j], *rows[i], *key, ascending != 0) == -expected);
        }
    }
    std::vector<const CKeyword*> sorted = rows;
    SortKeywordRows(sorted, count, *key, ascending != 0);
    FUZZ_CHECK(sorted == PlainSorted(rows, column, ascending != 0, count));
}

// Two sorts in a row, as two column clicks: the second keeps the rows that it finds equal in
// the order of the first.
void CheckSortAfterSort(const std::vector<const CKeyword*>& rows, int first, int second,
                        bool ascending)
{
    std::vector<const CKeyword*> sorted = rows;
    SortKeywordRows(sorted, sorted.size(), *SortKeyOfColumn(first), ascending);
    SortKeywordRows(sorted, sorted.size(), *SortKeyOfColumn(second), !ascending);
    FUZZ_CHECK(sorted == PlainSorted(PlainSorted(rows, first, ascending, rows.size()), second,
                                     !ascending, rows.size()));
}

// A column's flag starts ascending and flips with each click; other columns give 0 and change
// nothing.
void CheckFlipSortDirection(int column)
{
    SortDirections directions = kInitialSortDirections;
    const bool valid = column >= 0 && column < 4;
    FUZZ_CHECK(FlipSortDirection(directions, column) == 0);
    for (int c = 0; c < 4; ++c)
        FUZZ_CHECK(directions[static_cast<std::size_t>(c)] == (c == column ? 0 : 1));
    FUZZ_CHECK(FlipSortDirection(directions, column) == (valid ? 1 : 0));
    FUZZ_CHECK(directions == kInitialSortDirections);
}

}  // namespace

}  // namespace veldane

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace veldane;
    CFuzzInput input(data, size);
    CFilterInputs inputs;
    const std::uint8_t modeByte = input.Byte();
    const std::size_t modeChoice = modeByte % (std::size(kModeTexts) + 1);
    inputs.search = input.ShortText();
    inputs.matchModeText = modeChoice < std::size(kModeTexts)
                               ? std::u16string(kModeTexts[modeChoice])
                               : input.ShortText();
    // Condition indexes -1 (nothing selected) to 3 (no such item).
    inputs.lengthCondition = input.Byte() % 5 - 1;
    inputs.lengthValue = ConvertValueText(input.ShortText());
    inputs.frequencyCondition = input.Byte() % 5 - 1;
    inputs.frequencyValue = ConvertValueText(input.ShortText());
    const std::uint8_t sortByte = input.Byte();
    std::vector<CKeyword> keywords;
    while (input.Remaining() > 0) {
        const auto kind = static_cast<CharClass>(static_cast<std::int8_t>(input.Byte()));
        const std::int32_t frequency = input.Int32();
        keywords.emplace_back(input.ShortText(), kind, frequency);
    }

    const int mode = PlainMode(inputs.matchModeText);
    const std::optional<MatchMode> parsed = MatchModeFromText(inputs.matchModeText);
    const MatchMode modes[] = {MatchMode::Partial, MatchMode::Exact, MatchMode::Prefix,
                               MatchMode::Suffix};
    FUZZ_CHECK(mode < 0 ? !parsed : parsed == modes[mode]);

    std::vector<const CKeyword*> shown = {nullptr};
    FilterKeywordRecords(keywords, inputs, shown);
    std::vector<const CKeyword*> expected;
    for (const CKeyword& keyword : keywords) {
        if (PlainPasses(keyword, inputs, mode)) expected.push_back(&keyword);
    }
    FUZZ_CHECK(shown == expected);

    const int column = sortByte % 5;
    const std::int32_t ascending = sortByte / 5 % 2;
    CheckSort(shown, column, ascending, shown.empty() ? 0 : sortByte % (shown.size() + 1));
    CheckSortAfterSort(shown, sortByte % 4, sortByte / 4 % 4, sortByte / 16 % 2 != 0);
    CheckFlipSortDirection(static_cast<std::int8_t>(sortByte) % 6);
    return 0;
}
