// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/query/query_names.h"

#include <array>
#include <utility>
#include <vector>

#include "app/statistics/cooccurrence_network.h"
#include "engine/keyword_analyzer.h"
#include "report/kind_names.h"
#include "stats/term_scores.h"
#include "text/encoding.h"

namespace veldane {

namespace {

// Names and values are tied together by position alone: entry i here stands for entry i of the
// values array that follows, as in the other pairs of tables. A new mode must go in at the same
// place in both. A difference in length does not compile once Find is called, but a swapped order
// does compile and maps names to the wrong values.
constexpr std::array<std::string_view, 4> kMatchModeNames = {"partial", "exact", "prefix",
                                                             "suffix"};
constexpr std::array<MatchMode, 4> kMatchModes = {MatchMode::Partial, MatchMode::Exact,
                                                  MatchMode::Prefix, MatchMode::Suffix};

constexpr std::array<std::string_view, 5> kSortKeyNames = {"text", "kind", "length", "frequency",
                                                           "documents"};
constexpr std::array<KeywordSortKey, 5> kSortKeys = {
    KeywordSortKey::Text, KeywordSortKey::Kind, KeywordSortKey::Length, KeywordSortKey::Frequency,
    KeywordSortKey::Documents};

constexpr std::array<std::string_view, 3> kKwicSortNames = {"position", "left", "right"};
constexpr std::array<KwicSort, 3> kKwicSorts = {KwicSort::Position, KwicSort::Left,
                                                KwicSort::Right};

// The header only forward-declares this enum, as it does TokenUnit and LrCount, so that its own
// includes stay light; the enumerators used here come from the includes above. Such a declaration
// fixes the underlying type as int, so the full definition must keep int too.
constexpr std::array<std::string_view, 2> kUnitNames = {"line", "document"};
constexpr std::array<CooccurrenceUnit, 2> kUnits = {CooccurrenceUnit::Line,
                                                    CooccurrenceUnit::Document};

constexpr std::array<std::string_view, 3> kTokenUnitNames = {"keyword", "word", "compound"};
constexpr std::array<TokenUnit, 3> kTokenUnits = {TokenUnit::Keyword, TokenUnit::Word,
                                                  TokenUnit::Compound};

constexpr std::array<std::string_view, 2> kInvalidBytesNames = {"error", "replace"};
constexpr std::array<InvalidBytes, 2> kInvalidBytes = {InvalidBytes::Error, InvalidBytes::Replace};

constexpr std::array<std::string_view, 2> kLrCountNames = {"token", "type"};
constexpr std::array<LrCount, 2> kLrCounts = {LrCount::Token, LrCount::Type};

// Scans the names in order and returns the value at the same index. Whole strings are compared, so
// "Exact", "exact " and "ex" all give nullopt. N is deduced from both arrays, which is what makes
// tables of unequal length a compile error.
template <typename T, std::size_t N>
std::optional<T> Find(const std::array<std::string_view, N>& names, const std::array<T, N>& values,
                      std::string_view name) noexcept
{
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == name) return values[i];
    }
    return std::nullopt;
}

}  // namespace

std::span<const std::string_view> MatchModeNames() noexcept
{
    // The span views an array with static storage, so callers may keep it for as long as the
    // program runs.
    return kMatchModeNames;
}

std::optional<MatchMode> ParseMatchMode(std::string_view name) noexcept
{
    // For example, "prefix" is found at index 2 and gives kMatchModes[2], MatchMode::Prefix.
    return Find(kMatchModeNames, kMatchModes, name);
}

std::span<const std::string_view> KeywordSortKeyNames() noexcept
{
    return kSortKeyNames;
}

std::optional<KeywordSortKey> ParseKeywordSortKey(std::string_view name) noexcept
{
    return Find(kSortKeyNames, kSortKeys, name);
}

std::span<const std::string_view> KwicSortNames() noexcept
{
    return kKwicSortNames;
}

