// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/keyword.h"
#include "report/keyword_row.h"
#include "report/measure_table.h"

namespace veldane {

// Appends `text` to `out` as a JSON string in UTF-8, quotes included. Quote, backslash and
// control characters are escaped, a surrogate pair becomes its code point in UTF-8, and a lone
// surrogate, which UTF-8 cannot express, becomes its \uXXXX escape.
void AppendJsonString(std::string& out, std::u16string_view text);

// The same without the quotes: the inside of a JSON string, for a string written in parts.
void AppendJsonStringBody(std::string& out, std::u16string_view text);

// Appends a file path (bytes, as the system gives them) as a JSON string: valid UTF-8 as it is,
// each invalid byte sequence as U+FFFD, escaped as AppendJsonString does.
void AppendJsonPath(std::string& out, std::string_view path);

// Takes the UTF-8 of a document in pieces as it is made; false stops the writing (the output
// failed).
using JsonSink = std::function<bool(std::string_view)>;

// Writes the parts of a segmented text in order to the function it is given, stopping when
// that returns false; returns false then. WriteSegmentedText (engine/keyword_analyzer.h) of a
// source text is one; a part must not end between the two halves of a surrogate pair.
using SegmentedParts = std::function<bool(const std::function<bool(std::u16string_view)>&)>;

// The result of an analysis as one JSON document on one line, ended by "\n":
// {"segmented": "...", "keywords": [{"text": "...", "kind": 10, "length": 2, "frequency": 3,
// "positions": [0, 17, 40]}, ...]}, keywords in the given order, positions in occurrence order.
std::string BuildAnalysisJson(std::u16string_view segmentedText,
                              const std::vector<CKeyword>& keywords);

// The same document with only the keywords shown, in the order of `shown`.
std::string BuildShownAnalysisJson(std::u16string_view segmentedText,
                                   std::span<const CKeyword* const> shown);

// The documents of BuildAnalysisJson and BuildShownAnalysisJson, byte for byte, handed to
// `sink` in pieces of about a megabyte as they are made, the segmented text taken part by part
// from `segmented`: the document is never held whole; with `members` (JSON text, such as
// "sizes": {...}) after "segmented" when not empty. False when the sink stopped it.
bool WriteAnalysisJson(const SegmentedParts& segmented, const std::vector<CKeyword>& keywords,
                       const JsonSink& sink, std::string_view members = {});
bool WriteShownAnalysisJson(const SegmentedParts& segmented, std::span<const CKeyword* const> shown,
                            const JsonSink& sink, std::string_view members = {});
// The same document made from keyword counts and positions, for an analysis that kept them
// without records: the counts at the indexes `shown`, in that order, each with the positions
// that `positionsOf` gives for its index. False when the sink stopped it.
bool WriteCountsAnalysisJson(const SegmentedParts& segmented, std::span<const CKeywordCount> counts,
                             std::span<const std::uint32_t> shown,
                             const std::function<CKeywordPositions(std::size_t)>& positionsOf,
                             const JsonSink& sink, std::string_view members = {});

// The merged keywords of several documents as one JSON document on one line, ended by "\n":
// {"files": ["a.txt", ...], "keywords": [{"text": "...", "kind": 10, "length": 2,
// "frequency": 5, "documents": 2, "positions": [[0, 4], [1, 7]]}, ...]}. `files` are the
// documents' paths (AppendJsonPath), in the order that the positions' document numbers count;
// the keywords and their positions are in the order given.
std::string BuildCorpusJson(std::span<const std::string> files, std::span<const CKeywordRow> rows);

// The document of BuildCorpusJson handed to `sink` in pieces as it is made, as
// WriteAnalysisJson does, with `members` (JSON text, such as "sizes": {...}) after "files"
// when not empty. False when the sink stopped it.
bool WriteCorpusJson(std::span<const std::string> files, std::span<const CKeywordRow> rows,
                     const JsonSink& sink, std::string_view members = {});

// The keys of a keyword's JSON line besides "text", "kind", "length" and "frequency".
struct CJsonLineKeys {
    bool file = false;       // "file" first: the path of the keyword's document
    bool documents = false;  // "documents" after "frequency"
    bool frequency = true;   // false leaves "frequency" out (rows that count documents only)
    bool positions = false;  // "positions" last
    // Positions as [document, position] pairs, as in the corpus document; else positions alone.
    bool documentPositions = false;
};

// Appends one keyword as a JSON object on one line, ended by "\n", its keys in the order
// "file", "text", "kind" (its number; null for kUnknownKind), "length", "frequency",
// "documents", "positions", each present as `keys` asks. `file` is the path for the "file" key.
void AppendKeywordJsonLine(std::string& out, const CKeywordRow& row, CJsonLineKeys keys,
                           std::string_view file = {});

// Appends the rows `order` (indices into table.rows) of `table` as JSON Lines: each row's
// object as AppendKeywordJsonLine writes it (without "file"), then one key per measure column,
// named as the column, its value a number (an integer column's a whole number, any other the
// shortest decimal that reads back as the same double) or null where it is NaN or infinite.
void AppendMeasureJsonLines(std::string& out, const CMeasureTable& table,
                            std::span<const std::uint32_t> order, CJsonLineKeys keys);

// One JSON document on one line, ended by "\n": {HEAD, "keywords": [...]}, the keywords being
// the rows `order` of `table` as AppendMeasureJsonLines writes them. `head` is JSON text, the
// members before "keywords" ("\"files\": [...]"), or empty.
std::string BuildMeasureJson(std::string_view head, const CMeasureTable& table,
                             std::span<const std::uint32_t> order, CJsonLineKeys keys);

// The member "files": [...] of a corpus document: the paths as AppendJsonPath writes them.
std::string JsonFileList(std::span<const std::string> files);

}  // namespace veldane
