// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QIcon>

namespace veldane {

// The icon resource `id` with all its image sizes (16, 32 and 48 pixels for IDR_MAINFRAME); an
// empty icon for an unknown id.
QIcon LoadIconResource(int id);

}  // namespace veldane
