// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/corpus/frequency_list.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>

#include "app/corpus/input_reading.h"
#include "app/corpus/text_index.h"
#include "base/background_task.h"
#include "base/large_buffer.h"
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
    int needed = 0;  // the fields a line must have
};

// The fields of one line, split at tabs: at most kMaxFields are looked at, the last of them
// up to its tab.
constexpr std::size_t kMaxFields = 64;
struct CFields {
    std::array<std::u16string_view, kMaxFields> field;  // the first `count` are set
    std::size_t count = 0;
};

// The position of the first tab or line feed of `text` from `from` on, or its size: four units
// at a time, as a list is mostly texts between them.
std::size_t FindTabOrLineFeed(std::u16string_view text, std::size_t from) noexcept
{
    constexpr std::uint64_t kOnes = 0x0001000100010001;
    constexpr std::uint64_t kHighs = 0x8000800080008000;
    constexpr std::uint64_t kTabs = kOnes * u'\t';
    constexpr std::uint64_t kLineFeeds = kOnes * u'\n';
    // A unit of x is 0 where (x - 1) borrows into its high bit and x's own high bit is clear.
    const auto hasZero = [](std::uint64_t x) { return ((x - kOnes) & ~x & kHighs) != 0; };
    std::size_t i = from;
    for (; i + 4 <= text.size(); i += 4) {
        std::uint64_t units = 0;
        std::memcpy(&units, text.data() + i, sizeof units);
        if (hasZero(units ^ kTabs) || hasZero(units ^ kLineFeeds)) break;
    }
    for (; i < text.size(); ++i) {
        if (text[i] == u'\t' || text[i] == u'\n') return i;
    }
    return text.size();
}

// Reads the fields of the line that begins at `start` (up to kMaxFields, the last of them up
// to its tab) and returns where the next line begins; a CR before the LF is no part of the
// line.
std::size_t ReadLine(std::u16string_view text, std::size_t start, CFields& fields) noexcept
{
    fields.count = 0;
    std::size_t at = start;
    while (true) {
        const std::size_t end = FindTabOrLineFeed(text, at);
        if (fields.count < kMaxFields) fields.field[fields.count++] = text.substr(at, end - at);
        if (end == text.size() || text[end] == u'\n') {
            std::u16string_view& last = fields.field[fields.count - 1];
            if (!last.empty() && text[end - 1] == u'\r' &&
                last.data() + last.size() == text.data() + end) {
                last.remove_suffix(1);
            }
            return end + 1;
        }
        at = end + 1;
    }
}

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
        if (value > kMaxListCount / 10) {
            tooLarge = true;
        } else {
            value = value * 10 + (unit - u'0');
        }
        tooLarge = tooLarge || value > kMaxListCount;
    }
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

