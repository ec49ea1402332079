// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/corpus/text_index.h"
#include "report/keyword_row.h"

namespace veldane {

// A frequency list: keywords with their frequencies (and numbers of documents), read from a
// tab-separated UTF-8 file such as `veldane-cli analyze` writes, to stand for a corpus whose
// texts are not at hand. No Qt.

// The largest frequency, number of documents and sum of frequencies of a list: the measures
// over counts compute in doubles, which hold every integer up to 2^53 exactly.
inline constexpr std::int64_t kMaxListCount = (std::int64_t{1} << 53) - 1;

// The keywords of a list in its order.
struct CFrequencyList {
    // The list's decoded text, in one piece or more, which the rows view.
    std::vector<std::unique_ptr<std::u16string>> texts;
    // Text, kind (kUnknownKind unless the list names a kind analyze prints), frequency and
    // documents (0 without a documents column); no positions.
    std::vector<CKeywordRow> rows;
    std::vector<std::uint32_t> lines;  // the line (from 1) of each row
    bool hasDocuments = false;
    std::int64_t size = 0;  // the sum of the frequencies
    // The rows by their texts, made when the list was checked for a text listed twice. It views
    // the rows' storage, which a move of the list keeps.
    std::optional<CTextIndex> index;
};

// The outcome of reading a list: the list, or the message that names the input and the line.
struct [[nodiscard]] CFrequencyListResult {
    bool ok = false;
    CFrequencyList list;
    std::string error;  // "NAME:LINE: what is wrong", or "NAME: ..." for the whole input
};

// The list in `bytes`, `name` being the input's name for messages. The bytes are strict UTF-8
// (a leading byte-order mark is dropped); lines end at LF or CR LF; empty lines are skipped;
// fields are separated by tabs. A first line whose first field is "text" is a header naming
// the columns: "text" and "frequency" must be among them, "documents" and "kind" are taken when
// present (a row that ends before the kind has none), any other is ignored. Without a header the
// columns are those of analyze: text, kind, length, frequency and, when the first line has a fifth
// field, documents. A kind is taken when it is a kind's display name (漢字, ...); anything else
// leaves it unknown, and the length is not read. Refused, with the line: invalid UTF-8, a line with
// fewer fields than the columns, an empty text, a frequency or number of documents that is not a
// decimal number of ASCII digits (negative numbers are told as such) or is above kMaxListCount,
// frequencies that add up to more than that, and a text listed twice; the first refusal in the
// file's order is told. A long list is decoded and read in parts of about `bytesPerPart` bytes
// at the same time (up to four), with the same result. Throws std::bad_alloc.
inline constexpr std::size_t kListBytesPerPart = std::size_t{1} << 21;
CFrequencyListResult ParseFrequencyList(std::string_view bytes, std::string_view name,
                                        std::size_t bytesPerPart = kListBytesPerPart);

// A list of given rows, in their order: row i has the text texts[i], the frequency
// frequencies[i], the number of documents documents[i] (without documents when `documents` is
// empty) and the kind kinds[i] (unknown when `kinds` is empty). Refused as a file's rows are,
// the message naming the row ("row 3 (\"東京\"): negative frequency -1"): an empty text, a
// negative count or one above kMaxListCount, frequencies that add up to more, a text twice.
// The spans hold texts.size() values each, or none. Throws std::bad_alloc.
CFrequencyListResult MakeFrequencyList(std::span<const std::u16string> texts,
                                       std::span<const std::int64_t> frequencies,
                                       std::span<const std::int64_t> documents,
                                       std::span<const CharClass> kinds);

// Reads the file at `path` whole and parses it as ParseFrequencyList does, the path naming it;
// a file that cannot be read gives "PATH: cannot open ... (reason)" and the like.
CFrequencyListResult ReadFrequencyList(const std::string& path);

}  // namespace veldane
