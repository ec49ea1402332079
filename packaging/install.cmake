# SPDX-License-Identifier: GPL-3.0-or-later
# Where the programs' files install (GNUInstallDirs), and the helpers that cli/ and ui/ call
# beside their install() lines. VELDANE_DEBIAN_PACKAGE, set by packaging/build-debs.sh, adds
# what Debian's policy asks of a package: manual pages compressed, and the copyright file and
# the changelog in share/doc/PACKAGE.
include(GNUInstallDirs)

option(VELDANE_DEBIAN_PACKAGE
       "Install for a Debian package: compressed manual pages, copyright and changelog" OFF)
set(VELDANE_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The Debian changelog and the AppStream releases must name the project's version first.
file(STRINGS ${VELDANE_PACKAGING_DIR}/changelog changelog_head LIMIT_COUNT 1)
file(READ ${VELDANE_PACKAGING_DIR}/io.github.veldane.veldane.metainfo.xml metainfo)
string(REGEX MATCH "<release version=\"([^\"]*)\"" metainfo_release "${metainfo}")
set(metainfo_release ${CMAKE_MATCH_1})
if(NOT changelog_head MATCHES "^veldane \\(${PROJECT_VERSION}\\) " OR
   NOT metainfo_release STREQUAL PROJECT_VERSION)
  if(VELDANE_DEBIAN_PACKAGE)
    set(severity FATAL_ERROR)
  else()
    set(severity WARNING)
  endif()
  message(${severity} "packaging/changelog and the releases of packaging/"
                      "io.github.veldane.veldane.metainfo.xml need an entry for version "
                      "${PROJECT_VERSION} at their top")
endif()

if(VELDANE_DEBIAN_PACKAGE)
  # gzip -n leaves out the name and time, so that the package is the same from build to build.
  set(veldane_changelog ${CMAKE_BINARY_DIR}/packaging/changelog)
  configure_file(${VELDANE_PACKAGING_DIR}/changelog ${veldane_changelog} COPYONLY)
  add_custom_command(OUTPUT ${veldane_changelog}.gz
                     COMMAND gzip -9nkf ${veldane_changelog}
                     DEPENDS ${veldane_changelog} VERBATIM)
  add_custom_target(veldane_changelog ALL DEPENDS ${veldane_changelog}.gz)
endif()

# veldane_install_man_page(NAME SECTION COMPONENT): packaging/man/NAME.SECTION.in with the
# project's version filled in, into share/man/manSECTION.
function(veldane_install_man_page name section component)
  set(page ${CMAKE_BINARY_DIR}/packaging/man/${name}.${section})
  configure_file(${VELDANE_PACKAGING_DIR}/man/${name}.${section}.in ${page} @ONLY)
  if(VELDANE_DEBIAN_PACKAGE)
    add_custom_command(OUTPUT ${page}.gz COMMAND gzip -9nkf ${page} DEPENDS ${page} VERBATIM)
    add_custom_target(${name}_man_page ALL DEPENDS ${page}.gz)
    set(page ${page}.gz)
  endif()
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section} COMPONENT ${component})
endfunction()

# veldane_install_package_docs(PACKAGE COMPONENT [NO_EXAMPLES]): the sample text as an example
# of the package (unless NO_EXAMPLES), and for a Debian package its copyright file and
# changelog.
function(veldane_install_package_docs package component)
  cmake_parse_arguments(DOCS "NO_EXAMPLES" "" "" ${ARGN})
  set(docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package})
  if(NOT DOCS_NO_EXAMPLES)
    install(FILES ${PROJECT_SOURCE_DIR}/samples/library.txt DESTINATION ${docdir}/examples
            COMPONENT ${component})
  endif()
  if(VELDANE_DEBIAN_PACKAGE)
    install(FILES ${VELDANE_PACKAGING_DIR}/copyright ${veldane_changelog}.gz
            DESTINATION ${docdir} COMPONENT ${component})
  endif()
endfunction()
