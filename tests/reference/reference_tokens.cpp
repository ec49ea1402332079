// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/reference/reference_tokens.h"

#include "engine/char_class.h"

namespace veldane {

namespace reference {

namespace {

// Kinds by number, as the JSON "kind" field has them.
constexpr int kHalfDigit = 4;
constexpr int kHalfLetter = 5;
constexpr int kFullDigit = 6;
constexpr int kFullLetter = 7;
constexpr int kKatakana = 9;
constexpr int kKanji = 10;
// Given by CutTokens alone, to a group of two or more touching words; a group of one word keeps
// that word's kind.
constexpr int kCompound = 11;

struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;  // one past the last unit
    int kind = 3;
};

// These are cut at the ends of a kHalfLetter run and kept inside it, so a run of -don't- gives the
// word don't.
bool CutFromLetters(char16_t c)
{
    return c == u'-' || c == u'\'' || c == u'^' || c == u'_' || c == u'`';
}

// The maximal runs of one class.
std::vector<Span> Runs(const std::u16string& text)
{
    // Runs are appended in order with no gap between them, so together they cover the text; empty
    // text gives an empty list. Classes are taken per UTF-16 unit.
    std::vector<Span> runs;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int kind = static_cast<int>(ClassifyChar(text[i]));
        if (!runs.empty() && runs.back().kind == kind && runs.back().end == i)
            runs.back().end = i + 1;
        else
            runs.push_back({i, i + 1, kind});
    }
    return runs;
}

// The runs that are words before any join, their ends cut.
std::vector<Span> PlainWords(const std::u16string& text, const std::vector<Span>& runs)
{
    std::vector<Span> words;
    // A copy, so the cuts below leave the caller's runs as they are. A cut end or a dropped run
    // leaves a gap in the positions, which later keeps the words around it from counting as
    // touching.
    for (Span run : runs) {
        if (run.kind == kHalfLetter) {
            while (run.begin < run.end && CutFromLetters(text[run.begin])) run.begin++;
            while (run.end > run.begin && CutFromLetters(text[run.end - 1])) run.end--;
            if (run.begin == run.end) continue;
        } else if (run.kind == kKatakana) {
            while (run.begin < run.end && text[run.begin] == u'・') run.begin++;
            while (run.end > run.begin && text[run.end - 1] == u'・') run.end--;
            // Stays true for a run that the cuts emptied, so one check drops both an empty run and
            // one of ー alone, while ーア is kept whole.
            bool onlyMarks = true;
            for (std::size_t i = run.begin; i < run.end; ++i)
                if (text[i] != u'ー' && text[i] != u'・') onlyMarks = false;
            if (onlyMarks) continue;
        } else if (run.kind != kKanji && run.kind != kFullLetter && run.kind != kHalfDigit &&
                   run.kind != kFullDigit) {
            continue;
        }
        words.push_back(run);
    }
    return words;
}

// A letter word followed, touching, by a digit word of its width becomes one word.
std::vector<Span> JoinDigits(const std::vector<Span>& plain)
{
    std::vector<Span> words;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        Span word = plain[i];
        // At most one digit word is taken, and the joined word keeps the letter kind. So ab12cd
        // gives ab12 and cd, and in 12ab nothing joins, as the digits come first.
        if (i + 1 < plain.size() && plain[i + 1].begin == word.end &&
            ((word.kind == kHalfLetter && plain[i + 1].kind == kHalfDigit) ||
             (word.kind == kFullLetter && plain[i + 1].kind == kFullDigit))) {
            word.end = plain[i + 1].end;
            ++i;
        }
        words.push_back(word);
    }
    return words;
}

Token TokenOf(const std::u16string& text, const Span& span, int kind)
{
    return {text.substr(span.begin, span.end - span.begin), kind,
            static_cast<std::int32_t>(span.begin)};
}

}  // namespace

std::vector<Token> CutTokens(const std::u16string& text, bool compounds)
{
    const std::vector<Span> words = JoinDigits(PlainWords(text, Runs(text)));
    std::vector<Token> tokens;
    if (!compounds) {
        for (const Span& word : words) tokens.push_back(TokenOf(text, word, word.kind));
        return tokens;
    }
    // Groups of touching words, each as [first, last].
    std::size_t first = 0;
    while (first < words.size()) {
        std::size_t last = first;
        while (last + 1 < words.size() && words[last + 1].begin == words[last].end) ++last;
        // A group without a kanji or katakana word is no compound, and its words come out one by
        // one.
        bool holds = false;
        for (std::size_t i = first; i <= last; ++i)
            if (words[i].kind == kKanji || words[i].kind == kKatakana) holds = true;
        if (holds) {
            // The words touch, so this span holds their text and nothing more. Its kind of 0 goes
            // unread, as TokenOf takes the kind as an argument.
            const Span group{words[first].begin, words[last].end, 0};
            tokens.push_back(TokenOf(text, group, last > first ? kCompound : words[first].kind));
        } else {
            for (std::size_t i = first; i <= last; ++i)
                tokens.push_back(TokenOf(text, words[i], words[i].kind));
        }
        first = last + 1;
    }
    return tokens;
}

std::map<std::u16string, std::pair<int, std::vector<std::int32_t>>> CountTokens(
    const std::vector<Token>& tokens)
{
    std::map<std::u16string, std::pair<int, std::vector<std::int32_t>>> counts;
    for (const Token& token : tokens) {
        auto& entry = counts[token.text];
        // The map makes a missing entry with no positions, so an empty list marks the first
        // occurrence, whose kind stays even if a later token of the same text has another.
        if (entry.second.empty()) entry.first = token.kind;
        entry.second.push_back(token.position);
    }
    return counts;
}

}  // namespace reference

}  // namespace veldane
