// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/statistics/corpus_sizes.h"

#include <string_view>

#include "report/decimal.h"

namespace veldane {

namespace {

// Makes the sizes behind a statistic from a list of rows or counts, and writes them as a JSON
// member or as a summary line. Both writers hand each corpus to a helper and choose its label by
// whether there is a reference: "target" and "reference" with one, "corpus" alone without. An
// absent number becomes null in the JSON and "unknown" in the summary.
void AppendNumber(std::string& out, const std::optional<std::int64_t>& number)
{
    if (number) {
        AppendDecimal(out, *number);
    } else {
        out += "null";
    }
}

// Writes `name` between quotes without escaping it, so it must hold nothing that JSON escapes; the
// callers here pass fixed words.
void AppendCorpusJson(std::string& out, std::string_view name, const CCorpusSizes& sizes)
{
    out += '"';
    out += name;
    out += "\": {\"tokens\": ";
    AppendDecimal(out, sizes.tokens);
    out += ", \"types\": ";
    AppendNumber(out, sizes.types);
    out += ", \"documents\": ";
    AppendNumber(out, sizes.documents);
    out += '}';
}

// Appends the count and the word for what it counts, the word's plural but for exactly one
// ("1 document", "0 documents", "unknown documents").
void AppendCount(std::string& out, const std::optional<std::int64_t>& number, std::string_view what)
{
    if (number) {
        AppendDecimal(out, *number);
    } else {
        out += "unknown";
    }
    out += ' ';
    out += what;
    // An empty optional compares unequal to 1, so "unknown" takes the plural too.
    if (number != 1) out += 's';
}

void AppendCorpusSummary(std::string& out, std::string_view name, const CCorpusSizes& sizes)
{
    out += name;
    out += ": ";
    AppendCount(out, sizes.tokens, "token");
    out += ", ";
    AppendCount(out, sizes.types, "type");
    out += ", ";
    AppendCount(out, sizes.documents, "document");
}

}  // namespace

CCorpusSizes SizesOfRows(std::span<const CKeywordRow> rows,
                         std::optional<std::int64_t> documents) noexcept
{
    CCorpusSizes sizes;
    // Rows of frequency 3 and 2 give 5 tokens and 2 types; an empty list gives a known 0 for both,
    // not an unknown.
    for (const CKeywordRow& row : rows) sizes.tokens += row.frequency;
    sizes.types = static_cast<std::int64_t>(rows.size());
    sizes.documents = documents;
    return sizes;
}

CCorpusSizes SizesOfCounts(std::span<const CKeywordCount> counts) noexcept
{
    CCorpusSizes sizes;
    for (const CKeywordCount& count : counts) sizes.tokens += count.frequency;
    sizes.types = static_cast<std::int64_t>(counts.size());
    sizes.documents = 1;
    return sizes;
}

void AppendSizesJson(std::string& out, const CStatisticSizes& sizes)
{
    out += "\"sizes\": {";
    if (sizes.reference) {
        AppendCorpusJson(out, "target", sizes.corpus);
        out += ", ";
        AppendCorpusJson(out, "reference", *sizes.reference);
    } else {
        AppendCorpusJson(out, "corpus", sizes.corpus);
    }
    out += ", \"N\": ";
    // With 100 target tokens and 250 reference tokens this writes 350.
    AppendDecimal(out, sizes.N());
    out += '}';
}

std::string SizesSummary(const CStatisticSizes& sizes)
{
    std::string out;
    if (sizes.reference) {
        AppendCorpusSummary(out, "target", sizes.corpus);
        out += "; ";
        AppendCorpusSummary(out, "reference", *sizes.reference);
    } else {
        AppendCorpusSummary(out, "corpus", sizes.corpus);
    }
    return out;
}

}  // namespace veldane
