// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veldane {

// A command-line argument in quotes for a message of one line: control characters as \n, \t or
// \xNN, every other byte as it is.
std::string ShownArgument(std::string_view argument);

// The argument as UTF-16 when it is strict UTF-8 without a byte-order mark; nullopt otherwise.
std::optional<std::u16string> ArgumentText(std::string_view argument);

}  // namespace veldane
