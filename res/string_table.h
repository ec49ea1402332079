// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <string_view>

#include "res/resource.h"

namespace veldane {

// The string table and the fixed texts of the main window's lists.

// String IDS_ABOUTBOX: the window-menu item that opens the About box.
inline constexpr std::u16string_view kAboutMenuText = u"バージョン情報 Veldane(&A)...";

// The window-menu item that closes the window.
inline constexpr std::u16string_view kCloseMenuText = u"閉じる(&C)";

// The text of a string resource, or the empty text for an unknown id.
constexpr std::u16string_view LoadResourceString(int id)
{
    return id == IDS_ABOUTBOX ? kAboutMenuText : std::u16string_view{};
}

// Columns of the keyword list: heading and width in pixels. The kind column is present (it
// answers display requests and is copied) but has no width.
struct CColumnTemplate {
    std::u16string_view heading;
    int width;
};
inline constexpr std::array<CColumnTemplate, 4> kKeywordListColumns = {{
    {u"キーワード", 360},
    {u"種類", 0},
    {u"長さ", 40},
    {u"頻度", 40},
}};

// Items of the match-mode list, in order.
inline constexpr std::array<std::u16string_view, 4> kMatchModeItems = {
    u"部分一致検索",
    u"完全一致検索",
    u"前方一致検索",
    u"後方一致検索",
};

// Items of the length and frequency condition lists, in order: none, minimum, maximum.
inline constexpr std::array<std::u16string_view, 3> kConditionItems = {u"", u"最小", u"最大"};

// The length value preset at start-up.
inline constexpr std::u16string_view kInitialLengthValue = u"3";

// The registry-style key name the application sets; nothing is stored under it.
inline constexpr std::u16string_view kRegistryKeyName =
    u"アプリケーション ウィザードで生成されたローカル アプリケーション";

}  // namespace veldane
