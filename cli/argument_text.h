// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <string_view>

#include "app/query/query_names.h"

namespace veldane {

// A command-line argument in quotes for a message of one line: control characters as \n, \t or
// \xNN, every other byte as it is.
std::string ShownArgument(std::string_view argument);

}  // namespace veldane
