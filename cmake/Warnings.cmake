# SPDX-License-Identifier: GPL-3.0-or-later
# Warnings for the project's own targets: veldane_warnings(target)
function(veldane_warnings target)
  # -Wformat-security as the Debian packages' build makes it an error.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                           -Wno-sign-conversion -Wformat -Wformat-security)
endfunction()
# GCC 12 reports moved-from std::basic_string members as maybe uninitialized (a known false
# positive in libstdc++'s small-string move).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wno-maybe-uninitialized)
endif()
