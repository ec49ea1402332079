// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/kit/dialog.h"

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaMethod>
#include <QMimeData>
#include <QPalette>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QUrl>

#include "res/resource.h"
#include "res/string_table.h"
#include "ui/kit/app_icon.h"
#include "ui/kit/list_view_control.h"
#include "ui/kit/qt_text.h"
#include "ui/kit/rich_edit_control.h"

namespace veldane {

namespace {

// The letters whose average width is a dialog font's horizontal base unit.
constexpr char16_t kAlphabet[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

bool Has(std::uint32_t styles, std::uint32_t bit)
{
    return (styles & bit) != 0;
}

// The local files of a drag, in the order of the drag.
QStringList LocalFiles(const QMimeData* mime)
{
    QStringList paths;
    if (mime == nullptr || !mime->hasUrls()) return paths;
    for (const QUrl& url : mime->urls()) {
        // Other URLs, such as web links, are skipped. A drag holding nothing else gives an empty
        // list, which HandleFileDragEvent declines.
        if (url.isLocalFile()) paths.push_back(url.toLocalFile());
    }
    return paths;
}

Qt::WindowFlags WindowFlagsOf(std::uint32_t styles)
{
    Qt::WindowFlags flags = Has(styles, kModalFrame) ? Qt::Dialog : Qt::Window;
    // Switches off Qt's default title bar hints, so that the buttons and title come from the
    // styles tested below.
    flags |= Qt::CustomizeWindowHint;
    if (Has(styles, kCaption)) flags |= Qt::WindowTitleHint;
    if (Has(styles, kSysMenu)) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (Has(styles, kMinimizeBox)) flags |= Qt::WindowMinimizeButtonHint;
    if (Has(styles, kMaximizeBox)) flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

}  // namespace

// Sets up only the window itself. The controls and base units come from Create, so GetDlgItem
// finds no template control before that.
CDialog::CDialog(const CDialogTemplate& dialogTemplate, QWidget* parent)
    : QDialog(parent), m_template(dialogTemplate)
{
    setWindowFlags(WindowFlagsOf(m_template.styles));
    setWindowTitle(ToQString(m_template.caption));
    setFont(QFont(ToQString(m_template.fontFace), m_template.fontPointSize));
}

CDialog::~CDialog()
{
    // Ends the application-wide filtering before the base destructors delete the child widgets. It
    // has no effect if Create never ran.
    qApp->removeEventFilter(this);
}

bool CDialog::Create()
{
    // A second call builds nothing and returns true without running OnInitDialog again, so a
    // caller may call Create itself before DoModal.
    if (m_created) return true;
    m_created = true;

    // The base units must be set before the first MapDialogRect, both for the client size here and
    // for each control's rectangle in CreateControl.
    const QFontMetrics metrics(font());
    m_baseUnits =
        MakeDialogBaseUnits(metrics.horizontalAdvance(ToQString(kAlphabet)), metrics.height());
    const QRect client = MapDialogRect({0, 0, m_template.width, m_template.height});
    if (Has(m_template.styles, kThickFrame)) {
        resize(client.size());
    } else {
        setFixedSize(client.size());
    }
    if (Has(m_template.styles, kSysMenu))
        m_systemMenu = {{kCloseCommand, ToQString(kCloseMenuText)}};
    setAcceptDrops(Has(m_template.styles, kAcceptFiles));

    // Children created in template order take the focus in that order.
    for (const CControlTemplate& control : m_template.controls) CreateControl(control);

    if (Has(m_template.styles, kCenterOnScreen)) {
        // Centres within the area that task bars leave free, using the size without the window
        // frame. A 400 by 300 dialog on an area of 1920 by 1040 at the origin lands at (760, 370).
        if (const QScreen* screen = this->screen()) {
            QRect frame(QPoint(0, 0), size());
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    // Installed on the application, not on the dialog, so that PreTranslateMessage sees events for
    // child controls before the controls do.
    qApp->installEventFilter(this);

    return OnInitDialog();
}

int CDialog::DoModal()
{
    const bool focusFirst = Create();
    if (parentWidget() != nullptr) return exec();

    // Shown without modality and run in a loop of its own, so that windows without owner
    // (the loader's message boxes) are not blocked by it.
    show();
    if (focusFirst) FocusFirstTabStop();
    QEventLoop loop;
    // Accepting, rejecting and closing the dialog all emit finished, which ends the loop. The
    // result is then Accepted after OK and Rejected after a close.
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::DialogExec);
    return result();
}

// Takes the first control in template order that is a tab stop, enabled and not hidden. If there
// is none, the focus stays where it was.
void CDialog::FocusFirstTabStop()
{
    for (const CControlTemplate& control : m_template.controls) {
        QWidget* widget = GetDlgItem(control.id);
        if (widget != nullptr && Has(control.styles, kTabStop) && widget->isEnabled() &&
            !widget->isHidden()) {
            widget->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// Looks for the decimal id that CreateControl stored as the object name. Controls with IDC_STATIC
// have no such name and cannot be found this way. Searching direct children only keeps the inner
// widgets of composite controls out.
QWidget* CDialog::GetDlgItem(int id) const
{
    if (id < 0) return nullptr;
    return findChild<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

QRect CDialog::MapDialogRect(const CDialogRect& rect) const
{
    const CPixelRect pixels = DialogRectToPixels(rect, m_baseUnits);
    return {pixels.x, pixels.y, pixels.width, pixels.height};
}

// Hands out the live list, not a copy: items a caller adds appear the next time the menu opens.
// Null means that the dialog has no system menu.
std::vector<CWindowMenuItem>* CDialog::GetSystemMenu()
{
    return Has(m_template.styles, kSysMenu) ? &m_systemMenu : nullptr;
}

void CDialog::ShowWindowMenu(const QPoint& globalPosition)
{
    QMenu menu(this);
    for (const CWindowMenuItem& item : m_systemMenu) {
        // An id of 0 marks a separator, so no command can use that id.
        if (item.id == 0) {
            menu.addSeparator();
        } else {
            menu.addAction(item.text)->setData(item.id);
        }
    }
    // Dismissing the menu gives null and sends nothing. The chosen action belongs to `menu`, so
    // its id is read before the menu goes out of scope.
    if (const QAction* chosen = menu.exec(globalPosition)) SendSysCommand(chosen->data().toInt());
}

// A connected receiver replaces the default handling altogether. It has to pass commands it does
// not handle to DefaultSysCommand, or choosing Close would do nothing.
void CDialog::SendSysCommand(int id)
{
    if (isSignalConnected(QMetaMethod::fromSignal(&CDialog::sysCommand))) {
        emit sysCommand(id);
    } else {
        DefaultSysCommand(id);
    }
}

// Runs at the end of Create, when all controls exist for the data exchange. Returning true lets
// DoModal put the focus on the first tab stop when the dialog has no parent.
bool CDialog::OnInitDialog()
{
    DoDataExchange();
    return true;
}

bool CDialog::PreTranslateMessage(QObject* receiver, QEvent* event)
{
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            // Takes file drags away from child controls, some of which, like line edits, accept
            // drops themselves. Drags over the dialog itself are left to its own drag handlers,
            // and those without local files go on to the child.
            return receiver != this && acceptDrops() && HandleFileDragEvent(event);
        default:
            return false;
    }
}

void CDialog::DefaultSysCommand(int id)
{
    // Bits outside the mask are ignored, so an id that differs from the close command only there
    // still closes the dialog.
    if ((id & kSysCommandMask) == kCloseCommand) close();
}

bool CDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The filter receives events for objects of the whole application. This test has to precede
    // the cast to QWidget, and the window test below drops widgets of other windows.
    if (!watched->isWidgetType()) return false;
    const auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != this) return false;
    return PreTranslateMessage(watched, event);
}

void CDialog::contextMenuEvent(QContextMenuEvent* event)
{
    // Without a system menu the event is ignored, which lets Qt offer it to the parent widget.
    if (m_systemMenu.empty()) {
        event->ignore();
        return;
    }
    ShowWindowMenu(event->globalPos());
}

void CDialog::dragEnterEvent(QDragEnterEvent* event)
{
    if (!HandleFileDragEvent(event)) QDialog::dragEnterEvent(event);
}

void CDialog::dragMoveEvent(QDragMoveEvent* event)
{
    if (!HandleFileDragEvent(event)) QDialog::dragMoveEvent(event);
}

void CDialog::dropEvent(QDropEvent* event)
{
    if (!HandleFileDragEvent(event)) QDialog::dropEvent(event);
}

void CDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    emit sized();
}

bool CDialog::HandleFileDragEvent(QEvent* event)
{
    auto* drop = static_cast<QDropEvent*>(event);  // drag enter and move are drops too
    const QStringList paths = LocalFiles(drop->mimeData());
    if (paths.isEmpty()) return false;
    // Enter and move events have to be accepted as well, or Qt would deliver no drop.
    drop->acceptProposedAction();
    // The list is captured by value, because the event and its MIME data are gone when the queued
    // call runs. If the dialog is destroyed first, Qt discards the call.
    if (event->type() == QEvent::Drop) {
        // Reported after the drop has ended, as the drag source waits for its end and a
        // handler may open a message box.
        QMetaObject::invokeMethod(
            this, [this, paths] { emit filesDropped(paths); }, Qt::QueuedConnection);
    }
    return true;
}

// Creates the widget as a child of the dialog, which owns it, then applies the settings common to
// all classes. The switch has no default: a new ControlClass needs a case here, or `widget` would
// still be null below.
QWidget* CDialog::CreateControl(const CControlTemplate& control)
{
    const std::uint32_t styles = control.styles;
    const QString text = ToQString(control.text);
    QWidget* widget = nullptr;
    switch (control.controlClass) {
        case ControlClass::Button: {
            auto* button = new QPushButton(text, this);
            // Only the default push button reacts to Enter; a plain one only to a click, the
            // space bar and its mnemonic.
            button->setAutoDefault(Has(styles, kDefPushButton));
            button->setDefault(Has(styles, kDefPushButton));
            // Only OK is wired here, and its click ends DoModal with Accepted. Other buttons do
            // nothing until someone connects them.
            if (control.id == IDOK) connect(button, &QPushButton::clicked, this, &QDialog::accept);
            widget = button;
            break;
        }
        case ControlClass::Edit: {
            auto* edit = new QLineEdit(text, this);
            edit->setFrame(Has(styles, kBorder));
            // A transparent base colour lets the dialog's background show through the field, so
            // the text looks like part of the dialog.
            if (Has(styles, kTransparent)) {
                QPalette palette = edit->palette();
                palette.setColor(QPalette::Base, Qt::transparent);
                edit->setPalette(palette);
                edit->setAutoFillBackground(false);
            }
            widget = edit;
            break;
        }
        case ControlClass::Static: {
            auto* label = new QLabel(this);
            if (Has(styles, kIcon)) {
                const QIcon icon = LoadIconResource(control.iconId);
                // An icon static takes the size of the icon, whatever its template size.
                const QSize size(32, 32);
                label->setPixmap(icon.pixmap(size));
                label->setFixedSize(size);
            } else {
                // Without this Qt would guess the format and could render text that looks like
                // markup as rich text.
                label->setTextFormat(Qt::PlainText);
                label->setText(text);
                label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            }
            widget = label;
            break;
        }
        case ControlClass::ComboBox: {
            auto* combo = new QComboBox(this);
            combo->setEditable(!Has(styles, kDropDownList));
            widget = combo;
            break;
        }
        case ControlClass::ListView: {
            auto* list = new CListViewControl(this);
            list->setFrameShape(Has(styles, kBorder) ? QFrame::StyledPanel : QFrame::NoFrame);
            widget = list;
            break;
        }
        case ControlClass::RichEdit: {
            auto* pane = new CRichEditControl(this);
            pane->setFrameShape(Has(styles, kBorder) ? QFrame::StyledPanel : QFrame::NoFrame);
            pane->setVerticalScrollBarPolicy(Has(styles, kVScroll) ? Qt::ScrollBarAsNeeded
                                                                   : Qt::ScrollBarAlwaysOff);
            pane->setHorizontalScrollBarPolicy(Has(styles, kHScroll) ? Qt::ScrollBarAsNeeded
                                                                     : Qt::ScrollBarAlwaysOff);
            if (Has(styles, kCenter)) pane->SetAllAlignment(Qt::AlignHCenter);
            widget = pane;
            break;
        }
    }

    // IDC_STATIC marks controls that nobody looks up, and several may share it, so they get no
    // name for GetDlgItem to match.
    if (control.id != IDC_STATIC) widget->setObjectName(QString::number(control.id));
    QRect rect = MapDialogRect(control.rect);
    if (control.controlClass == ControlClass::ComboBox) {
        // The template height holds the drop-down list; the closed box is as high as its font
        // needs.
        rect.setHeight(widget->sizeHint().height());
    }
    // Restores the icon's fixed size, so that only the position comes from the template.
    if (control.controlClass == ControlClass::Static && Has(styles, kIcon)) {
        rect.setSize(widget->size());
    }
    widget->setGeometry(rect);
    // A control without the tab stop style cannot take the focus by a click either.
    widget->setFocusPolicy(Has(styles, kTabStop) ? Qt::StrongFocus : Qt::NoFocus);
    widget->setEnabled(!Has(styles, kDisabled));
    // Hidden explicitly, so that showing the dialog later does not reveal it and FocusFirstTabStop
    // passes over it.
    if (!Has(styles, kVisible)) widget->hide();
    return widget;
}

}  // namespace veldane
