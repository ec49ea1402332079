// SPDX-License-Identifier: GPL-3.0-or-later

#include "report/json_writer.h"

#include <cmath>
#include <cstdint>

#include "report/decimal.h"
#include "text/encoding.h"
#include "text/utf8.h"

namespace veldane {

namespace {

// Turns analysis results, corpus keyword rows and measure tables into JSON text in UTF-8, by
// appending to a string and without building a tree first. The analysis and corpus documents go
// through CChunkedOutput, which buffers text and passes it to the caller's sink; the
// string-returning forms run the same writers with a sink that appends to a string.
// WriteAnalysisDocument holds the shape shared by the three sources of analysis keywords, and
// AppendKeywordObject the one shared by corpus rows, JSON lines and measure rows. A refusal by the
// sink ends the writing at once, leaving the document cut off without its closing brackets.
void AppendUnicodeEscape(std::string& out, char16_t unit)
{
    constexpr char kHexDigits[] = "0123456789abcdef";
    out += "\\u";
    // The highest four bits come first and zeros are kept, so there are four digits for every
    // unit: 0x001F gives 0, 0, 1, f.
    for (int shift = 12; shift >= 0; shift -= 4) {
        out.push_back(kHexDigits[(unit >> shift) & 0xF]);
    }
}

// Pieces of a document for a sink: handed on once they reach about a megabyte.
class CChunkedOutput {
public:
    // Only a reference to the sink is kept, so the sink has to outlive this object.
    explicit CChunkedOutput(const JsonSink& sink) : m_sink(sink) {}

    // Writers hold this reference across flushes. That works because Flush clears the string and
    // never replaces it.
    std::string& Text() noexcept { return m_text; }

