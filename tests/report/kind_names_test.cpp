// SPDX-License-Identifier: GPL-3.0-or-later

#include "report/kind_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace veldane {
namespace {

TEST(KindDisplayName, NamesKindsFourToElevenOnly)
{
    EXPECT_EQ(KindDisplayName(4), u"半角数字");
    EXPECT_EQ(KindDisplayName(5), u"半角英字");
    EXPECT_EQ(KindDisplayName(6), u"全角数字");
    EXPECT_EQ(KindDisplayName(7), u"全角英字");
    EXPECT_EQ(KindDisplayName(8), u"ひらがな");
    EXPECT_EQ(KindDisplayName(9), u"カタカナ");
    EXPECT_EQ(KindDisplayName(10), u"漢字");
    EXPECT_EQ(KindDisplayName(11), u"複合語");
    // The kinds 0 to 3 exist but have no printed name, and numbers outside the range give an empty
    // name too, so a caller can pass any int and test for empty.
    for (int kind : {-1, 0, 1, 2, 3, 12, 1000}) EXPECT_TRUE(KindDisplayName(kind).empty());
}

}  // namespace
}  // namespace veldane

namespace veldane {
namespace {

TEST(KindEnglishName, NamesKindsZeroToElevenAndParsesBack)
{
    // The index in this array is the kind's number, so the order must follow the enumeration.
    const char* const names[] = {"break",    "punctuation", "space",           "other",
                                 "digit",    "latin",       "fullwidth-digit", "fullwidth-latin",
                                 "hiragana", "katakana",    "kanji",           "compound"};
    for (std::int32_t kind = 0; kind < 12; ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(KindEnglishName(kind), names[kind]);
        // A name and its number must both lead back to the same kind, so either can be used to ask
        // for it.
        EXPECT_EQ(ParseKindName(names[kind]), static_cast<CharClass>(kind));
        EXPECT_EQ(ParseKindName(std::to_string(kind)), static_cast<CharClass>(kind));
    }
    for (int kind : {-1, 12, 1000}) EXPECT_TRUE(KindEnglishName(kind).empty());
}

TEST(ParseKindName, TakesPrintedNamesAndAsciiCaseOnly)
{
    // The whole input must match: a trailing space, the x in 5x or the bare prefix fullwidth gives
    // no kind. Numbers are plain digits from 0 to 11, so 12 and signed forms are refused, even +5.
    // Case is ignored for ASCII letters only, so full-width letters don't match latin.
    const struct {
        std::string_view name;
        std::optional<CharClass> kind;
    } cases[] = {
        {"半角英字", CharClass::HalfWidthLetter},
        {"複合語", CharClass::Compound},
        {"ひらがな", CharClass::Hiragana},
        {"Latin", CharClass::HalfWidthLetter},
        {"FULLWIDTH-LATIN", CharClass::FullWidthLetter},
        {"", std::nullopt},
        {"latin ", std::nullopt},
        {"12", std::nullopt},
        {"-1", std::nullopt},
        {"+5", std::nullopt},
        {"5x", std::nullopt},
        {"ｌａｔｉｎ", std::nullopt},
        {"fullwidth", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseKindName(c.name), c.kind);
    }
}

}  // namespace
}  // namespace veldane
