# SPDX-License-Identifier: GPL-3.0-or-later
# Debian packages made by CPack from the install components (`make package` runs
# packaging/build-debs.sh): "cli" is the package veldane-cli, which needs no Qt, so that a
# server can take it alone; "window" is the package veldane; "python", when the module is built,
# is the package python3-veldane, which needs neither of the two. Their library dependencies
# come from dpkg-shlibdeps (package dpkg-dev).
set(VELDANE_PACKAGE_MAINTAINER "The Veldane developers <veldane@example.org>"
    CACHE STRING "Maintainer field of the Debian packages")
set(VELDANE_HOMEPAGE "https://github.com/veldane/veldane"
    CACHE STRING "Homepage field of the Debian packages")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veldane)
set(CPACK_PACKAGE_VENDOR "The Veldane developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${VELDANE_PACKAGE_MAINTAINER})
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL cli window)
if(VELDANE_BUILD_PYTHON)
  list(APPEND CPACK_COMPONENTS_ALL python)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE veldane)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VELDANE_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(veldane_about
    "Veldane lists the keywords of a Japanese text: its words, compounds and"
    "short phrases, each with its kind, length, how often it occurs and where."
    "It cuts the text into runs of one character class (kanji, katakana,"
    "hiragana, Latin letters, digits, punctuation) and glues and trims the runs"
    "by rules of Japanese usage.")
list(JOIN veldane_about "\n" veldane_about)

set(CPACK_DEBIAN_CLI_PACKAGE_NAME veldane-cli)
set(CPACK_DEBIAN_CLI_PACKAGE_SUGGESTS veldane)
string(CONCAT CPACK_COMPONENT_CLI_DESCRIPTION
    "keyword lister for Japanese text, command-line program\n${veldane_about}\n\n"
    "This package holds veldane-cli, which prints the keywords of a text as\n"
    "tab-separated lines or as JSON, or its segmented text. It needs no display.")

set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME veldane)
# The window's Japanese faces fall back to IPA Gothic (ui/fonts.cpp).
set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS fonts-ipafont-gothic)
set(CPACK_DEBIAN_WINDOW_PACKAGE_SUGGESTS veldane-cli)
string(CONCAT CPACK_COMPONENT_WINDOW_DESCRIPTION
    "keyword lister for Japanese text, desktop window\n${veldane_about}\n\n"
    "This package holds the window program (Qt 6): paste a text or drop a UTF-16LE\n"
    "file, then sort and filter the keyword list and see each keyword's\n"
    "occurrences in context.")

# The extension is built for one Python version (its file name and the C API it was compiled
# against), so the package takes that version of Debian's python3 and no other, as dh_python3
# would have it. numpy is not needed to import the module: only to_pandas() makes arrays, and
# pandas brings numpy. networkx is what Corpus.network returns its graph as (without it, the
# edges as a DataFrame).
if(VELDANE_BUILD_PYTHON)
  math(EXPR python_next_minor "${Python3_VERSION_MINOR} + 1")
  set(python_version ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR})
  set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-veldane)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
      "python3 (>= ${python_version}), python3 (<< ${Python3_VERSION_MAJOR}.${python_next_minor})")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_RECOMMENDS "python3-pandas, python3-networkx")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SUGGESTS "python3-dask, python3-distributed")
  # Byte-compiled on installation and cleaned on removal, as dh_python3's scripts do, so that
  # removing the package leaves no __pycache__ behind. (CPack names the scripts by their files.)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_CONTROL_EXTRA
      ${VELDANE_PACKAGING_DIR}/python3-veldane/postinst
      ${VELDANE_PACKAGING_DIR}/python3-veldane/prerm)
  string(CONCAT CPACK_COMPONENT_PYTHON_DESCRIPTION
      "keyword lister for Japanese text, Python 3 module\n${veldane_about}\n\n"
      "This package holds the module veldane for Python ${python_version}: the analysis,\n"
      "the file readers, the filters, the keyword-in-context listing and the merge\n"
      "of many files' counts, with the keywords as pandas DataFrames, term scores,\n"
      "collocates and the co-occurrence network (a networkx graph), and\n"
      "veldane.dask, which counts the keywords of many files on a Dask cluster.")
endif()

include(CPack)