    // Hands the text on when it is long enough, or always with `last`; false when the sink
    // stopped the writing.
    bool Flush(bool last = false)
    {
        if (!last && m_text.size() < kChunkBytes) return true;
        const bool ok = m_sink(m_text);
        // The text is dropped even when the sink refused it, so a caller must stop on false and
        // not try again.
        m_text.clear();
        return ok;
    }

private:
    // A threshold, not a limit: size is tested only after a whole part or keyword is appended, so
    // a piece can be longer than these 1048576 bytes.
    static constexpr std::size_t kChunkBytes = std::size_t{1} << 20;
    const JsonSink& m_sink;
    std::string m_text;
};

// One keyword of the analysis document, after the one before it unless `first`; `positions` is
// a range of what `positionOf` turns into positions.
template <typename Positions, typename PositionOf>
void AppendAnalysisKeyword(std::string& out, bool first, std::u16string_view text, CharClass kind,
                           std::int32_t frequency, const Positions& positions,
                           PositionOf positionOf)
{
    // The comma goes before a keyword and not after it, so a streaming writer needn't know whether
    // another one follows.
    out += first ? "{\"text\": " : ", {\"text\": ";
    AppendJsonString(out, text);
    out += ", \"kind\": ";
    AppendDecimal(out, KindNumber(kind));
    out += ", \"length\": ";
    // The length counts UTF-16 code units, not characters: a text of one surrogate pair has length
    // 2.
    AppendDecimal(out, static_cast<std::uint32_t>(text.size()));
    out += ", \"frequency\": ";
    AppendDecimal(out, frequency);
    out += ", \"positions\": [";
    bool firstPosition = true;
    for (const auto& place : positions) {
        if (!firstPosition) {
            out += ", ";
        }
        firstPosition = false;
        // `positionOf` lets occurrence records and bare numbers share this loop.
        AppendDecimal(out, positionOf(place));
    }
    out += "]}";
}

// The analysis document of the keywords in `keywords`, each appended by `append(out, element,
// first)`.
template <typename Keywords, typename Append>
bool WriteAnalysisDocument(const SegmentedParts& segmented, const Keywords& keywords, Append append,
                           const JsonSink& sink, std::string_view members)
{
    CChunkedOutput chunks(sink);
    std::string& out = chunks.Text();
    out += "{\"segmented\": \"";
    const bool written = segmented([&](std::u16string_view part) {
        AppendJsonStringBody(out, part);
        return chunks.Flush();
    });
    if (!written) return false;
    out += "\", ";
    if (!members.empty()) {
        // `members` is copied without escaping or checking. It must be complete members with no
        // comma at either end, since the separators are written here.
        out += members;
        out += ", ";
    }
    out += "\"keywords\": [";
    bool firstKeyword = true;
    for (const auto& element : keywords) {
        append(out, element, firstKeyword);
        firstKeyword = false;
        if (!chunks.Flush()) return false;
    }
    out += "]}\n";
    // The rest is handed on whatever its length; without `last` a document shorter than the
    // threshold would never reach the sink.
    return chunks.Flush(true);
}

// Appends a keyword record with its occurrences' positions.
void AppendRecord(std::string& out, const CKeyword& keyword, bool first)
{
    AppendAnalysisKeyword(out, first, keyword.GetText(), keyword.GetKind(), keyword.GetFrequency(),
                          keyword.GetOccurrences(),
                          [](const COccurrence& occurrence) { return occurrence.position; });
}

// The parts of a segmented text held whole: the text itself.
SegmentedParts WholeText(std::u16string_view text)
{
    // The lambda copies the view, not the characters, so the text must stay alive until the writer
    // has returned.
    return [text](const std::function<bool(std::u16string_view)>& write) { return write(text); };
}

// A sink that gathers the document.
JsonSink IntoString(std::string& out)
{
    // The string is held by reference and must outlive the sink. The result is always true, which
    // is why callers of the writers can ignore theirs.
    return [&out](std::string_view piece) {
        out += piece;
        return true;
    };
}

// A kind's number, or null for a kind that is not known.
void AppendKind(std::string& out, CharClass kind)
{
    const std::int32_t number = KindNumber(kind);
    // The upper bound is inclusive. A kind numbered above Compound would also become null, so this
    // bound has to move if such a kind is added.
    if (number < 0 || number > KindNumber(CharClass::Compound)) {
        out += "null";
    } else {
        AppendDecimal(out, number);
    }
}

// One keyword as a JSON object with the keys that `keys` ask for, then the measures.
void AppendKeywordObject(std::string& out, const CKeywordRow& row, CJsonLineKeys keys,
                         std::string_view file, std::span<const CMeasureColumn> columns = {},
                         std::span<const double> values = {},
                         std::span<const std::u16string> texts = {})
{
    out += '{';
    // The leading columns (text columns, first among the columns) open the object.
    std::size_t leading = 0;
    // Leading columns and "file" write their comma after themselves, because "text" always
    // follows; every key after "text" writes its comma first. That keeps the commas right
    // whichever optional keys are present.
    for (; leading < columns.size() && columns[leading].leading; ++leading) {
        out += '"';
        out += columns[leading].name;
        out += "\": ";
        AppendJsonString(out, texts[leading]);
        out += ", ";
    }
    if (keys.file) {
        out += "\"file\": ";
        AppendJsonPath(out, file);
        out += ", ";
    }
    out += "\"text\": ";
    AppendJsonString(out, row.text);
    out += ", \"kind\": ";
    AppendKind(out, row.kind);
    out += ", \"length\": ";
    AppendDecimal(out, static_cast<long long>(row.text.size()));
    if (keys.frequency) {
        out += ", \"frequency\": ";
        AppendDecimal(out, row.frequency);
    }
    if (keys.documents) {
        out += ", \"documents\": ";
        AppendDecimal(out, row.documents);
    }
    if (keys.positions) {
        out += ", \"positions\": [";
        bool first = true;
        for (const CDocumentPosition& place : row.positions) {
            if (!first) out += ", ";
            first = false;
            // This choice matters only when `keys.positions` is set. A place in document 1 at
            // position 7 becomes [1, 7] here and plain 7 otherwise.
            if (keys.documentPositions) {
                out += '[';
                AppendDecimal(out, place.document);
                out += ", ";
                AppendDecimal(out, place.position);
                out += ']';
            } else {
                AppendDecimal(out, place.position);
            }
        }
        out += ']';
    }
    // `i` steps through columns and values together, while `text` moves only at text columns. With
    // a leading text column, a number and another text column, both start at 1: the number is
    // values[1], and the last column, at i = 2, takes texts[1]. So `values` needs a slot for text
    // columns too, though it is not read.
    for (std::size_t i = leading, text = leading; i < columns.size(); ++i) {
        // The names are words of letters, digits and "_", which need no escape.
        out += ", \"";
        out += columns[i].name;
        out += "\": ";
        if (columns[i].text) {
            // Only finite values may be cast, as converting NaN or infinity to an integer is
            // undefined behaviour; those go to AppendJsonNumber even in an integer column.
            AppendJsonString(out, texts[text++]);
        } else if (columns[i].integer && std::isfinite(values[i])) {
            AppendDecimal(out, static_cast<long long>(values[i]));
        } else {
            AppendJsonNumber(out, values[i]);
        }
    }
    out += '}';
}

}  // namespace

void AppendJsonString(std::string& out, std::u16string_view text)
{
    out.push_back('"');
    AppendJsonStringBody(out, text);
    out.push_back('"');
}

void AppendJsonStringBody(std::string& out, std::u16string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        // Each escaped case continues with the next unit of the text; only the default leaves the
        // switch for the range tests below.
        switch (unit) {
            case u'"':
                out += "\\\"";
                continue;
            case u'\\':
                out += "\\\\";
                continue;
            case u'\b':
                out += "\\b";
                continue;
            case u'\f':
                out += "\\f";
                continue;
            case u'\n':
                out += "\\n";
                continue;
            case u'\r':
                out += "\\r";
                continue;
            case u'\t':
                out += "\\t";
                continue;
            default:
                break;
        }
        if (unit < 0x20) {
            AppendUnicodeEscape(out, unit);
        } else if (unit < 0xD800 || unit > 0xDFFF) {
            // Outside the surrogate range a UTF-16 unit is itself the code point.
            AppendCodePoint(out, unit);
        } else if (unit < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                   text[i + 1] <= 0xDFFF) {
            // Both halves are converted together and the extra step skips the second: D83D DE00
            // becomes the four bytes F0 9F 98 80.
            AppendUtf8(out, text.substr(i, 2));
            ++i;
        } else {
            // Reached by a low surrogate with no high one before it, or a high one without a low
            // one after it. Just this unit is consumed, so the next is judged on its own.
            AppendUnicodeEscape(out, unit);
        }
    }
}

