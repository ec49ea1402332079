// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/normalization.h"

#include <gtest/gtest.h>

#include <string>

namespace veldane {
namespace {

using namespace std::string_literals;

// Runs tables of UTF-16 strings through the normalizer and compares each result with the expected
// text. Both entry points rewrite the string they are given and return a status, so a row passes
// only if the status is Ok and the changed copy matches. The last test ties the textual names of
// the forms to the enum values that select them.
TEST(NormalizeNfkcTest, FoldsCompatibilityForms)
{
    // Folding can change the length either way: U+FF76 with the mark U+FF9E becomes the single
    // unit U+30AC, while U+337F becomes four. A lone surrogate is no failure: D800 stays, the
    // half-width kana after it still folds and the status is Ok.
    const struct {
        const char* name;
        std::u16string text;
        std::u16string normal;
    } cases[] = {
        {"empty", u"", u""},
        {"already normal", u"日本語のテキスト abc", u"日本語のテキスト abc"},
        {"full-width letters and digits", u"ＡＢＣ１２３", u"ABC123"},
        {"half-width katakana", u"ｱｲｳ", u"アイウ"},
        {"half-width voiced mark composes", u"ｶﾞ", u"ガ"},
        {"circled digit", u"①", u"1"},
        {"square word grows", u"㍿", u"株式会社"},
        {"wave dash stays distinct", u"\uFF5E\u301C", u"~\u301C"},
        {"canonical composition", u"か\u3099", u"が"},
        {"normal prefix kept, rest folded", u"abcＸ", u"abcX"},
        {"lone surrogate stays", u"a\xD800ｱ"s, u"a\xD800ア"s},
        {"pair outside the BMP", u"\U0001D400", u"A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::u16string text = c.text;
        EXPECT_EQ(NormalizeNfkc(text), NormalizeStatus::Ok);
        EXPECT_EQ(text, c.normal);
    }
}

TEST(NormalizeTest, CaseFoldingFoldsCaseAndCompatibilityForms)
{
    // In the lone surrogate row the literal is split before B because a hex escape takes every hex
    // digit that follows it. Removed characters shorten the text: the soft hyphen row goes from
    // eight units to six.
    const struct {
        const char* name;
        Normalization form;
        std::u16string text;
        std::u16string normal;
    } cases[] = {
        {"none leaves the text", Normalization::None, u"Debian ｶﾀ", u"Debian ｶﾀ"},
        {"nfkc keeps case", Normalization::Nfkc, u"Debian ＤＥＢＩＡＮ", u"Debian DEBIAN"},
        {"capitals fold", Normalization::NfkcCaseFold, u"Debian DEBIAN debian",
         u"debian debian debian"},
        {"full-width capitals fold to ASCII", Normalization::NfkcCaseFold, u"ＤＥＢＩＡＮ",
         u"debian"},
        {"sharp s folds to ss", Normalization::NfkcCaseFold, u"Straße", u"strasse"},
        {"Greek and Cyrillic fold", Normalization::NfkcCaseFold, u"ΣΟΦΙΑ Москва", u"σοφια москва"},
        {"kana as with nfkc", Normalization::NfkcCaseFold, u"ｶﾞｲﾄﾞ", u"ガイド"},
        {"soft hyphen and zero-width space go", Normalization::NfkcCaseFold, u"De\u00ADbi\u200Ban",
         u"debian"},
        {"square word grows", Normalization::NfkcCaseFold, u"㍿", u"株式会社"},
        {"lone surrogate stays", Normalization::NfkcCaseFold, u"A\xD800"s + u"B",
         u"a\xD800"s + u"b"},
        {"already folded", Normalization::NfkcCaseFold, u"日本語 abc", u"日本語 abc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::u16string text = c.text;
        EXPECT_EQ(Normalize(text, c.form), NormalizeStatus::Ok);
        EXPECT_EQ(text, c.normal);
    }
}

TEST(NormalizeTest, NamesOfTheForms)
{
    EXPECT_EQ(ParseNormalization("none"), Normalization::None);
    EXPECT_EQ(ParseNormalization("nfkc"), Normalization::Nfkc);
    EXPECT_EQ(ParseNormalization("nfkc_cf"), Normalization::NfkcCaseFold);
    // Names match exactly: other case, a hyphen for the underscore or a trailing space gives
    // nullopt.
    for (const std::string_view other : {"", "NFKC", "nfkc-cf", "nfc", "nfkc_cf "})
        EXPECT_EQ(ParseNormalization(other), std::nullopt) << other;
    // A form added to the list fails here until the expectations above are extended too.
    ASSERT_EQ(NormalizationNames().size(), 3u);
    for (const std::string_view name : NormalizationNames())
        EXPECT_TRUE(ParseNormalization(name).has_value()) << name;
}

}  // namespace
}  // namespace veldane
