// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

namespace veldane {

// The outcome of normalising a text.
enum class NormalizeStatus {
    Ok,
    TooLong,  // the text, or its normal form, has 2^31 code units or more (ICU's limit)
};

// Replaces `text` by its Unicode normalisation form KC (NFKC, ICU's Normalizer2): full-width
// letters and digits become ASCII, half-width katakana full-width, compatibility characters
// such as ① or ㍿ their plain forms, and canonical equivalents are composed. Lone surrogates
// stay as they are. A text already in NFKC is left untouched without a copy. On TooLong the text
// is unchanged. Throws std::bad_alloc when memory runs out.
[[nodiscard]] NormalizeStatus NormalizeNfkc(std::u16string& text);

}  // namespace veldane
