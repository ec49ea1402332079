// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <string_view>

namespace veldane {

// The character tests of the joining and trimming passes. A character is one UTF-16 code unit;
// a character that a text is too short to have matches nothing.
namespace japanese_rules {

// The hiragana that may continue a word: after katakana, after kanji, or after a compound
// inside a phrase.
bool IsKatakanaContinuation(char16_t c) noexcept;
bool IsKanjiContinuation(char16_t c) noexcept;
bool IsPhraseContinuation(char16_t c) noexcept;

// The text ends in an adnominal ending that ties it to a following kanji word: い, な, た (not
// after ま), or の after あ, こ, そ or ど.
bool EndsInModifier(std::u16string_view text) noexcept;

// The last character is one of the particles が, は, て, で that end a phrase.
bool EndsInPhraseEnding(std::u16string_view text) noexcept;

// The text begins with a particle to strip: は (not before な), が, を or the middle dot.
bool StartsWithLeadingParticle(std::u16string_view text) noexcept;

// Removes one trailing particle from `text` (shortening the view): a two-character ending
// (あの, この, その, どの, これ, それ, どれ, には, では, にも, から, より) as a whole, or one of
// the particles と, で, に, の, が, は, を, へ unless the character before it keeps it. True when a
// single-character particle was removed and another cut may follow; false when a two-character
// ending was removed or nothing was.
bool CutTrailingParticle(std::u16string_view& text) noexcept;

}  // namespace japanese_rules

}  // namespace veldane
