// SPDX-License-Identifier: GPL-3.0-or-later
// The frequency list of --reference-counts from the bytes of its file: ParseFrequencyList must
// agree with a literal reading of the same rules (UTF-8 lines, an optional header, tab-separated
// fields, counts of ASCII digits at most 2^53 - 1, no text twice), refuse what that reading
// refuses with a message that names the input and a line, read in parts at the same time give
// the same list or message, and the rows it gives must make a keyness table whose measures are
// in their ranges.
//
// Input: the bytes of the file.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/corpus/frequency_list.h"
#include "app/statistics/keyness.h"
#include "fuzz/fuzz_check.h"
#include "text/encoding.h"

namespace {

using namespace veldane;

// A row as the literal reading finds it.
struct CExpectedRow {
    std::u16string text;
    std::int64_t frequency = 0;
    std::int64_t documents = 0;
};

std::vector<std::u16string> Fields(const std::u16string& line)
{
    std::vector<std::u16string> fields(1);
    for (const char16_t unit : line) {
        if (unit == u'\t') {
            fields.emplace_back();
        } else {
            fields.back() += unit;
        }
    }
    return fields;
}

std::optional<std::int64_t> Count(const std::u16string& field)
{
    if (field.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (const char16_t unit : field) {
        if (unit < u'0' || unit > u'9') return std::nullopt;
        value = value * 10 + (unit - u'0');
        if (value > kMaxListCount) return std::nullopt;  // leading zeros do not count
    }
    return value;
}

// The rows of the list, or nullopt when it is refused.
std::optional<std::vector<CExpectedRow>> Expected(const std::u16string& text, bool& documents)
{
    std::vector<std::u16string> lines(1);
    for (const char16_t unit : text) {
        if (unit == u'\n') {
            lines.emplace_back();
        } else {
            lines.back() += unit;
        }
    }
    std::optional<std::size_t> textColumn, frequencyColumn, documentsColumn;
    std::vector<CExpectedRow> rows;
    std::map<std::u16string, int> seen;
    std::int64_t sum = 0;
    bool first = true;
    for (std::u16string& line : lines) {
        if (!line.empty() && line.back() == u'\r') line.pop_back();
        if (line.empty()) continue;
        const std::vector<std::u16string> fields = Fields(line);
        if (first) {
            first = false;
            if (fields[0] == u"text") {
                textColumn = 0;
                for (std::size_t i = 0; i < fields.size() && i < 64; ++i) {
                    if (fields[i] == u"frequency" && !frequencyColumn) frequencyColumn = i;
                    if (fields[i] == u"documents" && !documentsColumn) documentsColumn = i;
                }
                if (!frequencyColumn) return std::nullopt;
                documents = documentsColumn.has_value();
                continue;
            }
            textColumn = 0;
            frequencyColumn = 3;
            if (fields.size() >= 5) documentsColumn = 4;
            documents = documentsColumn.has_value();
        }
        std::size_t needed = std::max(*frequencyColumn, documentsColumn.value_or(0)) + 1;
        if (fields.size() < needed) return std::nullopt;
        CExpectedRow row;
        row.text = fields[*textColumn];
        if (row.text.empty()) return std::nullopt;
        const std::optional<std::int64_t> frequency = Count(fields[*frequencyColumn]);
        if (!frequency) return std::nullopt;
        row.frequency = *frequency;
        if (documentsColumn) {
            const std::optional<std::int64_t> count = Count(fields[*documentsColumn]);
            if (!count) return std::nullopt;
            row.documents = *count;
        }
        sum += row.frequency;
        if (sum > kMaxListCount) return std::nullopt;
        if (!seen.emplace(row.text, 0).second) return std::nullopt;
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const CFrequencyListResult result = ParseFrequencyList(bytes, "list");
    // Read in parts of a few units each, as a long list is: the same list, or the same message.
    const CFrequencyListResult parts = ParseFrequencyList(bytes, "list", 8);
    FUZZ_CHECK(parts.ok == result.ok);
    FUZZ_CHECK(parts.error == result.error);
    FUZZ_CHECK(parts.list.rows.size() == result.list.rows.size());
    FUZZ_CHECK(parts.list.lines == result.list.lines);
    for (std::size_t i = 0; i < parts.list.rows.size(); ++i) {
        FUZZ_CHECK(parts.list.rows[i].text == result.list.rows[i].text);
        FUZZ_CHECK(parts.list.rows[i].frequency == result.list.rows[i].frequency);
        FUZZ_CHECK(parts.list.rows[i].documents == result.list.rows[i].documents);
        FUZZ_CHECK(parts.list.rows[i].kind == result.list.rows[i].kind);
    }
    CDecodeResult decoded = DecodeText(bytes, Encoding::Utf8);
    if (decoded.status != DecodeStatus::Ok) {
        FUZZ_CHECK(!result.ok);
        FUZZ_CHECK(result.error.rfind("list:", 0) == 0);
        return 0;
    }
    bool documents = false;
    const std::optional<std::vector<CExpectedRow>> expected = Expected(decoded.text, documents);
    FUZZ_CHECK(result.ok == expected.has_value());
    if (!result.ok) {
        // "list:LINE: ..." with a line from 1.
        FUZZ_CHECK(result.error.rfind("list:", 0) == 0);
        FUZZ_CHECK(result.error.size() > 5 && result.error[5] >= '1' && result.error[5] <= '9');
        FUZZ_CHECK(result.list.rows.empty());
        return 0;
    }
    const CFrequencyList& list = result.list;
    FUZZ_CHECK(list.rows.size() == expected->size());
    FUZZ_CHECK(list.lines.size() == list.rows.size());
    FUZZ_CHECK(list.hasDocuments == documents);
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < list.rows.size(); ++i) {
        const CKeywordRow& row = list.rows[i];
        FUZZ_CHECK(row.text == (*expected)[i].text);
        FUZZ_CHECK(row.frequency == (*expected)[i].frequency);
        FUZZ_CHECK(row.documents == (*expected)[i].documents);
        FUZZ_CHECK(i == 0 || list.lines[i] > list.lines[i - 1]);
        sum += row.frequency;
    }
    FUZZ_CHECK(list.size == sum);

    // The list as the reference of a small target: every row of either side once, b the
    // list's frequency, the measures in their ranges.
    if (list.size == 0) return 0;
    const std::u16string texts[] = {u"東京", u"タワー"};
    const CKeywordRow targetRows[] = {{texts[0], CharClass::Kanji, 3, 1, {}},
                                      {texts[1], CharClass::Katakana, 1, 1, {}}};
    const CKeynessCorpus target{targetRows, 4, 1};
    const CKeynessCorpus reference{list.rows, list.size, std::nullopt};
    const CMeasureTable table = KeynessRows(target, reference, KeynessBy::Frequency);
    std::size_t shared = 0;
    for (const CKeywordRow& row : list.rows) shared += row.text == texts[0] || row.text == texts[1];
    FUZZ_CHECK(table.rows.size() == 2 + list.rows.size() - shared);
    std::int64_t b = 0;
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        b += static_cast<std::int64_t>(table.Value(r, 0));
        for (std::size_t c = 1; c < table.columns.size(); ++c)
            FUZZ_CHECK(std::isfinite(table.Value(r, c)));
        const double p = table.Value(r, *table.ColumnIndex("p"));
        FUZZ_CHECK(p >= 0 && p <= 1);
        FUZZ_CHECK(table.Value(r, *table.ColumnIndex("ll")) > -1e-9);
    }
    FUZZ_CHECK(b == list.size);
    return 0;
}
