// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/statistics/keyness.h"

#include "app/query/measure_query.h"
#include "base/background_task.h"
#include "base/large_buffer.h"
#include "report/decimal.h"
#include "stats/keyness.h"

namespace veldane {

namespace {

// Fills the values of rows [begin, end).
void FillRows(CMeasureTable& table, std::span<const std::int64_t> reference, std::int64_t c,
              std::int64_t d, std::size_t begin, std::size_t end)
{
    // Values lie row after row, so with a width of 10 row 3 starts at values[30]. A call writes no
    // row outside [begin, end), which lets several calls fill one table at the same time.
    const std::size_t width = table.columns.size();
    for (std::size_t row = begin; row < end; ++row) {
        const CKeynessMeasures m =
            KeynessMeasures({table.rows[row].frequency, reference[row], c, d});
        // Slot 0 is b. Slots 1 to 9 must follow the order of KeynessMeasureNames, because
        // KeynessTable names the columns from that list and nothing here checks that the two
        // agree.
        double* values = table.values.data() + row * width;
        values[0] = static_cast<double>(reference[row]);
        values[1] = m.ll;
        values[2] = m.ll2;
        values[3] = m.chi2;
        values[4] = m.chi2Yates;
        values[5] = m.logRatio;
        values[6] = m.pctDiff;
        values[7] = m.bic;
        values[8] = m.p;
        values[9] = m.sign;
    }
}

constexpr std::string_view kByNames[] = {"frequency", "documents"};

// `name` is written without escaping, so it has to be text that needs none in JSON.
void AppendSide(std::string& out, std::string_view name, const CKeynessCorpus& corpus)
{
    out += '"';
    out += name;
    out += "\": {\"size\": ";
    AppendDecimal(out, corpus.size);
    out += ", \"documents\": ";
    if (corpus.documents) {
        AppendDecimal(out, *corpus.documents);
    } else {
        out += "null";
    }
    out += '}';
}

}  // namespace

std::span<const std::string_view> KeynessByNames() noexcept
{
    return kByNames;
}

// The match is exact, case included. A new name has to be added both here and in kByNames.
std::optional<KeynessBy> ParseKeynessBy(std::string_view name) noexcept
{
    if (name == "frequency") return KeynessBy::Frequency;
    if (name == "documents") return KeynessBy::Documents;
    return std::nullopt;
}

std::int64_t SizeOfRows(std::span<const CKeywordRow> rows) noexcept
{
    std::int64_t size = 0;
    for (const CKeywordRow& row : rows) size += row.frequency;
    return size;
}

std::optional<std::string> KeynessProblem(const CKeynessCorpus& target,
                                          const CKeynessCorpus& reference, KeynessBy by)
{
    // The target is checked first, so it is the one named when both corpora fail. A size of 0 is
    // refused by documents too, while an unknown number of documents matters by documents alone.
    for (const auto& [corpus, name] : {std::pair{&target, "target"}, {&reference, "reference"}}) {
        if (corpus->size <= 0 ||
            (by == KeynessBy::Documents && corpus->documents && *corpus->documents <= 0)) {
            return "the " + std::string(name) + " corpus holds no keywords";
        }
        if (by == KeynessBy::Documents && !corpus->documents)
            return "the " + std::string(name) + " corpus has no number of documents";
    }
    return std::nullopt;
}

CMeasureTable KeynessTable(std::vector<CKeywordRow> rows, std::span<const std::int64_t> reference,
                           std::int64_t c, std::int64_t d, bool documents)
{
    CMeasureTable table;
    table.rows = std::move(rows);
    table.columns.push_back({documents ? "reference_documents" : "reference_frequency", true});
    for (const std::string_view name : KeynessMeasureNames())
        table.columns.push_back({std::string(name), name == "sign"});
    const std::size_t count = table.rows.size();
    // Tens of MB of fresh pages are mapped far faster as huge pages.
    ReserveLarge(table.values, count * table.columns.size());
    // The values get their full length before the parts start, so the threads write through stable
    // addresses and need no lock.
    table.values.resize(count * table.columns.size());
    // A long table in parts at the same time, up to eight.
    constexpr std::size_t kRowsPerThread = 65536;
    RunOverRanges(count, PartsFor(count, kRowsPerThread),
                  [&](std::size_t, std::size_t begin, std::size_t end) {
                      FillRows(table, reference, c, d, begin, end);
                  });
    return table;
}

CMeasureTable KeynessRows(const CKeynessCorpus& target, const CKeynessCorpus& reference,
                          KeynessBy by)
{
    const bool documents = by == KeynessBy::Documents;
    std::optional<CTextIndex> made;
    // The numbers found in the index are used as positions in reference.rows, so an index handed
    // in must have been built from those same rows in the same order.
    if (reference.index == nullptr) {
        made.emplace(reference.rows);
        static_cast<void>(made->AddAll());  // the rows are distinct
    }
    const CTextIndex& index = reference.index != nullptr ? *reference.index : *made;
    auto countOf = [documents](const CKeywordRow& row) {
        return documents ? row.documents : row.frequency;
    };

    // The target's rows, each with its count in the reference: a long list in parts at the
    // same time (a reference row matches one target row at most).
    const std::size_t count = target.rows.size();
    std::vector<CKeywordRow> rows;
    std::vector<std::int64_t> b;
    // The room is for the worst case, in which the corpora share no keyword; the rows appended
    // after the parallel part then cause no reallocation.
    rows.reserve(count + reference.rows.size());
    b.reserve(rows.capacity());
    rows.resize(count);
    b.resize(count);
    // One byte per row, not std::vector<bool>: threads may write neighbouring bytes at the same
    // time, but not bits packed into one word.
    std::vector<std::uint8_t> matched(reference.rows.size(), 0);
    RunOverRanges(count, PartsFor(count, kRowsPerPart),
                  [&](std::size_t, std::size_t begin, std::size_t end) {
                      std::vector<std::uint32_t> found(end - begin);
                      index.FindAll(target.rows.subspan(begin, end - begin), found);
                      for (std::size_t i = begin; i < end; ++i) {
                          const CKeywordRow& row = target.rows[i];
                          CKeywordRow& merged = rows[i];
                          merged = row;
                          // Positions are not carried into the merged table; the rows added from
                          // the reference have none either.
                          merged.positions = {};
                          // The frequency becomes a, which by documents replaces the occurrences
                          // with the document count; the documents field keeps the target's
                          // number.
                          merged.frequency = countOf(row);
                          const std::uint32_t other = found[i - begin];
                          // A keyword the reference lacks keeps the 0 that resize gave b[i]. With
                          // "cat" 5 times in the target and "dog" 3 times in the reference, the
                          // rows are cat (a 5, b 0) and dog (a 0, b 3).
                          if (other != CTextIndex::kNotFound) {
                              matched[other] = 1;
                              b[i] = countOf(reference.rows[other]);
                              // A negative kind number lets the reference's kind take over;
                              // otherwise the target's kind wins.
                              if (KindNumber(merged.kind) < 0)
                                  merged.kind = reference.rows[other].kind;
                          }
                      }
                  });
    // This reads `matched`, so all parts must have ended. Going through the reference in its own
    // order keeps the merged order the same however the work was split.
    for (std::size_t i = 0; i < reference.rows.size(); ++i) {
        if (matched[i]) continue;
        const CKeywordRow& row = reference.rows[i];
        rows.push_back({row.text, row.kind, 0, 0, {}});
        b.push_back(countOf(row));
    }
    // value_or(0) is no substitute for an unknown number: KeynessProblem has to have refused that
    // case before this call.
    const std::int64_t c = documents ? target.documents.value_or(0) : target.size;
    const std::int64_t d = documents ? reference.documents.value_or(0) : reference.size;
    return KeynessTable(std::move(rows), b, c, d, documents);
}

std::vector<std::uint32_t> SelectKeynessRows(const CMeasureTable& table,
                                             const CKeynessSelection& selection)
{
    std::vector<std::uint32_t> rows = FilterMeasureRows(table, selection.filters);
    const std::size_t pColumn = table.ColumnIndex("p").value_or(0);
    const std::size_t signColumn = table.ColumnIndex("sign").value_or(0);
    if (!selection.all) {
        // The divisor is the number of rows left by the filters, taken before any row is erased: p
        // 0.05 over 200 rows gives 0.00025. With no rows the plain p is kept, which avoids a
        // division by zero.
        const double threshold = selection.bonferroni && !rows.empty()
                                     ? selection.p / static_cast<double>(rows.size())
                                     : selection.p;
        std::erase_if(rows, [&](std::uint32_t row) {
            const double sign = table.Value(row, signColumn);
            const bool signPasses = sign > 0 || (selection.negative && sign < 0);
            // Written as a negated <= so that a p that is not a number drops the row, which p >
            // threshold would let through. A sign of 0 never passes here, even with `negative`.
            return !signPasses || !(table.Value(row, pColumn) <= threshold);
        });
    }
    // The sign comes first, so the chosen measure orders rows within the positive and the negative
    // ones and never mixes them. A sort name that is no column of the table falls back to "ll".
    const CMeasureSortKey keys[] = {
        {.column = signColumn, .positive = true},
        {.column = table.ColumnIndex(selection.sort).value_or(table.ColumnIndex("ll").value_or(0)),
         .ascending = selection.ascending},
    };
    // The top is cut after ordering, so positive rows use it up first: with a top of 10 and 12
    // positive rows, no negative row is left.
    OrderMeasureRows(rows, table, keys, selection.filters.top);
    return rows;
}

std::string KeynessJsonHead(const CKeynessCorpus& target, const CKeynessCorpus& reference)
{
    // The result has no enclosing braces and no trailing comma; the caller adds both around
    // whatever members follow.
    std::string out;
    AppendSide(out, "target", target);
    out += ", ";
    AppendSide(out, "reference", reference);
    return out;
}

}  // namespace veldane
