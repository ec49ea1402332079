// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/statistics/group_counts.h"

#include <unordered_map>
#include <utility>

#include "report/decimal.h"
#include "report/json_writer.h"
#include "text/encoding.h"
#include "text/utf8.h"

namespace veldane {

namespace {

constexpr std::uint32_t kNoGroup = 0xFFFFFFFF;

// A path's bytes as a group's name: UTF-8, an invalid sequence as U+FFFD.
std::u16string PathText(std::string_view path)
{
    CDecodeResult decoded = DecodeText(path, Encoding::Utf8, InvalidBytes::Replace);
    return std::move(decoded.text);
}

// The folder of `path` as it was reached: what stands before its last "/", "." for none.
std::string_view FolderOf(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

std::optional<CDocumentGroups> GroupFilesBy(std::string_view name,
                                            std::span<const CCorpusFile> files, std::string& error)
{
    const bool byPath = name == "path";
    if (!byPath && name != "folder") {
        error = "no variable " + std::string(name) + ": use path or folder";
        return std::nullopt;
    }
    CDocumentGroups groups;
    groups.groupOf.reserve(files.size());
    std::unordered_map<std::string_view, std::uint32_t> index;
    for (const CCorpusFile& file : files) {
        const std::string_view value = byPath ? std::string_view(file.path) : FolderOf(file.path);
        const auto [at, added] =
            index.try_emplace(value, static_cast<std::uint32_t>(groups.names.size()));
        if (added) groups.names.push_back(PathText(value));
        groups.groupOf.push_back(at->second);
    }
    return groups;
}

std::int64_t CGroupCounts::Tokens() const noexcept
{
    std::int64_t total = 0;
    for (const std::int64_t size : tokens) total += size;
    return total;
}

void CGroupCounts::CountRow(std::size_t row, std::span<std::int64_t> frequency,
                            std::span<std::int64_t> holding) const noexcept
{
    for (const CPartCount& part : rows.PartsOf(row)) {
        const std::uint32_t group = groupOf[part.part];
        frequency[group] += part.count;
        ++holding[group];
    }
}

CRunOutcome<std::shared_ptr<CGroupCounts>> ReadGroupCounts(const CCorpusSource& source,
                                                           const CReadingOptions& reading,
                                                           const std::string& variable,
                                                           IRunObserver& observer,
                                                           const CCancelToken* cancel)
{
    CRunOutcome<std::shared_ptr<CGroupCounts>> outcome;
    CSourceFiles listed = ListSourceFiles(source, reading, observer);
    if (listed.error.kind != RunErrorKind::None) {
        outcome.error = std::move(listed.error);
        return outcome;
    }
    const std::vector<CCorpusFile>& files = listed.files;
    std::string unknown;
    std::optional<CDocumentGroups> groups = GroupFilesBy(variable, files, unknown);
    if (!groups) {
        outcome.error = {RunErrorKind::Usage, unknown};
        return outcome;
    }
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
    if (cancel != nullptr && cancel->Cancelled()) {
        outcome.error = {RunErrorKind::Cancelled, "cancelled"};
        return outcome;
    }

    CGroupCounts& c = *counts;
    c.variable = variable;
    c.rows = c.run.oneFileRows ? std::move(*c.run.oneFileRows) : c.run.run.counts.RowsWithParts();
    c.run.oneFileRows.reset();
    // The groups of the documents analysed, numbered anew in order of first appearance.
    std::vector<std::uint32_t> renumbered(groups->names.size(), kNoGroup);
    for (std::size_t k = 0; k < c.run.run.analysed.size(); ++k) {
        const std::size_t file = c.run.run.analysed[k];
        c.paths.push_back(files[file].path);
        std::uint32_t& group = renumbered[groups->groupOf[file]];
        if (group == kNoGroup) {
            group = static_cast<std::uint32_t>(c.names.size());
            c.names.push_back(groups->names[groups->groupOf[file]]);
            c.tokens.push_back(0);
            c.documents.push_back(0);
        }
        c.groupOf.push_back(group);
        c.tokens[group] += c.run.partSizes[k];
        ++c.documents[group];
    }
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
