// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <vector>

#include <QDialog>
#include <QRect>
#include <QString>
#include <QStringList>

#include "res/dialog_template.h"
#include "ui/kit/dialog_units.h"

class QContextMenuEvent;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QEvent;
class QResizeEvent;

namespace veldane {

// One item of a window menu: a command with its text, or a separator (id 0, no text).
struct CWindowMenuItem {
    int id = 0;
    QString text;
};

// A dialog window built from a CDialogTemplate: caption, font, size and controls, each control
// placed by converting its dialog units with the dialog font's measures and named by its id
// (object name "1002" for control 1002). It is the thin layer between the window classes of
// the program and Qt:
// - Create builds the controls, then runs OnInitDialog; DoModal shows the window and returns
//   when it closes.
// - Every event of the window and its controls passes PreTranslateMessage first; an event for
//   which it returns true goes no further.
// - A template with kAcceptFiles accepts local files dropped anywhere on the window and
//   reports them through filesDropped, posted after the drop has ended.
// - A template with kSysMenu has a window menu, shown by a right click on the window's empty
//   area; its commands arrive through sysCommand, or go to DefaultSysCommand when nothing is
//   connected.
class CDialog : public QDialog {
    Q_OBJECT

public:
    explicit CDialog(const CDialogTemplate& dialogTemplate, QWidget* parent = nullptr);
    ~CDialog() override;

    // Builds the controls and runs OnInitDialog, once; later calls do nothing. Returns
    // OnInitDialog's result (true: put the focus on the first tab stop).
    bool Create();
    // Creates the window if needed, shows it and returns its result code when it closes.
    // With a parent it is modal to the parent. Without one it blocks no other window, so
    // message boxes without owner stay usable and the window stays usable under them.
    int DoModal();

    // Puts the focus on the first enabled, shown control with kTabStop.
    void FocusFirstTabStop();
    // The control with the given id, or nullptr.
    QWidget* GetDlgItem(int id) const;
    // The dialog font's base units and the pixel rectangle of a rectangle in dialog units.
    const CDialogBaseUnits& GetBaseUnits() const noexcept { return m_baseUnits; }
    QRect MapDialogRect(const CDialogRect& rect) const;

    // The items of the window menu, or nullptr without kSysMenu.
    std::vector<CWindowMenuItem>* GetSystemMenu();
    // Shows the window menu at a global position and runs the chosen command.
    void ShowWindowMenu(const QPoint& globalPosition);
    // Runs a window-menu command: through sysCommand when connected, else the default.
    void SendSysCommand(int id);

signals:
    // A window-menu command was chosen.
    void sysCommand(int id);
    // Local files were dropped on the window, in the order of the drop.
    void filesDropped(const QStringList& paths);
    // The window's size changed.
    void sized();

protected:
    // Binds control members; called by OnInitDialog. Does nothing here.
    virtual void DoDataExchange() {}
    // Runs DoDataExchange and returns true.
    virtual bool OnInitDialog();
    // Events of the window and its controls before they are delivered: true swallows one.
    // Here: file drags over controls are handled as drags over the window.
    virtual bool PreTranslateMessage(QObject* receiver, QEvent* event);
    // The default handling of window-menu commands: close closes the window.
    void DefaultSysCommand(int id);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* CreateControl(const CControlTemplate& control);
    bool HandleFileDragEvent(QEvent* event);

    const CDialogTemplate& m_template;
    CDialogBaseUnits m_baseUnits;
    std::vector<CWindowMenuItem> m_systemMenu;
    bool m_created = false;
};

}  // namespace veldane
