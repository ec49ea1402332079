// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string_view>

namespace veldane {

// The lines that each program prints after its name and version: the copyright and the licence,
// in the form of the GNU programs' --version.
inline constexpr std::string_view kLicenceNotice =
    "Copyright 2026 The Veldane developers.\n"
    "License GPL-3.0-or-later: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

}  // namespace veldane
