// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/corpus/corpus_files.h"
#include "input/text_reader.h"

namespace veldane {

// The documents of a corpus and their variables: whole files, the lines or paragraphs of texts,
// or the rows of tables (CSV, TSV, XLSX) with a text column, each with the values of its
// variables, and the conditions (--where) that keep some of them. No Qt.

// What a text file is cut into.
enum class DocumentUnit {
    File,       // the whole file is one document (as a corpus always was)
    Line,       // each line that is not blank (empty or only white space)
    Paragraph,  // each block of lines between blank ones (whitespace only counts as blank)
};

// One condition on a variable: its value equals `value` (or, with equal false, differs from it).
struct CDocumentCondition {
    std::string name;   // UTF-8, a variable's name
    std::string value;  // UTF-8, compared with the UTF-16 value as it is
    bool equal = true;  // NAME=VALUE; false: NAME!=VALUE
};

// How the files of a corpus become documents. The defaults read every file as one document, as
// a corpus always was.
struct CDocumentOptions {
    DocumentUnit by = DocumentUnit::File;
    // The column whose cells are the texts of a table file (.csv, .tsv, .xlsx): its header's name
    // (UTF-8) or its 1-based number. Empty: table files are read as texts like any other file.
    std::string textColumn;
    std::string sheet;  // UTF-8, the sheet of an XLSX file; empty: the first
    // The documents kept: those for which every condition holds.
    std::vector<CDocumentCondition> where;
};

// The variables that every document has, and those of lines and paragraphs.
inline constexpr std::string_view kPathVariable = "path";      // the file it comes from
inline constexpr std::string_view kFolderVariable = "folder";  // its folder below its PATH, or "."
inline constexpr std::string_view kFileVariable = "file";      // lines and paragraphs: the file
inline constexpr std::string_view kLineVariable = "line";  // lines and paragraphs: where it starts

// One document of a corpus.
struct CDocument {
    std::size_t file = 0;    // its file's place among CDocumentSet::files
    std::uint32_t line = 0;  // the line (texts) or row (tables) where it starts; 0: a whole file
    std::string label;       // UTF-8: the file's path, "path:line" or "path:row"
    std::vector<std::u16string> values;  // one per CDocumentSet::variables, in that order
};

// The documents of a run in input order, with the files they come from.
struct CDocumentSet {
    std::vector<CCorpusFile> files;  // the files listed, in input order
    // The variables' names (UTF-8) in order: those of the tables' headers but the text column (in
    // header order, a later file's new names after), "file" and "line" for lines and paragraphs,
    // then "path" and "folder". A document without one (a table that lacks a column) has "".
    std::vector<std::string> variables;
    std::vector<CDocument> documents;

    // The place of the variable `name` among `variables`, or variables.size() when there is none.
    std::size_t VariableIndex(std::string_view name) const noexcept;
};

// The groups that one variable makes of the documents.
struct CDocumentGroups {
    std::vector<std::u16string> values;          // each value once, in order of first appearance
    std::vector<std::uint32_t> groupOfDocument;  // per document, its value's place in `values`
};

struct [[nodiscard]] CDocumentGroupsResult {
    CDocumentGroups groups;
    // Empty, or why there are no groups: "no variable NAME (the variables: path, folder, ...)".
    std::string error;
};

// The groups of the documents of `set` by the variable `name` (UTF-8).
CDocumentGroupsResult DocumentGroups(const CDocumentSet& set, std::string_view name);

// "no variable NAME (the variables: a, b, c)", for a condition or a grouping on an unknown name.
std::string UnknownVariableMessage(std::string_view name, std::span<const std::string> variables);

// Whether the files of a corpus must be read before it is analysed to make its documents: they
// are cut (by line or paragraph), tables are read by a text column, or a condition names a
// variable other than path and folder. Otherwise each file is one document as always, and the
// conditions (on path and folder only) are checked on the listing.
bool DocumentsNeedReading(const CDocumentOptions& options) noexcept;

// The lines of `text` that are not blank (Line), or its paragraphs (Paragraph): each with the
// 1-based line it starts on. A line ends at LF, CR LF or CR; the line end is not part of a line,
// and a paragraph's lines are joined with LF. A paragraph is a run of lines that are not blank
// (blank: empty or only white space), ending at a blank line or the text's end. File gives the
// whole text as one document on line 1.
struct CTextPiece {
    std::uint32_t line = 0;
    std::u16string text;
};
std::vector<CTextPiece> CutText(std::u16string_view text, DocumentUnit by);

// The folder of a listed file below the PATH argument `argument` it was found under (UTF-8,
// separated by '/'): "." for a file named as it is or found right in the argument's folder, else
// the subfolders between ("2023", "2023/spring").
std::string FolderBelowArgument(const CCorpusFile& file, std::string_view argument);

// The documents of listed files.
struct [[nodiscard]] CDocumentReading {
    CDocumentSet set;  // the documents kept, in input order (files, then lines or rows)
    // The corpus files that stand for the documents, one per document of `set` in the same order:
    // a whole file as listed, or a document read already (its label as path, its text in `read`).
    // A file that could not be read or cut stands in its documents' place with its failure in
    // `read`, so that a run reports it in input order.
    std::vector<CCorpusFile> documentFiles;
    std::string error;  // a condition on an unknown variable: UnknownVariableMessage
};

// How ReadDocuments reads the files.
struct CDocumentReadOptions {
    CReadOptions read;  // encoding and invalid bytes of the texts and delimited tables
    unsigned jobs = 1;  // files read at once
};

// Makes the documents of `files` (listed from `arguments`; `argumentOfFile` gives each file's
// argument) as `options` say, checks the conditions and keeps the documents for which all hold.
// When the files need no reading (DocumentsNeedReading false), each file is one document and
// nothing is read. Otherwise each file is read (options.jobs at a time), a table file with a
// text column by its rows, any other by options.by; a file that cannot be read (or a table with a
// bad header, row, quote or a missing text column: "column NAME not found (the columns: ...)")
// gets a failure in place of its documents. Throws std::bad_alloc.
CDocumentReading ReadDocuments(std::span<const CCorpusFile> files,
                               std::span<const std::string> arguments,
                               std::span<const std::size_t> argumentOfFile,
                               const CDocumentOptions& options,
                               const CDocumentReadOptions& readOptions);

}  // namespace veldane
