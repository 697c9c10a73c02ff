# SPDX-License-Identifier: LGPL-2.1-or-later
# Where an install puts things, and how the installed programs find
# libmodproto.so. Included before the parts, whose install() lines use it.
# Only `cmake --install` and CPack use any of this; builds and tests do not.
include(GNUInstallDirs)

# The installed programs' RPATH (packaging.cmake sets it on them; tests and
# benchmarks are never installed, and keep their link lines whatever the
# prefix). The library directory of a /usr install (the Debian packages' one,
# /usr/lib/<multiarch>) is searched by the dynamic linker anyway: no RPATH
# there, as Debian wants. Anywhere else (/opt/modtest, ~/.local, /usr/local
# before ldconfig has run) the programs look in the library folder relative
# to their own, so an installed tree still works when it is moved as a whole.
set(MODTEST_INSTALL_RPATH "")
if(NOT CMAKE_INSTALL_FULL_LIBDIR IN_LIST CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES)
  file(RELATIVE_PATH _modproto_bin_to_lib ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
  set(MODTEST_INSTALL_RPATH "$ORIGIN/${_modproto_bin_to_lib}")
  unset(_modproto_bin_to_lib)
endif()

set(MODTEST_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(MODTEST_PACKAGING_BINARY_DIR ${CMAKE_BINARY_DIR}/packaging)

# Man pages and the changelog are installed gzip-compressed (-n: no name or
# time stamp, so the same source gives the same package).
function(modtest_gzip source result_var)
  get_filename_component(name ${source} NAME)
  set(compressed ${MODTEST_PACKAGING_BINARY_DIR}/compressed/${name}.gz)
  file(MAKE_DIRECTORY ${MODTEST_PACKAGING_BINARY_DIR}/compressed)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  execute_process(COMMAND gzip -9nc ${source} OUTPUT_FILE ${compressed}
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip could not compress ${source}")
  endif()
  set(${result_var} ${compressed} PARENT_SCOPE)
endfunction()

# Installs a man page, compressed, as Debian requires:
#   modtest_install_man(modsim.1 modsim)   # packaging/man/modsim.1, component modsim
function(modtest_install_man page component)
  modtest_gzip(${MODTEST_PACKAGING_DIR}/man/${page} compressed)
  string(REGEX MATCH "[0-9]$" section ${page})
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section}
          COMPONENT ${component})
endfunction()
