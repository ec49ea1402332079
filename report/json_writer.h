// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/keyword.h"
#include "report/keyword_row.h"

namespace veldane {

// Appends `text` to `out` as a JSON string in UTF-8, quotes included. Quote, backslash and
// control characters are escaped, a surrogate pair becomes its code point in UTF-8, and a lone
// surrogate, which UTF-8 cannot express, becomes its \uXXXX escape.
void AppendJsonString(std::string& out, std::u16string_view text);

// Appends a file path (bytes, as the system gives them) as a JSON string: valid UTF-8 as it is,
// each invalid byte sequence as U+FFFD, escaped as AppendJsonString does.
void AppendJsonPath(std::string& out, std::string_view path);

// The result of an analysis as one JSON document on one line, ended by "\n":
// {"segmented": "...", "keywords": [{"text": "...", "kind": 10, "length": 2, "frequency": 3,
// "positions": [0, 17, 40]}, ...]}, keywords in the given order, positions in occurrence order.
std::string BuildAnalysisJson(std::u16string_view segmentedText,
                              const std::vector<CKeyword>& keywords);

// The same document with only the keywords shown, in the order of `shown`.
std::string BuildShownAnalysisJson(std::u16string_view segmentedText,
                                   std::span<const CKeyword* const> shown);

// The merged keywords of several documents as one JSON document on one line, ended by "\n":
// {"files": ["a.txt", ...], "keywords": [{"text": "...", "kind": 10, "length": 2,
// "frequency": 5, "documents": 2, "positions": [[0, 4], [1, 7]]}, ...]}. `files` are the
// documents' paths (AppendJsonPath), in the order that the positions' document numbers count;
// the keywords and their positions are in the order given.
std::string BuildCorpusJson(std::span<const std::string> files, std::span<const CKeywordRow> rows);

// The keys of a keyword's JSON line besides "text", "kind", "length" and "frequency".
struct CJsonLineKeys {
    bool file = false;       // "file" first: the path of the keyword's document
    bool documents = false;  // "documents" after "frequency"
    bool positions = false;  // "positions" last
    // Positions as [document, position] pairs, as in the corpus document; else positions alone.
    bool documentPositions = false;
};

// Appends one keyword as a JSON object on one line, ended by "\n", its keys in the order
// "file", "text", "kind" (its number), "length", "frequency", "documents", "positions", each
// present as `keys` asks. `file` is the path for the "file" key.
void AppendKeywordJsonLine(std::string& out, const CKeywordRow& row, CJsonLineKeys keys,
                           std::string_view file = {});

}  // namespace veldane