// The kind whose display name is `name`; kUnknownKind for any other text. The first unit of a
// name chooses one or two kinds to compare with, as a list has a name on every line.
CharClass KindOfName(std::u16string_view name) noexcept
{
    if (name.size() < 2) return kUnknownKind;
    CharClass candidates[2] = {kUnknownKind, kUnknownKind};
    switch (name[0]) {
        case u'半':
            candidates[0] = CharClass::HalfWidthDigit;
            candidates[1] = CharClass::HalfWidthLetter;
            break;
        case u'全':
            candidates[0] = CharClass::FullWidthDigit;
            candidates[1] = CharClass::FullWidthLetter;
            break;
        case u'ひ':
            candidates[0] = CharClass::Hiragana;
            break;
        case u'カ':
            candidates[0] = CharClass::Katakana;
            break;
        case u'漢':
            candidates[0] = CharClass::Kanji;
            break;
        case u'複':
            candidates[0] = CharClass::Compound;
            break;
        default:
            return kUnknownKind;
    }
    for (const CharClass kind : candidates) {
        if (kind != kUnknownKind && KindDisplayName(kind) == name) return kind;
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

// The rows of the lines of `text` from `begin` (a line's start) by `columns`, written from
// `rows` and their lines (counted from 1 at `begin`) from `lines`, which have room for a row a
// line: as far as the first line that is refused, whose message and line are then given;
// `lineCount` counts the lines read.
struct CChunk {
    std::size_t rowCount = 0;
    std::uint32_t lineCount = 0;
    std::uint32_t errorLine = 0;  // 0: none
    std::string error;
};

void ParseChunk(std::u16string_view text, std::size_t begin, const CColumns& columns,
                CKeywordRow* rows, std::uint32_t* lines, CChunk& chunk)
{
    CFields fields;  // made once: 64 views are more than a line's work to clear
    auto fail = [&](std::string message) {
        chunk.errorLine = chunk.lineCount;
        chunk.error = std::move(message);
    };
    for (std::size_t at = begin; at < text.size();) {
        at = ReadLine(text, at, fields);
        ++chunk.lineCount;
        if (fields.count == 1 && fields.field[0].empty()) continue;  // an empty line
        if (static_cast<int>(fields.count) < columns.needed) {
            return fail("missing column: " + std::to_string(columns.needed) + " fields expected, " +
                        std::to_string(fields.count) + " found");
        }
        CKeywordRow row;
        row.text = fields.field[static_cast<std::size_t>(columns.text)];
        if (row.text.empty()) return fail("empty text");
        row.kind = columns.kind >= 0 && static_cast<std::size_t>(columns.kind) < fields.count
                       ? KindOfName(fields.field[static_cast<std::size_t>(columns.kind)])
                       : kUnknownKind;
        CCount frequency =
            ReadCount(fields.field[static_cast<std::size_t>(columns.frequency)], "frequency");
        if (!frequency.error.empty()) return fail(frequency.error);
        row.frequency = frequency.value;
        if (columns.documents >= 0) {
            CCount documents =
                ReadCount(fields.field[static_cast<std::size_t>(columns.documents)], "documents");
            if (!documents.error.empty()) return fail(documents.error);
            row.documents = documents.value;
        }
        rows[chunk.rowCount] = row;
        lines[chunk.rowCount] = chunk.lineCount;
        ++chunk.rowCount;
    }
}

// Whether a part of the bytes that begins with `byte` could begin with a byte-order mark, which
// only the first part may have.
bool MayStartMark(char byte) noexcept
{
    const auto value = static_cast<unsigned char>(byte);
    return value == 0x00 || value == 0xEF || value == 0xFE || value == 0xFF;
}

// One part of a list's bytes, from a line's start: its decoding, its line feeds and its rows.
struct CListPart {
    CDecodeResult decoded;
    std::uint64_t lineFeeds = 0;
    std::size_t begin = 0;     // where the rows begin in its text
    bool read = false;         // whether its text holds rows (or the header) to read
    std::size_t firstRow = 0;  // its rows' place in the list's rows, a row a line
    CChunk chunk;
};

}  // namespace

CFrequencyListResult ParseFrequencyList(std::string_view bytes, std::string_view name,
                                        std::size_t bytesPerPart)
{
    CFrequencyListResult result;
    const std::string prefix = std::string(name) + ":";
    auto fail = [&](std::uint64_t line, const std::string& message) {
        CFrequencyListResult failed;
        failed.error = prefix + std::to_string(line) + ": " + message;
        return failed;
    };

    // A long list is decoded and read in parts at the same time, each beginning at a line's
    // start; a part after the first never begins with what could read as a byte-order mark.
    const std::size_t partCount = std::clamp<std::size_t>(
        std::min<std::size_t>(bytes.size() / std::max<std::size_t>(bytesPerPart, 1),
                              std::max(std::thread::hardware_concurrency(), 2u)),
        1, 4);
    std::vector<std::size_t> bounds = {0};
    for (std::size_t p = 1; p < partCount; ++p) {
        std::size_t at = std::max(bounds.back(), bytes.size() * p / partCount);
        do {
            const std::size_t lineFeed = bytes.find('\n', at);
            at = lineFeed == std::string_view::npos ? bytes.size() : lineFeed + 1;
        } while (at < bytes.size() && MayStartMark(bytes[at]));
        bounds.push_back(at);
    }
    bounds.push_back(bytes.size());
    std::vector<CListPart> parts(partCount);
    RunInParts(partCount, [&](std::size_t p) {
        const std::string_view piece = bytes.substr(bounds[p], bounds[p + 1] - bounds[p]);
        parts[p].lineFeeds =
            static_cast<std::uint64_t>(std::count(piece.begin(), piece.end(), '\n'));
        parts[p].decoded = DecodeText(piece, Encoding::Utf8, InvalidBytes::Error);
    });
    // The first invalid byte in the file's order, placed in the whole file.
    std::uint64_t lineFeedsBefore = 0;
    for (std::size_t p = 0; p < partCount; ++p) {
        CDecodeResult& decoded = parts[p].decoded;
        if (decoded.status != DecodeStatus::Ok) {
            if (decoded.status == DecodeStatus::InvalidData) {
                decoded.offset += bounds[p];
                decoded.line += lineFeedsBefore;
            }
            result.error = prefix + (decoded.line > 0 ? std::to_string(decoded.line) + ":" : "") +
                           " " + DecodeResultDescription(decoded);
            return result;
        }
        lineFeedsBefore += parts[p].lineFeeds;
    }
    CFrequencyList& list = result.list;
    for (CListPart& part : parts)
        list.texts.push_back(std::make_unique<std::u16string>(std::move(part.decoded.text)));

    // The first line that is not empty: the header, or the first row, whose fields say
    // whether there are documents.
    CFields fields;
    std::uint32_t linesBefore = 0;
    CColumns columns{.text = 0, .kind = 1, .frequency = 3, .documents = -1, .needed = 4};
    std::size_t first = partCount;  // the part of that line
    for (std::size_t p = 0; p < partCount && first == partCount; ++p) {
        const std::u16string_view text = *list.texts[p];
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t next = ReadLine(text, at, fields);
            if (fields.count == 1 && fields.field[0].empty()) {
                ++linesBefore;
                at = next;
                continue;
            }
            if (fields.field[0] == u"text") {
                std::string error;
                const std::optional<CColumns> named = HeaderColumns(fields, error);
                if (!named) return fail(linesBefore + 1, error);
                columns = *named;
                ++linesBefore;
                at = next;
            } else if (fields.count >= 5) {
                columns.documents = 4;
                columns.needed = 5;
            }
            first = p;
            parts[p].begin = at;
            break;
        }
    }
    list.hasDocuments = columns.documents >= 0;

    // Each part's rows straight into the list's, in room for a row a line; the parts are then
    // closed up in order.
    std::size_t room = 0;
    for (std::size_t p = first; p < partCount; ++p) {
        parts[p].read = true;
        parts[p].firstRow = room;
        room += parts[p].lineFeeds + 1;
    }
    ReserveLarge(list.rows, room);
    list.rows.resize(room);
    ReserveLarge(list.lines, room);
    list.lines.resize(room);
    RunInParts(partCount, [&](std::size_t p) {
        CListPart& part = parts[p];
        if (part.read) {
            ParseChunk(*list.texts[p], part.begin, columns, list.rows.data() + part.firstRow,
                       list.lines.data() + part.firstRow, part.chunk);
        }
    });

    // The parts in order: the first refusal in the file's order wins, and the sum is added up
    // row by row, so that its line is the one that passes the limit.
    std::uint64_t lineBase = linesBefore;
    std::int64_t size = 0;
    std::size_t rowCount = 0;
    for (std::size_t p = first; p < partCount; ++p) {
        const CChunk& chunk = parts[p].chunk;
        for (std::size_t i = parts[p].firstRow; i < parts[p].firstRow + chunk.rowCount; ++i) {
            const std::uint64_t line = lineBase + list.lines[i];
            size += list.rows[i].frequency;
            if (size > kMaxListCount) {
                return fail(line,
                            "the frequencies add up to more than " + std::to_string(kMaxListCount));
            }
            list.rows[rowCount] = list.rows[i];
            list.lines[rowCount] = static_cast<std::uint32_t>(line);
            ++rowCount;
        }
        if (chunk.errorLine != 0) return fail(lineBase + chunk.errorLine, chunk.error);
        lineBase += chunk.lineCount;
    }
    list.rows.resize(rowCount);
    list.lines.resize(rowCount);

    // A text listed twice: the second line is named, with the first.
    list.index.emplace(list.rows);
    if (const auto twice = list.index->AddAll()) {
        return fail(list.lines[twice->first], Quoted(list.rows[twice->first].text) +
                                                  " is listed twice (first on line " +
                                                  std::to_string(list.lines[twice->second]) + ")");
    }
    list.size = size;
    result.ok = true;
    return result;
}

CFrequencyListResult MakeFrequencyList(std::span<const std::u16string> texts,
                                       std::span<const std::int64_t> frequencies,
                                       std::span<const std::int64_t> documents,
                                       std::span<const CharClass> kinds)
{
    CFrequencyListResult result;
    CFrequencyList& list = result.list;
    std::size_t units = 0;
    for (const std::u16string& text : texts) units += text.size();
    std::u16string& joined = *list.texts.emplace_back(std::make_unique<std::u16string>());
    joined.reserve(units);
    for (const std::u16string& text : texts) joined.append(text);
    list.hasDocuments = !documents.empty();
    list.rows.reserve(texts.size());
    list.lines.reserve(texts.size());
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
        row.text = std::u16string_view(joined).substr(offset, texts[i].size());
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
        list.lines.push_back(static_cast<std::uint32_t>(i + 1));
    }
    list.index.emplace(list.rows);
    if (const auto twice = list.index->AddAll()) {
        return fail(twice->first,
                    "listed twice (first in row " + std::to_string(twice->second + 1) + ")");
    }
    list.size = size;
    result.ok = true;
    return result;
}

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
