// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/kit/app_icon.h"

#include <QString>

#include "res/resource.h"

// The images are compiled into a static library, so their registration has to be called for.
// Outside any namespace, as the registration function is declared where it is called.
static int RegisterIconResources()
{
    Q_INIT_RESOURCE(veldane);
    return 0;
}

namespace veldane {

static void InitIconResources()
{
    static const int registered = RegisterIconResources();
    (void)registered;
}

QIcon LoadIconResource(int id)
{
    InitIconResources();
    QIcon icon;
    if (id != IDR_MAINFRAME) return icon;
    for (int size : {16, 32, 48}) {
        icon.addFile(QStringLiteral(":/icons/veldane_%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

}  // namespace veldane
