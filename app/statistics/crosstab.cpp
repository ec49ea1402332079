// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/statistics/crosstab.h"

#include <algorithm>
#include <limits>

#include "report/decimal.h"
#include "report/json_writer.h"
#include "report/kind_names.h"
#include "stats/contingency.h"
#include "text/utf8.h"

namespace veldane {

namespace {

// Builds the table of keywords by groups and writes it as JSON. CrosstabTable puts its values row
// after row in one flat vector: three for each group, then three for the tests, the total row
// first. CrosstabJson reads them back by the same offsets, so a change to the columns must be made
// in both, and it needs the same counts and `by` that the table was made with.
constexpr std::string_view kByNames[] = {"frequency", "documents"};
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// 100 * count / size, NaN for a group of size 0.
double Percent(std::int64_t count, std::int64_t size) noexcept
{
    // 3 of 12 gives 25; the test for 0 keeps an empty group from dividing by zero and leaves its
    // share empty.
    return size > 0 ? 100.0 * static_cast<double>(count) / static_cast<double>(size) : kNaN;
}

}  // namespace

std::span<const std::string_view> CrosstabByNames() noexcept
{
    return kByNames;
}

// The match is exact, case included. The order of kByNames matters here and in CrosstabJson, which
// picks the name by index.
std::optional<CrosstabBy> ParseCrosstabBy(std::string_view name) noexcept
{
    if (name == kByNames[0]) return CrosstabBy::Frequency;
    if (name == kByNames[1]) return CrosstabBy::Documents;
    return std::nullopt;
}

CMeasureTable CrosstabTable(const CGroupCounts& counts, CrosstabBy by, const CKeywordQuery& filters,
                            std::size_t top)
{
    const std::size_t groups = counts.Groups();
    const bool documents = by == CrosstabBy::Documents;
    // What is counted and what it is divided by must agree: documents held go with the groups'
    // documents, occurrences with their tokens.
    const std::vector<std::int64_t>& sizes = documents ? counts.documents : counts.tokens;
    CMeasureTable table;
    for (const std::u16string& name : counts.names) {
        std::string value;
        AppendUtf8(value, name);
        // The order of these columns is the order in which every row below pushes its values.
        table.columns.push_back({"count:" + value, true});
        table.columns.push_back({"percent:" + value, false});
        table.columns.push_back({"residual:" + value, false});
    }
    table.columns.push_back({"chi2", false});
    table.columns.push_back({"p", false});
    table.columns.push_back({"cramers_v", false});
    // Three columns for each group and three tests: 2 groups make a width of 9.
    const std::size_t width = table.columns.size();

    CKeywordQuery query = filters;
    // Set on the copy, so whatever sort and top the caller's filters carry has no effect.
    query.sort = KeywordSortKey::Frequency;
    query.ascending = false;
    query.top = top;
    const std::vector<std::uint32_t> chosen = SelectKeywords(counts.rows.rows, query);

    table.rows.reserve(chosen.size() + 1);
    table.values.reserve((chosen.size() + 1) * width);
    table.rows.push_back({.text = kCrosstabTotalText,
                          .kind = kUnknownKind,
                          .frequency = counts.Tokens(),
                          .documents = counts.Documents(),
                          .positions = {}});
    for (std::size_t g = 0; g < groups; ++g) {
        table.values.push_back(static_cast<double>(sizes[g]));
        // In the total row the share is the group's part of the corpus, not of itself: groups of
        // 30 and 70 tokens give 30 and 70.
        table.values.push_back(Percent(sizes[g], documents ? counts.Documents() : counts.Tokens()));
        table.values.push_back(kNaN);
    }
    // Fills the three test columns, as a shorter total row would shift the values of every row
    // after it.
    table.values.insert(table.values.end(), 3, kNaN);

    std::vector<std::int64_t> frequency(groups);
    std::vector<std::int64_t> held(groups);
    std::vector<double> residuals(groups);
    for (const std::uint32_t row : chosen) {
        // The buffers are shared by all rows, so they are cleared to keep one keyword's counts out
        // of the next.
        std::fill(frequency.begin(), frequency.end(), 0);
        std::fill(held.begin(), held.end(), 0);
        counts.CountRow(row, frequency, held);
        const std::vector<std::int64_t>& holding = documents ? held : frequency;
        AdjustedResiduals(holding, sizes, residuals);
        const CContingencyTest test = ContingencyTest(holding, sizes);
        table.rows.push_back(counts.rows.rows[row]);
        for (std::size_t g = 0; g < groups; ++g) {
            table.values.push_back(static_cast<double>(holding[g]));
            // Here the divisor is the group's own size, so groups of different sizes can be
            // compared.
            table.values.push_back(Percent(holding[g], sizes[g]));
            table.values.push_back(residuals[g]);
        }
        table.values.push_back(test.chi2);
        table.values.push_back(test.p);
        table.values.push_back(test.cramersV);
    }
    return table;
}

std::string CrosstabJson(const CMeasureTable& table, const CGroupCounts& counts, CrosstabBy by,
                         std::string_view sizesJson)
{
    const std::size_t groups = counts.Groups();
    std::string out = "{\"variable\": ";
    AppendJsonPath(out, counts.variable);
    out += ", \"by\": \"";
    out += kByNames[by == CrosstabBy::Documents ? 1 : 0];
    out += "\", ";
    AppendGroupsJson(out, counts);
    out += ", \"keywords\": [";
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const CKeywordRow& row = table.rows[r];
        const std::span<const double> values = table.RowValues(r);
        out += r == 0 ? "\n" : ",\n";
        out += "{\"text\": ";
        AppendJsonString(out, row.text);
        out += ", \"kind\": ";
        // The total row always comes this way, as its kind is unknown.
        if (row.kind == kUnknownKind) {
            out += "null";
        } else {
            AppendDecimal(out, KindNumber(row.kind));
        }
        out += ", \"length\": ";
        // Counts UTF-16 code units, so a character outside the Basic Multilingual Plane counts as
        // two; the total row gives 7.
        AppendDecimal(out, static_cast<long long>(row.text.size()));
        out += ", \"frequency\": ";
        AppendDecimal(out, row.frequency);
        out += ", \"groups\": {";
        for (std::size_t g = 0; g < groups; ++g) {
            if (g > 0) out += ", ";
            AppendJsonString(out, counts.names[g]);
            out += ": {\"count\": ";
            // Group g starts at 3 * g and the tests follow the last group: with 2 groups, group 1
            // is at 3 to 5 and the tests at 6 to 8.
            AppendJsonNumber(out, values[3 * g]);
            out += ", \"percent\": ";
            AppendJsonNumber(out, values[3 * g + 1]);
            out += ", \"residual\": ";
            AppendJsonNumber(out, values[3 * g + 2]);
            out += '}';
        }
        out += "}, \"chi2\": ";
        AppendJsonNumber(out, values[3 * groups]);
        out += ", \"p\": ";
        AppendJsonNumber(out, values[3 * groups + 1]);
        out += ", \"cramers_v\": ";
        AppendJsonNumber(out, values[3 * groups + 2]);
        out += '}';
    }
    out += "\n], ";
    // Inserted as it stands, so it must be a whole member without a comma of its own.
    out += sizesJson;
    out += "}\n";
    return out;
}

}  // namespace veldane
