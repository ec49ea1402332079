// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <string_view>

#include <QString>
#include <QStringView>

namespace veldane {

// The one conversion between the engine's UTF-16 strings and QString: both hold UTF-16 code
// units, so the units are copied as they are (no trip through UTF-8, lone surrogates kept).

inline QString ToQString(std::u16string_view text)
{
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

inline std::u16string ToU16String(QStringView text)
{
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                          static_cast<std::size_t>(text.size()));
}

}  // namespace veldane
