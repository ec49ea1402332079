#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/keyword.h"

namespace veldane {

// Appends `text` to `out` as a JSON string in UTF-8, quotes included. Quote, backslash and
// control characters are escaped, a surrogate pair becomes its code point in UTF-8, and a lone
// surrogate, which UTF-8 cannot express, becomes its \uXXXX escape.
void AppendJsonString(std::string& out, std::u16string_view text);

// The result of an analysis as one JSON document on one line, ended by "\n":
// {"segmented": "...", "keywords": [{"text": "...", "kind": 10, "length": 2, "frequency": 3,
// "positions": [0, 17, 40]}, ...]}, keywords in the given order, positions in occurrence order.
std::string BuildAnalysisJson(std::u16string_view segmentedText,
                              const std::vector<CKeyword>& keywords);

}  // namespace veldane
