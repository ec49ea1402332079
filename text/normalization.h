// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace veldane {

// The outcome of normalising a text.
enum class NormalizeStatus {
    Ok,
    TooLong,  // the text, or its normal form, has 2^31 code units or more (ICU's limit)
};

// The normal forms that a text may be analysed in.
enum class Normalization {
    None,         // the text as decoded
    Nfkc,         // NFKC
    NfkcCaseFold  // NFKC_Casefold: NFKC with case folding and default ignorables removed
};

// Replaces `text` by its Unicode normalisation form KC (NFKC, ICU's Normalizer2): full-width
// letters and digits become ASCII, half-width katakana full-width, compatibility characters
// such as ① or ㍿ their plain forms, and canonical equivalents are composed. Lone surrogates
// stay as they are. A text already in NFKC is left untouched without a copy. On TooLong the text
// is unchanged. Throws std::bad_alloc when memory runs out.
[[nodiscard]] NormalizeStatus NormalizeNfkc(std::u16string& text);

// Replaces `text` by its form `form`: unchanged for None, NormalizeNfkc for Nfkc, and for
// NfkcCaseFold ICU's nfkc_cf normaliser, which does what NFKC does and also folds case
// (Debian, DEBIAN and ｄｅｂｉａｎ all become debian; ß becomes ss) and removes default
// ignorable characters (soft hyphens, zero-width spaces and joiners, variation selectors). Lone
// surrogates stay; a text already in that form is left without a copy; on TooLong the text is
// unchanged. Throws std::bad_alloc when memory runs out.
[[nodiscard]] NormalizeStatus Normalize(std::u16string& text, Normalization form);

// The form named `name` as the front ends spell it ("none", "nfkc", "nfkc_cf"); empty for
// another name.
std::optional<Normalization> ParseNormalization(std::string_view name) noexcept;

// The names that ParseNormalization takes, "none" first.
std::span<const std::string_view> NormalizationNames() noexcept;

}  // namespace veldane
