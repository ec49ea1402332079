// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/fonts.h"

#include <QFont>
#include <QString>
#include <QStringList>

namespace veldane {

void InstallFontSubstitutions()
{
    // Debian's fonts-ipafont-gothic comes first; the others are common Japanese faces of
    // other distributions, tried in turn when it is missing.
    QFont::insertSubstitutions(QStringLiteral("MS UI Gothic"),
                               {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
                                QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL PGothic"),
                                QStringLiteral("TakaoPGothic")});
    QFont::insertSubstitutions(QStringLiteral("ＭＳ ゴシック"),
                               {QStringLiteral("IPAGothic"), QStringLiteral("IPAPGothic"),
                                QStringLiteral("Noto Sans Mono CJK JP"),
                                QStringLiteral("VL Gothic"), QStringLiteral("TakaoGothic")});
}

}  // namespace veldane
