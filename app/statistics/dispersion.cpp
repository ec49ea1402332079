// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/statistics/dispersion.h"

#include <algorithm>
#include <optional>

#include "app/corpus/corpus_shards.h"
#include "base/background_task.h"

namespace veldane {

namespace {

// Counts the files into shared shards with their parts as the workers go, and each part's
// size.
class CPartsWork final : public CReportingWork {
public:
    CPartsWork(std::size_t files, unsigned workers, std::uint32_t partsPerFile,
               const std::function<bool(std::size_t, const CReadResult&)>& onDone,
               const std::function<void(const CCorpusProgress&)>& onProgress)
        : CReportingWork(onDone, onProgress),
          m_partsPerFile(partsPerFile),
          m_oneFile(files == 1),
          m_counts(workers, partsPerFile),
          m_sizes(files * partsPerFile, 0),
          m_scratch(workers)
    {
    }

    void OnAnalysed(std::size_t index, unsigned worker, CAnalysis& analysis) override
    {
        if (m_oneFile) {
            TakeOneFile(analysis);
            return;
        }
        const auto document = static_cast<std::uint32_t>(index);
        if (m_partsPerFile == 1) {
            const std::vector<CKeywordCount>& keywords = analysis.Counts();
            std::int64_t size = 0;
            for (const CKeywordCount& keyword : keywords) size += keyword.frequency;
            m_sizes[index] = size;
            m_counts.AddDocument(worker, document, std::span<const CKeywordCount>(keywords));
            return;
        }
        // The positions of each keyword are in text order, so its parts come in runs.
        CScratch& scratch = m_scratch[worker];
        scratch.parts.clear();
        scratch.starts.assign(1, 0);
        const std::vector<CKeywordCount>& keywords = analysis.Counts();
        const CPartEnds ends(static_cast<std::int64_t>(analysis.SourceText().size()),
                             m_partsPerFile, Occurrences(keywords));
        std::int64_t* sizes = m_sizes.data() + index * m_partsPerFile;
        for (std::size_t keyword = 0; keyword < keywords.size(); ++keyword) {
            AddPositionParts(analysis.Positions(keyword), ends, sizes, scratch.parts);
            scratch.starts.push_back(static_cast<std::uint32_t>(scratch.parts.size()));
        }
        m_counts.AddDocumentParts(worker, document, keywords, scratch.parts, scratch.starts);
    }

    CDispersionResult Take(std::size_t files)
    {
        CDispersionResult result;
        result.partsPerFile = m_partsPerFile;
        result.run = {m_counts.Take(), std::move(m_analysed), m_stopped};
        result.oneFileRows = std::move(m_oneFileRows);
        result.oneFileAnalysis = std::move(m_oneFileAnalysis);
        // Only the files analysed are parts: the others' numbers go.
        const std::vector<std::size_t>& analysed = result.run.analysed;
        if (analysed.size() != files) {
            result.run.counts.RenumberDocuments(AnalysedDocumentNumbers(files, analysed));
            std::vector<std::int64_t> sizes;
            sizes.reserve(analysed.size() * m_partsPerFile);
            for (const std::size_t file : analysed) {
                const auto begin =
                    m_sizes.begin() + static_cast<std::ptrdiff_t>(file * m_partsPerFile);
                sizes.insert(sizes.end(), begin, begin + m_partsPerFile);
            }
            m_sizes = std::move(sizes);
        }
        result.partSizes = std::move(m_sizes);
        return result;
    }

private:
    // The rows of a run over one file, made from its analysis alone: its keywords in its own
    // order, which is the merged order of one document, with their parts.
    void TakeOneFile(CAnalysis& analysis)
    {
        CRowParts rows;
        const std::vector<CKeywordCount>& keywords = analysis.Counts();
        rows.rows.reserve(keywords.size());
        for (const CKeywordCount& count : keywords) {
            rows.rows.push_back({.text = count.text,
                                 .kind = count.kind,
                                 .frequency = count.frequency,
                                 .documents = 1,
                                 .positions = {}});
        }
        if (m_partsPerFile == 1) {
            rows.parts.reserve(keywords.size());
            rows.starts.reserve(keywords.size() + 1);
            rows.starts.push_back(0);
            for (const CKeywordCount& count : keywords) {
                rows.parts.push_back({0, static_cast<std::uint32_t>(count.frequency)});
                m_sizes[0] += count.frequency;
                rows.starts.push_back(rows.parts.size());
            }
        } else {
            TakeOneFileParts(analysis, rows);
        }
        m_oneFileRows = std::move(rows);
        m_oneFileAnalysis = std::move(analysis);
    }

