// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/about_dialog.h"

#include "res/dialogs.h"

namespace veldane {

// Only passes the template on; CDialog builds the controls in Create.
CAboutDialog::CAboutDialog(QWidget* parent) : CDialog(kAboutDialogTemplate, parent) {}

}  // namespace veldane
