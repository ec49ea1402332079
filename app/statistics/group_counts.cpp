// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/statistics/group_counts.h"

#include <utility>

#include "report/decimal.h"
#include "report/json_writer.h"
#include "text/utf8.h"

namespace veldane {

namespace {

// Turns a corpus into counts per group of documents sharing a value of one variable.
// ReadGroupCounts settles each listed file's group, runs the analysis with each file as a single
// part, then numbers the groups that hold an analysed document. Part numbers in the rows index
// groupOf directly, which is how CountRow gets from a part to its group. A result is handed out
// only when at least two groups remain.
constexpr std::uint32_t kNoGroup = 0xFFFFFFFF;

}  // namespace

std::int64_t CGroupCounts::Tokens() const noexcept
{
    std::int64_t total = 0;
    for (const std::int64_t size : tokens) total += size;
    return total;
}

// Adds to what the spans already hold, so the caller zeroes them first. Since a part is a whole
// document, each entry raises holding by one: with groupOf 0, 1, 0, 1 and entries (part 0, 3),
// (part 2, 1), (part 3, 2), frequency gains 4 and 2, holding 2 and 1.
void CGroupCounts::CountRow(std::size_t row, std::span<std::int64_t> frequency,
                            std::span<std::int64_t> holding) const noexcept
{
    for (const CPartCount& part : rows.PartsOf(row)) {
        const std::uint32_t group = groupOf[part.part];
        frequency[group] += part.count;
        ++holding[group];
    }
}

CRunOutcome<std::shared_ptr<CGroupCounts>> ReadGroupCounts(
    const CCorpusSource& source, const CReadingOptions& reading, const std::string& variable,
    const CDocumentGroups* given, IRunObserver& observer, const CCancelToken* cancel)
{
    CRunOutcome<std::shared_ptr<CGroupCounts>> outcome;
    CSourceFiles listed = ListSourceFiles(source, reading, observer);
    if (listed.error.kind != RunErrorKind::None) {
        outcome.error = std::move(listed.error);
        return outcome;
    }
    const std::vector<CCorpusFile>& files = listed.files;
    CDocumentGroupsResult grouping;
    if (given != nullptr) {
        // The groups are looked up by file index below, so a shorter list would be read past its
        // end.
        if (given->groupOfDocument.size() != files.size()) {
            outcome.error = {RunErrorKind::Usage, "the groups given are not one per document"};
            return outcome;
        }
    } else if (!listed.documents) {
        outcome.error = {RunErrorKind::Usage,
                         UnknownVariableMessage(variable, std::span<const std::string>())};
        return outcome;
    } else {
        grouping = DocumentGroups(*listed.documents, variable);
        if (!grouping.error.empty()) {
            outcome.error = {RunErrorKind::Usage, std::move(grouping.error)};
            return outcome;
        }
    }
    const CDocumentGroups& groups = given != nullptr ? *given : grouping.groups;
    auto counts = std::make_shared<CGroupCounts>();
    {
        CRunReporter reporter(files, reading, observer, cancel);
        counts->run = AnalyzeCorpusParts(
            files,
            CorpusRunOptions(reading, {.keepOccurrences = false, .makeSegmentedText = false}), 1,
            reporter.OnDone(), reporter.OnProgress());
        // Error() looks at the failures, so before they are taken.
        outcome.error = reporter.Error();
        outcome.failures = reporter.TakeFailures();
    }
    if (!outcome.Ok()) return outcome;
    // The token can be set without the reporter having recorded an error, so it is asked again
    // before the groups are built.
    if (cancel != nullptr && cancel->Cancelled()) {
        outcome.error = {RunErrorKind::Cancelled, "cancelled"};
        return outcome;
    }

    CGroupCounts& c = *counts;
    c.variable = variable;
    c.rows = c.run.oneFileRows ? std::move(*c.run.oneFileRows) : c.run.run.counts.RowsWithParts();
    // An optional still counts as set after its value is moved out; the reset keeps the emptied
    // rows from being taken for real ones.
    c.run.oneFileRows.reset();
    // The groups of the documents analysed, numbered anew in order of first appearance.
    std::vector<std::uint32_t> renumbered(groups.values.size(), kNoGroup);
    // k counts the files analysed, while file is the place in the listing: if only files 0 and 2
    // were analysed, k = 1 is file 2.
    for (std::size_t k = 0; k < c.run.run.analysed.size(); ++k) {
        const std::size_t file = c.run.run.analysed[k];
        c.paths.push_back(files[file].path);
        // A reference, so the number given on first sight is remembered for later files. Files
        // with groups 2, 0, 2 get 0, 1, 0, and value 1 gets no number.
        std::uint32_t& group = renumbered[groups.groupOfDocument[file]];
        if (group == kNoGroup) {
            group = static_cast<std::uint32_t>(c.names.size());
            c.names.push_back(groups.values[groups.groupOfDocument[file]]);
            c.tokens.push_back(0);
            c.documents.push_back(0);
        }
        c.groupOf.push_back(group);
        c.tokens[group] += c.run.partSizes[k];
        ++c.documents[group];
    }
    // Values whose documents were not analysed don't count here.
    if (c.names.size() < 2) {
        std::string message = variable + ": ";
        if (c.names.empty()) {
            message += "no documents; nothing to compare";
        } else {
            message += "only one group (";
            AppendUtf8(message, c.names.front());
            message += "); nothing to compare";
        }
        outcome.error = {RunErrorKind::Failure, std::move(message)};
        return outcome;
    }
    outcome.result = std::move(counts);
    return outcome;
}

void AppendGroupsJson(std::string& out, const CGroupCounts& counts)
{
    out += "\"groups\": [";
    for (std::size_t g = 0; g < counts.Groups(); ++g) {
        if (g > 0) out += ", ";
        out += "{\"group\": ";
        AppendJsonString(out, counts.names[g]);
        out += ", \"tokens\": ";
        AppendDecimal(out, counts.tokens[g]);
        out += ", \"documents\": ";
        AppendDecimal(out, counts.documents[g]);
        out += '}';
    }
    out += ']';
}

}  // namespace veldane
