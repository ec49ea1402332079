// SPDX-License-Identifier: GPL-3.0-or-later
// The units of term scores from any UTF-16 text: each unit must be a maximal run of one
// character class other than hiragana, the units in text order, covering every code unit that
// is not hiragana exactly once and none that is; a unit joins the previous one exactly when it
// begins where that one ends. The joined text must be the units with one space between. Over
// the keywords that the text's line feeds part (each with a frequency from its first unit),
// the token counts must give sum FR = sum FL = the sum over the keywords of f(w) times their
// neighbouring pairs, and every lr must be finite and at least 1, with flr = f(w) lr.
//
// Input: the text as UTF-16LE, two bytes a code unit (an odd last byte is left out).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/char_class.h"
#include "fuzz/fuzz_check.h"
#include "stats/term_scores.h"
#include "stats/term_units.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace veldane;
    std::u16string text;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        text += static_cast<char16_t>(data[i] | data[i + 1] << 8);

    std::vector<CTermUnit> units;
    SplitTermUnits(text, units);
    std::vector<int> cover(text.size(), 0);
    std::u16string joined;
    for (std::size_t u = 0; u < units.size(); ++u) {
        const CTermUnit& unit = units[u];
        FUZZ_CHECK(unit.length >= 1);
        FUZZ_CHECK(std::size_t{unit.begin} + unit.length <= text.size());
        const CharClass cls = ClassifyChar(text[unit.begin]);
        FUZZ_CHECK(cls != CharClass::Hiragana);
        for (std::size_t i = unit.begin; i < unit.begin + unit.length; ++i) {
            FUZZ_CHECK(ClassifyChar(text[i]) == cls);
            ++cover[i];
        }
        // Maximal: the code units on either side are of another class.
        if (unit.begin > 0) FUZZ_CHECK(ClassifyChar(text[unit.begin - 1]) != cls);
        if (unit.begin + unit.length < text.size())
            FUZZ_CHECK(ClassifyChar(text[unit.begin + unit.length]) != cls);
        if (u > 0) {
            const CTermUnit& previous = units[u - 1];
            FUZZ_CHECK(previous.begin + previous.length <= unit.begin);
            FUZZ_CHECK(unit.joinsPrevious == (previous.begin + previous.length == unit.begin));
        } else {
            FUZZ_CHECK(!unit.joinsPrevious);
        }
        if (u > 0) joined += u' ';
        joined += text.substr(unit.begin, unit.length);
    }
    for (std::size_t i = 0; i < text.size(); ++i)
        FUZZ_CHECK(cover[i] == (ClassifyChar(text[i]) == CharClass::Hiragana ? 0 : 1));
    FUZZ_CHECK(JoinedTermUnits(text, units) == joined);

    // Keywords: the text's pieces between line feeds, each with a frequency of 1 to 16.
    std::vector<std::u16string> pieces(1);
    for (const char16_t unit : text) {
        if (unit == u'\n') {
            pieces.emplace_back();
        } else {
            pieces.back() += unit;
        }
    }
    std::vector<CTermCount> keywords;
    std::int64_t pairs = 0;
    for (const std::u16string& piece : pieces) {
        const std::int64_t frequency = piece.empty() ? 1 : 1 + (piece[0] & 15);
        keywords.push_back({piece, frequency});
        SplitTermUnits(piece, units);
        for (const CTermUnit& unit : units) pairs += unit.joinsPrevious ? frequency : 0;
    }
    const CUnitNeighbours neighbours(keywords, LrCount::Token);
    std::int64_t right = 0;
    std::int64_t left = 0;
    std::vector<std::u16string> seen;
    for (std::size_t k = 0; k < keywords.size(); ++k) {
        for (const CTermUnit& unit : neighbours.UnitsAt(k)) {
            const std::u16string unitText(keywords[k].text.substr(unit.begin, unit.length));
            bool counted = false;
            for (const std::u16string& other : seen) counted = counted || other == unitText;
            if (counted) continue;
            seen.push_back(unitText);
            right += neighbours.Right(unitText);
            left += neighbours.Left(unitText);
        }
        const CTermScore score = neighbours.ScoreAt(k);
        FUZZ_CHECK(std::isfinite(score.lr) && score.lr >= 1 - 1e-12);
        FUZZ_CHECK(score.flr == static_cast<double>(keywords[k].frequency) * score.lr);
    }
    FUZZ_CHECK(right == pairs);
    FUZZ_CHECK(left == pairs);
    return 0;
}