std::optional<KwicSort> ParseKwicSort(std::string_view name) noexcept
{
    return Find(kKwicSortNames, kKwicSorts, name);
}

std::span<const std::string_view> CooccurrenceUnitNames() noexcept
{
    return kUnitNames;
}

std::optional<CooccurrenceUnit> ParseCooccurrenceUnit(std::string_view name) noexcept
{
    return Find(kUnitNames, kUnits, name);
}

std::span<const std::string_view> TokenUnitNames() noexcept
{
    return kTokenUnitNames;
}

std::optional<TokenUnit> ParseTokenUnit(std::string_view name) noexcept
{
    return Find(kTokenUnitNames, kTokenUnits, name);
}

std::span<const std::string_view> InvalidBytesNames() noexcept
{
    return kInvalidBytesNames;
}

std::optional<InvalidBytes> ParseInvalidBytes(std::string_view name) noexcept
{
    return Find(kInvalidBytesNames, kInvalidBytes, name);
}

std::span<const std::string_view> LrCountNames() noexcept
{
    return kLrCountNames;
}

std::optional<LrCount> ParseLrCount(std::string_view name) noexcept
{
    return Find(kLrCountNames, kLrCounts, name);
}

std::span<const std::string_view> InputEncodingNames() noexcept
{
    // Built once, on the first call, even when several threads arrive together, and not changed
    // afterwards, so spans handed out earlier stay valid. The list holds views, not copies, so the
    // names in the encoding table must live as long as it does.
    static const std::vector<std::string_view> names = [] {
        // "auto" is not an encoding of the table, so it is put in by hand; ParseInputEncoding
        // tests for the same word, and the two must be changed together.
        std::vector<std::string_view> list = {"auto"};
        for (const CEncodingNames& entry : EncodingNameTable()) list.push_back(entry.name);
        return list;
    }();
    return names;
}

std::string_view InputEncodingName(Encoding encoding) noexcept
{
    return EncodingName(encoding);
}

CInputEncodingChoice ParseInputEncoding(std::string_view name) noexcept
{
    if (name == "auto") return {true, std::nullopt};
    const std::optional<Encoding> encoding = ParseEncodingName(name);
    // An unknown name and "auto" both leave the encoding empty, so callers must look at `known` to
    // tell them apart.
    return {encoding.has_value(), encoding};
}

std::span<const std::string_view> KindNames() noexcept
{
    // The index in this array is the kind's number, so the order must not change. Only views are
    // stored, which needs the texts from KindEnglishName to outlive the array.
    static const std::array<std::string_view, 12> names = [] {
        std::array<std::string_view, 12> english;
        for (std::size_t kind = 0; kind < english.size(); ++kind)
            english[kind] = KindEnglishName(static_cast<std::int32_t>(kind));
        return english;
    }();
    return names;
}

CKindListResult ParseKindList(std::string_view list)
{
    std::uint32_t kinds = 0;
    // The loop has no end condition: it leaves by the return at the first unknown name or by the
    // break after the last name. An empty list still goes round once, with an empty name.
    for (std::size_t start = 0;;) {
        const std::size_t comma = list.find(',', start);
        // With "ab,cd" the first round has start 0 and comma 2, a length of 2. The second has
        // start 3 and comma npos; npos - 3 is far more than what is left, and substr cuts it to
        // "cd".
        const std::string_view name = list.substr(start, comma - start);
        const std::optional<CharClass> kind = ParseKindName(name);
        if (!kind) return {std::nullopt, name};
        // Or-ing makes a repeated name harmless: kind 3 given twice still yields 8. The shift
        // needs kind numbers below 32.
        kinds |= std::uint32_t{1} << KindNumber(*kind);
        if (comma == std::string_view::npos) break;
        // After a trailing comma, start equals the list's size, which substr accepts and answers
        // with an empty name, so "ab," is refused as unknown and not read as "ab".
        start = comma + 1;
    }
    return {kinds, {}};
}

