// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/char_class.h"

namespace veldane {

// The name under which a keyword kind is shown in the list, the copy text and the TSV: kinds 4
// to 11 have one, every other value gives the empty text.
std::u16string_view KindDisplayName(std::int32_t kind) noexcept;
inline std::u16string_view KindDisplayName(CharClass kind) noexcept
{
    return KindDisplayName(KindNumber(kind));
}

// The English name of kinds 0 to 11 for the command line: break, punctuation, space, other,
// digit, latin, fullwidth-digit, fullwidth-latin, hiragana, katakana, kanji, compound. Every
// other value gives the empty text.
std::string_view KindEnglishName(std::int32_t kind) noexcept;

// The kind that `name` names: its English name (ASCII letters in any case), its display name in
// UTF-8 (半角英字, ...) or its number 0 to 11 in decimal. nullopt for any other text.
std::optional<CharClass> ParseKindName(std::string_view name) noexcept;

}  // namespace veldane