    // The parts of each keyword of one file into `rows` (parts and starts), and the parts'
    // sizes. A long list in ranges of keywords at the same time: each keyword's runs of one
    // part are counted first, then written in their place.
    void TakeOneFileParts(const CAnalysis& analysis, CRowParts& rows)
    {
        const std::size_t count = analysis.Counts().size();
        const CPartEnds ends(static_cast<std::int64_t>(analysis.SourceText().size()),
                             m_partsPerFile, Occurrences(analysis.Counts()));
        constexpr std::size_t kKeywordsPerRange = 32768;
        const std::size_t ranges = PartsFor(count, kKeywordsPerRange, 4);
        const auto each = [&](const auto& work) {
            RunOverRanges(count, ranges, [&](std::size_t r, std::size_t begin, std::size_t end) {
                for (std::size_t k = begin; k < end; ++k) work(r, k);
            });
        };
        rows.starts.assign(count + 1, 0);
        each([&](std::size_t, std::size_t k) {
            rows.starts[k + 1] = CountPartRuns(analysis.Positions(k), ends);
        });
        for (std::size_t k = 0; k < count; ++k) rows.starts[k + 1] += rows.starts[k];
        rows.parts.resize(rows.starts[count]);
        // Each range counts its parts' sizes on its own; the first into the file's.
        std::vector<std::vector<std::int64_t>> sizes(ranges - 1,
                                                     std::vector<std::int64_t>(m_partsPerFile, 0));
        each([&](std::size_t r, std::size_t k) {
            AddPositionParts(analysis.Positions(k), ends,
                             r == 0 ? m_sizes.data() : sizes[r - 1].data(),
                             rows.parts.data() + rows.starts[k]);
        });
        for (const std::vector<std::int64_t>& range : sizes) {
            for (std::uint32_t part = 0; part < m_partsPerFile; ++part)
                m_sizes[part] += range[part];
        }
    }

    // The number of keyword occurrences in a file's counts.
    static std::int64_t Occurrences(std::span<const CKeywordCount> keywords) noexcept
    {
        std::int64_t occurrences = 0;
        for (const CKeywordCount& keyword : keywords) occurrences += keyword.frequency;
        return occurrences;
    }

    // The parts of one file: where each ends, so that the part of a position after one of a
    // known part is mostly found without a division. The ends are taken only for a file with
    // at least as many occurrences as parts, for which they cost less than they save; else each
    // position's part is divided out.
    class CPartEnds {
    public:
        CPartEnds(std::int64_t length, std::uint32_t parts, std::int64_t occurrences)
            : m_length(length), m_parts(parts)
        {
            if (occurrences < parts) return;
            m_ends.reserve(parts);
            for (std::uint32_t part = 0; part < parts; ++part)
                m_ends.push_back((std::int64_t{part} + 1) * length / parts);
        }
        // The part of `position`, which is in `part` or after it.
        std::uint32_t PartFrom(std::uint32_t part, std::int64_t position) const noexcept
        {
            if (!m_ends.empty()) {
                if (position < m_ends[part]) return part;
                if (part + 1 < m_parts && position < m_ends[part + 1]) return part + 1;
            }
            return PartOfPosition(position, m_length, m_parts);
        }

    private:
        std::int64_t m_length;
        std::uint32_t m_parts;
        std::vector<std::int64_t> m_ends;  // the first position after each part
    };

    // The number of runs of one part in a keyword's positions (in text order, so that its
    // parts come in runs).
    static std::size_t CountPartRuns(const CKeywordPositions& positions, const CPartEnds& ends)
    {
        std::size_t runs = 0;
        std::uint32_t part = 0;
        for (const std::int32_t position : positions) {
            const std::uint32_t next = ends.PartFrom(part, position);
            if (runs == 0 || next != part) ++runs;
            part = next;
        }
        return runs;
    }

    // Writes the parts of a keyword's positions (in text order) from `out`, one entry a run,
    // and counts them in `sizes`, the sizes of the file's parts. Returns the end of the
    // entries written.
    static CPartCount* AddPositionParts(const CKeywordPositions& positions, const CPartEnds& ends,
                                        std::int64_t* sizes, CPartCount* out)
    {
        CPartCount* last = nullptr;
        std::uint32_t part = 0;
        for (const std::int32_t position : positions) {
            part = ends.PartFrom(part, position);
            ++sizes[part];
            if (last != nullptr && last->part == part) {
                ++last->count;
            } else {
                last = out++;
                *last = {part, 1};
            }
        }
        return out;
    }

