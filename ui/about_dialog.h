// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ui/kit/dialog.h"

namespace veldane {

// The About box (template 100): the program icon, its name and version, a notice and OK. It
// is built and destroyed for each showing, modal to its parent.
class CAboutDialog : public CDialog {
    Q_OBJECT

public:
    explicit CAboutDialog(QWidget* parent = nullptr);
};

}  // namespace veldane