void AppendJsonPath(std::string& out, std::string_view path)
{
    // Decoding to UTF-16 first replaces invalid bytes before escaping, and lets paths share the
    // escaping of keyword texts.
    AppendJsonString(out, DecodeText(path, Encoding::Utf8, InvalidBytes::Replace).text);
}

std::string BuildAnalysisJson(std::u16string_view segmentedText,
                              const std::vector<CKeyword>& keywords)
{
    std::string out;
    static_cast<void>(WriteAnalysisJson(WholeText(segmentedText), keywords, IntoString(out)));
    return out;
}

std::string BuildShownAnalysisJson(std::u16string_view segmentedText,
                                   std::span<const CKeyword* const> shown)
{
    std::string out;
    static_cast<void>(WriteShownAnalysisJson(WholeText(segmentedText), shown, IntoString(out)));
    return out;
}

bool WriteAnalysisJson(const SegmentedParts& segmented, const std::vector<CKeyword>& keywords,
                       const JsonSink& sink, std::string_view members)
{
    return WriteAnalysisDocument(
        segmented, keywords,
        [](std::string& out, const CKeyword& keyword, bool first) {
            AppendRecord(out, keyword, first);
        },
        sink, members);
}

bool WriteShownAnalysisJson(const SegmentedParts& segmented, std::span<const CKeyword* const> shown,
                            const JsonSink& sink, std::string_view members)
{
    return WriteAnalysisDocument(
        segmented, shown,
        [](std::string& out, const CKeyword* keyword, bool first) {
            // The pointers in `shown` are dereferenced unchecked, so none may be null.
            AppendRecord(out, *keyword, first);
        },
        sink, members);
}

