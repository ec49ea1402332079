// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace veldane {

// A slow, literal cutter of words and compounds for differential tests: the runs of one class
// as a list, then one walk per rule (the cuts at the ends of runs, the joins of letters and
// digits, the grouping of touching words). It shares nothing with the engine but ClassifyChar.
namespace reference {

struct Token {
    std::u16string text;
    int kind = 3;
    std::int32_t position = 0;
};

// The words of `text` in text order; with compounds, its compounds and the words in none.
std::vector<Token> CutTokens(const std::u16string& text, bool compounds);

// Each distinct token's text with its kind and its positions in text order.
std::map<std::u16string, std::pair<int, std::vector<std::int32_t>>> CountTokens(
    const std::vector<Token>& tokens);

}  // namespace reference

}  // namespace veldane
