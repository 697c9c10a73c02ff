# SPDX-License-Identifier: LGPL-2.1-or-later
# What an install lays out besides the programs and the library (pkg-config
# and CMake files, desktop entry, icon, metainfo, man pages, per-package
# documentation), and the Debian packages CPack builds from it:
#
#   component     package          contents
#   runtime       libmodproto1     libmodproto.so.1
#   development   libmodproto-dev  modproto.h, libmodproto.so, modproto.pc, CMake package
#   modtest       modtest          the program, its menu entry, icon, metainfo
#   modsim        modsim           the simulator
#   modctl        modctl           the command-line tool, when it is built
#   python        python3-modproto the Python package (python/), architecture all
#
# The targets' own install() lines sit beside the targets. Nothing here runs
# during a build or a test: only `cmake --install` and `cpack` read it.
# Included at the end of the top-level CMakeLists.txt (deferred), so every
# target exists by then; install_layout.cmake, included at the start, holds
# what the parts' own install() lines use (directories, man page helper).

# Instrumented builds are for tests: never installed, never packaged.
if(MODPROTO_SANITIZE OR MODPROTO_FUZZ)
  return()
endif()

include(CMakePackageConfigHelpers)

set(MODTEST_PACKAGE_MAINTAINER "modtest developers <modtest-devel@example.org>"
    CACHE STRING "Maintainer field of the Debian packages (name <address>)")

# ---- The installed programs find the library (install_layout.cmake) -----
foreach(program modtest modsim modctl)
  if(TARGET ${program})
    set_target_properties(${program} PROPERTIES INSTALL_RPATH "${MODTEST_INSTALL_RPATH}")
  endif()
endforeach()

# ---- Per-package documentation ------------------------------------------
# Debian wants copyright and a compressed changelog in /usr/share/doc/<package>.
# The changelog's newest entry names the version being packaged.
file(STRINGS ${MODTEST_PACKAGING_DIR}/changelog _newest_entry LIMIT_COUNT 1)
if(NOT _newest_entry MATCHES "^[a-z0-9.+-]+ \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog: the newest entry (${_newest_entry}) is not "
                      "for version ${PROJECT_VERSION}; add an entry for it")
endif()
# The man pages' footers name the same version, all in one form.
foreach(_page modtest.1 modsim.1 modctl.1)
  file(STRINGS ${MODTEST_PACKAGING_DIR}/man/${_page} _title REGEX "^\\.TH " LIMIT_COUNT 1)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${MODTEST_PACKAGING_DIR}/man/${_page})
  if(NOT _title MATCHES "^\\.TH [A-Z]+ 1 \"[A-Z][a-z]+ [0-9]+\" \"modtest ${PROJECT_VERSION}\" \"User Commands\"$")
    message(FATAL_ERROR "packaging/man/${_page}: the title line (${_title}) does not read "
                        ".TH NAME 1 \"Month Year\" \"modtest ${PROJECT_VERSION}\" \"User Commands\"")
  endif()
endforeach()

modtest_gzip(${MODTEST_PACKAGING_DIR}/changelog MODTEST_CHANGELOG_GZ)

# Installs the copyright file and the changelog for one package.
function(modtest_install_package_docs component package)
  set(docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package})
  install(FILES ${MODTEST_PACKAGING_DIR}/copyright DESTINATION ${docdir} COMPONENT ${component})
  install(FILES ${MODTEST_CHANGELOG_GZ} DESTINATION ${docdir} COMPONENT ${component})
endfunction()

# ---- The library and its development files ------------------------------
modtest_install_package_docs(runtime libmodproto1)
modtest_install_package_docs(development libmodproto-dev)

configure_file(${MODTEST_PACKAGING_DIR}/modproto.pc.in ${MODTEST_PACKAGING_BINARY_DIR}/modproto.pc @ONLY)
install(FILES ${MODTEST_PACKAGING_BINARY_DIR}/modproto.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)

set(MODPROTO_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/modproto)
install(EXPORT modproto-targets NAMESPACE modproto:: DESTINATION ${MODPROTO_CMAKE_DIR}
        COMPONENT development)
configure_package_config_file(${MODTEST_PACKAGING_DIR}/modprotoConfig.cmake.in
                              ${MODTEST_PACKAGING_BINARY_DIR}/modprotoConfig.cmake
                              INSTALL_DESTINATION ${MODPROTO_CMAKE_DIR})
# Same major version, same exports: that is the SONAME's promise.
write_basic_package_version_file(${MODTEST_PACKAGING_BINARY_DIR}/modprotoConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${MODTEST_PACKAGING_BINARY_DIR}/modprotoConfig.cmake
              ${MODTEST_PACKAGING_BINARY_DIR}/modprotoConfigVersion.cmake
        DESTINATION ${MODPROTO_CMAKE_DIR} COMPONENT development)

# ---- The simulator -------------------------------------------------------
modtest_install_package_docs(modsim modsim)
modtest_install_man(modsim.1 modsim)

# ---- The program ---------------------------------------------------------
# The program's AppStream component id, reverse DNS; its desktop entry and
# metainfo file are named by it.
set(MODTEST_APPSTREAM_ID org.modtest.modtest)
set(MODTEST_PACKAGED_COMPONENTS runtime development modsim)
if(TARGET modtest)
  list(APPEND MODTEST_PACKAGED_COMPONENTS modtest)
  modtest_install_package_docs(modtest modtest)
  modtest_install_man(modtest.1 modtest)
  # The desktop entry is named by the AppStream id (reverse DNS).
  install(FILES ${MODTEST_PACKAGING_DIR}/${MODTEST_APPSTREAM_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications COMPONENT modtest)
  install(FILES ${MODTEST_PACKAGING_DIR}/modtest.svg DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps
          COMPONENT modtest)
  install(FILES ${MODTEST_PACKAGING_DIR}/${MODTEST_APPSTREAM_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo COMPONENT modtest)
endif()

# ---- The command-line tool (installs its binary, man page and completion
# itself, in component modctl) ---------------------------------------------
if(TARGET modctl)
  list(APPEND MODTEST_PACKAGED_COMPONENTS modctl)
  modtest_install_package_docs(modctl modctl)
endif()

# ---- The Python package (python/ installs its modules, in component python)
list(APPEND MODTEST_PACKAGED_COMPONENTS python)
modtest_install_package_docs(python python3-modproto)

include(${MODTEST_PACKAGING_DIR}/debian_packages.cmake)
