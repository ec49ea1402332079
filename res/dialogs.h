// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "res/dialog_template.h"
#include "res/resource.h"

namespace veldane {

// Dialog templates of the program: 102, the main window, and 100, the About box.

// The font of both dialogs. The face is mapped to an installed Japanese font at start-up.
inline constexpr std::u16string_view kDialogFontFace = u"MS UI Gothic";
// Both templates take this size, and dialog units follow the font, so changing it rescales both
// windows and every control in them. With an average character width of 6 pixels and a height of
// 12, the main window's 434 units become 434 * 6 / 4 = 651 pixels across.
inline constexpr int kDialogFontPointSize = 9;

// The main window. Controls in template order, which is also the tab order. The height of a
// combo box includes its drop-down list; its closed height follows the font.
inline constexpr CControlTemplate kMainDialogControls[] = {
    {IDC_KEYWORD_LIST,
     ControlClass::ListView,
     {0, 0, 266, 219},
     kVisible | kBorder | kTabStop | kReport | kShowSelAlways | kAlignLeft | kOwnerData,
     u""},
    {IDC_TEXT_PANE,
     ControlClass::RichEdit,
     {0, 219, 434, 106},
     kVisible | kBorder | kVScroll | kHScroll | kTabStop | kMultiline | kCenter,
     u""},
    {IDC_ANALYZE,
     ControlClass::Button,
     {268, 167, 50, 14},
     kVisible | kTabStop | kPushButton,
     u"解析(&A)"},
    {IDC_POSITION,
     ControlClass::Edit,
     {268, 206, 50, 12},
     kVisible | kTabStop | kAutoHScroll | kTransparent,
     u""},
    {IDC_SEARCH,
     ControlClass::Edit,
     {268, 8, 166, 14},
     kVisible | kBorder | kTabStop | kAutoHScroll,
     u""},
    {IDC_STATIC,
     ControlClass::Static,
     {268, 0, 54, 8},
     kVisible | kGroup | kLeftText,
     u"フィルタリング文字列"},
    {IDC_MATCH_MODE,
     ControlClass::ComboBox,
     {268, 23, 80, 66},
     kVisible | kVScroll | kTabStop | kDropDownList | kDisableNoScroll,
     u""},
    {IDC_STATIC, ControlClass::Static, {268, 47, 54, 8}, kGroup | kLeftText, u"種類"},
    {IDC_STATIC, ControlClass::Static, {268, 83, 54, 8}, kVisible | kGroup | kLeftText, u"長さ"},
    {IDC_STATIC, ControlClass::Static, {268, 122, 54, 8}, kVisible | kGroup | kLeftText, u"頻度"},
    {IDC_KIND_CONDITION,
     ControlClass::ComboBox,
     {268, 55, 80, 66},
     kVScroll | kTabStop | kDropDownList | kDisableNoScroll,
     u""},
    {IDC_LENGTH_CONDITION,
     ControlClass::ComboBox,
     {268, 91, 37, 66},
     kVisible | kVScroll | kTabStop | kDropDownList | kDisableNoScroll,
     u""},
    {IDC_FREQUENCY_CONDITION,
     ControlClass::ComboBox,
     {268, 129, 37, 66},
     kVisible | kVScroll | kTabStop | kDropDownList | kDisableNoScroll,
     u""},
    {IDC_LENGTH_VALUE,
     ControlClass::Edit,
     {305, 91, 42, 14},
     kVisible | kDisabled | kBorder | kTabStop | kAutoHScroll,
     u""},
    {IDC_FREQUENCY_VALUE,
     ControlClass::Edit,
     {305, 129, 42, 14},
     kVisible | kDisabled | kBorder | kTabStop | kAutoHScroll,
     u""},
    {IDC_CLEAR,
     ControlClass::Button,
     {320, 204, 27, 14},
     kVisible | kTabStop | kPushButton,
     u"クリア(&C)"},
};

// The size has to agree with the rectangles above: the text pane starts at 219 and is 106 high,
// which ends at 325, and the search box starts at 268 and is 166 wide, which ends at 434. With
// kThickFrame this is only the starting size. The kind label and its combo box lack kVisible and
// so start hidden, while the two value boxes start visible but disabled. Labels share IDC_STATIC,
// so an id cannot tell them apart.
inline constexpr CDialogTemplate kMainDialogTemplate = {
    IDD_VELDANE_DIALOG,
    u"Veldane 1.2",
    kDialogFontFace,
    kDialogFontPointSize,
    434,
    325,
    kDialogVisible | kCaption | kSysMenu | kThickFrame | kMinimizeBox | kMaximizeBox |
        kCenterOnScreen | kSetForeground | kAppWindow | kAcceptFiles,
    kMainDialogControls,
};

// The About box.
inline constexpr CControlTemplate kAboutDialogControls[] = {
    {IDC_STATIC, ControlClass::Static, {11, 17, 20, 20}, kVisible | kIcon, u"", IDR_MAINFRAME},
    {IDC_STATIC,
     ControlClass::Static,
     {40, 10, 119, 8},
     kVisible | kGroup | kLeftText | kNoPrefix,
     u"Veldane Version 1.0"},
    {IDC_STATIC,
     ControlClass::Static,
     {40, 25, 119, 8},
     kVisible | kGroup | kLeftText,
     u"日本語テキストのキーワード一覧"},
    {IDOK,
     ControlClass::Button,
     {178, 7, 50, 16},
     kVisible | kGroup | kTabStop | kDefPushButton,
     u"OK"},
};

// Without kThickFrame the box keeps its 235 by 55 units, and the OK button ends at 178 + 50 = 228,
// 7 units from the right edge. Dialog styles and control styles reuse the same bits in plain
// integers, so the compiler does not catch a mix-up: kTabStop here would read as kThickFrame and
// make the box resizable.
inline constexpr CDialogTemplate kAboutDialogTemplate = {
    IDD_ABOUTBOX,
    u"バージョン情報 Veldane",
    kDialogFontFace,
    kDialogFontPointSize,
    235,
    55,
    kCaption | kSysMenu | kModalFrame,
    kAboutDialogControls,
};

}  // namespace veldane
