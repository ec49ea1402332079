// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/japanese_rules.h"

#include <array>

namespace veldane {

namespace japanese_rules {
namespace {

// Classifies hiragana and tests how a Japanese text begins or ends, all by fixed character tables.
// The continuation list is turned at compile time into one byte of set bits per unit of the
// hiragana block, which the three continuation tests read through a shared lookup. The text
// functions look at no more than two units at one end and keep no state. CutTrailingParticle alone
// changes its argument, and it shortens the caller's view, not the characters.
enum : std::uint8_t {
    kAfterKatakana = 1,
    kAfterKanji = 2,
    kInPhrase = 4,
    kAll = kAfterKatakana | kAfterKanji | kInPhrase,
};

struct CContinuation {
    char16_t character;
    std::uint8_t sets;
};

// The 55 continuation characters and the sets they belong to.
constexpr CContinuation kContinuations[] = {
    {u'い', kAll},
    {u'う', kAll},
    {u'え', kAll},
    {u'お', kAll},
    {u'か', kAll},
    {u'が', kAfterKanji | kInPhrase},
    {u'き', kAll},
    {u'ぎ', kAfterKanji | kInPhrase},
    {u'く', kAll},
    {u'け', kAll},
    {u'げ', kAll},
    {u'こ', kAll},
    {u'さ', kAll},
    {u'し', kAll},
    {u'じ', kAll},
    {u'す', kAll},
    {u'ず', kAll},
    {u'せ', kAll},
    {u'そ', kAll},
    {u'た', kAll},
    {u'だ', kAll},
    {u'ち', kAll},
    {u'っ', kAll},
    {u'つ', kAll},
    {u'づ', kAll},
    {u'て', kAll},
    {u'で', kAll},
    {u'と', kAll},
    {u'ど', kInPhrase},
    {u'な', kAll},
    {u'に', kAll},
    {u'ね', kInPhrase},
    {u'の', kAll},
    {u'は', kAfterKanji},
    {u'ば', kAfterKanji | kInPhrase},
    {u'び', kAll},
    {u'ふ', kAll},
    {u'ぶ', kAfterKanji},
    {u'へ', kAll},
    {u'べ', kAll},
    {u'ま', kAll},
    {u'み', kAll},
    {u'む', kAll},
    {u'め', kAll},
    {u'も', kAll},
    {u'や', kAfterKanji},
    {u'よ', kAll},
    {u'ら', kAfterKanji | kInPhrase},
    {u'り', kAll},
    {u'る', kAll},
    {u'れ', kAll},
    {u'ろ', kAll},
    {u'わ', kAll},
    {u'を', kAll},
    {u'ん', kAll},
};

constexpr int CountIn(std::uint8_t set)
{
    int n = 0;
    for (const auto& c : kContinuations) n += (c.sets & set) ? 1 : 0;
    return n;
}
// These totals pin the list: nine entries lack kAfterKatakana, so 55 - 9 = 46. Adding or dropping
// a character, or changing one entry's sets, stops the build until the numbers are updated too.
static_assert(std::size(kContinuations) == 55);
static_assert(CountIn(kAfterKatakana) == 46);
static_assert(CountIn(kAfterKanji) == 53);
static_assert(CountIn(kInPhrase) == 52);

constexpr char16_t kHiraganaFirst = 0x3040;

// Set bits for each unit of the hiragana block U+3040-U+309F.
constexpr std::array<std::uint8_t, 0x60> MakeContinuationTable()
{
    std::array<std::uint8_t, 0x60> table{};
    // い (U+3044) lands at index 4. Units not listed stay 0 and so belong to no set; a character
    // listed twice would keep only its last sets.
    for (const auto& c : kContinuations) table[c.character - kHiraganaFirst] = c.sets;
    return table;
}
constexpr auto kContinuationTable = MakeContinuationTable();

bool InSet(char16_t c, std::uint8_t set) noexcept
{
    // The subtraction is unsigned, so a character below U+3040 wraps to a huge index and the one
    // comparison below rejects both sides of the block. ア (U+30A2) gives 0x62 and is out as well.
    const unsigned i = static_cast<unsigned>(c) - kHiraganaFirst;
    return i < kContinuationTable.size() && (kContinuationTable[i] & set) != 0;
}

constexpr bool IsOneOf(char16_t c, std::u16string_view set) noexcept
{
    return set.find(c) != std::u16string_view::npos;
}

}  // namespace

bool IsKatakanaContinuation(char16_t c) noexcept
{
    return InSet(c, kAfterKatakana);
}
bool IsKanjiContinuation(char16_t c) noexcept
{
    return InSet(c, kAfterKanji);
}
bool IsPhraseContinuation(char16_t c) noexcept
{
    return InSet(c, kInPhrase);
}

bool EndsInModifier(std::u16string_view text) noexcept
{
    if (text.empty()) return false;
    const char16_t last = text.back();
    const bool hasBefore = text.size() >= 2;
    const char16_t before = hasBefore ? text[text.size() - 2] : u'\0';
    switch (last) {
        case u'い':
        case u'な':
            return true;
        case u'た':
            // また is refused, while a lone た or した passes.
            return !hasBefore || before != u'ま';
        case u'の':
            // この passes; もの and a lone の do not.
            return hasBefore && IsOneOf(before, u"あこそど");
        default:
            return false;
    }
}

bool EndsInPhraseEnding(std::u16string_view text) noexcept
{
    return !text.empty() && IsOneOf(text.back(), u"がはてで");
}

bool StartsWithLeadingParticle(std::u16string_view text) noexcept
{
    if (text.empty()) return false;
    // A lone は counts as a particle, but はな does not.
    if (text[0] == u'は') return text.size() < 2 || text[1] != u'な';
    return IsOneOf(text[0], u"がを・");
}

// True means that a single particle was cut and another call may cut more: 本とは becomes 本と, then 本.
// False ends the trimming but does not mean that the text is unchanged, since a two-unit ending
// may have gone.
bool CutTrailingParticle(std::u16string_view& text) noexcept
{
    struct CEnding {
        char16_t before, last;
    };
    // Endings removed as a whole; trimming ends after one of them.
    static constexpr CEnding kEndings[] = {
        {u'あ', u'の'}, {u'こ', u'の'}, {u'そ', u'の'}, {u'ど', u'の'},
        {u'こ', u'れ'}, {u'そ', u'れ'}, {u'ど', u'れ'}, {u'に', u'は'},
        {u'で', u'は'}, {u'に', u'も'}, {u'か', u'ら'}, {u'よ', u'り'},
    };
    struct CParticle {
        char16_t last;
        std::u16string_view keptAfter;  // the particle stays after these characters
    };
    static constexpr CParticle kParticles[] = {
        {u'と', u"あいこごっる"}, {u'で', u"ことのまりろん"},
        {u'に', u"いうちでのも"}, {u'の', u"とも"},
        {u'が', u"ろ"},           {u'は', u"い"},
        {u'を', u"の"},           {u'へ', u""},
    };

    const std::size_t n = text.size();
    if (n == 0) return false;
    const char16_t last = text[n - 1];
    if (n >= 2) {
        const char16_t before = text[n - 2];
        // Pairs go before single particles: 本には loses には at once, where the particle table would
        // take only は and leave に.
        for (const CEnding& e : kEndings) {
            if (e.before == before && e.last == last) {
                text.remove_suffix(2);
                return false;
            }
        }
    }
    for (const CParticle& p : kParticles) {
        if (p.last != last) continue;
        // もの keeps its の because も is in that particle's list. A text that is just a particle has
        // nothing before it, so it is cut to empty.
        if (n >= 2 && p.keptAfter.find(text[n - 2]) != std::u16string_view::npos) return false;
        text.remove_suffix(1);
        return true;
    }
    return false;
}

}  // namespace japanese_rules

}  // namespace veldane
