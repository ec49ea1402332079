#include "about_dialog.h"

#include "dialogs.h"

CAboutDialog::CAboutDialog(QWidget* parent) : CDialog(kAboutDialogTemplate, parent) {}
