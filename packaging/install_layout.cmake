# Where an install puts things, and how the installed programs find
# libmodproto.so. Included before any target exists, because a target takes
# its install RPATH from CMAKE_INSTALL_RPATH when it is created. Only
# `cmake --install` and CPack use any of this; builds and tests do not.
include(GNUInstallDirs)

# The library directory of a /usr install (the Debian packages' one,
# /usr/lib/<multiarch>) is searched by the dynamic linker anyway: the
# programs get no RPATH there, as Debian wants. Anywhere else (/opt/modtest,
# ~/.local, /usr/local before ldconfig has run) they look in the library
# folder relative to their own, so an installed tree still works when it is
# moved as a whole.
if(NOT CMAKE_INSTALL_FULL_LIBDIR IN_LIST CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES)
  file(RELATIVE_PATH _modproto_bin_to_lib ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
  set(CMAKE_INSTALL_RPATH "$ORIGIN/${_modproto_bin_to_lib}")
  unset(_modproto_bin_to_lib)
endif()
