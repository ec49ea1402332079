// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/statistics/group_keyness.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "stats/dispersion.h"
#include "text/utf8.h"

namespace veldane {

namespace {

// Each row's counts in one group and in the rest, one group at a time.
struct CGroupSides {
    std::vector<CKeywordRow> target;
    std::vector<CKeywordRow> reference;
};

// The rows of group `group` and of the other documents, each in the order a run over its own
// documents gives them (OrderedKeywordRows), so that ties are ordered as keyness orders them.
CGroupSides SidesOf(const CGroupCounts& counts, std::uint32_t group)
{
    CGroupSides sides;
    const std::vector<CKeywordRow>& rows = counts.rows.rows;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::int64_t frequency = 0;
        std::int64_t documents = 0;
        for (const CPartCount& part : counts.rows.PartsOf(r)) {
            if (counts.groupOf[part.part] != group) continue;
            frequency += part.count;
            ++documents;
        }
        const CKeywordRow& row = rows[r];
        if (frequency > 0) {
            sides.target.push_back({.text = row.text,
                                    .kind = row.kind,
                                    .frequency = frequency,
                                    .documents = documents,
                                    .positions = {}});
        }
        if (row.frequency > frequency) {
            sides.reference.push_back({.text = row.text,
                                       .kind = row.kind,
                                       .frequency = row.frequency - frequency,
                                       .documents = row.documents - documents,
                                       .positions = {}});
        }
    }
    sides.target = OrderedKeywordRows(sides.target);
    sides.reference = OrderedKeywordRows(sides.reference);
    return sides;
}

}  // namespace

CMeasureTable GroupKeynessTable(const CGroupCounts& counts, KeynessBy by,
                                const CKeynessSelection& selection,
                                std::optional<std::string>& problem)
{
    CMeasureTable out;
    for (std::uint32_t g = 0; g < counts.Groups(); ++g) {
        const CGroupSides sides = SidesOf(counts, g);
        const std::int64_t groupDocuments = counts.documents[g];
        const CKeynessCorpus target{sides.target, SizeOfRows(sides.target), groupDocuments};
        const CKeynessCorpus reference{sides.reference, SizeOfRows(sides.reference),
                                       counts.Documents() - groupDocuments};
        if (const std::optional<std::string> why = KeynessProblem(target, reference, by)) {
            std::string message = "group ";
            AppendUtf8(message, counts.names[g]);
            problem = message + ": " + *why;
            return {};
        }
        CMeasureTable table = KeynessRows(target, reference, by);
        const std::vector<std::uint32_t> order = SelectKeynessRows(table, selection);
        if (out.columns.empty()) {
            out.columns.push_back({.name = "group", .integer = false, .text = true});
            out.columns.insert(out.columns.end(), table.columns.begin(), table.columns.end());
        }
        for (const std::uint32_t row : order) {
            out.rows.push_back(table.rows[row]);
            out.values.push_back(std::numeric_limits<double>::quiet_NaN());
            const std::span<const double> values = table.RowValues(row);
            out.values.insert(out.values.end(), values.begin(), values.end());
            out.texts.push_back(counts.names[g]);
            const std::span<const std::u16string> texts = table.RowTexts(row);
            out.texts.insert(out.texts.end(), texts.begin(), texts.end());
        }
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
