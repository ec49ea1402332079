// SPDX-License-Identifier: GPL-3.0-or-later

#include "report/kind_names.h"

#include <array>
#include <charconv>

namespace veldane {

namespace {

// Maps keyword kinds to their names and names back to kinds. The two tables are indexed by the
// kind's number, so their entries must stay in the order of CharClass. KindDisplayName answers in
// UTF-16 from its own switch, while ParseKindName compares input with the UTF-8 table, so a
// display name has to be spelled alike in both places to be parsed back.
constexpr std::array<std::string_view, KindNumber(CharClass::Compound) + 1> kEnglishNames = {
    "break",           "punctuation",     "space",    "other",    "digit", "latin",
    "fullwidth-digit", "fullwidth-latin", "hiragana", "katakana", "kanji", "compound",
};

// The display names in UTF-8, by kind; empty where a kind has none.
constexpr std::array<std::string_view, KindNumber(CharClass::Compound) + 1> kUtf8DisplayNames = {
    "",         "",         "",         "",         "半角数字", "半角英字",
    "全角数字", "全角英字", "ひらがな", "カタカナ", "漢字",     "複合語",
};

// Folds only `a`, so `b` must already be lower case: "Kanji" matches "kanji", but not the other
// way round. Bytes outside A to Z have to be equal.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) noexcept
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (x != b[i]) return false;
    }
    return true;
}

}  // namespace

std::u16string_view KindDisplayName(std::int32_t kind) noexcept
{
    switch (kind) {
        case KindNumber(CharClass::HalfWidthDigit):
            return u"半角数字";
        case KindNumber(CharClass::HalfWidthLetter):
            return u"半角英字";
        case KindNumber(CharClass::FullWidthDigit):
            return u"全角数字";
        case KindNumber(CharClass::FullWidthLetter):
            return u"全角英字";
        case KindNumber(CharClass::Hiragana):
            return u"ひらがな";
        case KindNumber(CharClass::Katakana):
            return u"カタカナ";
        case KindNumber(CharClass::Kanji):
            return u"漢字";
        case KindNumber(CharClass::Compound):
            return u"複合語";
        default:
            return {};
    }
}

std::string_view KindEnglishName(std::int32_t kind) noexcept
{
    // The sign is tested before the cast below, which would turn -1 into a huge index.
    if (kind < 0 || kind >= static_cast<std::int32_t>(kEnglishNames.size())) return {};
    return kEnglishNames[static_cast<std::size_t>(kind)];
}

std::optional<CharClass> ParseKindName(std::string_view name) noexcept
{
    if (name.empty()) return std::nullopt;
    for (std::size_t kind = 0; kind < kEnglishNames.size(); ++kind) {
        if (EqualIgnoringAsciiCase(name, kEnglishNames[kind]) ||
            (!kUtf8DisplayNames[kind].empty() && name == kUtf8DisplayNames[kind])) {
            return static_cast<CharClass>(kind);
        }
    }
    // Numbers are tried once no name has matched. The check on `end` refuses trailing text: "4x"
    // parses as 4 but stops at the x. "-1" and "12" parse whole and fail the range check.
    int number = -1;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
    if (error == std::errc() && end == name.data() + name.size() && number >= 0 &&
        number < static_cast<int>(kEnglishNames.size())) {
        return static_cast<CharClass>(number);
    }
    return std::nullopt;
}

}  // namespace veldane