bool WriteCountsAnalysisJson(const SegmentedParts& segmented, std::span<const CKeywordCount> counts,
                             std::span<const std::uint32_t> shown,
                             const std::function<CKeywordPositions(std::size_t)>& positionsOf,
                             const JsonSink& sink, std::string_view members)
{
    return WriteAnalysisDocument(
        segmented, shown,
        [&](std::string& out, std::uint32_t index, bool first) {
            // Each index in `shown` must be below counts.size(); nothing checks it here.
            const CKeywordCount& count = counts[index];
            AppendAnalysisKeyword(out, first, count.text, count.kind, count.frequency,
                                  positionsOf(index),
                                  [](std::int32_t position) { return position; });
        },
        sink, members);
}

std::string BuildCorpusJson(std::span<const std::string> files, std::span<const CKeywordRow> rows)
{
    std::string out;
    static_cast<void>(WriteCorpusJson(files, rows, IntoString(out)));
    return out;
}

bool WriteCorpusJson(std::span<const std::string> files, std::span<const CKeywordRow> rows,
                     const JsonSink& sink, std::string_view members)
{
    CChunkedOutput chunks(sink);
    std::string& out = chunks.Text();
    out += "{\"files\": [";
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (i > 0) out += ", ";
        // The paths are not flushed one by one: the whole list stays in the buffer until the first
        // keyword is appended or, without rows, the document ends.
        AppendJsonPath(out, files[i]);
    }
    out += "], ";
    if (!members.empty()) {
        out += members;
        out += ", ";
    }
    out += "\"keywords\": [";
    bool first = true;
    for (const CKeywordRow& row : rows) {
        if (!first) out += ", ";
        first = false;
        AppendKeywordObject(out, row,
                            {.documents = true, .positions = true, .documentPositions = true}, {});
        if (!chunks.Flush()) return false;
    }
    out += "]}\n";
    return chunks.Flush(true);
}

void AppendKeywordJsonLine(std::string& out, const CKeywordRow& row, CJsonLineKeys keys,
                           std::string_view file)
{
    AppendKeywordObject(out, row, keys, file);
    out += '\n';
}

void AppendMeasureJsonLines(std::string& out, const CMeasureTable& table,
                            std::span<const std::uint32_t> order, CJsonLineKeys keys)
{
    // No path is passed on below, so a set `file` would write an empty "file" value. `keys` is a
    // copy, and the caller's stays as it was.
    keys.file = false;
    // `order` decides both which rows appear and where: a row not listed is left out, and one
    // listed twice is written twice. Each index must lie within table.rows.
    for (const std::uint32_t index : order) {
        AppendKeywordObject(out, table.rows[index], keys, {}, table.columns, table.RowValues(index),
                            table.RowTexts(index));
        out += '\n';
    }
}

std::string BuildMeasureJson(std::string_view head, const CMeasureTable& table,
                             std::span<const std::uint32_t> order, CJsonLineKeys keys)
{
    keys.file = false;
    std::string out = "{";
    out += head;
    // The comma depends on `head`, so an empty one gives {"keywords": [...]} with no stray comma.
    if (!head.empty()) out += ", ";
    out += "\"keywords\": [";
    bool first = true;
    for (const std::uint32_t index : order) {
        if (!first) out += ", ";
        first = false;
        AppendKeywordObject(out, table.rows[index], keys, {}, table.columns, table.RowValues(index),
                            table.RowTexts(index));
    }
    out += "]}\n";
    return out;
}

std::string JsonFileList(std::span<const std::string> files)
{
    // The result has no comma at either end, so it fits as the `head` of BuildMeasureJson. An
    // empty list gives "files": [].
    std::string out = "\"files\": [";
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (i > 0) out += ", ";
        AppendJsonPath(out, files[i]);
    }
    out += ']';
    return out;
}

}  // namespace veldane
