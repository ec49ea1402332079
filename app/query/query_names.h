// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/query/keyword_filter.h"
#include "app/query/keyword_query.h"
#include "app/statistics/kwic.h"
#include "app/statistics/multivariate_options.h"
#include "text/encoding.h"

namespace veldane {

// app/statistics/cooccurrence_network.h, whose table header the window's Qt code cannot take.
enum class CooccurrenceUnit;

// The names by which the front ends without a window (veldane-cli, the Python module) choose a
// query's match mode and sort, a listing's order, the kinds and how inputs are decoded. Each
// list is in the order that messages offer it. No Qt.

// "partial", "exact", "prefix", "suffix".
std::span<const std::string_view> MatchModeNames() noexcept;
// The match mode named exactly (in lower case) by `name`; nullopt for any other text.
std::optional<MatchMode> ParseMatchMode(std::string_view name) noexcept;

// "text", "kind", "length", "frequency", "documents" (the last sorts only rows with documents).
std::span<const std::string_view> KeywordSortKeyNames() noexcept;
// The sort key named exactly by `name`; nullopt for any other text (KeywordSortKey::None has
// no name).
std::optional<KeywordSortKey> ParseKeywordSortKey(std::string_view name) noexcept;

// "position", "left", "right".
std::span<const std::string_view> KwicSortNames() noexcept;
// The order of a keyword-in-context listing named exactly by `name`; nullopt for any other text.
std::optional<KwicSort> ParseKwicSort(std::string_view name) noexcept;

// "line", "document".
std::span<const std::string_view> CooccurrenceUnitNames() noexcept;
// The unit of co-occurrence of a network named exactly by `name`; nullopt for any other text.
std::optional<CooccurrenceUnit> ParseCooccurrenceUnit(std::string_view name) noexcept;

// engine/keyword_analyzer.h: what an analysis counts.
enum class TokenUnit;

// "keyword", "word", "compound".
std::span<const std::string_view> TokenUnitNames() noexcept;
// What an analysis counts, named exactly by `name`; nullopt for any other text.
std::optional<TokenUnit> ParseTokenUnit(std::string_view name) noexcept;

// "error", "replace".
std::span<const std::string_view> InvalidBytesNames() noexcept;
// What to do with invalid bytes, named exactly by `name`; nullopt for any other text.
std::optional<InvalidBytes> ParseInvalidBytes(std::string_view name) noexcept;

// How the term scores count a unit's neighbours (stats/term_scores.h, declared here so that
// this header does not bring in the scores' tables).
enum class LrCount;

// "token", "type".
std::span<const std::string_view> LrCountNames() noexcept;
// The count named exactly by `name`; nullopt for any other text.
std::optional<LrCount> ParseLrCount(std::string_view name) noexcept;

// "auto", then the encodings' canonical names in the order of EncodingNameTable: "utf-8",
// "utf-16", "utf-16le", "utf-16be", "cp932", "euc-jp", "iso-2022-jp", "euc-jis-2004",
// "shift_jis-2004" (ParseEncodingName takes their aliases too).
std::span<const std::string_view> InputEncodingNames() noexcept;

// The canonical name of `encoding`, as front ends write it ("utf-8", "cp932", ...).
std::string_view InputEncodingName(Encoding encoding) noexcept;

// An input encoding as a name chooses it: `known` false when the name is unknown, else
// `encoding` empty for "auto" (detection; in lower case only) or the encoding that
// ParseEncodingName finds for a name or an alias.
struct CInputEncodingChoice {
    bool known = false;
    std::optional<Encoding> encoding;
};
CInputEncodingChoice ParseInputEncoding(std::string_view name) noexcept;

// The English names of the kinds 0 to 11, as KindEnglishName gives them.
std::span<const std::string_view> KindNames() noexcept;

// The outcome of reading a comma-separated list of kinds: the bit set (bit n for kind n) when
// every name is known, else nullopt and the first unknown name (a view into the list).
struct CKindListResult {
    std::optional<std::uint32_t> kinds;
    std::string_view unknown;
};
// Reads "name[,name...]", each name as ParseKindName takes it; an empty name is unknown.
CKindListResult ParseKindList(std::string_view list);

// The names as a message offers them: "a, b or c" ("a" alone, "a or b" for two), each name
// between `quote`s.
std::string ChoiceList(std::span<const std::string_view> names, std::string_view quote = {});

// A front end's argument (a keyword, a search string) as UTF-16 when it is strict UTF-8 without
// a byte-order mark; nullopt otherwise.
std::optional<std::u16string> ArgumentText(std::string_view argument);

// The names of the options of the correspondence analysis and the clustering, each with the
// value named exactly by `name` (nullopt for any other text).
// "standard", "principal", "symmetric", "biplot".
std::span<const std::string_view> CaScalingNames() noexcept;
std::optional<CaScaling> ParseCaScaling(std::string_view name) noexcept;
// "chi2", "frequency".
std::span<const std::string_view> CaRowChoiceNames() noexcept;
std::optional<CaRowChoice> ParseCaRowChoice(std::string_view name) noexcept;
// "frequency", "documents".
std::span<const std::string_view> CaCellsNames() noexcept;
std::optional<CaCells> ParseCaCells(std::string_view name) noexcept;
// "jaccard", "dice", "simpson", "cosine", "euclid".
std::span<const std::string_view> ClusterDistanceNames() noexcept;
std::optional<ClusterDistance> ParseClusterDistance(std::string_view name) noexcept;
// "ward", "average", "complete".
std::span<const std::string_view> ClusterMethodNames() noexcept;
std::optional<ClusterMethod> ParseClusterMethod(std::string_view name) noexcept;

}  // namespace veldane
