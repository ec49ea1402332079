// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace veldane {

// Numeric identifiers of the program's resources and of the controls of its dialogs.

// Dialogs, strings and icons.
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDS_ABOUTBOX = 101;
inline constexpr int IDD_VELDANE_DIALOG = 102;
inline constexpr int IDR_MAINFRAME = 128;

// Controls of the main window.
inline constexpr int IDC_KEYWORD_LIST = 1002;
inline constexpr int IDC_TEXT_PANE = 1004;
inline constexpr int IDC_ANALYZE = 1007;
inline constexpr int IDC_POSITION = 1008;
inline constexpr int IDC_SEARCH = 1009;
inline constexpr int IDC_MATCH_MODE = 1012;
inline constexpr int IDC_KIND_CONDITION = 1013;
inline constexpr int IDC_LENGTH_CONDITION = 1014;
inline constexpr int IDC_LENGTH_VALUE = 1015;
inline constexpr int IDC_FREQUENCY_CONDITION = 1016;
inline constexpr int IDC_CLEAR = 1017;
inline constexpr int IDC_FREQUENCY_VALUE = 1018;

// Controls without an identifier of their own (labels).
inline constexpr int IDC_STATIC = -1;

// The OK button of the About box.
inline constexpr int IDOK = 1;

// Window-menu commands. The low four bits of a command id are reserved for the window system,
// so commands are compared with those bits cleared.
inline constexpr int IDM_ABOUTBOX = 0x0010;
inline constexpr int kCloseCommand = 0xF060;
inline constexpr int kSysCommandMask = 0xFFF0;

}  // namespace veldane
