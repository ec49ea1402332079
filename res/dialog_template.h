// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace veldane {

// Dialog templates as data: the window's caption, font and size, and every control with its
// identifier, class, place, styles and text. Places and sizes are in dialog units: a
// horizontal unit is a quarter of the dialog font's average character width, a vertical unit
// an eighth of its height, so a layout keeps its proportions with any font.

// The kinds of control a template can hold.
enum class ControlClass {
    Button,
    Edit,
    Static,
    ComboBox,
    ListView,
    RichEdit,
};

// Style bits of a control, as the program's templates give them. The dialog kit reads the
// first group. The second names what the kit's control of that class does anyway, or (kGroup)
// a grouping for the arrow keys that the kit does not make; those bits are kept so that a
// template reads as the window it describes, and the kit ignores them.
enum ControlStyle : std::uint32_t {
    kVisible = 1u << 0,
    kDisabled = 1u << 1,
    kBorder = 1u << 2,
    kTabStop = 1u << 3,
    kVScroll = 1u << 5,         // rich edit: a vertical scroll bar when the text needs one
    kHScroll = 1u << 6,         // rich edit: a horizontal scroll bar when the text needs one
    kCenter = 1u << 9,          // rich edit: paragraphs centred
    kDefPushButton = 1u << 11,  // button: the default button (Enter presses it)
    kDropDownList = 1u << 12,   // combo box: a fixed list without an edit field
    kTransparent = 1u << 18,    // edit: no background of its own
    kIcon = 1u << 21,           // static: shows the icon named by its template's iconId

    kGroup = 1u << 4,             // starts a group of controls for the arrow keys
    kAutoHScroll = 1u << 7,       // edit: scrolls sideways instead of limiting the text
    kMultiline = 1u << 8,         // rich edit: several lines
    kPushButton = 1u << 10,       // button: an ordinary push button
    kDisableNoScroll = 1u << 13,  // combo box: the list's scroll bar shows disabled, not hidden
    kReport = 1u << 14,           // list: columns with a header
    kShowSelAlways = 1u << 15,    // list: the selection shows without the focus
    kAlignLeft = 1u << 16,        // list: items aligned left
    kOwnerData = 1u << 17,        // list: the window supplies every cell on request
    kLeftText = 1u << 19,         // static: text aligned left
    kNoPrefix = 1u << 20,         // static: "&" is shown as it is
};

// Window styles of a dialog. The dialog kit reads the first group. It ignores the second, which
// it leaves to DoModal (which shows the window) and to the window manager (which raises and
// lists top-level windows as it does for any).
enum DialogStyle : std::uint32_t {
    kCaption = 1u << 1,
    kSysMenu = 1u << 2,
    kThickFrame = 1u << 3,  // resizable; without it the window keeps the template's size
    kMinimizeBox = 1u << 4,
    kMaximizeBox = 1u << 5,
    kModalFrame = 1u << 6,  // a dialog's frame rather than a main window's
    kCenterOnScreen = 1u << 7,
    kAcceptFiles = 1u << 10,

    kDialogVisible = 1u << 0,
    kSetForeground = 1u << 8,
    kAppWindow = 1u << 9,
};

// A rectangle in dialog units.
struct CDialogRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// One control of a template. `id` is IDC_STATIC for controls that nothing refers to. For a
// static with kIcon, `iconId` names the icon and `text` is empty.
struct CControlTemplate {
    int id;
    ControlClass controlClass;
    CDialogRect rect;
    std::uint32_t styles;
    std::u16string_view text;
    int iconId = 0;
};

// A dialog: caption, font, size and controls in template order (also the tab order).
struct CDialogTemplate {
    int id;
    std::u16string_view caption;
    std::u16string_view fontFace;
    int fontPointSize;
    int width;
    int height;
    std::uint32_t styles;
    std::span<const CControlTemplate> controls;
};

}  // namespace veldane