    // Adds the parts of a keyword's positions (in text order) to `parts`, as the other
    // AddPositionParts writes them: in room for an entry an occurrence, cut to those written.
    static void AddPositionParts(const CKeywordPositions& positions, const CPartEnds& ends,
                                 std::int64_t* sizes, std::vector<CPartCount>& parts)
    {
        const std::size_t first = parts.size();
        parts.resize(first + positions.size());
        const CPartCount* end = AddPositionParts(positions, ends, sizes, parts.data() + first);
        parts.resize(static_cast<std::size_t>(end - parts.data()));
    }

    // What a worker reuses from file to file.
    struct CScratch {
        std::vector<CPartCount> parts;
        std::vector<std::uint32_t> starts;
    };

    std::uint32_t m_partsPerFile;
    bool m_oneFile;  // a run over one file makes its rows from the analysis
    std::optional<CRowParts> m_oneFileRows;
    std::optional<CAnalysis> m_oneFileAnalysis;
    CShardedCounts m_counts;
    std::vector<std::int64_t> m_sizes;  // by file and part: each worker writes its files' own
    std::vector<CScratch> m_scratch;
};

unsigned WorkerCount(std::size_t files, unsigned jobs) noexcept
{
    return static_cast<unsigned>(std::clamp<std::size_t>(files, 1, std::max(jobs, 1u)));
}

// The measures of rows [begin, end).
void FillRows(CMeasureTable& table, const CRowParts& rows, const CPartSizes& sizes,
              std::size_t begin, std::size_t end)
{
    for (std::size_t row = begin; row < end; ++row) {
        const CDispersion d = DispersionMeasures(rows.PartsOf(row), sizes);
        double* values = table.values.data() + row * 4;
        values[0] = d.range;
        values[1] = d.dp;
        values[2] = d.dpNorm;
        values[3] = d.juillandD;
    }
}

}  // namespace

std::uint32_t PartOfPosition(std::int64_t position, std::int64_t length,
                             std::uint32_t parts) noexcept
{
    // The last i with floor(i L / K) <= p: i L < (p + 1) K, so i = ceil((p + 1) K / L) - 1.
    return static_cast<std::uint32_t>(((position + 1) * parts - 1) / length);
}

CDispersionResult AnalyzeCorpusParts(
    std::span<const CCorpusFile> files, const CCorpusRunOptions& options,
    std::uint32_t partsPerFile, const std::function<bool(std::size_t, const CReadResult&)>& onDone,
    const std::function<void(const CCorpusProgress&)>& onProgress)
{
    partsPerFile = std::clamp<std::uint32_t>(partsPerFile, 1, kMaxPartsPerFile);
    const unsigned workers = WorkerCount(files.size(), options.jobs);
    CPartsWork work(files.size(), workers, partsPerFile, onDone, onProgress);
    CCorpusRunOptions runOptions = options;
    // The merged counts are ordered anew; the rows of one file are its analysis's, in order.
    runOptions.analysis.orderCounts = files.size() == 1;
    runOptions.analysis.makeSegmentedText = false;
    // Parts need each occurrence's position, and nothing else of it.
    runOptions.analysis.keepOccurrences = false;
    runOptions.analysis.keepPositions = partsPerFile > 1;
    RunCorpus(files, runOptions, work);
    return work.Take(files.size());
}

CMeasureTable DispersionTable(CDispersionResult& result)
{
    CRowParts rows =
        result.oneFileRows ? std::move(*result.oneFileRows) : result.run.counts.RowsWithParts();
    const CPartSizes sizes(result.partSizes);
    CMeasureTable table;
    for (const std::string_view name : DispersionMeasureNames())
        table.columns.push_back({std::string(name), name == "range"});
    const std::size_t count = rows.rows.size();
    table.values.resize(count * table.columns.size());
    // A long table in parts of at least kRowsPerPart rows (at most eight) at the same time.
    RunOverRanges(count, PartsFor(count, kRowsPerPart),
                  [&](std::size_t, std::size_t begin, std::size_t end) {
                      FillRows(table, rows, sizes, begin, end);
                  });
    table.rows = std::move(rows.rows);
    return table;
}

}  // namespace veldane
