// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/corpus/documents.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

#include "app/corpus/input_reading.h"
#include "base/background_task.h"
#include "base/heap_growth.h"
#include "input/table_reader.h"
#include "input/xlsx_reader.h"
#include "text/decoders.h"
#include "text/utf8.h"

namespace veldane {

namespace {

// Turns the listed files of a corpus into documents with variable values, and groups those
// documents by a variable. ReadDocuments works in stages: threads fill one CFileDocuments per
// file, by table rows or by text; the variable names of all files are then merged in file order;
// conditions are resolved to places in that list; last, each file's pieces become documents. The
// order matters because a document's values are indexed by the merged list, so none can be made
// before every file's names are known. A file that fails travels as a CReadResult through the same
// stages and ends as one document.
std::string Utf8(std::u16string_view text)
{
    std::string out;
    AppendUtf8(out, text);
    return out;
}

// Invalid bytes are replaced instead of refused, so a path or condition value that is not valid
// UTF-8 still gives text to compare.
std::u16string Utf16(std::string_view text)
{
    CDecodeResult decoded =
        decoding::DecodeUtf8Bytes(text, 0, InvalidBytes::Replace, kMaxTextUnits);
    return std::move(decoded.text);
}

// An empty line is blank too, since all_of holds for an empty range. Line ends are not in the list
// because both cutters, CutLines and CutText, pass lines without them; sharing this test keeps the
// two in agreement on what counts as blank.
bool IsBlank(std::u16string_view line) noexcept
{
    return std::all_of(line.begin(), line.end(), [](char16_t c) {
        return c == u' ' || c == u'\t' || c == u'\f' || c == u'\v' || c == u'\u3000' ||
               c == u'\u00A0' || c == u'\uFEFF';
    });
}

// The documents of one file before the variables of all files are known: its own variables'
// names, and per document its values in that order.
struct CFileDocuments {
    // The text column of a table is left out. Empty for a text file taken whole, which has only
    // the path and folder that ReadDocuments adds to each document.
    std::vector<std::string> variables;
    struct CPiece {
        // 0 marks a whole file, whose label is then the path alone.
        std::uint32_t line = 0;
        std::u16string text;
        // Without `whole`, one value per entry of `variables`, in the same order; ReadDocuments
        // pairs the two by index without a check.
        std::vector<std::u16string> values;
        // With `whole`: the piece is this stretch of its text, and `text` and `values` are
        // empty (the file and line variables are made with the document).
        std::size_t offset = 0;
        std::size_t length = 0;
    };
    std::vector<CPiece> pieces;
    // The file's text when its pieces are lines: they stay stretches of it, shared by their
    // documents, rather than copies made on one thread before the run.
    std::shared_ptr<const CReadResult> whole;
    Encoding encoding = Encoding::Utf8;
    // When this is set, `variables` and `pieces` are still empty, because the readers return
    // before filling them. A failed file therefore adds no names to the merged list.
    std::optional<CReadResult> failure;  // the file could not be read or cut
};

// Gives a table's error the same form as a failed read, so that ReadDocuments handles both in one
// branch.
CReadResult TableFailure(std::string message)
{
    CReadResult result;
    result.status = ReadStatus::InvalidText;
    result.detail = std::move(message);
    return result;
}

// The place of the text column `column` (a header's name, else a 1-based number) in `header`.
std::optional<std::size_t> TextColumnIndex(const std::vector<std::u16string>& header,
                                           std::string_view column)
{
    // Names are tried before numbers: if the third column is headed "2", the column "2" means that
    // third one, not the second. Of equal headers the first is taken.
    const std::u16string name = Utf16(column);
    for (std::size_t c = 0; c < header.size(); ++c)
        if (header[c] == name) return c;
    // The test for an empty string is needed because all_of would accept it as being all digits.
    if (!column.empty() &&
        std::all_of(column.begin(), column.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
        std::size_t number = 0;
        for (const char ch : column) {
            number = number * 10 + static_cast<std::size_t>(ch - '0');
            // Stopping at the first value above the column count also keeps the multiplication
            // from overflowing on a long run of digits. With 5 columns, "12" goes 1, 12 and stops
            // there.
            if (number > header.size()) return std::nullopt;
        }
        // "0" passes the digit test but names no column, so it falls through to nullopt.
        if (number >= 1) return number - 1;
    }
    return std::nullopt;
}

// Leaves in `out` either a failure or the variables and pieces. Cells are moved out of the table,
// which is discarded on return.
void ReadTableDocuments(const CCorpusFile& file, TableFileKind kind,
                        const CDocumentOptions& options, const CReadOptions& read,
                        std::size_t parts, CFileDocuments& out)
{
    CTableData table;
    std::optional<CTableError> error;
    if (kind == TableFileKind::Xlsx) {
        error = ReadXlsxTable(file.path, options.sheet, table);
        out.encoding = Encoding::Utf8;
    } else {
        CReadResult text = ReadFileText(file.path, read);
        if (text.status != ReadStatus::Ok) {
            // Only the status and its details are passed on; text left by a failed read would
            // otherwise be held along with the failure.
            text.text = std::u16string();
            out.failure = std::move(text);
            return;
        }
        out.encoding = text.encoding;
        // A large table is read in up to `parts` parts of a million units or more at once.
        constexpr std::size_t kUnitsPerPart = std::size_t{1} << 20;
        // With 3,500,000 units and `parts` at 8, the division gives 3 parts; below 1,048,576 units
        // it gives 0, raised to 1. The inner max keeps the upper bound at 1 or more, as std::clamp
        // requires.
        error = ParseDelimitedTable(text.text, kind,
                                    std::clamp<std::size_t>(text.text.size() / kUnitsPerPart, 1,
                                                            std::max<std::size_t>(parts, 1)),
                                    table);
    }
    if (error) {
        out.failure = TableFailure(std::move(error->message));
        return;
    }
    const std::optional<std::size_t> textColumn = TextColumnIndex(table.header, options.textColumn);
    if (!textColumn) {
        std::string message = "column " + options.textColumn + " not found (the columns:";
        for (std::size_t c = 0; c < table.header.size(); ++c)
            message += (c == 0 ? " " : ", ") + Utf8(table.header[c]);
        out.failure = TableFailure(message + ")");
        return;
    }
    // Skips the text column just as the loop over each row's cells does, so that value k of a
    // piece belongs to variable k.
    for (std::size_t c = 0; c < table.header.size(); ++c)
        if (c != *textColumn) out.variables.push_back(Utf8(table.header[c]));
    out.pieces.reserve(table.rows.size());
    for (CTableRow& row : table.rows) {
        // A row with an empty text cell makes no document, while one holding only spaces does. The
        // index comes from the header, so each row needs a cell for every header column.
        if (row.cells[*textColumn].empty()) continue;
        CFileDocuments::CPiece& piece = out.pieces.emplace_back();
        piece.line = row.line;
        piece.text = std::move(row.cells[*textColumn]);
        piece.values.reserve(row.cells.size() - 1);
        for (std::size_t c = 0; c < row.cells.size(); ++c)
            if (c != *textColumn) piece.values.push_back(std::move(row.cells[c]));
    }
}

// Whether a line starts at `at` of `text` (after a line end that is not the CR of a CR LF).
bool StartsLine(std::u16string_view text, std::size_t at) noexcept
{
    // Counting the end of the text as a start stops the search loop in CutLines there and keeps
    // the read of text[at] below within bounds.
    if (at == 0 || at >= text.size()) return true;
    const char16_t before = text[at - 1];
    // In "a\r\nb" position 2, the LF, is no start but position 3 is. Without this a cut could fall
    // inside a CR LF and the LF would count as an extra empty line.
    return before == u'\n' || (before == u'\r' && text[at] != u'\n');
}

// The lines of `text` that are not blank, as CutText's Line gives them but as stretches of the
// text. A large text is cut in up to `parts` parts at once, each from a line's start: each part
// numbers its own lines, and the lines before it are added once all are cut.
std::vector<CFileDocuments::CPiece> CutLines(std::u16string_view text, std::size_t parts)
{
    constexpr std::size_t kUnitsPerPart = std::size_t{1} << 20;
    parts =
        std::clamp<std::size_t>(text.size() / kUnitsPerPart, 1, std::max<std::size_t>(parts, 1));
    // The extra last entry stays at the text's size, so part p is always the range from starts[p]
    // to starts[p + 1].
    std::vector<std::size_t> starts(parts + 1, text.size());
    starts[0] = 0;
    for (std::size_t p = 1; p < parts; ++p) {
        // Starting no earlier than the previous part keeps the starts in order when one line spans
        // several even cuts. With 8,000,000 units in 4 parts the cuts are at 2, 4 and 6 million;
        // if a line runs from 1 to 5 million, parts 1 and 2 both start at its end and part 1 is
        // empty.
        std::size_t at = std::max(starts[p - 1], text.size() * p / parts);
        while (!StartsLine(text, at)) ++at;
        starts[p] = at;
    }
    std::vector<std::vector<CFileDocuments::CPiece>> cut(parts);
    std::vector<std::uint32_t> lines(parts, 0);
    // Each part writes only its own slots of `cut` and `lines`, both sized beforehand, so no lock
    // is needed.
    RunInParts(parts, [&](std::size_t p) {
        std::uint32_t lineNumber = 0;
        std::size_t at = starts[p];
        const std::size_t partEnd = starts[p + 1];
        while (at < partEnd) {
            std::size_t end = at;
            while (end < text.size() && text[end] != u'\n' && text[end] != u'\r') ++end;
            // Blank lines are counted as well, so that numbers match the lines of the file and not
            // the pieces.
            ++lineNumber;
            if (!IsBlank(text.substr(at, end - at))) {
                CFileDocuments::CPiece& piece = cut[p].emplace_back();
                piece.line = lineNumber;
                piece.offset = at;
                piece.length = end - at;
            }
            at = end;
            if (at < text.size()) {
                // Steps over the CR here and the LF below, so that a CR LF ends one line, not two.
                if (text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n') ++at;
                ++at;
            }
        }
        lines[p] = lineNumber;
    });
    std::vector<CFileDocuments::CPiece> pieces = std::move(cut[0]);
    std::uint32_t before = lines[0];
    for (std::size_t p = 1; p < parts; ++p) {
        for (CFileDocuments::CPiece& piece : cut[p]) {
            piece.line += before;
            pieces.push_back(std::move(piece));
        }
        before += lines[p];
    }
    return pieces;
}

void ReadTextDocuments(const CCorpusFile& file, const CDocumentOptions& options,
                       const CReadOptions& read, std::size_t parts, CFileDocuments& out)
{
    CReadResult text = ReadFileText(file.path, read);
    if (text.status != ReadStatus::Ok) {
        text.text = std::u16string();
        out.failure = std::move(text);
        return;
    }
    out.encoding = text.encoding;
    if (options.by == DocumentUnit::File) {
        out.pieces.push_back({0, std::move(text.text), {}});
        return;
    }
    // The order is relied on: ReadDocuments writes the path to the first place and the line number
    // to the second, and the paragraph values below follow it too.
    out.variables = {std::string(kFileVariable), std::string(kLineVariable)};
    if (options.by == DocumentUnit::Line) {
        // The pieces hold offsets, not views, so they stay valid when the text is moved into the
        // shared result on the next line. The cut has to come before that move.
        out.pieces = CutLines(text.text, parts);
        out.whole = std::make_shared<const CReadResult>(std::move(text));
        return;
    }
    const std::u16string path = Utf16(file.path);
    // Paragraphs carry their own text because their lines are joined with LF, which need not match
    // the line ends of the file.
    for (CTextPiece& piece : CutText(text.text, options.by)) {
        std::u16string line = Utf16(std::to_string(piece.line));
        out.pieces.push_back({piece.line, std::move(piece.text), {path, std::move(line)}});
    }
}

void ReadFileDocuments(const CCorpusFile& file, const CDocumentOptions& options,
                       const CReadOptions& read, std::size_t parts, CFileDocuments& out)
{
    // Without a text column even a .csv file is read as plain text; with one, files that are no
    // tables are still cut by options.by.
    const std::optional<TableFileKind> kind =
        options.textColumn.empty() ? std::nullopt : TableFileKindOfPath(file.path);
    if (kind) {
        ReadTableDocuments(file, *kind, options, read, parts, out);
    } else {
        ReadTextDocuments(file, options, read, parts, out);
    }
}

// `tests` and `conditions` run in parallel: the first holds the resolved place and the UTF-16
// value, the second whether equality is wanted. No conditions keep every document. A document
// lacking a column has "" there, so lang!=de keeps it and lang=de does not.
bool Holds(const CDocument& document, std::span<const std::pair<std::size_t, std::u16string>> tests,
           const std::vector<CDocumentCondition>& conditions)
{
    for (std::size_t i = 0; i < tests.size(); ++i) {
        const bool same = document.values[tests[i].first] == tests[i].second;
        if (same != conditions[i].equal) return false;
    }
    return true;
}

}  // namespace

std::size_t CDocumentSet::VariableIndex(std::string_view name) const noexcept
{
    return static_cast<std::size_t>(std::find(variables.begin(), variables.end(), name) -
                                    variables.begin());
}

CDocumentGroupsResult DocumentGroups(const CDocumentSet& set, std::string_view name)
{
    CDocumentGroupsResult result;
    const std::size_t variable = set.VariableIndex(name);
    if (variable == set.variables.size()) {
        result.error = UnknownVariableMessage(name, set.variables);
        return result;
    }
    // The keys view the values inside `set`, which stays unchanged here. Views of the strings in
    // `values` would not do, as that vector moves its strings when it grows.
    std::unordered_map<std::u16string_view, std::uint32_t> groupOfValue;
    result.groups.groupOfDocument.reserve(set.documents.size());
    for (const CDocument& document : set.documents) {
        const std::u16string& value = document.values[variable];
        // The next free group number is offered and used only if the value is new: "de", "en",
        // "de" give groups 0, 1, 0.
        auto [found, added] = groupOfValue.try_emplace(
            value, static_cast<std::uint32_t>(result.groups.values.size()));
        if (added) result.groups.values.push_back(value);
        result.groups.groupOfDocument.push_back(found->second);
    }
    return result;
}

std::string UnknownVariableMessage(std::string_view name, std::span<const std::string> variables)
{
    std::string message = "no variable " + std::string(name) + " (the variables:";
    for (std::size_t v = 0; v < variables.size(); ++v)
        message += (v == 0 ? " " : ", ") + variables[v];
    return message + ")";
}

bool DocumentsNeedReading(const CDocumentOptions& options) noexcept
{
    // Without a text column every file is one document, so only the conditions remain to be
    // checked; with none, any_of is false and nothing is read.
    if (options.by != DocumentUnit::File || !options.textColumn.empty()) return true;
    return std::any_of(
        options.where.begin(), options.where.end(), [](const CDocumentCondition& condition) {
            return condition.name != kPathVariable && condition.name != kFolderVariable;
        });
}

std::vector<CTextPiece> CutText(std::u16string_view text, DocumentUnit by)
{
    std::vector<CTextPiece> pieces;
    if (by == DocumentUnit::File) {
        pieces.push_back({1, std::u16string(text)});
        return pieces;
    }
    std::uint32_t lineNumber = 0;
    std::size_t at = 0;
    bool open = false;  // a paragraph is being gathered
    while (at < text.size()) {
        std::size_t end = at;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r') ++end;
        const std::u16string_view line = text.substr(at, end - at);
        ++lineNumber;
        if (by == DocumentUnit::Line) {
            if (!IsBlank(line)) pieces.push_back({lineNumber, std::u16string(line)});
        } else if (IsBlank(line)) {
            open = false;
        } else if (open) {
            pieces.back().text += u'\n';
            pieces.back().text += line;
        } else {
            pieces.push_back({lineNumber, std::u16string(line)});
            open = true;
        }
        at = end;
        if (at < text.size()) {
            if (text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n') ++at;
            ++at;
        }
    }
    return pieces;
}

std::string FolderBelowArgument(const CCorpusFile& file, std::string_view argument)
{
    if (!file.fromFolder || file.path.size() <= argument.size()) return ".";
    // Cuts by length alone, so the path must begin with `argument`. With "texts", the path
    // "texts/2023/spring/a.txt" leaves "/2023/spring/a.txt" and gives "2023/spring". Dropping
    // leading slashes makes an argument with or without a final slash come out the same.
    std::string_view below = std::string_view(file.path).substr(argument.size());
    while (!below.empty() && below.front() == '/') below.remove_prefix(1);
    const std::size_t slash = below.rfind('/');
    if (slash == std::string_view::npos) return ".";
    return std::string(below.substr(0, slash));
}

CDocumentReading ReadDocuments(std::span<const CCorpusFile> files,
                               std::span<const std::string> arguments,
                               std::span<const std::size_t> argumentOfFile,
                               const CDocumentOptions& options,
                               const CDocumentReadOptions& readOptions)
{
    CDocumentReading reading;
    CDocumentSet& set = reading.set;
    set.files.assign(files.begin(), files.end());
    // An index out of range, for a file or its argument, gives "." instead of a failure.
    const auto folderOf = [&](std::size_t f) {
        return f < argumentOfFile.size() && argumentOfFile[f] < arguments.size()
                   ? FolderBelowArgument(files[f], arguments[argumentOfFile[f]])
                   : std::string(".");
    };

    // Being empty later serves as the sign that each file is one unread document. It is also empty
    // when there are no files, but then the loop over files does not run.
    std::vector<CFileDocuments> read(DocumentsNeedReading(options) ? files.size() : 0);
    if (!read.empty()) {
        // The documents are made on several threads, each taking fresh memory of its own.
        if (readOptions.jobs > 1) GrowHeapInLargeSteps();
        // Each thread takes the next file when it is done with its last, so a large file does not
        // hold up the rest. A file's slot in `read` is written only by the thread that took it.
        std::atomic<std::size_t> next = 0;
        // With 8 jobs and 3 files, 3 threads read and each may cut in 8 / 3 = 2 parts; with 2 jobs
        // and 10 files, 2 threads read and each cuts in one.
        const std::size_t parts =
            std::clamp<std::size_t>(readOptions.jobs, 1, std::max<std::size_t>(files.size(), 1));
        // The jobs that no file takes cut the lines of the files that are read.
        const std::size_t cutParts = std::max<std::size_t>(readOptions.jobs / parts, 1);
        RunInParts(parts, [&](std::size_t) {
            for (std::size_t f = next++; f < files.size(); f = next++)
                ReadFileDocuments(files[f], options, readOptions.read, cutParts, read[f]);
        });
    }

    // The variables of all files in order of first appearance, then path and folder.
    bool cut = false;
    // Goes by file order, not by the order in which threads finished, so the list is the same for
    // any number of jobs.
    for (const CFileDocuments& file : read) {
        for (const std::string& name : file.variables) {
            // Held back so that they come after the columns of later tables too. A table column
            // headed "file" or "line" is treated alike.
            if (name == kFileVariable || name == kLineVariable) {
                cut = true;
                continue;
            }
            if (std::find(set.variables.begin(), set.variables.end(), name) == set.variables.end())
                set.variables.push_back(name);
        }
    }
    if (cut) {
        for (const std::string_view name : {kFileVariable, kLineVariable})
            if (std::find(set.variables.begin(), set.variables.end(), name) == set.variables.end())
                set.variables.emplace_back(name);
    }
    // After this both names are present, so the two indexes below are valid. A table column headed
    // "path" or "folder" keeps its place in the list, but its values are overwritten with those of
    // the file.
    for (const std::string_view name : {kPathVariable, kFolderVariable})
        if (std::find(set.variables.begin(), set.variables.end(), name) == set.variables.end())
            set.variables.emplace_back(name);
    const std::size_t pathIndex = set.VariableIndex(kPathVariable);
    const std::size_t folderIndex = set.VariableIndex(kFolderVariable);

    std::vector<std::pair<std::size_t, std::u16string>> tests;
    for (const CDocumentCondition& condition : options.where) {
        const std::size_t index = set.VariableIndex(condition.name);
        // Checked before any document is made, so on this error the set has files and variables
        // but no documents.
        if (index == set.variables.size()) {
            reading.error = UnknownVariableMessage(condition.name, set.variables);
            return reading;
        }
        tests.emplace_back(index, Utf16(condition.value));
    }

    for (std::size_t f = 0; f < files.size(); ++f) {
        const std::u16string path = Utf16(files[f].path);
        const std::u16string folder = Utf16(folderOf(f));
        if (read.empty()) {
            CDocument document{f, 0, files[f].path, {}};
            document.values.resize(set.variables.size());
            document.values[pathIndex] = path;
            document.values[folderIndex] = folder;
            if (!Holds(document, tests, options.where)) continue;
            set.documents.push_back(std::move(document));
            // Pushed together with the document at every place below as well, which keeps the two
            // vectors the same length and in the same order.
            reading.documentFiles.push_back(files[f]);
            continue;
        }
        CFileDocuments& file = read[f];
        if (file.failure) {
            // The file stands in its documents' place, to be reported as it would be read.
            CDocument document{f, 0, files[f].path, {}};
            document.values.resize(set.variables.size());
            document.values[pathIndex] = path;
            document.values[folderIndex] = folder;
            // The conditions are not tested here: its own variables are unknown, and dropping it
            // would hide the failure from the report.
            set.documents.push_back(std::move(document));
            CCorpusFile failed = files[f];
            failed.read = std::make_shared<const CReadResult>(std::move(*file.failure));
            reading.documentFiles.push_back(std::move(failed));
            continue;
        }
        // Maps the file's own order of variables to the merged one: a file with year, lang in a
        // set of lang, year, path, folder gets the places 1, 0.
        std::vector<std::size_t> places;
        places.reserve(file.variables.size());
        for (const std::string& name : file.variables) places.push_back(set.VariableIndex(name));
        // The documents of the file's pieces, made in parts at once when there are many (the
        // lines of a large text): each piece's slot is its own, and the kept ones are taken in
        // order after.
        const std::size_t count = file.pieces.size();
        std::vector<CDocument> documents(count);
        std::vector<CCorpusFile> documentFiles(count);
        // Bytes instead of std::vector<bool>, whose packed bits would make threads that write
        // neighbouring entries race.
        std::vector<unsigned char> kept(count, 0);
        const auto make = [&](std::size_t, std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                CFileDocuments::CPiece& piece = file.pieces[i];
                CDocument& document = documents[i];
                document.file = f;
                document.line = piece.line;
                document.label = piece.line == 0 ? files[f].path
                                                 : files[f].path + ':' + std::to_string(piece.line);
                // Variables that this file lacks stay empty strings.
                document.values.resize(set.variables.size());
                if (file.whole) {
                    document.values[places[0]] = path;
                    document.values[places[1]] = Utf16(std::to_string(piece.line));
                } else {
                    for (std::size_t v = 0; v < places.size(); ++v)
                        document.values[places[v]] = std::move(piece.values[v]);
                }
                // Written after the file's own values and before the conditions are tested, which
                // may name path or folder.
                document.values[pathIndex] = path;
                document.values[folderIndex] = folder;
                if (!Holds(document, tests, options.where)) continue;
                kept[i] = 1;
                CCorpusFile& documentFile = documentFiles[i];
                documentFile.path = document.label;
                documentFile.fromFolder = true;
                if (file.whole) {
                    // The size in bytes of the UTF-16 text, two per unit, not the size in the
                    // file.
                    documentFile.size = static_cast<long long>(piece.length * 2);
                    // Shares ownership of the whole text, which therefore lives until the last of
                    // its documents is gone.
                    documentFile.read = file.whole;
                    documentFile.readOffset = piece.offset;
                    documentFile.readLength = piece.length;
                } else {
                    auto text = std::make_shared<CReadResult>();
                    text->encoding = file.encoding;
                    text->text = std::move(piece.text);
                    documentFile.size = static_cast<long long>(text->text.size() * 2);
                    documentFile.read = std::move(text);
                }
            }
        };
        constexpr std::size_t kPiecesPerPart = 8192;
        // 20,000 pieces give 20,000 / 8192 = 2 parts if there are that many jobs; fewer than 8192
        // are made in one.
        RunOverRanges(count,
                      std::clamp<std::size_t>(count / kPiecesPerPart, 1,
                                              std::max<unsigned>(readOptions.jobs, 1)),
                      make);
        const bool all = std::all_of(kept.begin(), kept.end(), [](unsigned char k) { return k; });
        // Takes over whole vectors when nothing was dropped and no earlier file left documents;
        // otherwise they would replace those documents.
        if (all && set.documents.empty()) {
            set.documents = std::move(documents);
            reading.documentFiles = std::move(documentFiles);
        } else {
            for (std::size_t i = 0; i < count; ++i) {
                if (!kept[i]) continue;
                set.documents.push_back(std::move(documents[i]));
                reading.documentFiles.push_back(std::move(documentFiles[i]));
            }
        }
        // Frees the pieces before the next file is handled. A shared text lives on through the
        // documents that refer to it.
        file = CFileDocuments();
    }
    return reading;
}

}  // namespace veldane
