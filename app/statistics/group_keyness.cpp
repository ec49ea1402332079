// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/statistics/group_keyness.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "base/background_task.h"
#include "engine/keyword_order.h"
#include "stats/dispersion.h"
#include "text/utf8.h"

namespace veldane {

namespace {

// The merged rows of group `group` against the other documents, as KeynessRows makes them of
// a target and a reference read on their own: the group's keywords in the order a run over its
// documents gives them (OrderOf), each with a (by documents, the documents holding it,
// in frequency and documents alike) and its documents in the group, then the others' keywords
// that the group lacks, in the others' order, with a = 0; `b` the count of each in the others.
// Each row's counts are known from the parts, so no row is looked up by its text.
struct CGroupRows {
    std::vector<CKeywordRow> rows;
    std::vector<std::int64_t> b;
};

// Each row's hash and first units (engine/keyword_order.h), taken once for every group.
struct CRowKeys {
    std::vector<std::uint32_t> hashes;
    std::vector<std::uint64_t> prefixes;
};

CRowKeys KeysOf(std::span<const CKeywordRow> rows)
{
    CRowKeys keys;
    keys.hashes.resize(rows.size());
    keys.prefixes.resize(rows.size());
    RunOverRanges(rows.size(), PartsFor(rows.size(), kRowsPerPart),
                  [&](std::size_t, std::size_t begin, std::size_t end) {
                      for (std::size_t r = begin; r < end; ++r) {
                          keys.hashes[r] = KeywordHash(rows[r].text);
                          keys.prefixes[r] = KeywordPrefix(rows[r].text);
                      }
                  });
    return keys;
}

// The rows `members` in the order that KeywordRowOrder gives them as a set of their own: by
// the bucket of their hash among ceil(n / 4) buckets, then by text; with the keys taken
// beforehand, so that no text is read but to break a tie of first units.
std::vector<std::uint32_t> OrderOf(std::span<const std::uint32_t> members, const CRowKeys& keys,
                                   std::span<const CKeywordRow> rows)
{
    const std::size_t count = members.size();
    std::vector<std::uint32_t> buckets(count);
    std::size_t bucketCount = 1;
    for (std::size_t i = 0; i < count; ++i) {
        buckets[i] = KeywordBucket(keys.hashes[members[i]], count);
        bucketCount = std::max<std::size_t>(bucketCount, buckets[i] + std::size_t{1});
    }
    std::vector<std::uint32_t> starts(bucketCount + 1, 0);
    for (const std::uint32_t bucket : buckets) ++starts[bucket + 1];
    for (std::size_t b = 1; b <= bucketCount; ++b) starts[b] += starts[b - 1];
    std::vector<std::uint32_t> order(count);
    {
        std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
        for (std::size_t i = 0; i < count; ++i) order[next[buckets[i]]++] = members[i];
    }
    const auto textLess = [&](std::uint32_t x, std::uint32_t y) {
        if (keys.prefixes[x] != keys.prefixes[y]) return keys.prefixes[x] < keys.prefixes[y];
        return CompareText(rows[x].text, rows[y].text) < 0;
    };
    for (std::size_t b = 0; b < bucketCount; ++b) {
        if (starts[b + 1] - starts[b] < 2) continue;
        std::sort(order.begin() + static_cast<std::ptrdiff_t>(starts[b]),
                  order.begin() + static_cast<std::ptrdiff_t>(starts[b + 1]), textLess);
    }
    return order;
}

// Each row's frequency and documents in each of the groups [first, last): those of group g at
// (g - first) * rows + row. One pass over the rows' counts for the groups together, in ranges
// of rows on several threads.
struct CBatchCounts {
    std::vector<std::int64_t> frequency;
    std::vector<std::int64_t> documents;
};

CBatchCounts BatchCounts(const CGroupCounts& counts, std::size_t first, std::size_t last)
{
    const std::size_t rows = counts.rows.rows.size();
    CBatchCounts batch;
    batch.frequency.assign(rows * (last - first), 0);
    batch.documents.assign(rows * (last - first), 0);
    RunOverRanges(rows, PartsFor(rows, kRowsPerPart),
                  [&](std::size_t, std::size_t begin, std::size_t end) {
                      for (std::size_t r = begin; r < end; ++r) {
                          for (const CPartCount& part : counts.rows.PartsOf(r)) {
                              const std::uint32_t group = counts.groupOf[part.part];
                              if (group < first || group >= last) continue;
                              const std::size_t at = (group - first) * rows + r;
                              batch.frequency[at] += part.count;
                              ++batch.documents[at];
                          }
                      }
                  });
    return batch;
}

CGroupRows GroupRows(const CGroupCounts& counts, const CRowKeys& keys,
                     std::span<const std::int64_t> frequency,
                     std::span<const std::int64_t> documents, bool byDocuments)
{
    const std::vector<CKeywordRow>& all = counts.rows.rows;
    std::vector<std::uint32_t> targetRows;
    std::vector<std::uint32_t> otherRows;
    for (std::size_t r = 0; r < all.size(); ++r) {
        if (frequency[r] > 0) targetRows.push_back(static_cast<std::uint32_t>(r));
        if (all[r].frequency > frequency[r]) otherRows.push_back(static_cast<std::uint32_t>(r));
    }
    const auto rest = [&](std::uint32_t r) {
        return byDocuments ? all[r].documents - documents[r] : all[r].frequency - frequency[r];
    };
    CGroupRows merged;
    merged.rows.reserve(targetRows.size() + otherRows.size());
    merged.b.reserve(merged.rows.capacity());
    for (const std::uint32_t r : OrderOf(targetRows, keys, all)) {
        merged.rows.push_back({all[r].text,
                               all[r].kind,
                               byDocuments ? documents[r] : frequency[r],
                               documents[r],
                               {}});
        merged.b.push_back(rest(r));
    }
    for (const std::uint32_t r : OrderOf(otherRows, keys, all)) {
        if (frequency[r] > 0) continue;
        merged.rows.push_back({all[r].text, all[r].kind, 0, 0, {}});
        merged.b.push_back(rest(r));
    }
    return merged;
}

}  // namespace

CMeasureTable GroupKeynessTable(const CGroupCounts& counts, KeynessBy by,
                                const CKeynessSelection& selection,
                                std::optional<std::string>& problem)
{
    // Each group's rows chosen, made on threads of their own a few groups at a time (each holds
    // a table of the corpus's size while it is made; the rows' counts in the few are taken in
    // one pass), then joined in the groups' order.
    struct CChosen {
        CMeasureTable table;  // the rows chosen, in order
        std::optional<std::string> problem;
    };
    const std::size_t groups = counts.Groups();
    std::vector<CChosen> chosen(groups);
    const CRowKeys keys = KeysOf(counts.rows.rows);
    const std::size_t rowCount = counts.rows.rows.size();
    const std::size_t batchGroups = PartsFor(groups, 1);
    for (std::size_t first = 0; first < groups; first += batchGroups) {
        const std::size_t last = std::min(groups, first + batchGroups);
        const CBatchCounts batch = BatchCounts(counts, first, last);
        RunOverRanges(last - first, last - first, [&](std::size_t j, std::size_t, std::size_t) {
            const std::size_t g = first + j;
            const std::span<const std::int64_t> frequency(batch.frequency.data() + j * rowCount,
                                                          rowCount);
            const std::span<const std::int64_t> documents(batch.documents.data() + j * rowCount,
                                                          rowCount);
            const bool byDocuments = by == KeynessBy::Documents;
            const std::int64_t tokens = counts.tokens[g];
            const std::int64_t groupDocuments = counts.documents[g];
            const CKeynessCorpus target{{}, tokens, groupDocuments};
            const CKeynessCorpus reference{
                {}, counts.Tokens() - tokens, counts.Documents() - groupDocuments};
            if (std::optional<std::string> why = KeynessProblem(target, reference, by)) {
                chosen[g].problem = std::move(why);
                return;
            }
            CGroupRows rows = GroupRows(counts, keys, frequency, documents, byDocuments);
            CMeasureTable table = KeynessTable(
                std::move(rows.rows), rows.b, byDocuments ? groupDocuments : tokens,
                byDocuments ? counts.Documents() - groupDocuments : counts.Tokens() - tokens,
                byDocuments);
            const std::vector<std::uint32_t> order = SelectKeynessRows(table, selection);
            CMeasureTable& kept = chosen[g].table;
            kept.columns = table.columns;
            kept.rows.reserve(order.size());
            kept.values.reserve(order.size() * table.columns.size());
            kept.texts.reserve(order.size() * table.TextColumns());
            for (const std::uint32_t row : order) {
                kept.rows.push_back(table.rows[row]);
                const std::span<const double> values = table.RowValues(row);
                kept.values.insert(kept.values.end(), values.begin(), values.end());
                const std::span<const std::u16string> texts = table.RowTexts(row);
                kept.texts.insert(kept.texts.end(), texts.begin(), texts.end());
            }
        });
    }

    CMeasureTable out;
    for (std::size_t g = 0; g < groups; ++g) {
        if (chosen[g].problem) {
            std::string message = "group ";
            AppendUtf8(message, counts.names[g]);
            problem = message + ": " + *chosen[g].problem;
            return {};
        }
    }
    // The joined table is made in room for all the rows chosen, so that it is not copied as it
    // grows; each group's rows go once they are in.
    std::size_t chosenRows = 0;
    for (const CChosen& group : chosen) chosenRows += group.table.rows.size();
    for (std::size_t g = 0; g < groups; ++g) {
        CMeasureTable& table = chosen[g].table;
        if (out.columns.empty()) {
            out.columns.push_back(
                {.name = "group", .integer = false, .text = true, .leading = true});
            out.columns.insert(out.columns.end(), table.columns.begin(), table.columns.end());
            out.rows.reserve(chosenRows);
            out.values.reserve(chosenRows * out.columns.size());
            out.texts.reserve(chosenRows * out.TextColumns());
        }
        for (std::size_t r = 0; r < table.rows.size(); ++r) {
            out.rows.push_back(std::move(table.rows[r]));
            out.values.push_back(std::numeric_limits<double>::quiet_NaN());
            const std::span<const double> values = table.RowValues(r);
            out.values.insert(out.values.end(), values.begin(), values.end());
            out.texts.push_back(counts.names[g]);
            const std::span<const std::u16string> texts = table.RowTexts(r);
            out.texts.insert(out.texts.end(), texts.begin(), texts.end());
        }
        table = CMeasureTable();
    }
    return out;
}

CMeasureTable GroupDispersionTable(const CGroupCounts& counts)
{
    const CPartSizes sizes(counts.tokens);
    CMeasureTable table;
    for (const std::string_view name : DispersionMeasureNames())
        table.columns.push_back({std::string(name), name == "range"});
    const std::vector<CKeywordRow>& rows = counts.rows.rows;
    table.rows = rows;
    table.values.resize(rows.size() * table.columns.size());
    // A row's groups are gathered sparsely: a variable may have many values.
    std::vector<std::int64_t> frequency(counts.Groups(), 0);
    std::vector<std::uint32_t> held;
    std::vector<CPartCount> parts;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        held.clear();
        for (const CPartCount& part : counts.rows.PartsOf(r)) {
            const std::uint32_t group = counts.groupOf[part.part];
            if (frequency[group] == 0) held.push_back(group);
            frequency[group] += part.count;
        }
        std::sort(held.begin(), held.end());
        parts.clear();
        for (const std::uint32_t group : held) {
            parts.push_back({group, static_cast<std::uint32_t>(frequency[group])});
            frequency[group] = 0;
        }
        const CDispersion d = DispersionMeasures(parts, sizes);
        double* values = table.values.data() + r * 4;
        values[0] = d.range;
        values[1] = d.dp;
        values[2] = d.dpNorm;
        values[3] = d.juillandD;
    }
    return table;
}

}  // namespace veldane
