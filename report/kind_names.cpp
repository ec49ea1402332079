#include "report/kind_names.h"

namespace veldane {

std::u16string_view KindDisplayName(std::int32_t kind) noexcept
{
    switch (kind) {
        case KindNumber(CharClass::HalfWidthDigit):
            return u"半角数字";
        case KindNumber(CharClass::HalfWidthLetter):
            return u"半角英字";
        case KindNumber(CharClass::FullWidthDigit):
            return u"全角数字";
        case KindNumber(CharClass::FullWidthLetter):
            return u"全角英字";
        case KindNumber(CharClass::Hiragana):
            return u"ひらがな";
        case KindNumber(CharClass::Katakana):
            return u"カタカナ";
        case KindNumber(CharClass::Kanji):
            return u"漢字";
        case KindNumber(CharClass::Compound):
            return u"複合語";
        default:
            return {};
    }
}

}  // namespace veldane
