#pragma once

#include <cstdint>
#include <string_view>

#include "engine/char_class.h"

namespace veldane {

// The name under which a keyword kind is shown in the list, the copy text and the TSV: kinds 4
// to 11 have one, every other value gives the empty text.
std::u16string_view KindDisplayName(std::int32_t kind) noexcept;
inline std::u16string_view KindDisplayName(CharClass kind) noexcept
{
    return KindDisplayName(KindNumber(kind));
}

}  // namespace veldane
