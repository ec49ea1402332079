// SPDX-License-Identifier: GPL-3.0-or-later

#include "text/normalization.h"

#include <gtest/gtest.h>

#include <string>

namespace veldane {
namespace {

using namespace std::string_literals;

TEST(NormalizeNfkcTest, FoldsCompatibilityForms)
{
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

}  // namespace
}  // namespace veldane
