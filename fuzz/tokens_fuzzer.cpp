// SPDX-License-Identifier: GPL-3.0-or-later
// Words and compounds on arbitrary UTF-16 text. The first byte chooses the unit (even: words,
// odd: compounds) and whether the text is analysed on two threads (bit 1); the rest, in pairs,
// low byte first, is the text (lone surrogates, U+0000 and U+FEFF included). Checked: each
// token's occurrences lie in increasing positions, its text is the source's at each of them,
// it is a run of its class (a letter word with the digit run of its width after it) or, with
// compounds, touching words that hold a kanji or katakana word; the frequencies add up to the
// occurrences; the counts and positions kept without records are the records'; and short
// texts give exactly what the literal reference cutter gives.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/char_class.h"
#include "engine/keyword_analyzer.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "tests/reference/reference_tokens.h"

namespace veldane {

namespace {

// The reference cutter copies every token's text; beyond this length it would take most of the
// fuzzer's time.
constexpr std::size_t kReferenceLimit = 4000;

bool IsLetter(CharClass c) noexcept
{
    return c == CharClass::HalfWidthLetter || c == CharClass::FullWidthLetter;
}

bool IsDigit(CharClass c) noexcept
{
    return c == CharClass::HalfWidthDigit || c == CharClass::FullWidthDigit;
}

bool IsWordClass(CharClass c) noexcept
{
    return IsLetter(c) || IsDigit(c) || c == CharClass::Kanji || c == CharClass::Katakana;
}

// The end of the word that begins at `begin` of `text` (a token's text): its class run, and a
// letter run's digit run of the same width after it.
std::size_t WordEnd(std::u16string_view text, std::size_t begin)
{
    const CharClass cls = ClassifyChar(text[begin]);
    std::size_t end = begin + 1;
    while (end < text.size() && ClassifyChar(text[end]) == cls) ++end;
    if (end < text.size() && IsLetter(cls)) {
        const CharClass digits = cls == CharClass::HalfWidthLetter ? CharClass::HalfWidthDigit
                                                                   : CharClass::FullWidthDigit;
        while (end < text.size() && ClassifyChar(text[end]) == digits) ++end;
    }
    return end;
}

// A token's text and kind as the rules make them. A word: one run of a word class, or a letter
// run and a digit run of its width, of the letter kind. A compound: touching words, at least
// one of them kanji or katakana.
void CheckTokenShape(std::u16string_view text, CharClass kind, bool compounds)
{
    FUZZ_CHECK(!text.empty());
    std::size_t words = 0;
    bool holds = false;
    CharClass first = CharClass::Other;
    for (std::size_t begin = 0; begin < text.size();) {
        const CharClass cls = ClassifyChar(text[begin]);
        FUZZ_CHECK(IsWordClass(cls));
        if (words == 0) first = cls;
        holds = holds || cls == CharClass::Kanji || cls == CharClass::Katakana;
        begin = WordEnd(text, begin);
        ++words;
    }
    if (!compounds || words == 1) {
        FUZZ_CHECK(words == 1);
        FUZZ_CHECK(kind == first);
        return;
    }
    FUZZ_CHECK(holds);
    FUZZ_CHECK(kind == CharClass::Compound);
}

void CheckTokens(const std::u16string& source, TokenUnit unit, std::size_t threshold)
{
    const bool compounds = unit == TokenUnit::Compound;
    const CAnalysis analysis = AnalyzeText(source, {.tokens = unit, .threadThreshold = threshold});
    std::size_t occurrences = 0;
    std::map<std::u16string, std::pair<int, std::vector<std::int32_t>>> counted;
    for (const CKeyword& k : analysis.Keywords()) {
        const std::u16string_view text = k.GetText();
        CheckTokenShape(text, k.GetKind(), compounds);
        FUZZ_CHECK(static_cast<std::size_t>(k.GetFrequency()) == k.GetOccurrences().size());
        occurrences += k.GetOccurrences().size();
        std::vector<std::int32_t> positions;
        std::int32_t last = -1;
        for (const COccurrence& o : k.GetOccurrences()) {
            FUZZ_CHECK(o.position > last);
            last = o.position;
            const auto at = static_cast<std::size_t>(o.position);
            FUZZ_CHECK(at + text.size() <= source.size());
            FUZZ_CHECK(std::u16string_view(source).substr(at, text.size()) == text);
            positions.push_back(o.position);
        }
        FUZZ_CHECK(counted
                       .emplace(std::u16string(text),
                                std::pair(KindNumber(k.GetKind()), std::move(positions)))
                       .second);
    }
    // No two tokens share a position, and tokens never overlap: together they cover at most the
    // source.
    FUZZ_CHECK(occurrences <= source.size());

    const CAnalysis kept = AnalyzeText(source, {.tokens = unit,
                                                .keepOccurrences = false,
                                                .threadThreshold = threshold,
                                                .keepPositions = true});
    FUZZ_CHECK(kept.Counts().size() == analysis.Keywords().size());
    std::size_t frequencies = 0;
    for (std::size_t i = 0; i < kept.Counts().size(); ++i) {
        const CKeywordCount& c = kept.Counts()[i];
        const CKeyword& k = analysis.Keywords()[i];
        FUZZ_CHECK(c.text == k.GetText() && c.kind == k.GetKind() &&
                   c.frequency == k.GetFrequency());
        frequencies += static_cast<std::size_t>(c.frequency);
        const CKeywordPositions places = kept.Positions(i);
        FUZZ_CHECK(places.size() == k.GetOccurrences().size());
        for (std::size_t p = 0; p < places.size(); ++p)
            FUZZ_CHECK(places[p] == k.GetOccurrences()[p].position);
    }
    FUZZ_CHECK(frequencies == occurrences);

    if (source.size() <= kReferenceLimit)
        FUZZ_CHECK(counted == reference::CountTokens(reference::CutTokens(source, compounds)));
}

}  // namespace

}  // namespace veldane

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace veldane;
    CFuzzInput input(data, size);
    const std::uint8_t choice = input.Byte();
    const TokenUnit unit = (choice & 1) ? TokenUnit::Compound : TokenUnit::Word;
    const std::size_t threshold = (choice & 2) ? 0 : static_cast<std::size_t>(-1);
    CheckTokens(input.RestAsText(), unit, threshold);
    return 0;
}
