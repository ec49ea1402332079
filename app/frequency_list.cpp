// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/frequency_list.h"

#include <array>
#include <optional>

#include "app/input_reading.h"
#include "app/text_index.h"
#include "input/byte_source.h"
#include "input/text_reader.h"
#include "report/kind_names.h"
#include "text/encoding.h"
#include "text/utf8.h"

namespace veldane {

namespace {

// The columns a list's lines are read by: the field index of each, -1 when absent.
struct CColumns {
    int text = 0;
    int kind = -1;
    int frequency = -1;
    int documents = -1;
    // One past the highest field index that must be present: frequency at 3 and no documents gives
    // 4.
    int needed = 0;  // the fields a line must have
};

// The fields of one line, split at tabs (at most kMaxFields are looked at).
constexpr std::size_t kMaxFields = 64;
// The fields are views into the line that was split, so they last no longer than its text.
struct CFields {
    std::array<std::u16string_view, kMaxFields> field;
    std::size_t count = 0;
};

// Gives at least one field, so field[0] can be read even for an empty line. A tab at the end adds
// an empty field: "a", tab gives "a" and "". Whatever follows the 64th field is dropped.
CFields Split(std::u16string_view line) noexcept
{
    CFields fields;
    while (fields.count < kMaxFields) {
        const std::size_t tab = line.find(u'\t');
        fields.field[fields.count++] = line.substr(0, tab);
        if (tab == std::u16string_view::npos) break;
        line.remove_prefix(tab + 1);
    }
    return fields;
}

// Cuts the text at 60 code units to keep messages short: 61 units come out as the first 60 and
// "...".
std::string Quoted(std::u16string_view text)
{
    std::string out = "\"";
    AppendUtf8(out, text.substr(0, 60));
    if (text.size() > 60) out += "...";
    out += '"';
    return out;
}

// A count of `what`, or the reason why the field is none.
struct CCount {
    std::int64_t value = 0;
    std::string error;
};

// Scans the digits once, noting what is wrong, and picks the message afterwards. `value` stays 0
// whenever `error` is set, so callers must test `error` first.
CCount ReadCount(std::u16string_view field, std::string_view what)
{
    CCount count;
    if (field.empty()) {
        count.error = "empty " + std::string(what);
        return count;
    }
    bool negative = false;
    std::u16string_view digits = field;
    if (digits.front() == u'-') {
        negative = true;
        digits.remove_prefix(1);
    }
    bool allDigits = !digits.empty();
    std::int64_t value = 0;
    bool tooLarge = false;
    for (const char16_t unit : digits) {
        if (unit < u'0' || unit > u'9') {
            allDigits = false;
            break;
        }
        // Testing before the multiplication keeps value * 10 within kMaxListCount, however many
        // digits follow. Were the limit 1000, "12345" would stop growing at 123, as 123 > 100. The
        // scan still goes on, since a later unit may not be a digit.
        if (value > kMaxListCount / 10) {
            tooLarge = true;
        } else {
            value = value * 10 + (unit - u'0');
        }
        tooLarge = tooLarge || value > kMaxListCount;
    }
    // The order decides which fault is named: "-12x" and a lone "-" are not numbers, while "-5" is
    // negative, and so is a negative count that is also too large.
    if (!allDigits) {
        count.error = std::string(what) + " " + Quoted(field) + " is not a number";
    } else if (negative) {
        count.error = "negative " + std::string(what) + " " + Quoted(field);
    } else if (tooLarge) {
        count.error = std::string(what) + " " + Quoted(field) + " is too large (at most " +
                      std::to_string(kMaxListCount) + ")";
    } else {
        count.value = value;
    }
    return count;
}

// The kind whose display name is `name`; kUnknownKind for any other text.
CharClass KindOfName(std::u16string_view name) noexcept
{
    // Settled before the search, so an empty field cannot match a kind whatever names
    // KindDisplayName returns.
    if (name.empty()) return kUnknownKind;
    // Tries the numbers from 0 to that of Compound, inclusive. A kind numbered above Compound
    // would come back as unknown.
    for (std::int32_t kind = 0; kind <= KindNumber(CharClass::Compound); ++kind) {
        if (KindDisplayName(kind) == name) return static_cast<CharClass>(kind);
    }
    return kUnknownKind;
}

// The columns that a header line names, or the reason it names too few.
std::optional<CColumns> HeaderColumns(const CFields& fields, std::string& error)
{
    CColumns columns;
    columns.frequency = -1;
    for (std::size_t i = 0; i < fields.count; ++i) {
        const std::u16string_view name = fields.field[i];
        const int index = static_cast<int>(i);
        // The test for < 0 lets the first column of a name win; names are compared exactly and
        // others are passed over. The header text, frequency, documents, frequency gives frequency
        // 1, documents 2 and needed 3.
        if (name == u"frequency" && columns.frequency < 0) columns.frequency = index;
        if (name == u"documents" && columns.documents < 0) columns.documents = index;
        if (name == u"kind" && columns.kind < 0) columns.kind = index;
    }
    if (columns.frequency < 0) {
        error = "the header names no frequency column";
        return std::nullopt;
    }
    // A row may end before the kind, which is then not known.
    columns.needed = std::max(columns.frequency, columns.documents) + 1;
    return columns;
}

}  // namespace

// Decodes the bytes, lets the first non-empty line settle the columns, turns the other lines into
// rows, and looks for repeated texts at the end. The first fault ends the work: the result then
// has an error and no rows.
CFrequencyListResult ParseFrequencyList(std::string_view bytes, std::string_view name)
{
    CFrequencyListResult result;
    const std::string prefix = std::string(name) + ":";
    CDecodeResult decoded = DecodeText(bytes, Encoding::Utf8, InvalidBytes::Error);
    if (decoded.status != DecodeStatus::Ok) {
        // The line goes into the message only when the decoder gives one: "name:7: ..." with it,
        // "name: ..." without.
        result.error = prefix + (decoded.line > 0 ? std::to_string(decoded.line) + ":" : "") + " " +
                       DecodeResultDescription(decoded);
        return result;
    }
    CFrequencyList& list = result.list;
    // The rows' texts are views into this string. Holding it by pointer keeps its characters in
    // place when the list is moved; a short string held by value would take its characters along
    // and leave the views dangling.
    list.text = std::make_unique<std::u16string>(std::move(decoded.text));
    const std::u16string_view text = *list.text;

    // Rough room: a row takes a dozen bytes at least.
    list.rows.reserve(bytes.size() / 16 + 1);
    list.lines.reserve(bytes.size() / 16 + 1);
    std::optional<CColumns> columns;
    std::uint32_t lineNumber = 0;
    std::int64_t size = 0;
    // Reads lineNumber at the time of the call, so it must hold the line to be named. It moves
    // `result` out, so the caller has to return at once.
    auto fail = [&](std::string message) {
        result.error = prefix + std::to_string(lineNumber) + ": " + message;
        result.list = CFrequencyList();
        return std::move(result);
    };
    std::size_t start = 0;
    while (start < text.size()) {
        // A last line without LF ends at the end of the text; `start` then passes text.size() and
        // the loop stops.
        std::size_t end = text.find(u'\n', start);
        if (end == std::u16string_view::npos) end = text.size();
        std::u16string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        // Dropping one CR makes CR LF lines read like LF ones, and a line of a lone CR count as
        // empty.
        if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
        // Skipped after the count went up, so the numbers in messages and in list.lines match the
        // file.
        if (line.empty()) continue;
        const CFields fields = Split(line);
        if (!columns) {
            if (fields.field[0] == u"text") {
                std::string error;
                columns = HeaderColumns(fields, error);
                if (!columns) return fail(error);
                list.hasDocuments = columns->documents >= 0;
                continue;
            }
            // Without a header the positions are fixed and field 2 is not read. This line is
            // itself a row, so it goes on to be parsed below.
            columns = CColumns{.text = 0, .kind = 1, .frequency = 3, .documents = -1, .needed = 4};
            // The first row decides for the whole list: if it has five fields, a later row of four
            // fails as missing a column.
            if (fields.count >= 5) {
                columns->documents = 4;
                columns->needed = 5;
                list.hasDocuments = true;
            }
        }
        // Must come before the fields are indexed: it makes the frequency and documents indexes
        // valid below. The kind has its own test, as a header may put it past the needed fields.
        if (static_cast<int>(fields.count) < columns->needed) {
            return fail("missing column: " + std::to_string(columns->needed) +
                        " fields expected, " + std::to_string(fields.count) + " found");
        }
        CKeywordRow row;
        row.text = fields.field[static_cast<std::size_t>(columns->text)];
        if (row.text.empty()) return fail("empty text");
        row.kind = columns->kind >= 0 && static_cast<std::size_t>(columns->kind) < fields.count
                       ? KindOfName(fields.field[static_cast<std::size_t>(columns->kind)])
                       : kUnknownKind;
        CCount frequency = ReadCount(fields.field[columns->frequency], "frequency");
        if (!frequency.error.empty()) return fail(frequency.error);
        row.frequency = frequency.value;
        if (columns->documents >= 0) {
            CCount documents = ReadCount(fields.field[columns->documents], "documents");
            if (!documents.error.empty()) return fail(documents.error);
            row.documents = documents.value;
        }
        // Checked at every row: the sum before and the new count are each at most kMaxListCount,
        // so the sum never passes twice that.
        size += row.frequency;
        if (size > kMaxListCount) {
            return fail("the frequencies add up to more than " + std::to_string(kMaxListCount));
        }
        list.rows.push_back(row);
        list.lines.push_back(lineNumber);
    }
    // A text listed twice: the second line is named, with the first.
    CTextIndex index(list.rows);
    // The index looks at the rows through a span, so it is made only after the last push_back,
    // which could have moved them.
    index.Reserve(list.rows.size());
    for (std::size_t i = 0; i < list.rows.size(); ++i) {
        const std::optional<std::uint32_t> first = index.Add(static_cast<std::uint32_t>(i));
        if (first) {
            lineNumber = list.lines[i];
            return fail(Quoted(list.rows[i].text) + " is listed twice (first on line " +
                        std::to_string(list.lines[*first]) + ")");
        }
    }
    list.size = size;
    result.ok = true;
    return result;
}

// Joins the texts into one string and applies the same limits as ParseFrequencyList. The spans run
// in parallel: `frequencies` needs an entry for each text, `documents` and `kinds` either that or
// none at all.
CFrequencyListResult MakeFrequencyList(std::span<const std::u16string> texts,
                                       std::span<const std::int64_t> frequencies,
                                       std::span<const std::int64_t> documents,
                                       std::span<const CharClass> kinds)
{
    CFrequencyListResult result;
    CFrequencyList& list = result.list;
    std::size_t units = 0;
    for (const std::u16string& text : texts) units += text.size();
    list.text = std::make_unique<std::u16string>();
    list.text->reserve(units);
    // The string is complete before the first view of it is made, so no append can move characters
    // that a row points to.
    for (const std::u16string& text : texts) list.text->append(text);
    list.hasDocuments = !documents.empty();
    list.rows.reserve(texts.size());
    list.lines.reserve(texts.size());
    // Builds a fresh result, which leaves the partly filled list behind. `row` counts from 0 and
    // the message from 1.
    auto fail = [&](std::size_t row, const std::string& message) {
        CFrequencyListResult failed;
        failed.error =
            "row " + std::to_string(row + 1) + " (" + Quoted(texts[row]) + "): " + message;
        return failed;
    };
    auto check = [](std::int64_t count, std::string_view what) -> std::string {
        if (count < 0) return "negative " + std::string(what) + " " + std::to_string(count);
        if (count > kMaxListCount) {
            return std::string(what) + " " + std::to_string(count) + " is too large (at most " +
                   std::to_string(kMaxListCount) + ")";
        }
        return {};
    };
    std::size_t offset = 0;
    std::int64_t size = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i].empty()) return fail(i, "empty text");
        CKeywordRow row;
        // The texts are joined without separators, so `offset` and the length mark each one: "ab"
        // and "cde" become "abcde", with views at 0 of length 2 and at 2 of length 3.
        row.text = std::u16string_view(*list.text).substr(offset, texts[i].size());
        offset += texts[i].size();
        row.kind = kinds.empty() ? kUnknownKind : kinds[i];
        row.frequency = frequencies[i];
        if (std::string error = check(row.frequency, "frequency"); !error.empty())
            return fail(i, error);
        if (!documents.empty()) {
            row.documents = documents[i];
            if (std::string error = check(row.documents, "documents"); !error.empty())
                return fail(i, error);
        }
        size += row.frequency;
        if (size > kMaxListCount)
            return fail(i, "the frequencies add up to more than " + std::to_string(kMaxListCount));
        list.rows.push_back(row);
        // There is no file here, so the row's number from 1 stands in for its line.
        list.lines.push_back(static_cast<std::uint32_t>(i + 1));
    }
    CTextIndex index(list.rows);
    index.Reserve(list.rows.size());
    for (std::size_t i = 0; i < list.rows.size(); ++i) {
        // Add returns the earlier row, counted from 0. For "a", "b", "a" it returns 0 at i = 2,
        // and the message names row 3 and first row 1.
        if (const std::optional<std::uint32_t> first = index.Add(static_cast<std::uint32_t>(i))) {
            return fail(i, "listed twice (first in row " + std::to_string(*first + 1) + ")");
        }
    }
    list.size = size;
    result.ok = true;
    return result;
}

// Reads the whole file, then parses it under its path, which so begins the parser's messages too.
// The parsed list holds its own decoded text, so the bytes may go when this returns.
CFrequencyListResult ReadFrequencyList(const std::string& path)
{
    CFrequencyListResult result;
    COpenResult opened = OpenForReading(path);
    if (!opened.file.IsOpen()) {
        CReadResult failure = ReadFailure(ReadStatus::CannotOpen, opened.error);
        result.error = ReadFailureMessage(path, failure);
        return result;
    }
    CFdByteSource source(opened.file.Get(), opened.size);
    CBytesResult bytes = ReadAllBytes(source, kMaxTextUnits);
    if (bytes.status != ReadStatus::Ok) {
        CReadResult failure = ReadFailure(bytes.status, bytes.error);
        result.error = ReadFailureMessage(path, failure);
        return result;
    }
    return ParseFrequencyList(bytes.bytes, path);
}

}  // namespace veldane
