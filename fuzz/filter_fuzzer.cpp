// SPDX-License-Identifier: GPL-3.0-or-later
// The window's query of the keyword list (CWindowQuery) and SelectKeywords, on keyword records,
// search string, match mode, conditions and column clicks drawn from the input. The selected
// keywords must be exactly the records that a plain reading of the string, length and frequency
// tests lets pass, in the records' order; after each column click they must be what a plain
// stable sort of the rows as they were, by a plain reading of that column's order, gives; a top
// must be the start of the full order; a filter change must give the records' order again.
//
// Input: mode byte, search text, length condition byte and value text, frequency condition
// byte and value text, click byte, top byte, then records (kind byte, frequency, text) to the
// end. Texts are a length byte and that many code units, low byte first.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/query/keyword_filter.h"
#include "app/query/keyword_query.h"
#include "app/window/window_query.h"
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

// Whether a keyword passes the filter controls, by a plain reading of the window's rules: the
// value texts are read by ConvertValueText (checked by its own fuzzer), a condition index
// below 1 sets no condition, 1 a minimum, 2 a maximum and any other lets nothing pass.
bool PlainPasses(const CKeyword& keyword, const CFilterControls& filter, int mode)
{
    const std::u16string_view text = UpToZero(keyword.GetText());
    const std::u16string_view search = UpToZero(filter.search);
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
    const auto lengthLimit = static_cast<std::uint32_t>(ConvertValueText(filter.lengthValue));
    bool lengthPasses = filter.lengthCondition <= 0;
    if (filter.lengthCondition == 1) lengthPasses = length >= lengthLimit;
    if (filter.lengthCondition == 2) lengthPasses = length <= lengthLimit;
    const std::int32_t frequency = keyword.GetFrequency();
    const std::int32_t frequencyLimit = ConvertValueText(filter.frequencyValue);
    bool frequencyPasses = filter.frequencyCondition <= 0;
    if (filter.frequencyCondition == 1) frequencyPasses = frequency >= frequencyLimit;
    if (filter.frequencyCondition == 2) frequencyPasses = frequency <= frequencyLimit;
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
void PlainSort(std::vector<std::uint32_t>& rows, const std::vector<CKeyword>& keywords, int column,
               bool ascending)
{
    const int direction = ascending ? 1 : -1;
    std::stable_sort(rows.begin(), rows.end(), [&](std::uint32_t a, std::uint32_t b) {
        return direction * PlainCompare(keywords[a], keywords[b], column) < 0;
    });
}

}  // namespace

}  // namespace veldane

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace veldane;
    CFuzzInput input(data, size);
    CFilterControls filter;
    const std::uint8_t modeByte = input.Byte();
    const std::size_t modeChoice = modeByte % (std::size(kModeTexts) + 1);
    filter.search = input.ShortText();
    filter.matchModeText = modeChoice < std::size(kModeTexts)
                               ? std::u16string(kModeTexts[modeChoice])
                               : input.ShortText();
    // Condition indexes -1 (nothing selected) to 3 (no such item).
    filter.lengthCondition = input.Byte() % 5 - 1;
    filter.lengthValue = input.ShortText();
    filter.frequencyCondition = input.Byte() % 5 - 1;
    filter.frequencyValue = input.ShortText();
    const std::uint8_t clickByte = input.Byte();
    const std::uint8_t topByte = input.Byte();
    std::vector<CKeyword> keywords;
    while (input.Remaining() > 0) {
        const auto kind = static_cast<CharClass>(static_cast<std::int8_t>(input.Byte()));
        const std::int32_t frequency = input.Int32();
        keywords.emplace_back(input.ShortText(), kind, frequency);
    }
    const std::span<const CKeyword> list(keywords);

    const int mode = PlainMode(filter.matchModeText);
    const std::optional<MatchMode> parsed = MatchModeFromText(filter.matchModeText);
    const MatchMode modes[] = {MatchMode::Partial, MatchMode::Exact, MatchMode::Prefix,
                               MatchMode::Suffix};
    FUZZ_CHECK(mode < 0 ? !parsed : parsed == modes[mode]);

    CWindowQuery window;
    window.SetFilter(filter);
    std::vector<std::uint32_t> expected;
    for (std::uint32_t i = 0; i < keywords.size(); ++i) {
        if (PlainPasses(keywords[i], filter, mode)) expected.push_back(i);
    }
    const std::vector<std::uint32_t> filtered = expected;
    std::vector<std::uint32_t> shown = SelectKeywords(list, window.Query({}));
    FUZZ_CHECK(shown == expected);

    // Up to three clicks on columns -1 to 4, each a stable sort of the rows as they are; the
    // clicked column's flag flips, the others stay.
    const int clicks[] = {clickByte % 6 - 1, clickByte / 6 % 6 - 1, clickByte / 36 % 6 - 1};
    const int clickCount = clickByte / 216 + 1;
    for (int n = 0; n < clickCount; ++n) {
        const int column = clicks[n];
        const bool valid = column >= 0 && column < 4;
        const SortDirections before = window.SortAscending();
        const std::int32_t ascending = window.ClickColumn(column);
        for (int c = 0; c < 4; ++c) {
            const auto i = static_cast<std::size_t>(c);
            FUZZ_CHECK(window.SortAscending()[i] == (c == column ? 1 - before[i] : before[i]));
        }
        FUZZ_CHECK(ascending ==
                   (valid ? window.SortAscending()[static_cast<std::size_t>(column)] : 0));
        if (valid) PlainSort(expected, keywords, column, ascending != 0);
        CKeywordQuery query = window.Query(shown);
        const std::vector<std::uint32_t> sorted = SelectKeywords(list, query);
        FUZZ_CHECK(sorted == expected);
        // A top is the start of the full order, whether or not it is sorted apart.
        const std::size_t top = topByte % (expected.size() + 2);
        query.top = top;
        const std::vector<std::uint32_t> first = SelectKeywords(list, query);
        FUZZ_CHECK(first.size() == std::min(top, expected.size()));
        FUZZ_CHECK(std::equal(first.begin(), first.end(), expected.begin()));
        shown = sorted;
    }

    // A filter change gives the records' order again; the flags stay.
    const SortDirections flags = window.SortAscending();
    window.SetFilter(filter);
    FUZZ_CHECK(window.SortAscending() == flags);
    FUZZ_CHECK(SelectKeywords(list, window.Query(shown)) == filtered);
    return 0;
}