std::string ChoiceList(std::span<const std::string_view> names, std::string_view quote)
{
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The separator goes before each name but the first, and " or " only before the last.
        // Three names quoted with ' become 'a', 'b' or 'c'.
        if (i > 0) list += i + 1 == names.size() ? " or " : ", ";
        list += quote;
        list += names[i];
        list += quote;
    }
    return list;
}

std::optional<std::u16string> ArgumentText(std::string_view argument)
{
    CDecodeResult decoded = DecodeText(argument, Encoding::Utf8);
    // A byte-order mark is refused even when the rest decodes well, so that an argument is not
    // quietly changed by dropping it.
    if (decoded.status != DecodeStatus::Ok || decoded.mark != ByteOrderMark::None)
        return std::nullopt;
    // The text is a member of a local, which a return does not move by itself; without std::move
    // it would be copied.
    return std::move(decoded.text);
}

namespace {

constexpr std::array<std::string_view, 4> kCaScalingNames = {"standard", "principal", "symmetric",
                                                             "biplot"};
constexpr std::array<CaScaling, 4> kCaScalings = {CaScaling::Standard, CaScaling::Principal,
                                                  CaScaling::Symmetric, CaScaling::Biplot};
// "chi2" differs from its enumerator's spelling, so only its place links it to
// CaRowChoice::ChiSquare. "frequency" is also a name in other tables with another meaning, which
// is why each Parse function searches its own pair.
constexpr std::array<std::string_view, 2> kCaRowChoiceNames = {"chi2", "frequency"};
constexpr std::array<CaRowChoice, 2> kCaRowChoices = {CaRowChoice::ChiSquare,
                                                      CaRowChoice::Frequency};
constexpr std::array<std::string_view, 2> kCaCellsNames = {"frequency", "documents"};
constexpr std::array<CaCells, 2> kCaCells = {CaCells::Frequency, CaCells::Documents};
constexpr std::array<std::string_view, 5> kClusterDistanceNames = {"jaccard", "dice", "simpson",
                                                                   "cosine", "euclid"};
constexpr std::array<ClusterDistance, 5> kClusterDistances = {
    ClusterDistance::Jaccard, ClusterDistance::Dice, ClusterDistance::Simpson,
    ClusterDistance::Cosine, ClusterDistance::Euclid};
constexpr std::array<std::string_view, 3> kClusterMethodNames = {"ward", "average", "complete"};
constexpr std::array<ClusterMethod, 3> kClusterMethods = {
    ClusterMethod::Ward, ClusterMethod::Average, ClusterMethod::Complete};

}  // namespace

std::span<const std::string_view> CaScalingNames() noexcept
{
    return kCaScalingNames;
}

std::optional<CaScaling> ParseCaScaling(std::string_view name) noexcept
{
    return Find(kCaScalingNames, kCaScalings, name);
}

std::span<const std::string_view> CaRowChoiceNames() noexcept
{
    return kCaRowChoiceNames;
}

std::optional<CaRowChoice> ParseCaRowChoice(std::string_view name) noexcept
{
    return Find(kCaRowChoiceNames, kCaRowChoices, name);
}

std::span<const std::string_view> CaCellsNames() noexcept
{
    return kCaCellsNames;
}

std::optional<CaCells> ParseCaCells(std::string_view name) noexcept
{
    return Find(kCaCellsNames, kCaCells, name);
}

std::span<const std::string_view> ClusterDistanceNames() noexcept
{
    return kClusterDistanceNames;
}

std::optional<ClusterDistance> ParseClusterDistance(std::string_view name) noexcept
{
    return Find(kClusterDistanceNames, kClusterDistances, name);
}

std::span<const std::string_view> ClusterMethodNames() noexcept
{
    return kClusterMethodNames;
}

std::optional<ClusterMethod> ParseClusterMethod(std::string_view name) noexcept
{
    return Find(kClusterMethodNames, kClusterMethods, name);
}

}  // namespace veldane
